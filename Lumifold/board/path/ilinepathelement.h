#ifndef ILINEPATHELEMENT_H
#define ILINEPATHELEMENT_H

#include "board/path/isegmentpathelement.h"

// A straight line of the path layer: a filled capsule as wide as the thickness.
class ILinePathElement : public ISegmentPathElement
{
public:
    explicit ILinePathElement(QGraphicsItem *parent = nullptr);
    ILinePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *parent = nullptr);

    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

protected:
    void buildShape() override;
};

#endif // ILINEPATHELEMENT_H
