/*
 * Builds a triangle outline from two dragged points and passes it to the box base, which holds the
 * shape. Copies are made from the same two points, so they keep the drag direction.
 */
#include "board/path/iisoscelestrianglepathelement.h"

IIsoscelesTrianglePathElement::IIsoscelesTrianglePathElement(QGraphicsItem *parent) : IBoxPathElement(IsoscelesTriangle, parent)
{
}

IIsoscelesTrianglePathElement::IIsoscelesTrianglePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *)
    : IBoxPathElement(IsoscelesTriangle, nullptr)
{
    setRect(first, second);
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

// Side lengths are cut to whole units: (10, 10) to (71, 50) gives iw 61, an apex at (40, 10) and
// base corners (71, 50) and (10, 50). setShape still gets the uncut width and height.
void IIsoscelesTrianglePathElement::setRect(const QPointF &a, const QPointF &b)
{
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
    setShape(path, a, w, h, QRegion::Rectangle);
}
