/*
 * Stores an ellipse as two signed radii beside the item position, the signs recording the
 * direction of the drag. drawnRect converts them to a box with positive extents that painting,
 * bounds and hit shape use.
 */
#include "board/path/iellipsefigureelement.h"

#include <QPainter>
#include <QPainterPath>

IEllipseFigureElement::IEllipseFigureElement(QGraphicsItem *parent) : IFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_ELLIPSE);
}

void IEllipseFigureElement::setRect(const QRectF &r)
{
    prepareGeometryChange();
    setPos(r.topLeft());
    // A drag of -40 by 20 gives the radii -20 and 10.
    m_rx = r.width() * 0.5;
    m_ry = r.height() * 0.5;
}

void IEllipseFigureElement::setRadiusX(double radius)
{
    prepareGeometryChange();
    m_rx = radius;
}

void IEllipseFigureElement::setRadiusY(double radius)
{
    prepareGeometryChange();
    m_ry = radius;
}

QRectF IEllipseFigureElement::drawnRect() const
{
    // Those radii give the box (-40, 0, 40, 20). Each radius is truncated before doubling, so 12.5
    // yields an extent of 24.
    return QRectF(m_rx < 0 ? 2 * int(m_rx) : 0, m_ry < 0 ? 2 * int(m_ry) : 0,
                  2 * int(qAbs(m_rx)), 2 * int(qAbs(m_ry)));
}

QRectF IEllipseFigureElement::boundingRect() const
{
    return adjustBoundingRect(drawnRect());
}

QPainterPath IEllipseFigureElement::shape() const
{
    QPainterPath path;
    path.addEllipse(boundingRect());
    return path;
}

void IEllipseFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    QPainterPath path;
    path.addEllipse(drawnRect());
    painter->drawPath(path);
}

void IEllipseFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IEllipseFigureElement *>(target);
    if (!other)
        return;
    IFigureElement::copyItemParameters(target);
    // The radius setters leave the target's position alone, whereas setRect would also move it.
    other->setRadiusX(m_rx);
    other->setRadiusY(m_ry);
}

IElement *IEllipseFigureElement::deepCopy() const
{
    auto *copy = new IEllipseFigureElement;
    copyItemParameters(copy);
    return copy;
}
