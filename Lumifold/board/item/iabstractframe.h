#ifndef IABSTRACTFRAME_H
#define IABSTRACTFRAME_H

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

class QGestureEvent;
class QGraphicsItem;
class QPainter;
class QWidget;

// The operations through which the board, its service and the tools drive a selection frame of
// either kind (the widget frame over the view, the text frame inside the page). The destructor is
// protected and not virtual: a frame dies through its Qt owner.
class IAbstractFrame
{
public:
    // Framed object position and size; the frame rectangle is the object grown by
    // frameObjectAndViewMargin() on every side.
    virtual void updateFrame(const QPointF &pos, double width, double height) = 0;
    virtual QSizeF frameSize() = 0;
    virtual QPointF framePosition() = 0;
    virtual void setFramePosition(const QPointF &pos) = 0;
    virtual void setFrameSize(double width, double height) = 0;
    virtual void drawFrame(QPainter *painter) = 0;
    virtual void drawFrameExtension(QPainter *painter) = 0;
    virtual void showFrame(bool shown) = 0;
    virtual void setSelect(QList<QGraphicsItem *> items, bool selected) = 0;
    virtual void setEventSource(QList<QGraphicsItem *> items) = 0;
    virtual QList<QGraphicsItem *> eventSource() = 0;
    virtual void setItemGroupVisible(bool visible) = 0;
    virtual bool isItemGroup(QGraphicsItem *item) = 0;
    // One drag of the frame, in frame-local coordinates.
    virtual void inputMousePress(const QPointF &pos, Qt::KeyboardModifiers modifiers) = 0;
    virtual void inputMouseMove(const QPointF &pos, Qt::KeyboardModifiers modifiers) = 0;
    virtual void inputMouseRelease(const QPointF &pos, Qt::KeyboardModifiers modifiers) = 0;
    virtual QWidget *getWidget() = 0;
    virtual int hitTest(const QPoint &pos) = 0;
    virtual void setControlHandlerSize(const QSize &size) = 0;
    virtual QRectF getTopLeftArea() const = 0;
    virtual QRectF getTopRightArea() const = 0;
    virtual QRectF getBottomLeftArea() const = 0;
    virtual QRectF getBottomRightArea() const = 0;
    virtual QRectF getLeftMidArea() const = 0;
    virtual QRectF getTopMidArea() const = 0;
    virtual QRectF getRightMidArea() const = 0;
    virtual QRectF getBottomMidArea() const = 0;
    virtual void emitSelectionChanged(bool) {}
    // Hook called after the frame has laid itself out again.
    virtual void updateFrame() = 0;
    virtual void inputGestureEvent(QGestureEvent *) {}
    virtual double frameMargin() const { return 12.0; }
    virtual double frameObjectAndViewMargin() const { return 10.0; }
    virtual QSize controlHandlerSize() const { return QSize(12, 12); }
    virtual bool hasRotation() const { return true; }
    virtual void setHasRotation(bool, bool) {}

protected:
    IAbstractFrame() = default;
    IAbstractFrame(const IAbstractFrame &) = default;
    IAbstractFrame &operator=(const IAbstractFrame &) = default;
    ~IAbstractFrame() = default;
};

Q_DECLARE_INTERFACE(IAbstractFrame, "IAbstractFrame")

#endif // IABSTRACTFRAME_H
