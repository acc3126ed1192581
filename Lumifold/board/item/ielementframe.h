#ifndef IELEMENTFRAME_H
#define IELEMENTFRAME_H

#include <QList>
#include <QMap>
#include <QPoint>
#include <QGesture>
#include <QPointer>
#include <QSet>
#include <QTransform>
#include <QWidget>
#include <optional>

#include "board/item/iabstractframe.h"
#include "board/item/transformdelta.h"

class FrameInternalItemGroup;
class QGesture;
class QGestureEvent;
class QGraphicsScene;
class QMouseEvent;

// The widget selection frame: a frameless child of the board view laid over the selected
// elements. It draws the frame rectangle and the rotation stem, tells which handle lies under a
// point, and moves, scales and turns the elements by transforming one invisible item group per
// page that holds them while they are framed.
//
// Layout: the frame rectangle is the object grown by frameObjectAndViewMargin() on each side; the
// widget is that rectangle grown by frameMargin() for the handles plus four extensions (room for
// the rotation handle above and for images). Handle rectangles are in widget coordinates.
class IElementFrame : public QWidget, public IAbstractFrame
{
    Q_OBJECT
    Q_INTERFACES(IAbstractFrame)
    Q_PROPERTY(bool IsScaleHandleEnabled READ IsScaleHandleEnabled WRITE setIsScaleHandleEnabled)
    Q_PROPERTY(bool IsRotationHandleEnabled READ IsRotationHandleEnabled WRITE setIsRotationHandleEnabled)
    Q_PROPERTY(bool IsTranslationHandleEnabled READ IsTranslationHandleEnabled WRITE setIsTranslationHandleEnabled)
public:
    // Hit codes of hitTest().
    enum HitArea {
        HitNone = 0,
        HitUnlock = 1,
        HitRotation = 2,
        HitTopLeft = 3,
        HitTopMid = 4,
        HitTopRight = 5,
        HitRightMid = 6,
        HitBottomRight = 7,
        HitBottomMid = 8,
        HitBottomLeft = 9,
        HitLeftMid = 10
    };

    explicit IElementFrame(QWidget *parent = nullptr);
    ~IElementFrame() override;

    // The process-wide current widget frame.
    static void setInstance(IAbstractFrame *frame) { s_theElementFrame = frame; }
    static IAbstractFrame *instance() { return s_theElementFrame; }

    // Content (ielementframe_interaction.cpp).
    void setEventSource(QList<QGraphicsItem *> items) override;
    QList<QGraphicsItem *> eventSource() override { return m_items; }

    // Geometry, in the board view's coordinates.
    void updateFrame(const QPointF &pos, double width, double height) override;
    QSizeF frameSize() override { return m_frameSize; }
    QPointF framePosition() override { return m_framePos; }
    void setFramePosition(const QPointF &pos) override;
    void setFrameSize(double width, double height) override;
    void drawFrame(QPainter *painter) override;
    void drawFrameExtension(QPainter *) override {}
    void showFrame(bool shown) override { setVisible(shown); }
    void updateFrame() override {}
    void setItemGroupVisible(bool visible) override;
    bool isItemGroup(QGraphicsItem *item) override;
    void inputMousePress(const QPointF &pos, Qt::KeyboardModifiers modifiers) override;
    void inputMouseMove(const QPointF &pos, Qt::KeyboardModifiers modifiers) override;
    void inputMouseRelease(const QPointF &pos, Qt::KeyboardModifiers modifiers) override;
    QWidget *getWidget() override { return this; }
    // Sizes without a positive width and height are ignored.
    void setControlHandlerSize(const QSize &size) override;
    void setSelect(QList<QGraphicsItem *> items, bool selected) override;
    void inputGestureEvent(QGestureEvent *event) override;
    bool hasRotation() const override { return m_hasRotation; }
    void setHasRotation(bool hasRotation, bool repaint) override;
    // Signals only when the state really changes.
    void emitSelectionChanged(bool selected) override;
    // Turns an object rectangle at the view's zoom into the view's rotation (multiples of 90).
    virtual QRectF rotationCorrection(const QRectF &rect);
    // Locks the frame and every framed element; the flag says whether to report it (derived).
    virtual void lock(bool report);
    virtual void unlock(bool report);
    int hitTest(const QPoint &pos) override;
    virtual QRectF getUnlockAread() const { return m_unlockRect; }
    virtual QRectF getRotationArea() const { return m_rotationRect; }
    QRectF getTopLeftArea() const override { return m_topLeftRect; }
    QRectF getTopRightArea() const override { return m_topRightRect; }
    QRectF getBottomLeftArea() const override { return m_bottomLeftRect; }
    QRectF getBottomRightArea() const override { return m_bottomRightRect; }
    QRectF getLeftMidArea() const override { return m_leftMidRect; }
    QRectF getTopMidArea() const override { return m_topMidRect; }
    QRectF getRightMidArea() const override { return m_rightMidRect; }
    QRectF getBottomMidArea() const override { return m_bottomMidRect; }
    virtual QCursor getCursor(const QPoint &pos);

    QPointF objectPosition() const { return m_objectPos; }
    QSizeF objectSize() const { return m_objectSize; }
    QSize handleSize() const { return m_handleSize; }
    static QSizeF limitSize(double width, double height);
    static QSizeF limitSize(const QSizeF &size) { return limitSize(size.width(), size.height()); }
    // Extra room outside the handle margin; a + b replaces the extension when positive, and the
    // frame is laid out again when asked.
    void increaseTop(double a, double b, bool relayout);
    void increaseLeft(double a, double b, bool relayout);
    void increaseBottom(double a, double b, bool relayout);
    void increaseRight(double a, double b, bool relayout);
    double topExtension() const { return m_extTop; }
    double rightExtension() const { return m_extRight; }
    double leftExtension() const { return m_extLeft; }
    double bottomExtension() const { return m_extBottom; }
    bool isFrameMinimumWidthReached() const { return m_objectSize.width() < 25; }
    bool isFrameMinimumHeightReached() const { return m_objectSize.height() < 25; }
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);
    bool isSelected() const { return m_selected; }
    bool check() const { return !m_items.isEmpty(); }

    bool IsScaleHandleEnabled() const { return m_scaleEnabled; }
    void setIsScaleHandleEnabled(bool enabled) { m_scaleEnabled = enabled; }
    bool IsRotationHandleEnabled() const { return m_rotationEnabled; }
    void setIsRotationHandleEnabled(bool enabled) { m_rotationEnabled = enabled; }
    bool IsTranslationHandleEnabled() const { return m_translationEnabled; }
    void setIsTranslationHandleEnabled(bool enabled) { m_translationEnabled = enabled; }

    // The item group of the page the parent view shows, made on first use; null when the parent
    // is not a graphics view with a page.
    FrameInternalItemGroup *getItemGroup();
    bool isItemGroupVisible();
    // Takes the items that must not turn out of the group; false when none is left to turn.
    bool prepareForRotation();
    void endForRotation();
    void updateFrameOnItemCollectionChanged();
    void updateFrameOnMouseRelease();
    bool gestureEvent(QGestureEvent *event);

    void beginEmitTransformBeforeChanged() { m_beforeArmed = true; }
    void emitTransformBeforeChanged();
    void emitTransformChanging() { emit transformChanging(); }
    void emitTransformAfterChanged();

    // Incremental transform reports (ielementframe_transform.cpp). Points are converted from
    // frame-local to board view coordinates.
    QPointF convertToBoardPointFromCur(const QPointF &pos) const;
    QRectF bounds() const { return m_bounds; }
    void raiseTransformStarted(const TransformStartedParamter &value);
    void raiseTransformCompleted(const TransformCompletedParamter &value);
    void updateBpundsIncrementally(TransformDelta::TransformType type,
                                   TransformDelta::TransformOperation operation,
                                   const TransformDelta &delta, QRectF before, QRectF after);
    void onTranslationStarted(QMouseEvent *event);
    void onScaleStarted(QMouseEvent *event);
    void onRotationStarted(QMouseEvent *event);
    void onTranslationCompleted(QMouseEvent *event);
    void onScaleCompleted(QMouseEvent *event);
    void onRotationCompleted(QMouseEvent *event);
    void onTranslationDelta(QMouseEvent *event);
    void onScaleDelta(QMouseEvent *event);
    void onRotationDelta(QMouseEvent *event);
    // Moves the left, top, right and bottom edges of the bounds by l, t, r and b.
    void scale(double l, double t, double r, double b, TransformDelta::TransformOperation operation);

signals:
    void selectionChanged(bool isSelected);
    void transformStarted(const TransformStartedParamter &value);
    void transformDelta(const TransformDeltaParamter &value);
    void transformCompleted(const TransformCompletedParamter &value);
    void transformBeforeChanged();
    void transformChanging();
    void transformAfterChanged(const QSet<QGraphicsItem *> &items);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    void calcAllRects();
    // Permissions of the framed element; with anything but exactly one element, the defaults.
    struct Permissions
    {
        bool rotation = true;
        bool topLeft = true, top = false, topRight = true, right = false;
        bool bottomRight = true, bottom = false, bottomLeft = true, left = false;
    };
    Permissions permissions() const;

private:
    void initialize();
    void scaleStep(const QPoint &pos, FrameInternalItemGroup *group);
    void rotateStep(const QPoint &pos, FrameInternalItemGroup *group);
    void moveStep(const QPoint &pos, FrameInternalItemGroup *group);
    // Lays the frame out around a scene rectangle (zoom, page scale and view rotation applied).
    QRectF viewRectOf(const QRectF &sceneRect) const;
    void trackTouch(QEvent *event);
    void forgetScene(QObject *scene);

    static IAbstractFrame *s_theElementFrame;

    QPointF m_objectPos;
    QSizeF m_objectSize;
    QSize m_handleSize = QSize(12, 12);
    QRectF m_rotationRect;
    QRectF m_unlockRect;
    QRectF m_topLeftRect;
    QRectF m_topRightRect;
    QRectF m_bottomLeftRect;
    QRectF m_bottomRightRect;
    QRectF m_leftMidRect;
    QRectF m_topMidRect;
    QRectF m_rightMidRect;
    QRectF m_bottomMidRect;
    bool m_rotating = false;
    bool m_scaling = false;
    bool m_moving = false;
    // Keyed by QObject: a page is forgotten while it is being destroyed, no longer a scene.
    QMap<QObject *, FrameInternalItemGroup *> m_groups;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    bool m_selected = false;
    bool m_pressed = false;
    QSizeF m_frameSize;
    double m_extTop = 0;
    double m_extRight = 0;
    double m_extLeft = 0;
    double m_extBottom = 0;
    double m_lastExtensionStep = 4;
    QPointF m_framePos;
    QList<QGraphicsItem *> m_items;
    bool m_scaleEnabled = true;
    bool m_rotationEnabled = true;
    bool m_translationEnabled = true;
    bool m_locked = false;
    bool m_hasRotation = true;
    int m_hitArea = HitNone;
    bool m_gesture = false;
    QPointer<QGesture> m_activePinch;
    bool m_beforeArmed = false;

    // Transforms before a change, kept for whoever wants to undo it.
    QTransform m_groupTransformBefore;
    QMap<QGraphicsItem *, QTransform> m_itemTransformsBefore;
    bool m_beforeSent = false;
    bool m_changing = false;

    QRectF m_bounds;
    std::optional<TransformDelta> m_accumulated;
    QPointF m_lastRotationPoint;
    QPointF m_lastScalePoint;
    QPointF m_lastTranslationPoint;

    QList<int> m_touchIds;
    int m_touchCount = 0;
    bool m_multiTouch = false;
};

#endif // IELEMENTFRAME_H
