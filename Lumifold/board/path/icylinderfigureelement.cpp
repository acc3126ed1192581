#include "board/path/icylinderfigureelement.h"

#include <QPainter>
#include <QPainterPath>

#include "board/path/ifigure3dcontext.h"

ICylinderFigureElement::ICylinderFigureElement(QGraphicsItem *parent) : IFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_CYLINDER);
}

void ICylinderFigureElement::setRect(const QRectF &rect)
{
    prepareGeometryChange();
    m_rect = rect;
    setPos(rect.topLeft());
}

QRectF ICylinderFigureElement::normalizedBox() const
{
    const int w = int(m_rect.width()), h = int(m_rect.height());
    return QRectF(qMin(w, 0), qMin(h, 0), qAbs(w), qAbs(h));
}

QRectF ICylinderFigureElement::boundingRect() const
{
    return adjustBoundingRect(normalizedBox());
}

QPainterPath ICylinderFigureElement::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void ICylinderFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const QRectF box = normalizedBox();
    IFigure3DContext::DrawCylinder(painter, box);
}

void ICylinderFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<ICylinderFigureElement *>(target);
    if (!other)
        return;
    other->setRect(m_rect);
    IFigureElement::copyItemParameters(target);
}

IElement *ICylinderFigureElement::deepCopy() const
{
    auto *copy = new ICylinderFigureElement;
    copyItemParameters(copy);
    return copy;
}
