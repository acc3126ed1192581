/*
 * Darkens the board and lets the user move, resize, reshape or close the uncovered spot. Mouse and
 * pinch input change the hole's position and size or a curtain's edge, then call updateHole(),
 * which derives the rectangles, places the tool bar and sets the widget mask in that order.
 * Painting reads the same rectangles, so what is drawn and what takes the mouse stay in step.
 * InitData() has to run before a showing, because the constructor leaves the curtain edges and the
 * largest hole size at 0. The press flags choose between moving and resizing, and the gesture flag
 * keeps mouse handling out while a pinch runs.
 */
#include "ispotlightwidget.h"

#include <QBoxLayout>
#include <QDebug>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QtMath>

#include "iglobals.h"

namespace {

// Marks a hole that has no position yet; calcAllRects() replaces it with a centred one. The value
// is the smallest int, written as a subtraction because 2147483648 does not fit an int literal.
// The header gives m_holePos the same start value.
const int kUnplaced = -2147483647 - 1;

// The button shows the current shape, not the one a click leads to. The folder spelling is part of
// the resource path and has to match the resource file.
QString shapeIcon(tagMASK_TYPE shape)
{
    switch (shape) {
    case MASK_RECT:
        return QStringLiteral(":/visualizer/visaulizer/spotlightRect.svg");
    case MASK_LR:
        return QStringLiteral(":/visualizer/visaulizer/spotlightLR.svg");
    case MASK_TM:
        return QStringLiteral(":/visualizer/visaulizer/spotlightTM.svg");
    default:
        return QStringLiteral(":/visualizer/visaulizer/spotlightEllipse.svg");
    }
}

QToolButton *makeButton(QWidget *parent, const QString &icon)
{
    auto *button = new QToolButton(parent);
    button->setStyleSheet(QStringLiteral("QToolButton{background-color:transparent;border:none;}"));
    const int side = qRound(30 * IGSQUARERATE);
    button->setIconSize(QSize(side, side));
    button->setIcon(QIcon(icon));
    return button;
}

} // namespace

// The parent's cursor is kept here because updateMouseCursor() later changes this widget's own,
// and shows the kept one over the circle's ring and near the tool bar.
ISpotlightWidget::ISpotlightWidget(QWidget *parent)
    : QWidget(parent)
{
    const int side = qRound(400 * IGSQUARERATE);
    m_holeSize = QSize(side, side);
    m_savedCursor = parent ? parent->cursor() : cursor();

    m_toolBar = new QWidget(this);
    m_toolBar->setStyleSheet(QStringLiteral("QWidget{background-color:transparent}"));
    m_shapeButton = makeButton(m_toolBar, shapeIcon(MASK_ELLIPSE));
    m_closeButton = makeButton(m_toolBar, QStringLiteral(":/visualizer/visaulizer/spotlightClose.svg"));
    connect(m_shapeButton, &QToolButton::clicked, this, &ISpotlightWidget::onChangeShape);
    connect(m_closeButton, &QToolButton::clicked, this, &ISpotlightWidget::onClose);
    // Escape closes it as well, wherever the focus is in the window: the pointer may be busy on
    // the board through the hole. A hidden spotlight's shortcut does nothing.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &ISpotlightWidget::onClose);
    rebuildToolBarLayout();
    m_toolBar->show();

    // Without tracking, move events come only while a button is held, and the cursor could not
    // follow the zones on hover.
    setMouseTracking(true);
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::PinchGesture);
}

int ISpotlightWidget::rim() const
{
    return int(15 * IGSQUARERATE);
}

double ISpotlightWidget::minimumHole() const
{
    return 80 * IGSQUARERATE;
}

// Deleting a layout leaves its widgets alive as children of the tool bar, so the same two buttons
// go into the new one. They lie side by side for the curtain from the top and stacked otherwise.
// Nothing lays out the bar itself, hence the explicit resize to its hint.
void ISpotlightWidget::rebuildToolBarLayout()
{
    // A widget keeps one layout: the old one goes before the new one is set.
    delete m_toolBar->layout();
    QBoxLayout *layout = m_shape == MASK_TM ? static_cast<QBoxLayout *>(new QHBoxLayout)
                                            : static_cast<QBoxLayout *>(new QVBoxLayout);
    layout->addWidget(m_shapeButton);
    layout->addWidget(m_closeButton);
    m_toolBar->setLayout(layout);
    m_toolBar->resize(m_toolBar->sizeHint());
}

// The drag flags are cleared first, since applyMask() would otherwise cover the whole board. The
// resize to the parent comes before updateHole(), because the centring there uses this widget's
// width and height.
void ISpotlightWidget::InitData()
{
    m_pressed = m_moving = m_onRim = false;
    m_holePos = QPoint(kUnplaced, kUnplaced);
    m_lrEdge = m_tmEdge = int(80 * IGSQUARERATE);
    const int side = qRound(400 * IGSQUARERATE);
    m_holeSize = QSize(side, side);
    m_shape = MASK_ELLIPSE;
    m_shapeButton->setIcon(QIcon(shapeIcon(m_shape)));
    if (QWidget *p = parentWidget()) {
        m_maxHole = qMin(p->width(), p->height());
        resize(p->size());
        move(p->geometry().topLeft());
    }
    rebuildToolBarLayout();
    update();
    updateHole();
}

// Follows a new parent size but keeps shape, hole position and hole size, unlike InitData().
void ISpotlightWidget::adjustSizex()
{
    if (QWidget *p = parentWidget()) {
        resize(p->size());
        m_maxHole = qMin(p->width(), p->height());
        move(p->geometry().topLeft());
    }
    update();
    updateHole();
}

// The order matters: the tool bar is placed from m_outerRect, and the mask takes in the tool bar's
// geometry.
void ISpotlightWidget::updateHole()
{
    calcAllRects();
    positionToolbar();
    applyMask();
    update();
}

// A QRect made from two points includes both, hence the -1. With a rim of 15, a 400 hole at (100,
// 50) covers x 100 to 499, and the outer rectangle x 85 to 514.
void ISpotlightWidget::calcAllRects()
{
    if (m_holePos.x() == kUnplaced && m_holePos.y() == kUnplaced)
        m_holePos = QPoint((width() - m_holeSize.width()) / 2, (height() - m_holeSize.height()) / 2);
    const int k = rim();
    const int x = m_holePos.x(), y = m_holePos.y();
    const int r = x + m_holeSize.width() - 1, b = y + m_holeSize.height() - 1;
    m_holeRect = QRect(QPoint(x, y), QPoint(r, b));
    m_outerRect = QRect(QPoint(x - k, y - k), QPoint(r + k, b + k));
    // Zones 0 to 3 are the left, top, right and bottom sides, 4 to 7 the top left, top right,
    // bottom left and bottom right corners.
    m_zones[0] = QRect(QPoint(x - k, y), QPoint(x - 1, b));
    m_zones[1] = QRect(QPoint(x, y - k), QPoint(r, y - 1));
    m_zones[2] = QRect(QPoint(r, y), QPoint(r + k - 1, b));
    m_zones[3] = QRect(QPoint(x, b), QPoint(r, b + k - 1));
    m_zones[4] = QRect(QPoint(x - k, y - k), QPoint(x - 1, y - 1));
    m_zones[5] = QRect(QPoint(r, y - k), QPoint(r + k - 1, y - 1));
    m_zones[6] = QRect(QPoint(x - k, b), QPoint(x - 1, b + k - 1));
    m_zones[7] = QRect(QPoint(r, b), QPoint(r + k - 1, b + k - 1));
}

// On a curtain the bar lies on the dark side, before the grip strip, so it moves with the edge. At
// a rate of 1 with the edge at 300 and a bar 50 wide, x is 300 - 15 - 50 - 10 = 225, which leaves
// 10 pixels before the strip at 285. Beside a hole it stands to the right of the ring, centred on
// its height.
void ISpotlightWidget::positionToolbar()
{
    const QSize bar = m_toolBar->size();
    int x = 0, y = 0;
    switch (m_shape) {
    case MASK_LR:
        x = int(m_lrEdge - 15 * IGSQUARERATE - bar.width() - 10);
        y = (height() - bar.height()) / 2;
        break;
    case MASK_TM:
        x = (width() - bar.width()) / 2;
        y = int(m_tmEdge - 15 * IGSQUARERATE - bar.height() - 10);
        break;
    default:
        x = int(m_outerRect.right() + 20 * IGSQUARERATE);
        y = m_outerRect.top() + (m_outerRect.height() - bar.height()) / 2;
        break;
    }
    m_toolBar->move(x, y);
}

// Has to run again whenever m_pressed, the shape, the hole or the tool bar changes, because the
// mask is a copy of their state and does not follow them.
void ISpotlightWidget::applyMask()
{
    if (m_pressed) {
        setMask(QRegion(rect()));
        return;
    }
    QRegion region(rect());
    switch (m_shape) {
    case MASK_ELLIPSE:
        region -= QRegion(m_holeRect, QRegion::Ellipse);
        break;
    case MASK_RECT:
        region -= QRegion(m_holeRect);
        break;
    case MASK_LR:
        region = QRegion(QRect(QPoint(0, 0), QPoint(m_lrEdge - 1, height() - 1)));
        break;
    case MASK_TM:
        region = QRegion(QRect(QPoint(0, 0), QPoint(width() - 1, m_tmEdge - 1)));
        break;
    }
    // The tool bar sits over the board beside the hole and must stay clickable.
    region += m_toolBar->geometry();
    setMask(region);
}

// Stores the position only; the rectangles, mask and tool bar follow at the next updateHole().
void ISpotlightWidget::setHolePos(const QPoint &pos)
{
    m_holePos = pos;
}

// Holds until the next InitData() or adjustSizex(), which with a parent set the limit to its
// shorter side.
void ISpotlightWidget::setMaximunWidth(int width)
{
    m_maxHole = width;
}

// Returns the zone's index plus one, so 0 is free to mean no zone. Where zones share a pixel the
// lower index wins, which puts sides before corners.
int ISpotlightWidget::getPostionFlag(const QPoint &point) const
{
    for (int i = 0; i < 8; ++i) {
        if (m_zones[i].contains(point))
            return i + 1;
    }
    return 0;
}

// Integer division drops the half: edges 100 and 499 give 299.
QPoint ISpotlightWidget::centerOfRectHelper(const QRect &rect)
{
    return QPoint((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
}

// The differences become double before they are multiplied, so large distances do not overflow an
// int.
double ISpotlightWidget::distanceToCenterHelper(const QPoint &point, const QRect &rect)
{
    const QPoint d = point - centerOfRectHelper(rect);
    return std::sqrt(double(d.x()) * d.x() + double(d.y()) * d.y());
}

// Both radii are integer halves of the widths. A 400 hole with a rim of 15 has an outer width of
// 430, so distances from 200 to 215 count as the ring.
bool ISpotlightWidget::pointInCircleResizer(const QPoint &point) const
{
    const double d = distanceToCenterHelper(point, m_outerRect);
    return d <= m_outerRect.width() / 2 && d >= m_holeRect.width() / 2;
}

bool ISpotlightWidget::pointInRectResizer(const QPoint &point) const
{
    return m_outerRect.contains(point) && !m_holeRect.contains(point);
}

// The strip lies inside the curtain and ends at its edge: for an edge at 300 and a rate of 1 it
// covers x 285 to 299. Beyond the edge the mask would keep the mouse away from it.
QRect ISpotlightWidget::moveRectForLR() const
{
    return QRect(int(m_lrEdge - 15 * IGSQUARERATE), 0, rim(), height());
}

QRect ISpotlightWidget::moveRectForTB() const
{
    return QRect(0, int(m_tmEdge - 15 * IGSQUARERATE), width(), rim());
}

void ISpotlightWidget::updateMouseCursor(const QPoint &point)
{
    const QRect bar = m_toolBar->geometry();
    // The larger margin on the left spans the gap that positionToolbar() leaves between ring and
    // bar, so the cursor does not change on the way to the buttons.
    const QRect nearBar(bar.topLeft() - QPoint(int(20 * IGSQUARERATE), 5), bar.bottomRight() + QPoint(5, 5));
    switch (m_shape) {
    case MASK_ELLIPSE:
        setCursor(pointInCircleResizer(point) || nearBar.contains(point) ? m_savedCursor : QCursor(Qt::SizeAllCursor));
        break;
    case MASK_RECT:
        switch (getPostionFlag(point)) {
        case 1:
        case 3:
            setCursor(Qt::SizeHorCursor);
            break;
        case 2:
        case 4:
            setCursor(Qt::SizeVerCursor);
            break;
        case 5:
        case 8:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case 6:
        case 7:
            setCursor(Qt::SizeBDiagCursor);
            break;
        default:
            setCursor(nearBar.contains(point) ? m_savedCursor : QCursor(Qt::SizeAllCursor));
            break;
        }
        break;
    case MASK_LR:
        setCursor(moveRectForLR().contains(point) ? Qt::SizeHorCursor : Qt::ArrowCursor);
        break;
    case MASK_TM:
        setCursor(moveRectForTB().contains(point) ? Qt::SizeVerCursor : Qt::ArrowCursor);
        break;
    }
}

// Centres by the primary screen's size instead of the widget's, and falls back to the widget when
// there is no screen. A 400 hole on 1920 x 1080 goes to (760, 340).
void ISpotlightWidget::onDelayUpdateHole()
{
    const QRect desk = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : rect();
    m_holePos = QPoint((desk.width() - m_holeSize.width()) / 2, (desk.height() - m_holeSize.height()) / 2);
    updateHole();
}

void ISpotlightWidget::onDelayRaise()
{
    raise();
    emit raised();
}

void ISpotlightWidget::onClose()
{
    hide();
    emit closed();
}

void ISpotlightWidget::onChangeShape()
{
    // The cycle relies on the enum running from 0 to 3 without gaps; after the curtain from the
    // top comes the ellipse again.
    m_shape = tagMASK_TYPE((m_shape + 1) % 4);
    m_shapeButton->setIcon(QIcon(shapeIcon(m_shape)));
    // The bar gets its new size before updateHole(), which places it by that size.
    rebuildToolBarLayout();
    updateHole();
    update();
    emit changeShape(m_shape);
    emit updated();
}

// From the start of a pinch the mouse handlers return early, so the mouse events that touch may
// produce do not move the hole as well.
void ISpotlightWidget::pinch(Qt::GestureState state, qreal scaleFactor, qreal lastScaleFactor)
{
    switch (state) {
    case Qt::GestureStarted:
        qDebug() << "GestureStarted - scaleFactor:  " << scaleFactor << "  lastScaleFactor:" << lastScaleFactor;
        m_gesture = true;
        m_moving = false;
        break;
    case Qt::GestureUpdated: {
        qDebug() << "GestureUpdated - scaleFactor:  " << scaleFactor << "  lastScaleFactor:" << lastScaleFactor;
        const int w = m_holeSize.width();
        // The factor applies to the current width, step by step. At 400 a factor of 1.25 gives a
        // delta of 100: the size becomes 500 and the position moves back by 50, so the centre
        // stays.
        const int delta = int((scaleFactor - 1) * w);
        // Shrinking is not tested against the upper limit, so a hole left larger than a shrunken
        // parent allows can still be made smaller.
        const bool shrink = delta < 0 && w + delta >= minimumHole();
        const bool grow = delta > 0 && w + delta >= minimumHole() && w + delta <= m_maxHole;
        if (shrink || grow) {
            m_holeSize += QSize(delta, delta);
            m_holePos -= QPoint(delta / 2, delta / 2);
            updateHole();
        }
        break;
    }
    case Qt::GestureFinished:
        qDebug() << "GestureFinished - scaleFactor:  " << scaleFactor << "  lastScaleFactor:" << lastScaleFactor;
        m_gesture = false;
        break;
    // A cancelled pinch ends here; with the flag left set, the mouse would stay blocked.
    default:
        m_gesture = false;
        break;
    }
}

// Qt delivers gestures through event(), with no handler of their own. Gestures without a pinch go
// on to the base class.
bool ISpotlightWidget::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *p = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            pinch(p->state(), p->scaleFactor(), p->lastScaleFactor());
            return true;
        }
    }
    return QWidget::event(event);
}

// On a curtain only the grip strip starts a drag. With a hole, a press on the rim resizes and one
// elsewhere on the cover moves.
void ISpotlightWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_gesture)
        return;
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->localPos().toPoint();
        if (m_shape == MASK_LR || m_shape == MASK_TM) {
            m_pressed = (m_shape == MASK_LR ? moveRectForLR() : moveRectForTB()).contains(p);
        } else {
            m_pressed = true;
            m_onRim = m_shape == MASK_ELLIPSE ? pointInCircleResizer(p) : pointInRectResizer(p);
            if (m_shape == MASK_RECT)
                m_pressedZone = getPostionFlag(p);
            m_moving = !m_onRim;
            m_pressPoint = m_lastPoint = p;
            m_pressSize = m_holeSize;
        }
        // Runs after m_pressed is set, so the mask opens to the whole widget and the drag
        // continues across the hole.
        applyMask();
    }
    QWidget::mousePressEvent(event);
}

// dx and dy are positive when the pointer goes left and up. m_lastPoint advances only when a step
// is accepted, so movement refused at a limit still counts in the next one. On the left side, 10
// pixels to the left turn a width of 400 into 420 and move the position by -10.
void ISpotlightWidget::resizeRect(const QPoint &p)
{
    const int dx = m_lastPoint.x() - p.x(), dy = m_lastPoint.y() - p.y();
    const double lo = minimumHole();
    const int hi = m_maxHole;
    const int w = m_holeSize.width(), h = m_holeSize.height();
    auto within = [&](int v) { return lo <= v && v <= hi; };
    // Grows (d > 0) or shrinks about the centre, keeping the square.
    auto apply = [&](int d) {
        m_holePos -= QPoint(d, d);
        m_holeSize += QSize(2 * d, 2 * d);
        updateHole();
    };
    switch (m_pressedZone) {
    case 1:
        if (within(w + 2 * dx)) {
            apply(dx);
            m_lastPoint = p;
        }
        break;
    case 2:
        if (within(h + 2 * dy)) {
            apply(dy);
            m_lastPoint = p;
        }
        break;
    case 3:
        if (within(w - 2 * dx)) {
            apply(-dx);
            m_lastPoint = p;
        }
        break;
    case 4:
        if (within(h - 2 * dy)) {
            apply(-dy);
            m_lastPoint = p;
        }
        break;
    case 5: {
        const int d = qMax(dx, dy);
        if (within(w + 2 * d)) {
            apply(d);
            m_lastPoint += QPoint(-d, -d);
        }
        break;
    }
    case 8: {
        // Outward movement is negative here, so the larger value is the smaller outward step: dx
        // -10 and dy -4 give d = -4, and the hole grows by 4 on each side. m_lastPoint follows by
        // (4, 4), leaving the rest for the next move.
        const int d = qMax(dx, dy);
        if (within(w - 2 * d)) {
            apply(-d);
            m_lastPoint += QPoint(-d, -d);
        }
        break;
    }
    case 6:
    case 7: {
        // The smaller movement sets the step, so a purely horizontal or vertical drag changes
        // nothing; the direction comes from dx alone.
        const int m = qMin(qAbs(dx), qAbs(dy));
        if (dx == 0)
            break;
        // Zone 6 shrinks when the pointer goes left, zone 7 grows.
        const bool shrink = (m_pressedZone == 6) == (dx > 0);
        if (shrink && within(w - 2 * m)) {
            apply(-m);
            m_lastPoint += m_pressedZone == 6 ? QPoint(-m, m) : QPoint(m, m);
        } else if (!shrink && within(w + 2 * m)) {
            apply(m);
            m_lastPoint += m_pressedZone == 6 ? QPoint(m, -m) : QPoint(-m, -m);
        }
        break;
    }
    default:
        break;
    }
}

void ISpotlightWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_gesture)
        return;
    const QPoint p = event->localPos().toPoint();
    if (!m_pressed) {
        updateMouseCursor(p);
    } else if (m_shape == MASK_LR) {
        // Keeps the curtain wide enough to be gripped again: at a rate of 1, a pointer at x 30
        // leaves the edge at 80.
        m_lrEdge = qBound(int(80 * IGSQUARERATE), p.x(), width());
        updateHole();
    } else if (m_shape == MASK_TM) {
        m_tmEdge = qBound(int(80 * IGSQUARERATE), p.y(), height());
        updateHole();
    } else if (m_moving) {
        int dx = m_lastPoint.x() - p.x(), dy = m_lastPoint.y() - p.y();
        // The limits work on global coordinates. With the centre at x 100, a step of 150 to the
        // left is cut to 100 and the centre stops at 0.
        const QPoint c = mapToGlobal(m_holeRect.center());
        const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : size();
        // The hole's centre stays on the primary screen.
        if (c.x() - dx < 0)
            dx = c.x();
        if (c.x() - dx > screen.width())
            dx = c.x() - screen.width();
        if (c.y() - dy < 0)
            dy = c.y();
        if (c.y() - dy > screen.height())
            dy = c.y() - screen.height();
        m_holePos -= QPoint(dx, dy);
        updateHole();
        m_lastPoint = p;
    } else if (m_onRim && m_shape == MASK_ELLIPSE) {
        // Half the change in width, taken from the pointer's distance to the centre. With a hole
        // of 400 and the pointer 210 away, e is 10: the position moves by -10 and the size becomes
        // 420, which brings the hole's edge to the pointer.
        const double e = distanceToCenterHelper(p, m_holeRect) - m_pressSize.width() / 2;
        const double w = m_holeSize.width() + 2 * e;
        if (minimumHole() <= w && w <= m_maxHole) {
            m_holePos -= QPoint(int(e), int(e));
            m_holeSize += QSize(int(2 * e), int(2 * e));
            updateHole();
            // The next step measures from the new size; against the old one the same growth would
            // be added again.
            m_pressSize = m_holeSize;
        }
    } else if (m_onRim) {
        resizeRect(p);
    }
    QWidget::mouseMoveEvent(event);
}

// Clearing the flags before applyMask() cuts the hole into the mask again and gives the board its
// input back.
void ISpotlightWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed) {
        m_pressed = m_moving = m_onRim = false;
        applyMask();
    }
    QWidget::mouseReleaseEvent(event);
}

void ISpotlightWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath cover, ring;
    // With the odd-even rule, a shape added inside another is cut out of it. That leaves the cover
    // open within the outer shape, and the ring open within the hole.
    cover.setFillRule(Qt::OddEvenFill);
    ring.setFillRule(Qt::OddEvenFill);
    cover.addRect(rect());
    switch (m_shape) {
    case MASK_ELLIPSE:
        cover.addEllipse(m_outerRect);
        ring.addEllipse(m_outerRect);
        ring.addEllipse(m_holeRect);
        break;
    case MASK_RECT:
        cover.addRect(m_outerRect);
        ring.addRect(m_outerRect);
        ring.addRect(m_holeRect);
        break;
    case MASK_LR:
        // A curtain has no hole, so the path starts afresh without the full rectangle added above.
        cover = QPainterPath();
        cover.addRect(QRect(QPoint(0, 0), QPoint(m_lrEdge - 1, height() - 1)));
        ring.addRect(moveRectForLR());
        break;
    case MASK_TM:
        cover = QPainterPath();
        cover.addRect(QRect(QPoint(0, 0), QPoint(width() - 1, m_tmEdge - 1)));
        ring.addRect(moveRectForTB());
        break;
    }
    painter.fillPath(cover, m_coverColor);
    painter.fillPath(ring, QColor(Qt::gray));
}

// Resizing alone does not refit the hole: InitData() and adjustSizex() call resize() and then
// updateHole() themselves.
void ISpotlightWidget::resizeEvent(QResizeEvent *)
{
}
