/*
 * Paints a half ellipse with a flatter ellipse as its base, using three arcs inside the normalized
 * box.
 */
#include "board/path/ihemispherefigureelement.h"

#include <QPainter>
#include <QPainterPath>

IHemisphereFigureElement::IHemisphereFigureElement(QGraphicsItem *parent) : IBoxFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_HEMISPHERE);
}

void IHemisphereFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const QRectF box = normalizedBox();
    const QRect b = box.toRect();
    // drawArc counts sixteenths of a degree, so 2880 is the upper 180 degrees.
    painter->drawArc(b, 0, 2880);
    // The base is centred on the box's middle, where the dome ends: height 80 gives top 30 and
    // height 20.
    const QRect base(b.x(), b.y() + (3 * b.height()) / 8, b.width(), b.height() / 4);
    painter->save();
    QPen dashed = pen();
    dashed.setStyle(Qt::DashLine);
    painter->setPen(dashed);
    painter->drawArc(base, 0, 2880);
    painter->restore();
    QPen solid = pen();
    solid.setStyle(Qt::SolidLine);
    painter->setPen(solid);
    painter->drawArc(base, 0, -2880);
}

IElement *IHemisphereFigureElement::deepCopy() const
{
    auto *copy = new IHemisphereFigureElement;
    copyItemParameters(copy);
    return copy;
}
