#ifndef IHEMISPHEREFIGUREELEMENT_H
#define IHEMISPHEREFIGUREELEMENT_H

#include "board/path/iboxfigureelement.h"

// A dome over its base ellipse, the hidden half of the base dashed.
class IHemisphereFigureElement : public IBoxFigureElement
{
public:
    explicit IHemisphereFigureElement(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    IElement *deepCopy() const override;
};

#endif // IHEMISPHEREFIGUREELEMENT_H
