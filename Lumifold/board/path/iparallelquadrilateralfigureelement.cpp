/*
 * Draws a slanted four-sided figure scaled to its box.
 */
#include "board/path/iparallelquadrilateralfigureelement.h"

#include <QPainter>
#include <QPainterPath>

IParallelQuadrilateralFigureElement::IParallelQuadrilateralFigureElement(QGraphicsItem *parent) : IBoxFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_PARALLELOGRAM);
}

void IParallelQuadrilateralFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    // A box flat in one direction still gets drawn; both sides must be zero to skip it.
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const int W = int(m_rect.width()), H = int(m_rect.height());
    QPainterPath path;
    path.moveTo(0, 0);
    // A box of 90 by 40 gives the corners (0,0), (60,0), (90,40) and (30,40).
    path.lineTo((2 * W) / 3, 0);
    path.lineTo(W, H);
    path.lineTo(W / 3, H);
    path.closeSubpath();
    painter->drawPath(path);
}

IElement *IParallelQuadrilateralFigureElement::deepCopy() const
{
    auto *copy = new IParallelQuadrilateralFigureElement;
    copyItemParameters(copy);
    return copy;
}
