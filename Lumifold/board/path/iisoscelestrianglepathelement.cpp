#include "board/path/iisoscelestrianglepathelement.h"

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

IIsoscelesTrianglePathElement::IIsoscelesTrianglePathElement(QGraphicsItem *parent) : IPathElement(parent)
{
    initialize();
}

IIsoscelesTrianglePathElement::IIsoscelesTrianglePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *)
    : IPathElement(nullptr)
{
    initialize();
    m_topLeft = first;
    setRect(first, second);
}

void IIsoscelesTrianglePathElement::initialize()
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    IElementImpl::setId(QUuid::createUuid().toString().remove('{').remove('}'));
    setPathType(IsoscelesTriangle);
}

void IIsoscelesTrianglePathElement::copyItemParameters(IElement *target) const
{
    if (dynamic_cast<IIsoscelesTrianglePathElement *>(target))
        IPathElement::copyItemParameters(target);
}

IElement *IIsoscelesTrianglePathElement::deepCopy() const
{
    auto *copy = new IIsoscelesTrianglePathElement(m_topLeft, m_bottomRight);
    copyItemParameters(copy);
    return copy;
}

void IIsoscelesTrianglePathElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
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

void IIsoscelesTrianglePathElement::setBottomRightPos(const QPointF &point)
{
    m_bottomRight = point;
    setRect(m_topLeft, point);
}

void IIsoscelesTrianglePathElement::setRect(const QRectF &rect)
{
    setRect(rect.topLeft(), rect.bottomRight());
}

QRectF IIsoscelesTrianglePathElement::rect() const
{
    return QRectF(m_topLeft.x(), m_topLeft.y(), m_bottomRight.x() - m_topLeft.x(),
                  m_bottomRight.y() - m_topLeft.y());
}

void IIsoscelesTrianglePathElement::setRect(const QPointF &a, const QPointF &b)
{
    m_topLeft = a;
    const double w = b.x() - a.x();
    const double h = b.y() - a.y();
    const int iw = int(w);
    const int ih = int(h);
    QPolygonF corners;
    corners << QPointF(a.x() + iw / 2, a.y()) << QPointF(a.x() + iw, a.y() + ih) << QPointF(a.x(), a.y() + ih)
            << QPointF(a.x() + iw / 2, a.y());
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    m_bottomRight = QPointF(a.x() + w, a.y() + h);
    setPath(path);
    setSourceRegion(grownBoxRegion(a, w, h, thickness(), QRegion::Rectangle));
}
