/*
 * Lays out, hit-tests and paints the selection frame, and passes its lock state on to the framed
 * elements. A layout runs from the object's position and size to the frame rectangle, then to the
 * handle rectangles and the widget's own geometry. Hit testing, cursors and painting read those
 * stored rectangles, so they are right only after a layout has run. Position and size are in the
 * parent view's coordinates, while the handle rectangles are relative to the widget. What a single
 * framed element permits decides which handles react.
 */
#include "board/item/ielementframe.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "board/iboard.h"
#include "board/item/frameinternalitemgroup.h"
#include "board/item/ielement.h"

IAbstractFrame *IElementFrame::s_theElementFrame = nullptr;

namespace {
constexpr double MinObjectSide = 20.0;

// A picture that can't be loaded gives the fallback shape instead of an empty cursor. The hot spot
// is the middle of the picture.
QCursor imageCursor(const QString &path, Qt::CursorShape fallback)
{
    const QPixmap pixmap(path);
    if (pixmap.isNull())
        return QCursor(fallback);
    return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}
} // namespace

IElementFrame::IElementFrame(QWidget *parent) : QWidget(parent)
{
    // Queued signal connections can carry these argument types only once they are registered.
    qRegisterMetaType<QGraphicsItem *>();
    qRegisterMetaType<QSet<QGraphicsItem *>>();
    qRegisterMetaType<TransformStartedParamter>();
    qRegisterMetaType<TransformCompletedParamter>();
    qRegisterMetaType<TransformDeltaParamter>();
    initialize();
}

IElementFrame::~IElementFrame()
{
    // Another frame may have become the current one since, and it must stay registered.
    if (s_theElementFrame == this)
        s_theElementFrame = nullptr;
}

void IElementFrame::initialize()
{
    m_touchIds.clear();
    setWindowFlag(Qt::FramelessWindowHint);
    // Delivers mouse moves while no button is pressed.
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    m_topRightRect = QRectF();
    m_bottomRightRect = QRectF();
    // With the default handle height of 12 this reserves 12 + 4 = 16 above the frame: the rotation
    // handle and a gap of 4. No relayout is asked for because there is no object yet; the handle
    // rectangles are filled by the first setFrameSize or setControlHandlerSize.
    increaseTop(m_handleSize.height(), 4, false);
}

// Geometry ------------------------------------------------------------------------------------

QSizeF IElementFrame::limitSize(double width, double height)
{
    return QSizeF(qMax(width, MinObjectSide), qMax(height, MinObjectSide));
}

void IElementFrame::setFramePosition(const QPointF &pos)
{
    const double m = frameObjectAndViewMargin();
    const double margin = frameMargin();
    m_objectPos = pos;
    m_framePos = pos - QPointF(m, m);
    m_bounds = QRectF(m_framePos, m_frameSize);
    // The widget starts outside the frame by the handle margin and the left and top extensions.
    // calcAllRects and drawFrame add the same amounts back inside the widget, so all three must
    // change together or the frame drifts off the object.
    move(int(pos.x() - m - margin - m_extLeft), int(pos.y() - m - margin - m_extTop));
}

void IElementFrame::setFrameSize(double width, double height)
{
    const QSizeF limited = limitSize(width, height);
    if (limited.width() != width || limited.height() != height) {
        // An object raised to the minimum stays centred on the one asked for.
        const int dx = int((width - limited.width()) * 0.5);
        const int dy = int((height - limited.height()) * 0.5);
        // Asked for 10 by 50 at x = 100, the width becomes 20 and dx is int(-10 * 0.5) = -5, so
        // the object starts at 95. A shortfall of one pixel truncates to 0 and moves nothing.
        if (dx != 0 || dy != 0)
            setFramePosition(m_objectPos + QPointF(dx, dy));
    }
    const double m = frameObjectAndViewMargin();
    const double margin = frameMargin();
    m_objectSize = limited;
    m_frameSize = limited + QSizeF(2 * m, 2 * m);
    m_bounds = QRectF(m_framePos, m_frameSize);
    // Reads m_frameSize, so it has to follow the assignment above.
    calcAllRects();
    resize(int(2 * margin + m_frameSize.width() + m_extLeft + m_extRight),
           int(2 * margin + m_frameSize.height() + m_extTop + m_extBottom));
}

void IElementFrame::updateFrame(const QPointF &pos, double width, double height)
{
    // Position goes first: setFrameSize may shift it to centre a raised object, and setting it
    // afterwards would undo that shift.
    setFramePosition(pos);
    setFrameSize(width, height);
}

void IElementFrame::setControlHandlerSize(const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // The top extension is left as it was, so the distance from the top middle handle to the
    // rotation handle doesn't follow the new size.
    m_handleSize = size;
    calcAllRects();
}

// Centres each handle on a corner or edge middle of the frame rectangle, in whole widget pixels.
// Run it again whenever the frame size, an extension or the handle size changes.
void IElementFrame::calcAllRects()
{
    const int margin = int(frameMargin());
    const int W = int(m_frameSize.width());
    const int H = int(m_frameSize.height());
    const int hw = m_handleSize.width();
    const int hh = m_handleSize.height();
    const int top = int(margin + m_extTop);
    const int left = int(margin + m_extLeft);
    // The last pixel inside the frame: left = 20 and W = 100 give 119.
    const int right = left + W - 1;
    const int bottom = top + H - 1;
    auto handle = [hw, hh](int x, int y) { return QRectF(x, y, hw, hh); };
    m_topLeftRect = handle(left - hw / 2, top - hh / 2);
    m_topRightRect = handle(right - hw / 2, top - hh / 2);
    m_bottomLeftRect = handle(left - hw / 2, bottom - hh / 2);
    m_bottomRightRect = handle(right - hw / 2, bottom - hh / 2);
    m_leftMidRect = handle(left - hw / 2, top + H / 2 - hh / 2);
    m_topMidRect = handle(left + W / 2 - hw / 2, top - hh / 2);
    m_rightMidRect = handle(right - hw / 2, bottom - H / 2 - hh / 2);
    m_bottomMidRect = handle(right - W / 2 - hw / 2, bottom - hh / 2);
    // Sits one top extension above the top middle handle; with 16 and a handle 12 high, 4 pixels
    // stay free between them.
    m_rotationRect = handle(int(m_topMidRect.x()), int(m_topMidRect.y() - m_extTop));
    // Directly right of the top right handle and in the same row.
    m_unlockRect = handle(right - hw / 2 + hw, top - hh / 2);
}

// A sum of zero or less changes nothing, so an extension can't be taken back to zero here. With
// relayout the object position itself moves up by a + b.
void IElementFrame::increaseTop(double a, double b, bool relayout)
{
    if (a + b <= 0)
        return;
    m_extTop = a + b;
    m_lastExtensionStep = b;
    if (relayout)
        updateFrame(m_objectPos + QPointF(0, -(a + b)), m_objectSize.width(), m_objectSize.height());
}

void IElementFrame::increaseLeft(double a, double b, bool relayout)
{
    if (a + b <= 0)
        return;
    m_extLeft = a + b;
    m_lastExtensionStep = b;
    if (relayout)
        updateFrame(m_objectPos + QPointF(-(a + b), 0), m_objectSize.width(), m_objectSize.height());
}

void IElementFrame::increaseBottom(double a, double b, bool relayout)
{
    if (a + b <= 0)
        return;
    m_extBottom = a + b;
    m_lastExtensionStep = b;
    if (relayout)
        updateFrame(m_objectPos + QPointF(0, a + b), m_objectSize.width(), m_objectSize.height());
}

void IElementFrame::increaseRight(double a, double b, bool relayout)
{
    if (a + b <= 0)
        return;
    m_extRight = a + b;
    m_lastExtensionStep = b;
    // The widget grows to the right from a fixed left edge, so the position stays.
    if (relayout)
        updateFrame(m_objectPos, m_objectSize.width(), m_objectSize.height());
}

// Expects x and y already in view coordinates but width and height still unzoomed. Without a board
// as parent the rectangle comes back unchanged, zoom included.
QRectF IElementFrame::rotationCorrection(const QRectF &rect)
{
    auto *board = qobject_cast<IBoard *>(parentWidget());
    if (!board)
        return rect;
    const double s = board->scaleValue();
    double x = rect.x();
    double y = rect.y();
    double w = rect.width() * s;
    double h = rect.height() * s;
    // The object's scene top-left corner lands on another corner of the turned view.
    switch (board->rotateValue()) {
    // For (200, 100, 40, 30) at zoom 2, w is 80 and h is 60: 90 degrees gives (140, 100, 60, 80),
    // 180 gives (120, 40, 80, 60) and 270 gives (200, 20, 60, 80). The shift uses the sides before
    // they are swapped.
    case 90:
        x -= h;
        std::swap(w, h);
        break;
    case 180:
        x -= w;
        y -= h;
        break;
    case 270:
        y -= w;
        std::swap(w, h);
        break;
    default:
        break;
    }
    return QRectF(x, y, w, h);
}

// Hit test, cursors, state ----------------------------------------------------------------------

IElementFrame::Permissions IElementFrame::permissions() const
{
    Permissions p;
    if (m_items.size() != 1)
        return p;
    // QGraphicsItem and IElement are unrelated bases of an element, so only a dynamic_cast can
    // cross between them; an item that is no element keeps the defaults.
    auto *element = dynamic_cast<IElement *>(m_items.first());
    if (!element)
        return p;
    p.rotation = element->canRotation();
    p.topLeft = element->canScaleTopLeft();
    p.top = element->canScaleTop();
    p.topRight = element->canScaleTopRight();
    p.right = element->canScaleRight();
    p.bottomRight = element->canScaleBottomRight();
    p.bottom = element->canScaleBottom();
    p.bottomLeft = element->canScaleBottomLeft();
    p.left = element->canScaleLeft();
    return p;
}

int IElementFrame::hitTest(const QPoint &pos)
{
    const QPointF p(pos);
    const Permissions allowed = permissions();
    // The first match wins where handles overlap, as they can on a small frame, so the order sets
    // the priority. A handle that isn't permitted is skipped, and the point can still hit a later
    // one.
    const struct
    {
        QRectF rect;
        int code;
        bool allowed;
    } areas[] = {
        {getUnlockAread(), HitUnlock, true},
        {getRotationArea(), HitRotation, allowed.rotation},
        {getTopLeftArea(), HitTopLeft, allowed.topLeft},
        {getTopMidArea(), HitTopMid, allowed.top},
        {getTopRightArea(), HitTopRight, allowed.topRight},
        {getRightMidArea(), HitRightMid, allowed.right},
        {getBottomRightArea(), HitBottomRight, allowed.bottomRight},
        {getBottomMidArea(), HitBottomMid, allowed.bottom},
        {getBottomLeftArea(), HitBottomLeft, allowed.bottomLeft},
        {getLeftMidArea(), HitLeftMid, allowed.left},
    };
    for (const auto &area : areas)
        if (area.allowed && area.rect.contains(p))
            return area.code;
    return HitNone;
}

QCursor IElementFrame::getCursor(const QPoint &pos)
{
    switch (hitTest(pos)) {
    case HitUnlock: return QCursor(Qt::ArrowCursor);
    case HitRotation: return imageCursor(QStringLiteral(":/cursors/cursors/rotateCursor.png"), Qt::CrossCursor);
    case HitTopLeft:
    case HitBottomRight: return QCursor(Qt::SizeFDiagCursor);
    case HitTopRight:
    case HitBottomLeft: return QCursor(Qt::SizeBDiagCursor);
    case HitTopMid:
    case HitBottomMid: return QCursor(Qt::SizeVerCursor);
    case HitRightMid:
    case HitLeftMid: return QCursor(Qt::SizeHorCursor);
    // Reached for HitNone too, so any point off the permitted handles shows the move cursor.
    default: return imageCursor(QStringLiteral(":/cursors/cursors/move.png"), Qt::SizeAllCursor);
    }
}

void IElementFrame::setHasRotation(bool hasRotation, bool repaint)
{
    m_hasRotation = hasRotation;
    if (repaint)
        update();
}

void IElementFrame::emitSelectionChanged(bool selected)
{
    if (selected == m_selected)
        return;
    // Stored before the signal, so a slot that asks isSelected() gets the new state and a nested
    // call with the same value stops at the test above.
    m_selected = selected;
    emit selectionChanged(selected);
}

// Changes the frame alone; lock() and unlock() also reach the elements.
void IElementFrame::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    update();
}

void IElementFrame::lock(bool)
{
    setLocked(true);
    // Runs even if the frame was locked already, so elements framed since then are locked as well.
    for (QGraphicsItem *item : qAsConst(m_items))
        if (auto *element = dynamic_cast<IElement *>(item))
            element->setLocked(true);
}

void IElementFrame::unlock(bool)
{
    setLocked(false);
    for (QGraphicsItem *item : qAsConst(m_items))
        if (auto *element = dynamic_cast<IElement *>(item))
            element->setLocked(false);
}

// Painting ---------------------------------------------------------------------------------------

void IElementFrame::paintEvent(QPaintEvent *)
{
    // The frame steps aside while the items are dragged and comes back laid out at the release.
    if (m_rotating || m_scaling || m_moving)
        return;
    QPainter painter(this);
    QPen pen(QColor(95, 177, 222, 255));
    pen.setWidth(2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    drawFrame(&painter);
    // The extension inherits the pen and brush left by drawFrame, and its own painter changes end
    // at restore().
    painter.save();
    drawFrameExtension(&painter);
    painter.restore();
}

void IElementFrame::drawFrame(QPainter *painter)
{
    // The stem to the rotation handle disappears while the frame is locked or has no rotation; the
    // rectangle is drawn either way.
    if (!m_locked && m_hasRotation)
        painter->drawLine(getTopMidArea().center(), getRotationArea().center());
    QPainterPath path;
    path.addRect(QRectF(frameMargin() + m_extLeft, frameMargin() + m_extTop, m_frameSize.width(),
                        m_frameSize.height()));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}
