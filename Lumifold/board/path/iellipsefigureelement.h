#ifndef IELLIPSEFIGUREELEMENT_H
#define IELLIPSEFIGUREELEMENT_H

#include "board/path/ifigureelement.h"

// An ellipse inscribed in the dragged box; its radii are negative while it extends left of or
// above the item position.
class IEllipseFigureElement : public IFigureElement
{
public:
    explicit IEllipseFigureElement(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    void setRect(const QRectF &rect);
    QRectF rect() const { return QRectF(pos(), QSizeF(2 * m_rx, 2 * m_ry)); }
    void setRadiusX(double radius);
    void setRadiusY(double radius);
    double radiusX() const { return m_rx; }
    double radiusY() const { return m_ry; }
    QPointF center() const { return pos() + QPointF(m_rx, m_ry); }

private:
    QRectF drawnRect() const;

    double m_rx = 0;
    double m_ry = 0;
};

#endif // IELLIPSEFIGUREELEMENT_H
