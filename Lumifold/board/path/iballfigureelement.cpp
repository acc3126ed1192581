/*
 * Draws a red ball in a square derived from the dragged box, then its equator in two halves.
 */
#include "board/path/iballfigureelement.h"

#include <QPainter>
#include <QPainterPath>

IBallFigureElement::IBallFigureElement(QGraphicsItem *parent) : IBoxFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_BALL);
}

QRectF IBallFigureElement::normalizedBox() const
{
    const double w = m_rect.width(), h = m_rect.height();
    // The longer extent becomes the side: a 30 by 50 drag gives a 50-unit square at (0, 0).
    const double side = qMax(qAbs(w), qAbs(h));
    return QRectF(qMin(w, 0.0), qMin(h, 0.0), side, side);
}

void IBallFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const QRectF box = normalizedBox();
    const double s = box.width();
    painter->setBrush(QBrush(Qt::red));
    painter->drawEllipse(box);
    // The band is a quarter of the side high and centred: side 80 gives top 30 and height 20, so
    // its middle is at 40.
    const QRectF equator(box.x(), box.y() + 3 * s * 0.125, s, 0.25 * s);
    QPen dashed = pen();
    dashed.setStyle(Qt::DashLine);
    painter->setPen(dashed);
    // Arc angles count sixteenths of a degree, so 2880 is half a turn, here counter-clockwise over
    // the top.
    painter->drawArc(equator, 0, 2880);
    QPen solid = pen();
    solid.setStyle(Qt::SolidLine);
    painter->setPen(solid);
    painter->drawArc(equator, 0, -2880);
}

IElement *IBallFigureElement::deepCopy() const
{
    auto *copy = new IBallFigureElement;
    copyItemParameters(copy);
    return copy;
}
