#include "board/path/ilinepathelement.h"

#include <QPainter>
#include <QUuid>

#include <cmath>

#include "board/item/ipolygoninkelement.h"

ILinePathElement::ILinePathElement(QGraphicsItem *parent) : IPathElement(parent)
{
    initialize();
}

ILinePathElement::ILinePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *)
    : IPathElement(nullptr)
{
    initialize();
    m_start = first;
    setStopPos(second);
}

void ILinePathElement::initialize()
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    IElementImpl::setId(QUuid::createUuid().toString().remove('{').remove('}'));
    setPathType(Line);
}

void ILinePathElement::copyItemParameters(IElement *target) const
{
    if (dynamic_cast<ILinePathElement *>(target))
        IPathElement::copyItemParameters(target);
}

IElement *ILinePathElement::deepCopy() const
{
    auto *copy = new ILinePathElement(m_start, m_stop);
    copyItemParameters(copy);
    return copy;
}

void ILinePathElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QColor c = color();
    c.setAlpha(opacityx());
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(c));
    setPenx(QPen(Qt::NoPen));
    setBrushx(QBrush(c));
    IPathElement::paint(painter, option, widget);
}

void ILinePathElement::setLine(const QPointF &start, const QPointF &stop)
{
    setStartPos(start);
    setStopPos(stop);
}

void ILinePathElement::setStopPos(const QPointF &point)
{
    m_stop = point;
    const int t = thickness();
    QPainterPath path;
    path.addPolygon(Q_LINE_TO_POLYGON(QLineF(m_start, m_stop), t));
    setPath(path);
    setSourceRegion(QRegion(Q_LINE_TO_POLYGON(QLineF(m_start, m_stop), t + 10).toPolygon(), Qt::OddEvenFill));
}
