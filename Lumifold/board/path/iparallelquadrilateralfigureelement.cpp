#include "board/path/iparallelquadrilateralfigureelement.h"

#include <QPainter>
#include <QPainterPath>

IParallelQuadrilateralFigureElement::IParallelQuadrilateralFigureElement(QGraphicsItem *parent) : IFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_PARALLELOGRAM);
}

void IParallelQuadrilateralFigureElement::setRect(const QRectF &rect)
{
    prepareGeometryChange();
    m_x = rect.x();
    m_y = rect.y();
    m_w = rect.width();
    m_h = rect.height();
    setPos(m_x, m_y);
}

QRectF IParallelQuadrilateralFigureElement::boundingRect() const
{
    const int W = int(m_w), H = int(m_h);
    return adjustBoundingRect(QRectF(qMin(W, 0), qMin(H, 0), qAbs(W), qAbs(H)));
}

QPainterPath IParallelQuadrilateralFigureElement::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void IParallelQuadrilateralFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_w == 0 && m_h == 0)
        return;
    const int W = int(m_w), H = int(m_h);
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo((2 * W) / 3, 0);
    path.lineTo(W, H);
    path.lineTo(W / 3, H);
    path.closeSubpath();
    painter->drawPath(path);
}

void IParallelQuadrilateralFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IParallelQuadrilateralFigureElement *>(target);
    if (!other)
        return;
    other->setRect(rect());
    IFigureElement::copyItemParameters(target);
}

IElement *IParallelQuadrilateralFigureElement::deepCopy() const
{
    auto *copy = new IParallelQuadrilateralFigureElement;
    copyItemParameters(copy);
    return copy;
}
