/*
 * Builds a circle by squaring the drag box on its longer side while keeping the drag's direction
 * in the signs of width and height.
 */
#include "board/path/icirclepathelement.h"

ICirclePathElement::ICirclePathElement(QGraphicsItem *parent) : IBoxPathElement(Circle, parent)
{
}

ICirclePathElement::ICirclePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *)
    : IBoxPathElement(Circle, nullptr)
{
    setRect(first, second);
}

void ICirclePathElement::copyItemParameters(IElement *target) const
{
    if (dynamic_cast<ICirclePathElement *>(target))
        IPathElement::copyItemParameters(target);
}

IElement *ICirclePathElement::deepCopy() const
{
    // The constructor already builds the outline from the two corners; the copy call then adds the
    // base parameters.
    auto *copy = new ICirclePathElement(m_topLeft, m_bottomRight);
    copyItemParameters(copy);
    return copy;
}

void ICirclePathElement::setRect(const QPointF &a, const QPointF &b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // A zero component counts as positive, so a drag straight right or down still follows the
    // pointer instead of collapsing to nothing.
    double w;
    double h;
    // The signs pick the quadrant: dx 30 and dy -50 give w 50 and h -50, so the circle grows right
    // and up from the press point.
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
    setShape(path, a, w, h, QRegion::Ellipse);
}
