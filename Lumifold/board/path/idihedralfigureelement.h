#ifndef IDIHEDRALFIGUREELEMENT_H
#define IDIHEDRALFIGUREELEMENT_H

#include "board/path/iboxfigureelement.h"

// Two half-planes sharing a vertical edge; nothing is hidden.
class IDihedralFigureElement : public IBoxFigureElement
{
public:
    explicit IDihedralFigureElement(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    IElement *deepCopy() const override;
};

#endif // IDIHEDRALFIGUREELEMENT_H
