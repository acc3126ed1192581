#ifndef ISLIDE_H
#define ISLIDE_H

#include <QGraphicsScene>
#include <QList>
#include <QMatrix>
#include <QSet>
#include <QSizeF>
#include <QString>

#include "board/item/ielement.h"

class ISceneElementFrame;

// One page of an annotation board: a scene that keeps the elements drawn on it in the order of
// adding, stacks them by layer, respects their lock when removing and owns its scene text frame.
// Elements taken off a page are never destroyed by it; they belong to the caller from then on.
class ISlide : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit ISlide(QObject *parent = nullptr);

    // silent: no sgElementsAddedEvent / sgElementsRemovedEvent; sgSlideChangedEvent always follows.
    void add(IElement *element, bool silent = false);
    void add(const QList<IElement *> &elements, bool silent = false);
    // A locked element, or one not on this page, stays and is not reported as removed.
    void remove(IElement *element, bool silent = false);
    void remove(const QList<IElement *> &elements, bool silent = false);

    // Take every unlocked element of their kinds off the page and return their graphics items.
    virtual QSet<QGraphicsItem *> clearAllItems();
    virtual QSet<QGraphicsItem *> clearInkItems();
    virtual QSet<QGraphicsItem *> clearPathItems();

    bool contains(IElement *element) const { return m_elements.contains(element); }
    QList<IElement *> elements() const { return m_elements; }
    void eraserInkElements(const QList<IElement *> &elements);

    // Created on first use once the page is shown in a view; null before.
    ISceneElementFrame *sceneElementFrame();
    void setSceneElementFrame(ISceneElementFrame *frame);

    bool isBackground(QGraphicsItem *) const { return false; }
    void select(const QList<IElement *> &) {}
    void unselect();
    bool isElementSelected() const;

    QString slideId() const { return m_id; }
    double scale() const { return m_scale; }
    QMatrix slideMatrix() const { return m_slideMatrix; }
    QSizeF rawBackgroundSize() const { return m_rawBackgroundSize; }
    double lastLayer() const { return m_lastLayer; }
    void setDisplayMode(int mode) { m_displayMode = mode; }

signals:
    void sgSlideChangedEvent();
    void sgElementsAddedEvent(QString slideId, QList<IElement *> elements);
    void sgElementsRemovedEvent(QString slideId, QList<IElement *> elements);
    void sgElementsChangedEvent();
    void sgElementGroupedEvent();
    void sgElementUngroupedEvent();
    void sgElementsEraseredEvent(QString slideId, QList<IElement *> elements);
    void sgRawBackgroundRectChanged(ISlide *pSlide, const QRectF &);

private:
    bool addOne(IElement *element);
    bool removeOne(IElement *element);
    QSet<QGraphicsItem *> clearItems(const QSet<int> &types);

    double m_scale = 1.0;
    QSizeF m_rawBackgroundSize;
    QString m_id;
    double m_lastLayer = 0.0;
    QMatrix m_slideMatrix;
    int m_displayMode = 0;
    QList<IElement *> m_elements;
    QList<IElement *> m_selectedElements;
    QSet<QGraphicsItem *> m_removedItems;
    ISceneElementFrame *m_sceneFrame = nullptr;
};

#endif // ISLIDE_H
