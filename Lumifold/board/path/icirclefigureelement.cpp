/*
 * Reduces a dragged rectangle to a radius and two direction flags, with the press corner as the
 * item position. drawnRect turns these back into a square with positive extents, which painting,
 * bounds and hit shape all use.
 */
#include "board/path/icirclefigureelement.h"

#include <QPainter>
#include <QPainterPath>

ICircleFigureElement::ICircleFigureElement(QGraphicsItem *parent) : IFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_CIRCLE);
}

void ICircleFigureElement::setRect(const QRectF &r)
{
    prepareGeometryChange();
    // A drag of -30 by 50 sets the left flag, clears the up flag and gives radius 25.
    const int w = int(r.width()), h = int(r.height());
    m_left = w < 0;
    m_up = h < 0;
    m_radius = qMax(qAbs(w), qAbs(h)) * 0.5;
    setPos(r.topLeft());
}

QRectF ICircleFigureElement::rect() const
{
    // The flags restore the drag's signs, and the radius loses its fraction: 12.5 with the left
    // flag gives a width of -24.
    const double w = 2 * (m_left ? int(-m_radius) : int(m_radius));
    const double h = 2 * (m_up ? int(-m_radius) : int(m_radius));
    return QRectF(pos(), QSizeF(w, h));
}

void ICircleFigureElement::setRaidus(double radius)
{
    prepareGeometryChange();
    m_radius = radius;
}

QRectF ICircleFigureElement::drawnRect() const
{
    const int d = int(2 * m_radius);
    // Radius 25 with the left flag set spans -50 to 0 across, so the position stays at the right
    // edge.
    return QRectF(m_left ? 2 * int(-m_radius) : 0, m_up ? 2 * int(-m_radius) : 0, d, d);
}

QRectF ICircleFigureElement::boundingRect() const
{
    return adjustBoundingRect(drawnRect());
}

QPainterPath ICircleFigureElement::shape() const
{
    QPainterPath path;
    path.addEllipse(boundingRect());
    return path;
}

void ICircleFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addEllipse(drawnRect());
    painter->drawPath(path);
}

void ICircleFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<ICircleFigureElement *>(target);
    if (!other)
        return;
    // Since rect() starts at pos(), this carries over the position along with size and direction.
    other->setRect(rect());
    IFigureElement::copyItemParameters(target);
}

IElement *ICircleFigureElement::deepCopy() const
{
    auto *copy = new ICircleFigureElement;
    copyItemParameters(copy);
    return copy;
}
