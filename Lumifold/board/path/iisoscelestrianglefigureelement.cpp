#include "board/path/iisoscelestrianglefigureelement.h"

#include <QPainter>
#include <QPainterPath>

IIsoscelesTriangleFigureElement::IIsoscelesTriangleFigureElement(QGraphicsItem *parent) : IFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_ISOSCELES_TRIANGLE);
}

void IIsoscelesTriangleFigureElement::setRect(const QRectF &rect)
{
    prepareGeometryChange();
    m_x = rect.x();
    m_y = rect.y();
    m_w = rect.width();
    m_h = rect.height();
    setPos(m_x, m_y);
}

QRectF IIsoscelesTriangleFigureElement::boundingRect() const
{
    const int W = int(m_w), H = int(m_h);
    return adjustBoundingRect(QRectF(qMin(W, 0), qMin(H, 0), qAbs(W), qAbs(H)));
}

QPainterPath IIsoscelesTriangleFigureElement::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void IIsoscelesTriangleFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_w == 0 && m_h == 0)
        return;
    const int W = int(m_w), H = int(m_h);
    QPainterPath path;
    path.moveTo(W / 2, 0);
    path.lineTo(W, H);
    path.lineTo(0, H);
    path.closeSubpath();
    painter->drawPath(path);
}

void IIsoscelesTriangleFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IIsoscelesTriangleFigureElement *>(target);
    if (!other)
        return;
    other->setRect(rect());
    IFigureElement::copyItemParameters(target);
}

IElement *IIsoscelesTriangleFigureElement::deepCopy() const
{
    auto *copy = new IIsoscelesTriangleFigureElement;
    copyItemParameters(copy);
    return copy;
}
