/*
 * Declares the path ellipse, which rebuilds its outline from two corner points.
 */
#ifndef IELLIPSEPATHELEMENT_H
#define IELLIPSEPATHELEMENT_H

#include "board/path/iboxpathelement.h"

// An ellipse of the path layer inscribed in its box.
class IEllipsePathElement : public IBoxPathElement
{
public:
    explicit IEllipsePathElement(QGraphicsItem *parent = nullptr);
    IEllipsePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *parent = nullptr);

    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    using IBoxPathElement::setRect;
    // Overriding this form alone would hide the base's QRectF overload; the using line keeps both
    // callable.
    void setRect(const QPointF &topLeft, const QPointF &bottomRight) override;
};

#endif // IELLIPSEPATHELEMENT_H
