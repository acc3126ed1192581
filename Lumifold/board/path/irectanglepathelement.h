/*
 * Declares a box path element fixed to the Rectangle kind, with its own two-corner setRect and
 * copying.
 */
#ifndef IRECTANGLEPATHELEMENT_H
#define IRECTANGLEPATHELEMENT_H

#include "board/path/iboxpathelement.h"

// A rectangle of the path layer.
class IRectanglePathElement : public IBoxPathElement
{
public:
    explicit IRectanglePathElement(QGraphicsItem *parent = nullptr);
    IRectanglePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *parent = nullptr);

    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    using IBoxPathElement::setRect;
    // Declaring this override would hide the base's other setRect overloads, hence the
    // using-declaration.
    void setRect(const QPointF &topLeft, const QPointF &bottomRight) override;
};

#endif // IRECTANGLEPATHELEMENT_H
