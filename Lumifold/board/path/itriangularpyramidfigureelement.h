#ifndef ITRIANGULARPYRAMIDFIGUREELEMENT_H
#define ITRIANGULARPYRAMIDFIGUREELEMENT_H

#include "board/path/iboxfigureelement.h"

// A triangular pyramid, its hidden corner in the middle two thirds down.
class ITriangularPyramidFigureElement : public IBoxFigureElement
{
public:
    explicit ITriangularPyramidFigureElement(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    IElement *deepCopy() const override;

    QRectF normalizedBox() const override;
};

#endif // ITRIANGULARPYRAMIDFIGUREELEMENT_H
