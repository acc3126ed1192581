/*
 * Draws a regular polygon from precomputed unit directions, one per corner. The constructor fills
 * m_directions from the corner count; setStartPoint then fixes the drag's origin, and each
 * updatePath scales the directions into a new m_outline. The bounding rectangle, shape and
 * painting all come from that outline. Copying repeats the last drag on the target instead of
 * copying the outline.
 */
#include "board/path/iverticspolygonfigureelement.h"

#include <QPainter>
#include <QtMath>

IVerticsPolygonFigureElement::IVerticsPolygonFigureElement(int corners, QPointF, QGraphicsItem *parent)
    : IFigureElement(parent), m_corners(corners)
{
    setFigureType(corners);
    createVerticsPolygonFigure();
}

void IVerticsPolygonFigureElement::setFigureType(int corners)
{
    // Other counts leave the figure type as it was.
    switch (corners) {
    case 3: setFigureTypeValue(IBOARD_ENUM::FIGURE_REGULAR_TRIANGLE); break;
    case 5: setFigureTypeValue(IBOARD_ENUM::FIGURE_REGULAR_PENTAGON); break;
    case 6: setFigureTypeValue(IBOARD_ENUM::FIGURE_REGULAR_HEXAGON); break;
    case 8: setFigureTypeValue(IBOARD_ENUM::FIGURE_REGULAR_OCTAGON); break;
    default: break;
    }
}

void IVerticsPolygonFigureElement::createVerticsPolygonFigure()
{
    const double pi = 3.141592653589793;
    m_directions.clear();
    const int n = m_corners;
    if (n <= 0)
        return;
    // Gives 90 degrees for 3 and 5 corners, 45 for 8 and 60 for 6. updatePath subtracts the
    // directions, so 90 degrees puts the first corner straight above the centre.
    const double phi = n % 2 == 1 ? pi / 2 : (n % 3 != 0 ? pi / 4 : pi / 3);
    for (int i = 0; i < n; ++i) {
        const double a = phi + 2 * pi * i / n;
        m_directions.append(qMakePair(std::cos(a), std::sin(a)));
    }
}

void IVerticsPolygonFigureElement::setStartPoint(const QPointF &point)
{
    m_origin = point;
    m_start = mapFromItem(this, point);
}

void IVerticsPolygonFigureElement::updatePath(const QPointF &p)
{
    m_last = p;
    prepareGeometryChange();
    const double dx = p.x() - m_start.x(), dy = p.y() - m_start.y();
    const double sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // The shorter side sets the square, and the signs keep it on the dragged side: from (10, 10)
    // to (70, -30), d = 40, the radius is 20 and the centre is (30, -10).
    const double d = qMin(qAbs(dx), qAbs(dy));
    m_radius = d / 2;
    m_center = m_start + QPointF(sx * m_radius, sy * m_radius);
    m_outline = QPainterPath();
    for (int i = 0; i < m_directions.size(); ++i) {
        const QPointF corner = m_center - m_radius * QPointF(m_directions[i].first, m_directions[i].second);
        if (i == 0)
            m_outline.moveTo(corner);
        else
            m_outline.lineTo(corner);
    }
    // Returns to the first corner to close the outline. With no directions the path is empty and
    // has no element 0 to read.
    if (!m_directions.isEmpty())
        m_outline.lineTo(m_outline.elementAt(0));
}

// Points added here last until the next updatePath, which begins a fresh outline.
void IVerticsPolygonFigureElement::addPoint(const QPointF &point)
{
    if (m_outline.elementCount() == 0)
        m_outline.moveTo(point);
    else
        m_outline.lineTo(point);
}

QRectF IVerticsPolygonFigureElement::boundingRect() const
{
    return adjustBoundingRect(m_outline.boundingRect()).adjusted(-1, -1, 1, 1);
}

QPainterPath IVerticsPolygonFigureElement::shape() const
{
    return m_outline;
}

void IVerticsPolygonFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    painter->fillPath(m_outline, painter->brush());
    painter->drawPath(m_outline);
}

void IVerticsPolygonFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IVerticsPolygonFigureElement *>(target);
    if (!other)
        return;
    IFigureElement::copyItemParameters(target);
    // The start must be set before updatePath, which measures from it. The target keeps its own
    // corner count and directions.
    other->setStartPoint(m_origin);
    other->updatePath(m_last);
}

IElement *IVerticsPolygonFigureElement::deepCopy() const
{
    auto *copy = new IVerticsPolygonFigureElement(m_corners);
    copyItemParameters(copy);
    return copy;
}
