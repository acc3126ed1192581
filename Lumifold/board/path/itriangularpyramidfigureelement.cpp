/*
 * Draws a pyramid as a solid triangle with three dashed edges meeting at a hidden inner corner.
 * paint works from normalizedBox, so the drag direction does not affect the drawing.
 */
#include "board/path/itriangularpyramidfigureelement.h"

#include <QPainter>
#include <QPainterPath>

ITriangularPyramidFigureElement::ITriangularPyramidFigureElement(QGraphicsItem *parent) : IBoxFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_TRIANGULAR_PYRAMID);
}

QRectF ITriangularPyramidFigureElement::normalizedBox() const
{
    // A box of -40 by 30 becomes (-40, 0, 40, 30), which keeps the apex at the top even when the
    // height is negative.
    const double w = m_rect.width(), h = m_rect.height();
    return QRectF(qMin(w, 0.0), qMin(h, 0.0), qAbs(w), qAbs(h));
}

void ITriangularPyramidFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const QRectF box = normalizedBox();
    const double x0 = box.x(), y0 = box.y(), w = box.width(), h = box.height();
    QPainterPath outline;
    outline.moveTo(x0, y0 + h);
    outline.lineTo(x0 + 0.5 * w, y0);
    outline.lineTo(x0 + w, y0 + h);
    outline.closeSubpath();
    painter->drawPath(outline);
    // Saving and restoring confines the dashed pen to the hidden edges.
    painter->save();
    QPen dashed = painter->pen();
    dashed.setStyle(Qt::DashLine);
    painter->setPen(dashed);
    // With h = 90 the hidden corner lies 60 below the top.
    const QPointF hidden(x0 + 0.5 * w, y0 + (h + h) / 3);
    QPainterPath back;
    back.moveTo(x0, y0 + h);
    back.lineTo(hidden);
    back.lineTo(x0 + 0.5 * w, y0);
    back.moveTo(hidden);
    back.lineTo(x0 + w, y0 + h);
    painter->drawPath(back);
    painter->restore();
}

IElement *ITriangularPyramidFigureElement::deepCopy() const
{
    auto *copy = new ITriangularPyramidFigureElement;
    copyItemParameters(copy);
    return copy;
}
