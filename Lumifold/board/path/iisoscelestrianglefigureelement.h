#ifndef IISOSCELESTRIANGLEFIGUREELEMENT_H
#define IISOSCELESTRIANGLEFIGUREELEMENT_H

#include "board/path/iboxfigureelement.h"

// An isosceles triangle with its apex at the middle of the top edge (the bottom one
// when the box was dragged upwards).
class IIsoscelesTriangleFigureElement : public IBoxFigureElement
{
public:
    explicit IIsoscelesTriangleFigureElement(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    IElement *deepCopy() const override;
};

#endif // IISOSCELESTRIANGLEFIGUREELEMENT_H
