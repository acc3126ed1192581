#include "board/path/iellipsepathelement.h"

#include <QPainter>
#include <QUuid>

namespace {

// The box grown by the thickness; a negative size gives an empty region.
QRegion grownBoxRegion(const QPointF &a, double w, double h, int t, QRegion::RegionType type)
{
    const QRect r = QRectF(a.x() - t, a.y() - t, w + 2 * t, h + 2 * t).toRect();
    if (r.width() < 0 || r.height() < 0)
        return QRegion();
    return QRegion(r, type);
}

} // namespace

IEllipsePathElement::IEllipsePathElement(QGraphicsItem *parent) : IPathElement(parent)
{
    initialize();
}

IEllipsePathElement::IEllipsePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *)
    : IPathElement(nullptr)
{
    initialize();
    m_topLeft = first;
    setRect(first, second);
}

void IEllipsePathElement::initialize()
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    IElementImpl::setId(QUuid::createUuid().toString().remove('{').remove('}'));
    setPathType(Ellipse);
}

void IEllipsePathElement::copyItemParameters(IElement *target) const
{
    if (dynamic_cast<IEllipsePathElement *>(target))
        IPathElement::copyItemParameters(target);
}

IElement *IEllipsePathElement::deepCopy() const
{
    auto *copy = new IEllipsePathElement(m_topLeft, m_bottomRight);
    copyItemParameters(copy);
    return copy;
}

void IEllipsePathElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QPen pen(QBrush(color()), thickness(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QColor fill = fillColor();
    fill.setAlpha(opacityx());
    painter->setPen(pen);
    painter->setBrush(QBrush(fill));
    setPenx(pen);
    setBrushx(QBrush(fill));
    IPathElement::paint(painter, option, widget);
}

void IEllipsePathElement::setBottomRightPos(const QPointF &point)
{
    m_bottomRight = point;
    setRect(m_topLeft, point);
}

void IEllipsePathElement::setRect(const QRectF &rect)
{
    setRect(rect.topLeft(), rect.bottomRight());
}

QRectF IEllipsePathElement::rect() const
{
    return QRectF(m_topLeft.x(), m_topLeft.y(), m_bottomRight.x() - m_topLeft.x(),
                  m_bottomRight.y() - m_topLeft.y());
}

void IEllipsePathElement::setRect(const QPointF &a, const QPointF &b)
{
    m_topLeft = a;
    const double w = b.x() - a.x();
    const double h = b.y() - a.y();
    QPainterPath path;
    path.addEllipse(QRectF(a.x(), a.y(), w, h));
    m_bottomRight = QPointF(a.x() + w, a.y() + h);
    setPath(path);
    setSourceRegion(grownBoxRegion(a, w, h, thickness(), QRegion::Ellipse));
}
