#ifndef IPARALLELQUADRILATERALFIGUREELEMENT_H
#define IPARALLELQUADRILATERALFIGUREELEMENT_H

#include "board/path/iboxfigureelement.h"

// A parallelogram leaning right: the top edge covers the left two thirds, the bottom
// edge the right two thirds.
class IParallelQuadrilateralFigureElement : public IBoxFigureElement
{
public:
    explicit IParallelQuadrilateralFigureElement(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    IElement *deepCopy() const override;
};

#endif // IPARALLELQUADRILATERALFIGUREELEMENT_H
