#include "board/path/ihemispherefigureelement.h"

#include <QPainter>
#include <QPainterPath>

IHemisphereFigureElement::IHemisphereFigureElement(QGraphicsItem *parent) : IFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_HEMISPHERE);
}

void IHemisphereFigureElement::setRect(const QRectF &rect)
{
    prepareGeometryChange();
    m_rect = rect;
    setPos(rect.topLeft());
}

QRectF IHemisphereFigureElement::normalizedBox() const
{
    const int w = int(m_rect.width()), h = int(m_rect.height());
    return QRectF(qMin(w, 0), qMin(h, 0), qAbs(w), qAbs(h));
}

QRectF IHemisphereFigureElement::boundingRect() const
{
    return adjustBoundingRect(normalizedBox());
}

QPainterPath IHemisphereFigureElement::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void IHemisphereFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const QRectF box = normalizedBox();
    const QRect b = box.toRect();
    painter->drawArc(b, 0, 2880);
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

void IHemisphereFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IHemisphereFigureElement *>(target);
    if (!other)
        return;
    other->setRect(m_rect);
    IFigureElement::copyItemParameters(target);
}

IElement *IHemisphereFigureElement::deepCopy() const
{
    auto *copy = new IHemisphereFigureElement;
    copyItemParameters(copy);
    return copy;
}
