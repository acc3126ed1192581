#ifndef ICYLINDERFIGUREELEMENT_H
#define ICYLINDERFIGUREELEMENT_H

#include "board/path/iboxfigureelement.h"

// An upright cylinder, the hidden half of its base dashed.
class ICylinderFigureElement : public IBoxFigureElement
{
public:
    explicit ICylinderFigureElement(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    IElement *deepCopy() const override;
};

#endif // ICYLINDERFIGUREELEMENT_H
