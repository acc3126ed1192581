/*
 * Builds a rectangular path element from two opposite corners. The two-point constructor, and
 * deepCopy through it, end in setRect, which passes outline and extents to setShape.
 */
#include "board/path/irectanglepathelement.h"

IRectanglePathElement::IRectanglePathElement(QGraphicsItem *parent) : IBoxPathElement(Rectangle, parent)
{
}

IRectanglePathElement::IRectanglePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *)
    : IBoxPathElement(Rectangle, nullptr)
{
    setRect(first, second);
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

// Width and height keep their sign: a = (10, 10) and b = (4, 30) give w = -6 and h = 20.
void IRectanglePathElement::setRect(const QPointF &a, const QPointF &b)
{
    const double w = b.x() - a.x();
    const double h = b.y() - a.y();
    QPainterPath path;
    path.addRect(QRectF(a.x(), a.y(), w, h));
    setShape(path, a, w, h, QRegion::Rectangle);
}
