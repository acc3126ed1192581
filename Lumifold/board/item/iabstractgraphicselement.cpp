/*
 * Passes construction on to the Qt item classes and parameter copying on to the shared element
 * code. The constructors hand the parent, and where there is one the text, polygon or path,
 * straight to the Qt base. The copyItemParameters overrides name their base explicitly, and inside
 * each class the bare name IElementImpl means the instantiation made for that class.
 */
#include "board/item/iabstractgraphicselement.h"

IAbstractGraphicsElement::IAbstractGraphicsElement(QGraphicsItem *parent) : QGraphicsItem(parent)
{
}

// QGraphicsItem leaves paint pure virtual; this empty body lets a subclass without a picture of
// its own do without one. A subclass that draws overrides it.
void IAbstractGraphicsElement::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
}

void IAbstractGraphicsElement::copyItemParameters(IElement *target) const
{
    // The qualified name turns off virtual dispatch. A plain call would land in this override
    // again and recurse without end.
    IElementImpl::copyItemParameters(target);
}

IAbstractGraphicsProxyWidget::IAbstractGraphicsProxyWidget(QGraphicsItem *parent, Qt::WindowFlags flags)
    : QGraphicsProxyWidget(parent, flags)
{
}

void IAbstractGraphicsProxyWidget::copyItemParameters(IElement *target) const
{
    IElementImpl::copyItemParameters(target);
}

IAbstractGraphicsPixmapElemnt::IAbstractGraphicsPixmapElemnt(QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent)
{
}

void IAbstractGraphicsPixmapElemnt::copyItemParameters(IElement *target) const
{
    IElementImpl::copyItemParameters(target);
}

IAbstractGraphicsElementGroup::IAbstractGraphicsElementGroup(QGraphicsItem *parent)
    : QGraphicsItemGroup(parent)
{
}

void IAbstractGraphicsElementGroup::copyItemParameters(IElement *target) const
{
    IElementImpl::copyItemParameters(target);
}

IAbstractGraphicsShapeElement::IAbstractGraphicsShapeElement(QGraphicsItem *parent)
    : QAbstractGraphicsShapeItem(parent)
{
}

void IAbstractGraphicsShapeElement::copyItemParameters(IElement *target) const
{
    IElementImpl::copyItemParameters(target);
}

IAbstractGraphicsTextElement::IAbstractGraphicsTextElement(QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
{
}

// The text becomes the item's plain text, so markup in it is shown literally.
IAbstractGraphicsTextElement::IAbstractGraphicsTextElement(const QString &text, QGraphicsItem *parent)
    : QGraphicsTextItem(text, parent)
{
}

void IAbstractGraphicsTextElement::copyItemParameters(IElement *target) const
{
    IElementImpl::copyItemParameters(target);
}

IAbstractPolygonInkElement::IAbstractPolygonInkElement(QGraphicsItem *parent)
    : QGraphicsPolygonItem(parent)
{
}

IAbstractPolygonInkElement::IAbstractPolygonInkElement(const QPolygonF &polygon, QGraphicsItem *parent)
    : QGraphicsPolygonItem(polygon, parent)
{
}

void IAbstractPolygonInkElement::copyItemParameters(IElement *target) const
{
    IElementImpl::copyItemParameters(target);
}

IAbstractPathElement::IAbstractPathElement(QGraphicsItem *parent) : QGraphicsPathItem(parent)
{
}

IAbstractPathElement::IAbstractPathElement(const QPainterPath &path, QGraphicsItem *parent)
    : QGraphicsPathItem(path, parent)
{
}

void IAbstractPathElement::copyItemParameters(IElement *target) const
{
    IElementImpl::copyItemParameters(target);
}
