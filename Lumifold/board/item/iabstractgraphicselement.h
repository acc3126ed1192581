/*
 * Joins the board's element interface to Qt's graphics items, so that one object can sit in a
 * scene and be handled as an element. Code that holds one side reaches the other by dynamic_cast,
 * as ISlide does. The shared element code comes from a template that takes the class itself as its
 * argument, so the kinds stay unrelated to one another and a cast to one kind does not match
 * another.
 */
#ifndef IABSTRACTGRAPHICSELEMENT_H
#define IABSTRACTGRAPHICSELEMENT_H

// The element kinds: one per Qt item class a board element can sit on. Each derives first from
// its Qt item and then from IElementImpl of itself; deepCopy stays to the concrete classes.

#include <QAbstractGraphicsShapeItem>
#include <QGraphicsItemGroup>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsTextItem>

#include "board/item/ielementimpl.h"

// The bare kind: boundingRect is still pure virtual here, so a concrete subclass has to supply it.
class IAbstractGraphicsElement : public QGraphicsItem, public IElementImpl<IAbstractGraphicsElement>
{
public:
    explicit IAbstractGraphicsElement(QGraphicsItem *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
};

// Embeds a QWidget in the scene. The Qt base is a QObject, so a subclass with Q_OBJECT must list
// this class first, as moc expects.
class IAbstractGraphicsProxyWidget : public QGraphicsProxyWidget,
                                     public IElementImpl<IAbstractGraphicsProxyWidget>
{
public:
    explicit IAbstractGraphicsProxyWidget(QGraphicsItem *parent = nullptr, Qt::WindowFlags flags = {});
    void copyItemParameters(IElement *target) const override;
};

class IAbstractGraphicsPixmapElemnt : public QGraphicsPixmapItem,
                                      public IElementImpl<IAbstractGraphicsPixmapElemnt>
{
public:
    explicit IAbstractGraphicsPixmapElemnt(QGraphicsItem *parent = nullptr);
    void copyItemParameters(IElement *target) const override;
};

// QGraphicsItemGroup handles the events of its children itself, so the members act as one item.
class IAbstractGraphicsElementGroup : public QGraphicsItemGroup,
                                      public IElementImpl<IAbstractGraphicsElementGroup>
{
public:
    explicit IAbstractGraphicsElementGroup(QGraphicsItem *parent = nullptr);
    void copyItemParameters(IElement *target) const override;
};

// Brings pen and brush but no geometry: boundingRect and paint are left to the subclass.
class IAbstractGraphicsShapeElement : public QAbstractGraphicsShapeItem,
                                      public IElementImpl<IAbstractGraphicsShapeElement>
{
public:
    explicit IAbstractGraphicsShapeElement(QGraphicsItem *parent = nullptr);
    void copyItemParameters(IElement *target) const override;
};

class IAbstractGraphicsTextElement : public QGraphicsTextItem,
                                     public IElementImpl<IAbstractGraphicsTextElement>
{
public:
    explicit IAbstractGraphicsTextElement(QGraphicsItem *parent = nullptr);
    // Being explicit, it keeps a plain string from turning into an element unnoticed.
    explicit IAbstractGraphicsTextElement(const QString &text, QGraphicsItem *parent = nullptr);
    void copyItemParameters(IElement *target) const override;
};

class IAbstractPolygonInkElement : public QGraphicsPolygonItem,
                                   public IElementImpl<IAbstractPolygonInkElement>
{
public:
    explicit IAbstractPolygonInkElement(QGraphicsItem *parent = nullptr);
    explicit IAbstractPolygonInkElement(const QPolygonF &polygon, QGraphicsItem *parent = nullptr);
    void copyItemParameters(IElement *target) const override;
};

// Takes a QPainterPath, so unlike the polygon kind it can hold curves and several separate
// subpaths.
class IAbstractPathElement : public QGraphicsPathItem, public IElementImpl<IAbstractPathElement>
{
public:
    explicit IAbstractPathElement(QGraphicsItem *parent = nullptr);
    explicit IAbstractPathElement(const QPainterPath &path, QGraphicsItem *parent = nullptr);
    void copyItemParameters(IElement *target) const override;
};

#endif // IABSTRACTGRAPHICSELEMENT_H
