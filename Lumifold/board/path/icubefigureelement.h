#ifndef ICUBEFIGUREELEMENT_H
#define ICUBEFIGUREELEMENT_H

#include "board/path/iboxfigureelement.h"

// A cube in an oblique view, its three hidden edges dashed.
class ICubeFigureElement : public IBoxFigureElement
{
public:
    explicit ICubeFigureElement(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    IElement *deepCopy() const override;
};

#endif // ICUBEFIGUREELEMENT_H
