/*
 * Draws a thick line and a triangular head as one path, rebuilt from the start, stop and
 * thickness.
 */
#include "board/path/iendarrowpathelement.h"

#include <cmath>

#include "board/item/ipolygoninkelement.h"

IEndArrowPathElement::IEndArrowPathElement(QGraphicsItem *parent) : ISegmentPathElement(parent)
{
}

IEndArrowPathElement::IEndArrowPathElement(const QPointF &first, const QPointF &second, QGraphicsItem *)
    : ISegmentPathElement(nullptr)
{
    // Stored first so that the start is in place when setStopPos runs.
    m_start = first;
    setStopPos(second);
}

void IEndArrowPathElement::copyItemParameters(IElement *target) const
{
    if (dynamic_cast<IEndArrowPathElement *>(target))
        IPathElement::copyItemParameters(target);
}

IElement *IEndArrowPathElement::deepCopy() const
{
    auto *copy = new IEndArrowPathElement(m_start, m_stop);
    copyItemParameters(copy);
    return copy;
}

void IEndArrowPathElement::buildShape()
{
    const int t = thickness();
    // The head scales with the line: thickness 5 gives head 30, then a half width of 17 and a
    // length of 22 after integer division.
    const int head = int(t / 5.0 * 30.0);
    QPainterPath path;
    path.addPolygon(Q_LINE_TO_POLYGON(QLineF(m_start, m_stop), t));
    const double a = QLineF(m_start, m_stop).angle();
    // For a line pointing right the angle is 0 and theta a quarter turn, so p1 and p2 lie 17 above
    // and below the stop point and the tip 22 to its right.
    const double theta = M_PI * (90.0 - a) / 180.0;
    const int half = (t + head) / 2;
    const int length = 2 * ((t + head) / 3);
    const QPointF p1(m_stop.x() - half * std::cos(theta), m_stop.y() - half * std::sin(theta));
    const QPointF p2(m_stop.x() + half * std::cos(theta), m_stop.y() + half * std::sin(theta));
    const QPointF tip(m_stop.x() + length * std::sin(theta), m_stop.y() - length * std::cos(theta));
    // The region runs to the tip, beyond the stop point, and is wide enough for the head.
    setSourceRegion(QRegion(Q_LINE_TO_POLYGON(QLineF(m_start, tip), head + t).toPolygon(), Qt::OddEvenFill));
    QPolygonF arrow;
    arrow << p1 << tip << p2 << p1;
    path.addPolygon(arrow);
    path.closeSubpath();
    setPath(path);
}
