/*
 * Draws two faces that meet in a vertical edge as one open path, scaled to the normalised box.
 */
#include "board/path/idihedralfigureelement.h"

#include <QPainter>
#include <QPainterPath>

IDihedralFigureElement::IDihedralFigureElement(QGraphicsItem *parent) : IBoxFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_DIHEDRAL_ANGLE);
}

void IDihedralFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const QRectF box = normalizedBox();
    const QRect b = box.toRect();
    // Whole units with integer division: a 60 by 90 box has its outer edges from y 0 to 60 and the
    // shared edge at x 30 from y 30 to 90.
    const int x0 = b.x(), y0 = b.y(), w = b.width(), h = b.height();
    QPainterPath path;
    path.moveTo(x0, y0 + (2 * h) / 3);
    path.lineTo(x0, y0);
    path.lineTo(x0 + w / 2, y0 + h / 3);
    path.lineTo(x0 + w / 2, y0 + h);
    path.lineTo(x0 + w, y0 + (2 * h) / 3);
    path.lineTo(x0 + w, y0);
    path.lineTo(x0 + w / 2, y0 + h / 3);
    // Lifts the pen to add the left face's bottom edge without stroking the shared edge again.
    path.moveTo(x0 + w / 2, y0 + h);
    path.lineTo(x0, y0 + (2 * h) / 3);
    painter->drawPath(path);
}

IElement *IDihedralFigureElement::deepCopy() const
{
    auto *copy = new IDihedralFigureElement;
    copyItemParameters(copy);
    return copy;
}
