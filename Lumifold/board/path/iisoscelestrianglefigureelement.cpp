/*
 * Paints the triangle from the item's origin, using the box's size with its sign.
 */
#include "board/path/iisoscelestrianglefigureelement.h"

#include <QPainter>
#include <QPainterPath>

IIsoscelesTriangleFigureElement::IIsoscelesTriangleFigureElement(QGraphicsItem *parent) : IBoxFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_ISOSCELES_TRIANGLE);
}

void IIsoscelesTriangleFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    // A negative height flips the figure: with H at -40 the apex stays at y 0 and the base lies at
    // -40, above it. Normalizing the size would lose this.
    const int W = int(m_rect.width()), H = int(m_rect.height());
    QPainterPath path;
    path.moveTo(W / 2, 0);
    path.lineTo(W, H);
    path.lineTo(0, H);
    path.closeSubpath();
    painter->drawPath(path);
}

IElement *IIsoscelesTriangleFigureElement::deepCopy() const
{
    auto *copy = new IIsoscelesTriangleFigureElement;
    copyItemParameters(copy);
    return copy;
}
