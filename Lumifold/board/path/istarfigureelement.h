#ifndef ISTARFIGUREELEMENT_H
#define ISTARFIGUREELEMENT_H

#include <QList>

#include "board/path/iboxfigureelement.h"

// A five-pointed star filling its box.
class IStarFigureElement : public IBoxFigureElement
{
public:
    explicit IStarFigureElement(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    IElement *deepCopy() const override;

    // n corners on the ellipse in (0, 0, width, height), stretched to fill it.
    static QList<QPointF> getVertexPoints(double width, double height, int n);
    // Where the lines ab and cd cross.
    static QPointF getIntersection(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d);
};

#endif // ISTARFIGUREELEMENT_H
