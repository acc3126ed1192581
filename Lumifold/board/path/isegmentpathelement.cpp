/*
 * Holds what path figures spanned by two points share. A new stop point triggers the subclass's
 * buildShape, and paint fills the result without a pen, in the ink colour with its alpha taken
 * from opacityx().
 */
#include "board/path/isegmentpathelement.h"

#include <QPainter>
#include <QUuid>

ISegmentPathElement::ISegmentPathElement(QGraphicsItem *parent) : IPathElement(parent)
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    IElementImpl::setId(QUuid::createUuid().toString().remove('{').remove('}'));
    setPathType(Line);
}

void ISegmentPathElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QColor c = color();
    c.setAlpha(opacityx());
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(c));
    setPenx(QPen(Qt::NoPen));
    setBrushx(QBrush(c));
    IPathElement::paint(painter, option, widget);
}

void ISegmentPathElement::setLine(const QPointF &start, const QPointF &stop)
{
    // The start goes first: setStopPos rebuilds the outline at once, so it must already find the
    // new start.
    setStartPos(start);
    setStopPos(stop);
}

void ISegmentPathElement::setStopPos(const QPointF &point)
{
    m_stop = point;
    buildShape();
}
