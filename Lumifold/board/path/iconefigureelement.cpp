/*
 * Paints a cone by handing the normalised box to the shared solid drawing code, and copies itself
 * through the box figure base.
 */
#include "board/path/iconefigureelement.h"

#include <QPainter>
#include <QPainterPath>

#include "board/path/ifigure3dcontext.h"

IConeFigureElement::IConeFigureElement(QGraphicsItem *parent) : IBoxFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_CONE);
}

void IConeFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The style goes on first because the dashed edges are drawn with a variant of the painter's
    // current pen.
    setStyle(painter);
    // Only a box with both extents zero is skipped; one of 0 by 40 is still drawn.
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const QRectF box = normalizedBox();
    IFigure3DContext::DrawCone(painter, box);
    if (m_drawFlagLine) {
        const QRect b = box.toRect();
        QPen p = painter->pen();
        p.setStyle(Qt::DashDotLine);
        p.setWidth(1);
        painter->setPen(p);
        const int y1 = b.y() + (5 * b.height()) / 6;
        painter->drawLine(b.x(), y1, b.x() + b.width(), y1);
        painter->drawLine(b.x() + b.width() / 2, b.y(), b.x() + b.width() / 2, y1);
    }
}

IElement *IConeFigureElement::deepCopy() const
{
    auto *copy = new IConeFigureElement;
    copyItemParameters(copy);
    return copy;
}

void IConeFigureElement::setDrawFlagLine(bool on)
{
    m_drawFlagLine = on;
    prepareGeometryChange();
}
