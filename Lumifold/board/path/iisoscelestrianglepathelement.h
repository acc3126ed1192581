#ifndef IISOSCELESTRIANGLEPATHELEMENT_H
#define IISOSCELESTRIANGLEPATHELEMENT_H

#include "board/path/iboxpathelement.h"

// An isosceles triangle of the path layer; its apex is the middle of the press point's edge.
class IIsoscelesTrianglePathElement : public IBoxPathElement
{
public:
    explicit IIsoscelesTrianglePathElement(QGraphicsItem *parent = nullptr);
    IIsoscelesTrianglePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *parent = nullptr);

    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    using IBoxPathElement::setRect;
    void setRect(const QPointF &topLeft, const QPointF &bottomRight) override;
};

#endif // IISOSCELESTRIANGLEPATHELEMENT_H
