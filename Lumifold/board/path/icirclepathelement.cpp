#include "board/path/icirclepathelement.h"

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

ICirclePathElement::ICirclePathElement(QGraphicsItem *parent) : IPathElement(parent)
{
    initialize();
}

ICirclePathElement::ICirclePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *)
    : IPathElement(nullptr)
{
    initialize();
    m_topLeft = first;
    setRect(first, second);
}

void ICirclePathElement::initialize()
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    IElementImpl::setId(QUuid::createUuid().toString().remove('{').remove('}'));
    setPathType(Circle);
}

void ICirclePathElement::copyItemParameters(IElement *target) const
{
    if (dynamic_cast<ICirclePathElement *>(target))
        IPathElement::copyItemParameters(target);
}

IElement *ICirclePathElement::deepCopy() const
{
    auto *copy = new ICirclePathElement(m_topLeft, m_bottomRight);
    copyItemParameters(copy);
    return copy;
}

void ICirclePathElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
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

void ICirclePathElement::setBottomRightPos(const QPointF &point)
{
    m_bottomRight = point;
    setRect(m_topLeft, point);
}

void ICirclePathElement::setRect(const QRectF &rect)
{
    setRect(rect.topLeft(), rect.bottomRight());
}

QRectF ICirclePathElement::rect() const
{
    return QRectF(m_topLeft.x(), m_topLeft.y(), m_bottomRight.x() - m_topLeft.x(),
                  m_bottomRight.y() - m_topLeft.y());
}

void ICirclePathElement::setRect(const QPointF &a, const QPointF &b)
{
    m_topLeft = a;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // A zero component counts as positive, so a drag straight right or down still follows the
    // pointer instead of collapsing to nothing.
    double w;
    double h;
    if (dx >= 0 && dy >= 0) {
        w = h = qMax(dx, dy);
    } else if (dx >= 0 && dy < 0) {
        w = qMax(dx, -dy);
        h = -w;
    } else if (dx < 0 && dy >= 0) {
        h = qMax(-dx, dy);
        w = -h;
    } else {
        w = h = -qMax(-dx, -dy);
    }
    QPainterPath path;
    path.addEllipse(QRectF(a.x(), a.y(), w, h));
    m_bottomRight = QPointF(a.x() + w, a.y() + h);
    setPath(path);
    setSourceRegion(grownBoxRegion(a, w, h, thickness(), QRegion::Ellipse));
}
