/*
 * Sets up the painter's style and lets the shared solid drawing code draw a cylinder scaled to the
 * normalised box.
 */
#include "board/path/icylinderfigureelement.h"

#include <QPainter>
#include <QPainterPath>

#include "board/path/ifigure3dcontext.h"

ICylinderFigureElement::ICylinderFigureElement(QGraphicsItem *parent) : IBoxFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_CYLINDER);
}

void ICylinderFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    // A box flat in just one direction still gets drawn; both extents must be zero to skip it.
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const QRectF box = normalizedBox();
    IFigure3DContext::DrawCylinder(painter, box);
}

IElement *ICylinderFigureElement::deepCopy() const
{
    auto *copy = new ICylinderFigureElement;
    copyItemParameters(copy);
    return copy;
}
