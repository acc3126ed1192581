#ifndef IENDARROWPATHELEMENT_H
#define IENDARROWPATHELEMENT_H

#include "board/path/isegmentpathelement.h"

// A line of the path layer with an arrow head at its stop point.
class IEndArrowPathElement : public ISegmentPathElement
{
public:
    explicit IEndArrowPathElement(QGraphicsItem *parent = nullptr);
    IEndArrowPathElement(const QPointF &first, const QPointF &second, QGraphicsItem *parent = nullptr);

    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

protected:
    void buildShape() override;
};

#endif // IENDARROWPATHELEMENT_H
