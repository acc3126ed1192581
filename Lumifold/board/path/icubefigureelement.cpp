/*
 * Sets up the painter's style and lets the shared solid drawing code draw a cube scaled to the
 * normalised box.
 */
#include "board/path/icubefigureelement.h"

#include <QPainter>
#include <QPainterPath>

#include "board/path/ifigure3dcontext.h"

ICubeFigureElement::ICubeFigureElement(QGraphicsItem *parent) : IBoxFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_CUBE);
}

void ICubeFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const QRectF box = normalizedBox();
    IFigure3DContext::DrawCube(painter, box);
}

IElement *ICubeFigureElement::deepCopy() const
{
    auto *copy = new ICubeFigureElement;
    // The base copies only between equal classes, which a newly made cube satisfies.
    copyItemParameters(copy);
    return copy;
}
