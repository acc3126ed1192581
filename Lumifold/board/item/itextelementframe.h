/*
 * Declares a graphics item that is also a QObject, so that it can send signals, and that
 * implements the interface through which modes steer a frame. Input arrives by two routes: drags
 * of the handle buttons come through slots in scene coordinates, a mode's presses and drags
 * through the inputMouse methods in view coordinates. Both routes and the pinch share the drag
 * flags and the two signal flags that open and close a change. The geometry has three layers: the
 * item, the line around it and the outer margins.
 */
#ifndef ITEXTELEMENTFRAME_H
#define ITEXTELEMENTFRAME_H

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QGraphicsRectItem>
#include <QObject>
#include <QPointer>
#include <QSet>

#include "board/iboard_enum.h"
#include "board/item/isceneelementframe.h"

class ISlide;
class ITextFrameButton;
class QGraphicsSceneMouseEvent;

// The selection frame that lives in a page and frames one text item, on top of every element.
// It draws a line 10 units outside the item, carries the handle buttons that resize, scale and
// move it, follows the text as it grows and starts and ends its editing. Each change of the item
// is bracketed by sgTransformBeforeChanged once, sgTransformChanging per step and
// sgTransformAfterChanged once.
class ITextElementFrame : public QObject, public QGraphicsRectItem, public ISceneElementFrame
{
    Q_OBJECT
    Q_INTERFACES(IAbstractFrame ISceneElementFrame)
    Q_PROPERTY(bool IsScaleHandleEnabled MEMBER m_scaleHandleEnabled)
    Q_PROPERTY(bool IsRotationHandleEnabled MEMBER m_rotationHandleEnabled)
    Q_PROPERTY(bool IsTranslationHandleEnabled MEMBER m_translationHandleEnabled)
public:
    ITextElementFrame(bool flag, QGraphicsItem *parent = nullptr);

    int type() const override { return IBOARD_ENUM::ITEM_TEXT_FRAME; }
    // Null is ignored while an item is framed. Another item takes over its predecessor's place,
    // and a text left empty is removed from the page.
    void setDelegated(QGraphicsItem *item) override;
    QGraphicsItem *delegated() override { return m_delegated; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;

    void updateFrame(const QPointF &pos, double width, double height) override;
    // Refits the frame to the delegated item and places the handles on it.
    void updateFrame() override;
    QSizeF frameSize() override { return m_frameSize; }
    QPointF framePosition() override { return m_framePos; }
    void setFramePosition(const QPointF &pos) override;
    // At least 20 x 20; a smaller item stays centred in the enlarged frame.
    void setFrameSize(double width, double height) override;
    void drawFrame(QPainter *painter) override;
    void drawFrameExtension(QPainter *) override {}
    // Hiding also restores the cursor the item had when the frame was last shown or its editing
    // began.
    void showFrame(bool shown) override;
    void setSelect(QList<QGraphicsItem *> items, bool selected) override;
    void setEventSource(QList<QGraphicsItem *> items) override;
    QList<QGraphicsItem *> eventSource() override { return m_eventSource; }
    void setItemGroupVisible(bool) override {}
    bool isItemGroup(QGraphicsItem *item) override;
    // A mode's press, drag and release on the framed item, in view coordinates.
    void inputMousePress(const QPointF &pos, Qt::KeyboardModifiers modifiers) override;
    void inputMouseMove(const QPointF &pos, Qt::KeyboardModifiers modifiers) override;
    void inputMouseRelease(const QPointF &pos, Qt::KeyboardModifiers modifiers) override;
    QWidget *getWidget() override { return nullptr; }
    int hitTest(const QPoint &) override { return 0; }
    void setControlHandlerSize(const QSize &size) override;
    virtual QRectF getUnlockAread() const { return m_unlockArea; }
    QRectF getTopLeftArea() const override { return m_topLeftArea; }
    QRectF getTopRightArea() const override { return m_topRightArea; }
    QRectF getBottomLeftArea() const override { return m_bottomLeftArea; }
    QRectF getBottomRightArea() const override { return m_bottomRightArea; }
    QRectF getLeftMidArea() const override { return m_leftMidArea; }
    QRectF getTopMidArea() const override { return m_topMidArea; }
    QRectF getRightMidArea() const override { return m_rightMidArea; }
    QRectF getBottomMidArea() const override { return m_bottomMidArea; }
    // Hides the QGraphicsItem method of the same name and passes the question on to it.
    bool isVisible() override { return QGraphicsRectItem::isVisible(); }
    void inputGestureEvent(QGestureEvent *event) override;
    void textItemBeginEdit() override;
    void textItemEndEdit() override;
    virtual void close() {}
    // Does nothing and hides QGraphicsItem::show(), so the frame has to be made visible through
    // showFrame().
    virtual void show() {}
    virtual void setRelationSlide(ISlide *) {}
    virtual void whenSlideSwitch() {}
    virtual void lock(bool update);
    virtual void unlock(bool update);
    // When set, the next inputMouseRelease() only adjusts the item's cursor and clears the flag,
    // so that release does not start editing.
    void setActiveOnShow(bool active) override { m_activeOnShow = active; }
    void emitSelectionChanged(bool selected) override;
    bool isQuizIntermediateItem() override { return false; }
    bool isTextItemEditing() override;

    void calcAllRects();
    // Raises each side that is too short to 20.
    QSizeF limitSize(const QSizeF &size) const;
    QSizeF limitSize(double width, double height) const;
    double sceneLength(int length) const { return length; }
    // Sets a margin outside the line to base + amount; an amount of zero or less is ignored, so
    // these methods cannot take a margin back to 0.
    void increaseTop(double amount, double base, bool update);
    void increaseRight(double amount, double base, bool update);
    void increaseLeft(double amount, double base, bool update);
    void increaseBottom(double amount, double base, bool update);

    bool isLocked() const { return m_locked; }
    // Changes the frame and its buttons only; lock() and unlock() also write the state to the
    // item.
    void setLocked(bool locked);
    void showHandleButtons(bool shown);
    void setHandleButtonOpaque(bool opaque);
    // Starts editing with the caret left where it is, unlike textItemBeginEdit(), which moves it
    // to the end.
    void setFocusForTextItem();
    bool isDelegatedItemTextItem() const;
    bool isWidgetItem() const;

    // Arms the before signal at a press; the first step that follows sends it.
    void beginEmitTransformBeforeChanged() { m_beforeChangePending = true; }
    void emitTransformBeforeChanged();
    void emitTransformChanging();
    // Sends nothing unless a before signal went out since the last call.
    void emitTransformAfterChanged();

signals:
    void sgSelectionChanged(bool selected);
    void sgTransformBeforeChanged();
    void sgTransformChanging();
    void sgTransformAfterChanged(const QSet<QGraphicsItem *> &items);
    void sgEnterTextEditor();
    void sgLeaveTextEditor();
    void sgFontChanged(const QFont &font);
    void sgForegoundChanged(const QColor &color);
    void sgBackgroundChanged(const QColor &color);
    void sgAlignmentChanged(Qt::Alignment alignment);

public slots:
    // Drags of the handle buttons; the sender tells which handle.
    void inputMousePressEvent(QGraphicsSceneMouseEvent *event);
    void inputMouseMoveEvent(QGraphicsSceneMouseEvent *event);
    void inputMouseReleaseEvent(QGraphicsSceneMouseEvent *event);

protected slots:
    void onDocumentSizeChanged();
    void onCursorPositionChanged();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    // The frame rectangle in the frame item's coordinates.
    QRectF frameRect() const;
    // Page scale factor times the page matrix diagonal; (1, 1) outside a page.
    QPointF pageScale() const;

    // Size of the framed item in whole units, at least 20 x 20 once set. Each resize step starts
    // from it.
    QSize m_objectSize;
    // The item's size plus the view margin on both sides, which is the size of the drawn line's
    // rectangle.
    QSizeF m_frameSize;
    // Top left corner of the line; the frame item's own position lies further out by the margins.
    QPointF m_framePos;
    QPointF m_objectPos;
    QSize m_handleSize = QSize(12, 12);
    QRectF m_unlockArea;
    QRectF m_topLeftArea;
    QRectF m_topRightArea;
    QRectF m_bottomLeftArea;
    QRectF m_bottomRightArea;
    QRectF m_leftMidArea;
    QRectF m_topMidArea;
    QRectF m_rightMidArea;
    QRectF m_bottomMidArea;
    // While this flag or one of the next two is set, paint() draws nothing.
    bool m_moving = false;
    bool m_rotating = false;
    bool m_scaling = false;
    bool m_sideResizing = false;
    // Where the press happened: scene coordinates for a handle, view coordinates for a mode. A
    // mode's release compares against it to tell a click from a drag.
    QPointF m_pressPos;
    // Last point of a mode's drag in view coordinates, from which the next step is measured.
    QPointF m_modePos;
    // Last point of a handle drag in scene coordinates.
    QPointF m_handlePos;
    // Set at a press and cleared by the first step, so that one drag sends one before signal.
    bool m_beforeChangePending = false;
    bool m_scaleHandleEnabled = true;
    bool m_rotationHandleEnabled = true;
    bool m_translationHandleEnabled = true;
    bool m_leftResizeEnabled = true;
    bool m_rightResizeEnabled = true;
    QList<QGraphicsItem *> m_eventSource;
    bool m_selected = false;
    // The framed item or null. forgetDelegated() clears it when the item leaves the page or dies,
    // so it does not outlive a framed QGraphicsObject.
    QGraphicsItem *m_delegated = nullptr;
    // Null unless something other than the constructor sets it.
    ITextFrameButton *m_rotationButton = nullptr;
    ITextFrameButton *m_unlockButton = nullptr;
    ITextFrameButton *m_topLeftButton = nullptr;
    ITextFrameButton *m_topRightButton = nullptr;
    ITextFrameButton *m_leftMidButton = nullptr;
    ITextFrameButton *m_rightMidButton = nullptr;
    ITextFrameButton *m_bottomLeftButton = nullptr;
    ITextFrameButton *m_bottomRightButton = nullptr;
    bool m_flag = false;
    bool m_locked = false;
    // Extra room outside the line on each side, on top of the fixed frame margin.
    double m_topMargin = 0;
    double m_rightMargin = 0;
    double m_leftMargin = 0;
    double m_bottomMargin = 0;
    // While set, a change of the document size does not refit the frame, because the drag or pinch
    // under way does that itself.
    bool m_documentSizeGuard = false;
    bool m_activeOnShow = false;
    // The item's cursor from before the frame or its editing changed it.
    QCursor m_savedCursor;
    // True between the before signal and the after signal of one change.
    bool m_beforeEmitted = false;

private:
    ITextFrameButton *makeHandle(Qt::CursorShape shape);
    QList<ITextFrameButton *> transformHandles() const;
    void connectText(QGraphicsItem *item);
    void disconnectText(QGraphicsItem *item);
    // The delegated item left its page or died: the frame hides and lets go of it.
    void forgetDelegated(bool destroyed);
    void moveHandle(QGraphicsSceneMouseEvent *event);
    void scaleFromCorner(ITextFrameButton *handle, double dx, double dy);
    // Needs a delegated QGraphicsTextItem; the caller checks this first.
    void startEditAt(const QPointF &viewPos);
    // Needs a delegated item, as the point is mapped through it.
    QPointF viewToItem(const QPointF &viewPos) const;

    // Clears itself when the page is destroyed, so the frame never disconnects from a dead page.
    QPointer<ISlide> m_page;
    QMetaObject::Connection m_destroyedConnection;
};

#endif // ITEXTELEMENTFRAME_H
