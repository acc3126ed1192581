/*
 * Draws a straight line and hangs optional arrow heads on it as child items. The line is a path of
 * at most two elements in m_path, rebuilt whenever an end moves. paint draws the path and then has
 * drawArrow create or refresh the heads, whose place and angle come from that path. boundingRect
 * takes in the heads that exist.
 */
#include "board/path/ilinefigureelement.h"

#include <QGraphicsPathItem>
#include <QLineF>
#include <QPainter>
#include <QtMath>

ILineFigureElement::ILineFigureElement(QGraphicsItem *parent) : IFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_LINE_SOLID);
}

ILineFigureElement::~ILineFigureElement()
{
    // Deleting a child item detaches it from its parent, so the base destructor does not meet the
    // heads again.
    delete m_startArrowItem;
    delete m_endArrowItem;
}

// Takes both ends exactly as given, without the snapping of setStartPoint and setEndPoint.
void ILineFigureElement::setLine(const QPointF &start, const QPointF &end)
{
    prepareGeometryChange();
    m_path = QPainterPath();
    m_path.moveTo(start);
    m_path.lineTo(end);
}

void ILineFigureElement::setStartPoint(const QPointF &point)
{
    prepareGeometryChange();
    forcePointPosition(point, StartPoint, 1);
}

void ILineFigureElement::setEndPoint(const QPointF &point)
{
    prepareGeometryChange();
    forcePointPosition(point, EndPoint, 1);
}

// Moves one end, keeps the other, and snaps the line if its angle is near a multiple of 45
// degrees. On an empty path both ends become the given point.
void ILineFigureElement::forcePointPosition(const QPointF &point, PointDirect direct, int tolerance)
{
    QPointF p1 = point;
    QPointF p2 = point;
    const bool empty = m_path.elementCount() == 0;
    if (!empty) {
        if (direct == StartPoint)
            p2 = m_path.elementCount() > 1 ? QPointF(m_path.elementAt(1)) : QPointF(m_path.elementAt(0));
        else
            p1 = m_path.elementAt(0);
    }
    if (!empty) {
        QLineF line(p1, p2);
        const int b = int(line.angle());
        static const int candidates[] = {0, 45, 90, 135, 180, 225, 270, 315};
        for (int c : candidates) {
            // The 360 terms make the test wrap around. With tolerance 1 and c 0, an angle of 359
            // gives a difference of 0 and snaps; for c 45 the whole degrees 44, 45 and 46 match.
            const bool below = tolerance >= (b - ((c - tolerance + 360) % 360) + 360) % 360;
            const bool above = tolerance >= (((tolerance + c) % 360) - b + 360) % 360;
            if (!below && !above)
                continue;
            if (direct == EndPoint) {
                // setAngle turns the line about its first point and keeps its length, so only the
                // end moves.
                line.setAngle(c);
                p2 = line.p2();
            } else {
                const float radians = float(c) * 6.2831855f / 360.0f;
                // Here the end stays and the start is placed the same length back. The sine is
                // negated because y grows downwards: at 90 degrees and length 10 the start lands
                // 10 below the end.
                p1 = p2 - line.length() * QPointF(std::cos(radians), -std::sin(radians));
            }
            break;
        }
    }
    m_path = QPainterPath();
    m_path.moveTo(p1);
    m_path.lineTo(p2);
}

// Needs a non-empty path, so a line or point must have been set first.
QPointF ILineFigureElement::startPoint() const
{
    return m_path.elementAt(0);
}

// Qt adds no line element when both ends coincide, so a zero-length line has one element that
// serves as both ends.
QPointF ILineFigureElement::endPoint() const
{
    return m_path.elementCount() == 2 ? m_path.elementAt(1) : m_path.elementAt(0);
}

// Path angles run counter-clockwise while QTransform::rotate turns clockwise on screen, hence the
// minus sign.
double ILineFigureElement::arrowAngle(ArrowDirect direct) const
{
    if (direct == StartArrow)
        return -m_path.angleAtPercent(0);
    if (direct == EndArrow)
        return -m_path.angleAtPercent(1);
    return 0;
}

void ILineFigureElement::setStartArrow(ArrowType type)
{
    if (type == m_startArrow)
        return;
    m_startArrow = type;
    // Removes the old head at once; the next paint builds the new kind, or none for NoArrow.
    delete m_startArrowItem;
    m_startArrowItem = nullptr;
}

void ILineFigureElement::setEndArrow(ArrowType type)
{
    if (type == m_endArrow)
        return;
    m_endArrow = type;
    delete m_endArrowItem;
    m_endArrowItem = nullptr;
}

// The item is passed by reference so that a newly made child is stored in the caller's member.
void ILineFigureElement::updateArrowItem(QGraphicsPathItem *&item, ArrowType type, ArrowDirect direct)
{
    const int w = pen().width();
    QPainterPath head;
    if (type == RoundArrow) {
        head.addEllipse(QRectF(-2, -2, 4, 4));
    } else if (type == TriangleArrow) {
        // With a pen of 2 the head is 10 wide and 10 long. At the start the tip is negative,
        // because the path angle points into the line and the head must point away from it.
        const double tip = direct == StartArrow ? -(2 * w + 6) : 2 * w + 6;
        head.moveTo(0, -(w + 3));
        head.lineTo(tip, 0);
        head.lineTo(0, w + 3);
        head.closeSubpath();
    }
    const QPointF at = direct == StartArrow ? QPointF(m_path.elementAt(0))
                                            : QPointF(m_path.elementAt(m_path.elementCount() - 1));
    const QTransform turn = QTransform().rotate(arrowAngle(direct));
    const QPen headPen(pen().color());
    const QBrush headBrush(pen().color());
    if (!item) {
        item = new QGraphicsPathItem(head, this);
    } else if (item->path() == head && item->pos() == at && item->transform() == turn
               && item->pen() == headPen && item->brush() == headBrush) {
        // Unchanged: touching the child would schedule another repaint from within paint.
        return;
    } else {
        item->setPath(head);
    }
    item->setPos(at);
    item->setPen(headPen);
    item->setBrush(headBrush);
    item->setTransform(turn);
}

void ILineFigureElement::drawArrow()
{
    if (m_path.elementCount() <= 1)
        return;
    if (m_startArrow != NoArrow)
        updateArrowItem(m_startArrowItem, m_startArrow, StartArrow);
    if (m_endArrow != NoArrow)
        updateArrowItem(m_endArrowItem, m_endArrow, EndArrow);
}

QRectF ILineFigureElement::boundingRect() const
{
    QPainterPath all = m_path;
    if (m_startArrowItem && m_startArrow != NoArrow)
        all.addPath(m_startArrowItem->mapToParent(m_startArrowItem->path()));
    if (m_endArrowItem && m_endArrow != NoArrow)
        all.addPath(m_endArrowItem->mapToParent(m_endArrowItem->path()));
    return adjustBoundingRect(all.boundingRect());
}

// The whole bounding rectangle counts as the shape, so a slanted line can be hit away from its
// stroke.
QPainterPath ILineFigureElement::shape() const
{
    QPainterPath p;
    p.addRect(boundingRect());
    return p;
}

void ILineFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    painter->drawPath(m_path);
    drawArrow();
}

IElement *ILineFigureElement::deepCopy() const
{
    auto *copy = new ILineFigureElement;
    copyItemParameters(copy);
    return copy;
}

void ILineFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<ILineFigureElement *>(target);
    if (!other)
        return;
    IFigureElement::copyItemParameters(target);
    // Uses setLine so that the copy is not snapped to a nearby angle.
    other->setLine(startPoint(), endPoint());
    if (m_startArrow != NoArrow)
        other->setStartArrow(m_startArrow);
    if (m_endArrow != NoArrow)
        other->setEndArrow(m_endArrow);
}
