#ifndef IBALLFIGUREELEMENT_H
#define IBALLFIGUREELEMENT_H

#include "board/path/iboxfigureelement.h"

// A red ball with its equator, the hidden half dashed.
class IBallFigureElement : public IBoxFigureElement
{
public:
    explicit IBallFigureElement(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    IElement *deepCopy() const override;

    QRectF normalizedBox() const override;
};

#endif // IBALLFIGUREELEMENT_H
