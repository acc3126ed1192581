#ifndef FRAMEINTERNALITEMGROUP_H
#define FRAMEINTERNALITEMGROUP_H

#include <QGraphicsItem>

#include "board/iboard_enum.h"

// The invisible item that holds the elements a widget element frame has selected, so that
// moving, scaling and turning the group moves them all; taking an element out folds the group's
// transform back into the element's own. Only board elements are taken in.
class FrameInternalItemGroup : public QGraphicsItem
{
public:
    explicit FrameInternalItemGroup(QGraphicsItem *parent = nullptr);

    void addToGroup(QGraphicsItem *item);
    void removeFromGroup(QGraphicsItem *item);

    QRectF boundingRect() const override { return m_itemsBoundingRect; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    int type() const override { return IBOARD_ENUM::ITEM_FRAME_GROUP; }

private:
    QRectF m_itemsBoundingRect;
};

// The scene-axis-aligned extent of an item's shape after its scene transform (for a turned
// group the box around the turned rectangle, not around its untransformed bounds).
QRectF getRealBoundingRect(QGraphicsItem *item);

#endif // FRAMEINTERNALITEMGROUP_H
