/*
 * Holds what closed path figures share: item flags, a fresh id, painting and the two corner
 * points. A drag enters through setBottomRightPos and reaches the subclass's two-point setRect,
 * which builds the outline and can pass it to setShape to store corners, path and region together.
 */
#include "board/path/iboxpathelement.h"

#include <QPainter>
#include <QUuid>

IBoxPathElement::IBoxPathElement(PathElementType type, QGraphicsItem *parent) : IPathElement(parent)
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    IElementImpl::setId(QUuid::createUuid().toString().remove('{').remove('}'));
    setPathType(type);
}

void IBoxPathElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QPen pen(QBrush(color()), thickness(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QColor fill = fillColor();
    // The element's opacity replaces whatever alpha the fill colour carried.
    fill.setAlpha(opacityx());
    painter->setPen(pen);
    painter->setBrush(QBrush(fill));
    setPenx(pen);
    setBrushx(QBrush(fill));
    IPathElement::paint(painter, option, widget);
}

void IBoxPathElement::setBottomRightPos(const QPointF &point)
{
    m_bottomRight = point;
    setRect(m_topLeft, point);
}

void IBoxPathElement::setRect(const QRectF &rect)
{
    setRect(rect.topLeft(), rect.bottomRight());
}

QRectF IBoxPathElement::rect() const
{
    return QRectF(m_topLeft.x(), m_topLeft.y(), m_bottomRight.x() - m_topLeft.x(),
                  m_bottomRight.y() - m_topLeft.y());
}

void IBoxPathElement::setShape(const QPainterPath &path, const QPointF &a, double w, double h,
                               QRegion::RegionType type)
{
    m_topLeft = a;
    // The far corner comes from the size given, not from the pointer, so a circle dragged 30 by 50
    // ends up storing a 50 by 50 box.
    m_bottomRight = QPointF(a.x() + w, a.y() + h);
    setPath(path);
    // The box grown by the thickness; a negative size gives an empty region.
    const int t = thickness();
    // A 20 by 10 box at (0, 0) with thickness 4 becomes 28 by 18 at (-4, -4).
    const QRect r = QRectF(a.x() - t, a.y() - t, w + 2 * t, h + 2 * t).toRect();
    setSourceRegion(r.width() < 0 || r.height() < 0 ? QRegion() : QRegion(r, type));
}
