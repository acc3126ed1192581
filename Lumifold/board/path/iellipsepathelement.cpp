/*
 * Builds an ellipse from two corner points and hands its outline to the box figure base, which
 * stores it with its region.
 */
#include "board/path/iellipsepathelement.h"

IEllipsePathElement::IEllipsePathElement(QGraphicsItem *parent) : IBoxPathElement(Ellipse, parent)
{
}

IEllipsePathElement::IEllipsePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *)
    : IBoxPathElement(Ellipse, nullptr)
{
    setRect(first, second);
}

void IEllipsePathElement::copyItemParameters(IElement *target) const
{
    if (dynamic_cast<IEllipsePathElement *>(target))
        IPathElement::copyItemParameters(target);
}

IElement *IEllipsePathElement::deepCopy() const
{
    auto *copy = new IEllipsePathElement(m_topLeft, m_bottomRight);
    copyItemParameters(copy);
    return copy;
}

void IEllipsePathElement::setRect(const QPointF &a, const QPointF &b)
{
    // The signs are kept: from (50, 50) to (20, 90) gives w -30 and h 40, so the stored corners
    // remain the press and drag points.
    const double w = b.x() - a.x();
    const double h = b.y() - a.y();
    QPainterPath path;
    path.addEllipse(QRectF(a.x(), a.y(), w, h));
    setShape(path, a, w, h, QRegion::Ellipse);
}
