#include "board/item/frameinternalitemgroup.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsTransform>
#include <QMatrix4x4>

#include "board/item/ielement.h"

namespace {
// The part of a transform that position, QGraphicsTransforms, rotation and scale of the item
// already add, taken out so that setting it as the item's transform does not count them twice.
QTransform withoutItemProperties(QTransform t, const QGraphicsItem *item)
{
    if (!item->pos().isNull())
        t *= QTransform::fromTranslate(-item->x(), -item->y());
    const QPointF origin = item->transformOriginPoint();
    QMatrix4x4 m;
    for (QGraphicsTransform *transform : item->transformations())
        transform->applyTo(&m);
    t *= m.toTransform().inverted();
    t.translate(origin.x(), origin.y());
    t.rotate(-item->rotation());
    t.scale(1 / item->scale(), 1 / item->scale());
    t.translate(-origin.x(), -origin.y());
    return t;
}
} // namespace

FrameInternalItemGroup::FrameInternalItemGroup(QGraphicsItem *parent) : QGraphicsItem(parent)
{
}

void FrameInternalItemGroup::addToGroup(QGraphicsItem *item)
{
    if (!item) {
        qWarning("GroupElement::addToGroup: cannot add null item");
        return;
    }
    if (item == this) {
        qWarning("GroupElement::addToGroup: cannot add a group to itself");
        return;
    }
    if (!dynamic_cast<IElement *>(item)) {
        qWarning() << "GroupElement::addToGroup: item of type" << item->type() << "is not an element";
        return;
    }
    bool ok = false;
    const QTransform itemTransform = item->itemTransform(this, &ok);
    if (!ok) {
        qWarning("GroupElement::addToGroup: no valid transformation from item to group coordinates");
        return;
    }
    const QPointF pos = mapFromItem(item, 0, 0);
    // Out of the scene first: the item joins it again, below the group, when it gets its parent.
    if (QGraphicsScene *s = item->scene())
        s->removeItem(item);
    item->setPos(pos);
    item->setParentItem(this);
    item->setTransform(withoutItemProperties(itemTransform, item));
    prepareGeometryChange();
    m_itemsBoundingRect |= itemTransform.mapRect(item->boundingRect() | item->childrenBoundingRect());
    update();
}

void FrameInternalItemGroup::removeFromGroup(QGraphicsItem *item)
{
    if (!item) {
        qDebug("can't specify the item because of the null pointer");
        return;
    }
    if (!dynamic_cast<IElement *>(item)) {
        qWarning() << "GroupElement::removeFromGroup: item of type" << item->type() << "is not an element";
        return;
    }
    // An item held by some other parent is not ours to take away from it.
    if (item->parentItem() != this)
        return;
    QGraphicsItem *newParent = parentItem();
    bool ok = false;
    const QTransform itemTransform = newParent ? item->itemTransform(newParent, &ok) : item->sceneTransform();
    const QPointF oldPos = item->mapToItem(newParent, 0, 0);
    item->setParentItem(newParent);
    item->setPos(oldPos);
    item->setTransform(withoutItemProperties(itemTransform, item));
    prepareGeometryChange();
    m_itemsBoundingRect = childrenBoundingRect();
}

QRectF getRealBoundingRect(QGraphicsItem *item)
{
    if (!item)
        return QRectF();
    const QPainterPath path = item->sceneTransform().map(item->shape());
    return path.toFillPolygon().boundingRect();
}
