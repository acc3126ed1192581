#include "board/path/icubefigureelement.h"

#include <QPainter>
#include <QPainterPath>

#include "board/path/ifigure3dcontext.h"

ICubeFigureElement::ICubeFigureElement(QGraphicsItem *parent) : IFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_CUBE);
}

void ICubeFigureElement::setRect(const QRectF &rect)
{
    prepareGeometryChange();
    m_rect = rect;
    setPos(rect.topLeft());
}

QRectF ICubeFigureElement::normalizedBox() const
{
    const int w = int(m_rect.width()), h = int(m_rect.height());
    return QRectF(qMin(w, 0), qMin(h, 0), qAbs(w), qAbs(h));
}

QRectF ICubeFigureElement::boundingRect() const
{
    return adjustBoundingRect(normalizedBox());
}

QPainterPath ICubeFigureElement::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void ICubeFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const QRectF box = normalizedBox();
    IFigure3DContext::DrawCube(painter, box);
}

void ICubeFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<ICubeFigureElement *>(target);
    if (!other)
        return;
    other->setRect(m_rect);
    IFigureElement::copyItemParameters(target);
}

IElement *ICubeFigureElement::deepCopy() const
{
    auto *copy = new ICubeFigureElement;
    copyItemParameters(copy);
    return copy;
}
