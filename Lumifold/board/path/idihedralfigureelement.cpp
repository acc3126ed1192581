#include "board/path/idihedralfigureelement.h"

#include <QPainter>
#include <QPainterPath>

IDihedralFigureElement::IDihedralFigureElement(QGraphicsItem *parent) : IFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_DIHEDRAL_ANGLE);
}

void IDihedralFigureElement::setRect(const QRectF &rect)
{
    prepareGeometryChange();
    m_rect = rect;
    setPos(rect.topLeft());
}

QRectF IDihedralFigureElement::normalizedBox() const
{
    const int w = int(m_rect.width()), h = int(m_rect.height());
    return QRectF(qMin(w, 0), qMin(h, 0), qAbs(w), qAbs(h));
}

QRectF IDihedralFigureElement::boundingRect() const
{
    return adjustBoundingRect(normalizedBox());
}

QPainterPath IDihedralFigureElement::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void IDihedralFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const QRectF box = normalizedBox();
    const QRect b = box.toRect();
    const int x0 = b.x(), y0 = b.y(), w = b.width(), h = b.height();
    QPainterPath path;
    path.moveTo(x0, y0 + (2 * h) / 3);
    path.lineTo(x0, y0);
    path.lineTo(x0 + w / 2, y0 + h / 3);
    path.lineTo(x0 + w / 2, y0 + h);
    path.lineTo(x0 + w, y0 + (2 * h) / 3);
    path.lineTo(x0 + w, y0);
    path.lineTo(x0 + w / 2, y0 + h / 3);
    path.moveTo(x0 + w / 2, y0 + h);
    path.lineTo(x0, y0 + (2 * h) / 3);
    painter->drawPath(path);
}

void IDihedralFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IDihedralFigureElement *>(target);
    if (!other)
        return;
    other->setRect(m_rect);
    IFigureElement::copyItemParameters(target);
}

IElement *IDihedralFigureElement::deepCopy() const
{
    auto *copy = new IDihedralFigureElement;
    copyItemParameters(copy);
    return copy;
}
