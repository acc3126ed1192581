/*
 * Classifies board items by comparing their type numbers, and frees items that are no longer
 * needed.
 */
#include "board/item/iitemutils.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

#include "board/iboard_enum.h"

using namespace IBOARD_ENUM;

bool IItemUtils::isTextItem(QGraphicsItem *item)
{
    if (!item)
        return false;
    const int type = item->type();
    return type == ITEM_OTHER_TEXT || type == ITEM_RICH_TEXT || type == ITEM_QT_TEXT
            || type == QGraphicsSimpleTextItem::Type;
}

bool IItemUtils::isVideoItem(QGraphicsItem *item)
{
    return item && item->type() == ITEM_VIDEO;
}

bool IItemUtils::isAudioItem(QGraphicsItem *item)
{
    return item && item->type() == ITEM_AUDIO;
}

bool IItemUtils::isWidgetItem(QGraphicsItem *item)
{
    return item && item->type() == ITEM_WIDGET;
}

// Null gives true here, because each kind test answers false for it; canOrder gives false for
// null.
bool IItemUtils::canRotate(QGraphicsItem *item)
{
    return !isTextItem(item) && !isVideoItem(item) && !isAudioItem(item) && !isWidgetItem(item);
}

bool IItemUtils::canOrder(QGraphicsItem *item)
{
    if (!item)
        return false;
    const int type = item->type();
    // The literal is larger than INT_MAX, so the cast yields the negative int -2147418110 to
    // compare with type().
    return type != ITEM_POLYGON_INK && type != ITEM_TEXT_FRAME && type != ITEM_TEXT_FRAME_BUTTON
            && type != int(0x80010002);
}

void IItemUtils::discard(QGraphicsItem *item)
{
    if (!item)
        return;
    if (QGraphicsScene *scene = item->scene())
        scene->removeItem(item);
    // A plain item is gone when this returns, while a graphics object lives on, off the scene,
    // until its deferred deletion runs.
    if (QGraphicsObject *object = item->toGraphicsObject())
        object->deleteLater();
    else
        delete item;
}
