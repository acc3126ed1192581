#ifndef ICIRCLEFIGUREELEMENT_H
#define ICIRCLEFIGUREELEMENT_H

#include "board/path/ifigureelement.h"

// A circle whose diameter is the larger side of the dragged box; the left and up flags say it
// extends left of or above the item position.
class ICircleFigureElement : public IFigureElement
{
public:
    explicit ICircleFigureElement(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    void setRect(const QRectF &rect);
    QRectF rect() const;
    double radius() const { return m_radius; }
    void setRaidus(double radius);
    QPointF center() const { return pos() + QPointF(m_radius, m_radius); }
    bool isLeft() const { return m_left; }
    bool isUp() const { return m_up; }

private:
    QRectF drawnRect() const;

    double m_radius = 0;
    bool m_left = false;
    bool m_up = false;
};

#endif // ICIRCLEFIGUREELEMENT_H
