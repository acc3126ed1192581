/*
 * Draws a straight segment as a filled capsule between two end points and sets the wider region
 * that painting is clipped to.
 */
#include "board/path/ilinepathelement.h"

#include "board/item/ipolygoninkelement.h"

ILinePathElement::ILinePathElement(QGraphicsItem *parent) : ISegmentPathElement(parent)
{
}

ILinePathElement::ILinePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *)
    : ISegmentPathElement(nullptr)
{
    m_start = first;
    setStopPos(second);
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

void ILinePathElement::buildShape()
{
    const int t = thickness();
    QPainterPath path;
    path.addPolygon(Q_LINE_TO_POLYGON(QLineF(m_start, m_stop), t));
    setPath(path);
    // The source region is 10 wider than the drawn capsule, 5 on each side: thickness 4 gives a
    // clip 14 wide, which leaves room for antialiased edges.
    setSourceRegion(QRegion(Q_LINE_TO_POLYGON(QLineF(m_start, m_stop), t + 10).toPolygon(), Qt::OddEvenFill));
}
