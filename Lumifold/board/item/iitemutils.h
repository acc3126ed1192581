#ifndef IITEMUTILS_H
#define IITEMUTILS_H

class QGraphicsItem;

// Kind tests on board items by their type numbers.
class IItemUtils
{
public:
    IItemUtils() = default;

    static bool isTextItem(QGraphicsItem *item);
    static bool isVideoItem(QGraphicsItem *item);
    static bool isAudioItem(QGraphicsItem *item);
    static bool isWidgetItem(QGraphicsItem *item);
    // Text, video, audio and widget items keep their upright place when a frame turns.
    static bool canRotate(QGraphicsItem *item);
    static bool canOrder(QGraphicsItem *item);
    // Frees an item taken off its page for good (the board keeps no undo). Graphics objects go
    // on return to the event loop: the removal may come from inside one of their own handlers.
    static void discard(QGraphicsItem *item);
};

#endif // IITEMUTILS_H
