/*
 * Watches one window through an event filter and turns presses on its border into resizes and
 * presses elsewhere into moves. A press records the geometry and the zone hit, moves compare the
 * pointer with the press point, and a release clears that state. The zone rectangles are computed
 * on Resize events, so zoneAt() gives -1 until the first one after attaching. Positions are
 * relative to the window, which decides how moving and the left and top edges are calculated.
 */
#include "framelesswidget.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

Qt::CursorShape zoneCursor(int zone)
{
    switch (zone) {
    case FramelessWidget::Left:
    case FramelessWidget::Right:
        return Qt::SizeHorCursor;
    case FramelessWidget::Top:
    case FramelessWidget::Bottom:
        return Qt::SizeVerCursor;
    case FramelessWidget::TopLeft:
    case FramelessWidget::BottomRight:
        return Qt::SizeFDiagCursor;
    case FramelessWidget::TopRight:
    case FramelessWidget::BottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

FramelessWidget *FramelessWidget::instance()
{
    static FramelessWidget resizer;
    return &resizer;
}

FramelessWidget::FramelessWidget(QObject *parent)
    : QObject(parent)
{
    if (parent && parent->isWidgetType())
        setWidget(static_cast<QWidget *>(parent), true);
}

// Only stores the width; the zones are rebuilt with it at the window's next Resize event.
void FramelessWidget::setPadding(int padding) { m_padding = padding; }

void FramelessWidget::setMoveEnable(bool moveEnable) { m_moveEnable = moveEnable; }

void FramelessWidget::setResizeEnable(bool resizeEnable) { m_resizeEnable = resizeEnable; }

void FramelessWidget::setWidget(QWidget *widget, const bool &mouseTracking)
{
    // m_widget is a QPointer and empties itself when the window is destroyed, after which another
    // window can be attached.
    if (m_widget || !widget)
        return;
    m_widget = widget;
    m_mouseTracking = mouseTracking;
    widget->installEventFilter(this);
    // WA_Hover is what makes the HoverMove events arrive that the filter uses. Without tracking,
    // the filter only follows Resize, and mouse events have to be passed in through the addMouse
    // slots.
    if (mouseTracking) {
        widget->setAttribute(Qt::WA_MouseTracking);
        widget->setAttribute(Qt::WA_Hover);
    }
}

int FramelessWidget::zoneAt(const QPoint &pos) const
{
    for (int zone = 0; zone < ZoneCount; ++zone) {
        if (m_zones[zone].contains(pos))
            return zone;
    }
    return -1;
}

int FramelessWidget::pressedZone() const
{
    for (int zone = 0; zone < ZoneCount; ++zone) {
        if (m_zonePressed[zone])
            return zone;
    }
    return -1;
}

// Edges leave out the corner squares, so zones do not overlap while the window is larger than two
// paddings. For 400 x 300 and padding 8, Left is 8 x 284 at (0, 8) and BottomRight is 8 x 8 at
// (392, 292).
void FramelessWidget::updateZones()
{
    const int w = m_widget->width();
    const int h = m_widget->height();
    const int p = m_padding;
    m_zones[Left] = QRect(0, p, p, h - 2 * p);
    m_zones[Right] = QRect(w - p, p, p, h - 2 * p);
    m_zones[Top] = QRect(p, 0, w - 2 * p, p);
    m_zones[Bottom] = QRect(p, h - p, w - 2 * p, p);
    m_zones[TopLeft] = QRect(0, 0, p, p);
    m_zones[TopRight] = QRect(w - p, 0, p, p);
    m_zones[BottomLeft] = QRect(0, h - p, p, p);
    m_zones[BottomRight] = QRect(w - p, h - p, p, p);
}

bool FramelessWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_widget && watched == m_widget) {
        switch (event->type()) {
        case QEvent::Resize:
            updateZones();
            emit sgAdjustSize();
            break;
        case QEvent::HoverMove:
            if (m_mouseTracking) {
                auto *hover = static_cast<QHoverEvent *>(event);
                // addMouseMove() reads only the local position, so the hover event is wrapped
                // without buttons; whether a drag is on comes from the flags set at the press.
                QMouseEvent move(QEvent::MouseMove, hover->posF(), Qt::NoButton, Qt::NoButton,
                                 hover->modifiers());
                addMouseMove(&move);
            }
            break;
        case QEvent::MouseButtonPress:
            if (m_mouseTracking)
                addMousePress(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseButtonRelease:
            if (m_mouseTracking)
                addMouseRelease(static_cast<QMouseEvent *>(event));
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the window still receives its events.
    return QObject::eventFilter(watched, event);
}

void FramelessWidget::addMousePress(QMouseEvent *event)
{
    if (!m_widget || !event)
        return;
    const QRect geometry = m_widget->geometry();
    m_pressX = geometry.x();
    m_pressY = geometry.y();
    m_pressWidth = geometry.width();
    m_pressHeight = geometry.height();
    m_pressPoint = event->localPos().toPoint();

    // Clears a zone left over from a press whose release never arrived, which keeps at most one
    // zone set.
    for (bool &flag : m_zonePressed)
        flag = false;
    const int zone = zoneAt(m_pressPoint);
    if (zone < 0) {
        // m_pressed stands for a press outside the border zones, the one that can move the window;
        // a press in a zone leaves it unset.
        m_pressed = true;
        return;
    }
    m_zonePressed[zone] = true;
    // A maximised or full-screen window goes back to its normal state before it is resized.
    m_widget->setWindowState(Qt::WindowActive);
}

void FramelessWidget::addMouseMove(QMouseEvent *event)
{
    if (!m_widget || !event)
        return;
    const QPoint pos = event->localPos().toPoint();
    const int dx = pos.x() - m_pressPoint.x();
    const int dy = pos.y() - m_pressPoint.y();

    if (m_resizeEnable)
        m_widget->setCursor(zoneCursor(zoneAt(pos)));
    // The window follows the pointer, so the offset shrinks back to zero after each step: pressed
    // at x 50 and now at 60, it moves by 10, and the pointer is at 50 again.
    if (m_moveEnable && m_pressed)
        m_widget->move(m_widget->x() + dx, m_widget->y() + dy);
    if (m_resizeEnable)
        resizeByZone(dx, dy);
}

void FramelessWidget::resizeByZone(int dx, int dy)
{
    const int zone = pressedZone();
    if (zone < 0)
        return;

    const QRect now = m_widget->geometry();
    const QSize minimum = m_widget->minimumSize();
    const QSize maximum = m_widget->maximumSize();
    const bool leftEdge = zone == Left || zone == TopLeft || zone == BottomLeft;
    const bool rightEdge = zone == Right || zone == TopRight || zone == BottomRight;
    const bool topEdge = zone == Top || zone == TopLeft || zone == TopRight;
    const bool bottomEdge = zone == Bottom || zone == BottomLeft || zone == BottomRight;
    // Relies on the enum listing the four corners after the four edges.
    const bool corner = zone >= TopLeft;

    // The left and top edges move only while the window stays at least its minimum size, and
    // then the opposite edge stays; the right and bottom edges follow the pointer from the press.
    int x = m_pressX, w = m_pressWidth;
    if (leftEdge) {
        // The current geometry is the base here because the window's origin moves along with the
        // edge. At x 100 and width 400, a dx of 10 gives x 110 and width 390, so the right edge
        // stays at 500.
        if (now.width() - dx >= minimum.width()) {
            x = now.x() + dx;
            w = now.width() - dx;
        } else if (corner) {
            // A corner keeps this axis as it is so the other one can still change; a plain edge
            // has nothing left to do and returns.
            x = now.x();
            w = now.width();
        } else {
            return;
        }
    } else if (rightEdge) {
        // The origin stays put on this side, so dx is the whole distance since the press and is
        // added to the pressed width. With 400 pressed, a minimum of 200 and dx -300, the result
        // is 200.
        w = qBound(minimum.width(), m_pressWidth + dx, maximum.width());
    }

    int y = m_pressY, h = m_pressHeight;
    if (topEdge) {
        if (now.height() - dy >= minimum.height()) {
            y = now.y() + dy;
            h = now.height() - dy;
        } else if (corner) {
            y = now.y();
            h = now.height();
        } else {
            return;
        }
    } else if (bottomEdge) {
        h = qBound(minimum.height(), m_pressHeight + dy, maximum.height());
    }

    // The Resize event this causes brings updateZones() in line with the new size.
    m_widget->setGeometry(x, y, w, h);
}

void FramelessWidget::addMouseRelease(QMouseEvent *event)
{
    Q_UNUSED(event);
    if (!m_widget)
        return;
    m_pressed = false;
    for (bool &flag : m_zonePressed)
        flag = false;
    m_widget->setCursor(Qt::ArrowCursor);
}
