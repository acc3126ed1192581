// How the board turns mouse, wheel, gesture, key and drop events into device events for the
// current mode, into zooming and panning, or into Qt's own item handling.
#include "board/iboard.h"

#include <QGestureEvent>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QPinchGesture>
#include <QWheelEvent>

#include "board/islide.h"
#include "board/item/iscanneritem.h"
#include "board/item/isceneelementframe.h"
#include "board/model/imodemanage.h"

namespace {

constexpr int kMouseDevice = 175;

QPoint viewPointOf(const QMouseEvent *event)
{
    return QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
}

// How far [low, high] must move along one axis to lie within [min, max] when it is no longer,
// or to cover it when it is longer.
double shiftToKeep(double low, double high, double min, double max)
{
    // A span that fits can stick out at one end only: [-30, 70] on [0, 200] moves by 30.
    if (high - low <= max - min) {
        if (low < min)
            return min - low;
        if (high > max)
            return max - high;
    } else {
        // A longer span may leave a gap at one end only: [20, 320] over [0, 200] moves by -20, and
        // [-150, 150] by 50.
        if (low > min)
            return min - low;
        if (high < max)
            return max - high;
    }
    return 0;
}

} // namespace

QRectF IBoard::keptOn(const QRectF &rect, const QRectF &area)
{
    return rect.translated(shiftToKeep(rect.left(), rect.right(), area.left(), area.right()),
                           shiftToKeep(rect.top(), rect.bottom(), area.top(), area.bottom()));
}

bool IBoard::insideVideo(const QPoint &viewPoint) const
{
    return videoEleBoundingRect().contains(mapToScene(viewPoint));
}

void IBoard::updateItemCursor(const QPoint &viewPoint)
{
    // Outside mode 1 Qt's own move handling does not run, so the item cursors (the cross over
    // the scan-area overlay) are looked up here.
    if (!m_currentSlide)
        return;
    // Items come topmost first, so the first visible, enabled one with a cursor wins, even if
    // items without a cursor lie above it.
    const QList<QGraphicsItem *> items = m_currentSlide->items(mapToScene(viewPoint), Qt::IntersectsItemBoundingRect,
                                                              Qt::DescendingOrder, transform());
    for (QGraphicsItem *item : items) {
        if (item->isVisible() && item->isEnabled() && item->hasCursor()) {
            viewport()->setCursor(item->cursor());
            return;
        }
    }
    // Also takes back an item's cursor once the pointer has left that item.
    viewport()->setCursor(cursor());
}

void IBoard::keepVideoOnBoard()
{
    // Dragged off the board the picture could not be had back: a double click must hit it.
    if (!m_videoElement)
        return;
    // Measured in viewport pixels, scrolling included. The correction is multiplied on the right
    // of the transform and so applied after the zoom, which keeps it in pixels too.
    const QRectF shown = viewportTransform().mapRect(videoEleBoundingRect());
    const QPointF shift = keptOn(shown, QRectF(viewport()->rect())).topLeft() - shown.topLeft();
    if (!shift.isNull())
        setTransform(transform() * QTransform::fromTranslate(shift.x(), shift.y()));
}

void IBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    const QPoint p = viewPointOf(event);
    if (event->button() == Qt::LeftButton && isInteractive()) {
        // Sent before the page check, so a click is reported even when the board has no page.
        emit sgClickOnBoard();
        if (!m_currentSlide) {
            event->accept();
            return;
        }
        if (insideVideo(p)) {
            // Lets mouseMoveEvent forward moves to the tool and mouseReleaseEvent end the stroke,
            // even if the pointer is then outside the picture.
            m_pressedInVideo = true;
            IDeviceEventArgs args(ISlidePoint(p), event, kMouseDevice);
            m_modeManage->onDeviceDown(&args);
            m_lastDeviceEvent = args;
        }
    }
    // The tool has had the press by now in any mode; only the selector goes on to panning and Qt's
    // item handling.
    if (modeType() != IBOARD_ENUM::MODE_PATH_SELECTOR) {
        event->accept();
        return;
    }
    // A press on rich text, or on any item while the page's text frame is visible, must not drag
    // the whole view along; mouseMoveEvent checks this flag before panning.
    if (QGraphicsItem *item = at(p)) {
        if (item->type() == IBOARD_ENUM::ITEM_RICH_TEXT) {
            m_pressOnText = true;
        } else if (ISceneElementFrame *frame = m_currentSlide ? m_currentSlide->sceneElementFrame() : nullptr;
                   frame && frame->isVisible()) {
            m_pressOnText = true;
        }
    }
    m_panArmed = true;
    m_pinchFinished = false;
    m_lastPanPos = p;
    event->accept();
    QGraphicsView::mousePressEvent(event);
}

void IBoard::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = viewPointOf(event);
    // Moves outside the picture are not forwarded, so m_lastDeviceEvent keeps the last point
    // inside it for the release.
    if (m_pressedInVideo && insideVideo(p)) {
        IDeviceEventArgs args(ISlidePoint(p), event, kMouseDevice);
        m_modeManage->onDeviceMove(&args);
        m_lastDeviceEvent = args;
    }
    if (modeType() != IBOARD_ENUM::MODE_PATH_SELECTOR) {
        updateItemCursor(p);
        event->accept();
        return;
    }
    // After a finished pinch, panning stays off until the next press clears the flag, so leftover
    // movement does not shift the picture.
    if (m_panArmed && !m_pressOnText && !m_pinchFinished) {
        // Both points are mapped with the same transform, which turns the drag into scene units:
        // 10 pixels at zoom 2 are 5 units. The last position is stored in view pixels because
        // scene coordinates go stale once the view is translated.
        const QPointF a = mapToScene(m_lastPanPos);
        const QPointF b = mapToScene(p);
        translatex(b.x() - a.x(), b.y() - a.y());
        keepVideoOnBoard();
        m_lastPanPos = p;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void IBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = viewPointOf(event);
    if (insideVideo(p)) {
        IDeviceEventArgs args(ISlidePoint(p), event, kMouseDevice);
        m_modeManage->onDeviceUp(&args);
    } else if (m_pressedInVideo) {
        // The stroke ends where the pointer last was inside the picture.
        IDeviceEventArgs last = m_lastDeviceEvent;
        m_modeManage->onDeviceUp(&last);
    }
    // Cleared before the mode check, so the stroke ends in every mode.
    m_pressedInVideo = false;
    if (modeType() != IBOARD_ENUM::MODE_PATH_SELECTOR) {
        event->accept();
        return;
    }
    m_pressOnText = false;
    m_panArmed = false;
    QGraphicsView::mouseReleaseEvent(event);
}

void IBoard::mouseDoubleClickEvent(QMouseEvent *event)
{
    const IBOARD_ENUM::ModeType type = modeType();
    // Limited to the selector and the scan-area tool, so two quick clicks with a pen or an eraser
    // do not reset the view.
    if (event->button() == Qt::LeftButton && isInteractive()
        && (type == IBOARD_ENUM::MODE_PATH_SELECTOR || type == IBOARD_ENUM::MODE_SCANNER_AREA)
        && insideVideo(viewPointOf(event)))
        resetTransformx();
    QGraphicsView::mouseDoubleClickEvent(event);
}

void IBoard::wheelEvent(QWheelEvent *event)
{
    // The factors are not inverses: 1.1 times 0.9 is 0.99, so one step in and one out does not
    // quite restore the zoom.
    scalex(event->angleDelta().y() > 0 ? 1.1 : 0.9);
    event->accept();
}

bool IBoard::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture && modeType() == IBOARD_ENUM::MODE_PATH_SELECTOR) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            scalex(pinch->lastScaleFactor());
            if (pinch->state() == Qt::GestureFinished)
                m_pinchFinished = true;
        }
        // In selector mode every gesture event counts as handled, with or without a pinch; in
        // other modes it goes to the base class.
        return true;
    }
    return QGraphicsView::event(event);
}

void IBoard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        event->ignore(); // the page moves between pictures with them
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void IBoard::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void IBoard::dragMoveEvent(QDragMoveEvent *event)
{
    // QGraphicsView's own handler would leave acceptance to the items under the pointer; this
    // takes the drag anywhere on the board.
    event->acceptProposedAction();
}

void IBoard::dropEvent(QDropEvent *event)
{
    // The event is valid only during this call, so a receiver has to use it directly and not
    // through a queued connection.
    emit sgDropEvent(event);
    event->acceptProposedAction();
}

void IBoard::resizeEvent(QResizeEvent *event)
{
    const int w = width();
    const int h = height();
    // Before the page exists there is no scene to fit; the page's first showing fits it.
    if (m_currentSlide) {
        // Read before setVideoSize changes it; refitScanner needs the old size to scale a selected
        // area to the new one.
        const QSizeF oldVideoSize = videoEleBoundingRect().size();
        m_currentSlide->setSceneRect(0, 0, w, h);
        // Keeps the zoom percentage and the full-screen factor in step with the widget's size.
        m_cameraShowSize = QSizeF(w, h);
        setVideoSize(QSize(w, h));
        refitScanner(oldVideoSize);
    }
    QGraphicsView::resizeEvent(event);
}
