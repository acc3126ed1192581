/*
 * Shows an overlay on which the user moves and resizes a selection rectangle with eight handles.
 * The zone's geometry comes first, since the selection is centred in it and bounded by it. While
 * the painter state is on, a left press picks a handle or the inside, each move applies the step
 * since the last event to the edges concerned, and the release ends it. Painting and hit testing
 * both derive the handles from m_select, so changing that one rectangle moves them all.
 */
#include "ifreezonewidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "iglobals.h"

namespace {
IFreeZoneWidget *s_freeZone = nullptr;

// Run by Qt while the application object is being destroyed, because a widget must not outlive it.
// Clearing the pointer avoids leaving it dangling.
void destroyFreeZone()
{
    delete s_freeZone;
    s_freeZone = nullptr;
}

const QColor kOrange(237, 132, 15);
} // namespace

IFreeZoneWidget *IFreeZoneWidget::instance()
{
    // Created on first use and without a parent, so the shared instance is a top-level window
    // covering a screen's available area.
    if (!s_freeZone) {
        s_freeZone = new IFreeZoneWidget;
        qAddPostRoutine(destroyFreeZone);
    }
    return s_freeZone;
}

IFreeZoneWidget::IFreeZoneWidget(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change over the handles.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    initData();
}

void IFreeZoneWidget::initData()
{
    m_painterState = false;
    m_pressed = false;
    m_controlType = NOTHING;
    QRect area;
    // With a parent, the zone takes the parent's size at this moment; it does not follow later
    // resizes by itself.
    if (QWidget *parent = parentWidget()) {
        area = QRect(QPoint(0, 0), parent->size());
    } else {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            area = screen->availableGeometry();
    }
    // Must come before setSelectSize, which centres the selection using the widget's current width
    // and height.
    setGeometryx(area);
    setSelectSize(QSize(800, 600));
}

// Keeps m_area equal to the widget's size, since the drag limits are tested against it. The
// selection is not refitted here, so set it again after changing the zone.
void IFreeZoneWidget::setGeometryx(const QRect &rect)
{
    m_area = rect.size();
    setFixedSize(rect.size());
    move(rect.topLeft());
}

void IFreeZoneWidget::setGeometryx(const int &x, const int &y, const int &width, const int &height)
{
    setGeometryx(QRect(x, y, width, height));
}

// Centres the size in the zone. In a zone of 1920 x 1040, 800 x 600 starts at x = 960 - 400 = 560
// and y = 520 - 300 = 220.
void IFreeZoneWidget::setSelectSize(const QSize &size)
{
    setSelectRect(QRect(width() / 2 - size.width() / 2, height() / 2 - size.height() / 2, size.width(),
                        size.height()));
}

void IFreeZoneWidget::setSelectMaxSize()
{
    setSelectSize(m_area);
}

void IFreeZoneWidget::setSelectRect(const QRect &rect)
{
    // A rectangle that is invalid or sticks out of the zone is replaced by the centred fallback,
    // not clipped. The minimum span is not checked here; it applies only to dragging.
    if (rect.isValid() && this->rect().contains(rect)) {
        m_select = rect;
    } else {
        // The 800 x 600 fallback, held inside a zone smaller than that.
        const QSize size(qMin(800, width()), qMin(600, height()));
        // In a zone of 640 x 480 the fallback is the whole zone, starting at (0, 0).
        m_select = QRect(width() / 2 - size.width() / 2, height() / 2 - size.height() / 2, size.width(),
                         size.height());
    }
    update();
}

QRect IFreeZoneWidget::getSelectRect()
{
    return m_select;
}

QRect IFreeZoneWidget::selectRect()
{
    return m_select;
}

QRect IFreeZoneWidget::getGlobalSelectRect()
{
    // Only the corner needs mapping, as the size is the same in global coordinates.
    return QRect(mapToGlobal(m_select.topLeft()), m_select.size());
}

int IFreeZoneWidget::controlType() const
{
    return m_controlType;
}

// Switches painting and mouse handling together. The selection itself is kept while the state is
// off.
void IFreeZoneWidget::setPainterState(const bool &state)
{
    m_painterState = state;
    update();
}

bool IFreeZoneWidget::painterState() const
{
    return m_painterState;
}

// Changes only the widget's visibility; the selection appears only if the painter state is on as
// well.
void IFreeZoneWidget::setFrameVisible(const bool &visible)
{
    setVisible(visible);
}

// Compared with right - left, which in QRect is one less than the width. At a rate of 1, the
// narrowest selection a drag can leave is therefore 201 pixels.
int IFreeZoneWidget::minimumSpan() const
{
    return int(200 * IGSQUARERATE);
}

// Centres a square on the point. At a rate of 1, cx = 100 gives pixels 92 to 107.
QRect IFreeZoneWidget::handleAt(int cx, int cy) const
{
    const int s = int(16 * IGSQUARERATE);
    return QRect(cx - s / 2, cy - s / 2, s, s);
}

QRect IFreeZoneWidget::topLeftRect()
{
    return handleAt(m_select.left(), m_select.top());
}

QRect IFreeZoneWidget::topCenterRect()
{
    return handleAt((m_select.left() + m_select.right()) / 2, m_select.top());
}

QRect IFreeZoneWidget::topRightRect()
{
    return handleAt(m_select.right(), m_select.top());
}

QRect IFreeZoneWidget::bottomLeftRect()
{
    return handleAt(m_select.left(), m_select.bottom());
}

QRect IFreeZoneWidget::bottomCenterRect()
{
    return handleAt((m_select.left() + m_select.right()) / 2, m_select.bottom());
}

QRect IFreeZoneWidget::bottomRightRect()
{
    return handleAt(m_select.right(), m_select.bottom());
}

QRect IFreeZoneWidget::centerLeftRect()
{
    return handleAt(m_select.left(), (m_select.top() + m_select.bottom()) / 2);
}

QRect IFreeZoneWidget::centerRightRect()
{
    return handleAt(m_select.right(), (m_select.top() + m_select.bottom()) / 2);
}

// Moves the left and top edges while the opposite ones stay put. Each axis is checked alone, and a
// step that would break a limit is dropped, not shortened: with left at 10, a step of -15 gives -5
// and left stays at 10.
void IFreeZoneWidget::adjustTopLeft(const QPoint &delta)
{
    const int m = minimumSpan();
    const int left = m_select.left() + delta.x();
    if (left >= 0 && m_select.right() - left >= m)
        m_select.setLeft(left);
    const int top = m_select.top() + delta.y();
    if (top >= 0 && m_select.bottom() - top >= m)
        m_select.setTop(top);
}

// Counterpart of adjustTopLeft for the other two edges. QRect's right and bottom are inclusive,
// hence the strict comparison: in a zone 1000 wide, right may reach 999.
void IFreeZoneWidget::adjustBottomRight(const QPoint &delta)
{
    const int m = minimumSpan();
    const int right = m_select.right() + delta.x();
    if (right < m_area.width() && right - m_select.left() >= m)
        m_select.setRight(right);
    const int bottom = m_select.bottom() + delta.y();
    if (bottom < m_area.height() && bottom - m_select.top() >= m)
        m_select.setBottom(bottom);
}

// Moves without resizing. The axes are tested separately, so a selection blocked at one side can
// still slide along it.
void IFreeZoneWidget::updateMoveRect(const QPoint &delta)
{
    if (m_select.left() + delta.x() >= 0 && m_select.right() + delta.x() < m_area.width())
        m_select.translate(delta.x(), 0);
    if (m_select.top() + delta.y() >= 0 && m_select.bottom() + delta.y() < m_area.height())
        m_select.translate(0, delta.y());
}

void IFreeZoneWidget::adjustControlType(const QPoint &pos)
{
    // The index becomes the control type, so this order must match the values of the handle
    // constants used in mouseMoveEvent.
    const QRect handles[] = {topLeftRect(),    topCenterRect(),    topRightRect(),   bottomLeftRect(),
                             bottomCenterRect(), bottomRightRect(), centerLeftRect(), centerRightRect()};
    for (int i = 0; i < 8; ++i) {
        if (handles[i].contains(pos)) {
            m_controlType = i;
            return;
        }
    }
    // Tested after the handles because they overlap the selection; otherwise their inner parts
    // would move it instead of resizing it.
    m_controlType = selectRect().contains(pos) ? INSIDE : NOTHING;
}

void IFreeZoneWidget::updateMouseCursor(const QPoint &pos)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (topLeftRect().contains(pos) || bottomRightRect().contains(pos))
        shape = Qt::SizeFDiagCursor;
    else if (topRightRect().contains(pos) || bottomLeftRect().contains(pos))
        shape = Qt::SizeBDiagCursor;
    else if (topCenterRect().contains(pos) || bottomCenterRect().contains(pos))
        shape = Qt::SizeVerCursor;
    else if (centerLeftRect().contains(pos) || centerRightRect().contains(pos))
        shape = Qt::SizeHorCursor;
    else if (selectRect().contains(pos))
        shape = Qt::SizeAllCursor;
    setCursor(shape);
}

void IFreeZoneWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_painterState && event->button() == Qt::LeftButton) {
        const QPoint pos = event->localPos().toPoint();
        m_lastX = pos.x();
        m_lastY = pos.y();
        m_pressed = true;
        // Chosen once per press and kept, so a fast drag that leaves the handle still resizes the
        // same edge.
        adjustControlType(pos);
    }
    QWidget::mousePressEvent(event);
}

void IFreeZoneWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_painterState) {
        const QPoint pos = event->localPos().toPoint();
        if (m_pressed) {
            const int dx = pos.x() - m_lastX;
            const int dy = pos.y() - m_lastY;
            switch (m_controlType) {
            case TOP_LEFT:
                adjustTopLeft(QPoint(dx, dy));
                break;
            case TOP_CENTER:
                adjustTopLeft(QPoint(0, dy));
                break;
            case TOP_RIGHT:
                // A corner shared by the two helpers is split by axis. The zero in each call
                // leaves the edge on that axis where it is.
                adjustTopLeft(QPoint(0, dy));
                adjustBottomRight(QPoint(dx, 0));
                break;
            case BOTTOM_LEFT:
                adjustTopLeft(QPoint(dx, 0));
                adjustBottomRight(QPoint(0, dy));
                break;
            case BOTTOM_CENTER:
                adjustBottomRight(QPoint(0, dy));
                break;
            case BOTTOM_RIGHT:
                adjustBottomRight(QPoint(dx, dy));
                break;
            case CENTER_LEFT:
                adjustTopLeft(QPoint(dx, 0));
                break;
            case CENTER_RIGHT:
                adjustBottomRight(QPoint(dx, 0));
                break;
            case INSIDE:
                updateMoveRect(QPoint(dx, dy));
                break;
            default:
                break;
            }
            // Steps are measured from the previous event, not from the press, so the position is
            // stored even when a limit refused the step.
            m_lastX = pos.x();
            m_lastY = pos.y();
            update();
        } else {
            // Reached only with no press active, so the cursor shape stays the same throughout a
            // drag.
            updateMouseCursor(pos);
        }
    }
    QWidget::mouseMoveEvent(event);
}

void IFreeZoneWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_painterState && event->button() == Qt::LeftButton) {
        m_pressed = false;
        m_controlType = NOTHING;
        setCursor(Qt::ArrowCursor);
    }
    QWidget::mouseReleaseEvent(event);
}

void IFreeZoneWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base implementation calls mousePressEvent, so the second press of a double click can
    // start a drag like any other.
    QWidget::mouseDoubleClickEvent(event);
}

void IFreeZoneWidget::keyPressEvent(QKeyEvent *event)
{
    // Escape stays here: it must not close the page or dialog below.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void IFreeZoneWidget::paintEvent(QPaintEvent *)
{
    if (!m_painterState)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath inside;
    inside.addRect(m_select);
    painter.setPen(Qt::transparent);
    painter.setBrush(QColor(0, 0, 0, 100));
    // Cutting the selection out of the path dims only what lies around it.
    painter.drawPath(outside.subtracted(inside));

    painter.setPen(QPen(kOrange, IGSQUARERATE, Qt::SolidLine));
    // Almost invisible, but not fully transparent: where the system passes clicks through fully
    // transparent pixels, as Windows does for translucent windows, the inside can still be
    // grabbed.
    painter.setBrush(QColor(0, 0, 0, 1));
    painter.drawRect(m_select);
    drawControlRect(&painter);
}

// Draws circles in the same squares that adjustControlType tests, so the area that reacts is
// slightly larger than the visible dot.
void IFreeZoneWidget::drawControlRect(QPainter *painter)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(kOrange);
    const QRect handles[] = {topLeftRect(),    topCenterRect(),    topRightRect(),   bottomLeftRect(),
                             bottomCenterRect(), bottomRightRect(), centerLeftRect(), centerRightRect()};
    for (const QRect &handle : handles)
        painter->drawEllipse(handle);
}
