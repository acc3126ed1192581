#ifndef ICIRCLEPATHELEMENT_H
#define ICIRCLEPATHELEMENT_H

#include "board/path/iboxpathelement.h"

// A circle of the path layer; its square follows the longer drag distance.
class ICirclePathElement : public IBoxPathElement
{
public:
    explicit ICirclePathElement(QGraphicsItem *parent = nullptr);
    ICirclePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *parent = nullptr);

    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    using IBoxPathElement::setRect;
    void setRect(const QPointF &topLeft, const QPointF &bottomRight) override;
};

#endif // ICIRCLEPATHELEMENT_H
