#include "board/path/irectanglepathelement.h"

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

IRectanglePathElement::IRectanglePathElement(QGraphicsItem *parent) : IPathElement(parent)
{
    initialize();
}

IRectanglePathElement::IRectanglePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *)
    : IPathElement(nullptr)
{
    initialize();
    m_topLeft = first;
    setRect(first, second);
}

void IRectanglePathElement::initialize()
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    IElementImpl::setId(QUuid::createUuid().toString().remove('{').remove('}'));
    setPathType(Rectangle);
}

void IRectanglePathElement::copyItemParameters(IElement *target) const
{
    if (dynamic_cast<IRectanglePathElement *>(target))
        IPathElement::copyItemParameters(target);
}

IElement *IRectanglePathElement::deepCopy() const
{
    auto *copy = new IRectanglePathElement(m_topLeft, m_bottomRight);
    copyItemParameters(copy);
    return copy;
}

void IRectanglePathElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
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

void IRectanglePathElement::setBottomRightPos(const QPointF &point)
{
    m_bottomRight = point;
    setRect(m_topLeft, point);
}

void IRectanglePathElement::setRect(const QRectF &rect)
{
    setRect(rect.topLeft(), rect.bottomRight());
}

QRectF IRectanglePathElement::rect() const
{
    return QRectF(m_topLeft.x(), m_topLeft.y(), m_bottomRight.x() - m_topLeft.x(),
                  m_bottomRight.y() - m_topLeft.y());
}

void IRectanglePathElement::setRect(const QPointF &a, const QPointF &b)
{
    m_topLeft = a;
    const double w = b.x() - a.x();
    const double h = b.y() - a.y();
    QPainterPath path;
    path.addRect(QRectF(a.x(), a.y(), w, h));
    m_bottomRight = QPointF(a.x() + w, a.y() + h);
    setPath(path);
    setSourceRegion(grownBoxRegion(a, w, h, thickness(), QRegion::Rectangle));
}
