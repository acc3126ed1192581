#ifndef ISTARFIGUREELEMENT_H
#define ISTARFIGUREELEMENT_H

#include <QList>

#include "board/path/ifigureelement.h"

// A five-pointed star filling its box. Drawn in item coordinates from the
// item position; the extents may be negative while a drag runs left or up.
class IStarFigureElement : public IFigureElement
{
public:
    explicit IStarFigureElement(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    void setRect(const QRectF &rect);
    QRectF rect() const { return QRectF(m_x, m_y, m_w, m_h); }
    // n corners on the ellipse in (0, 0, width, height), stretched to fill it.
    static QList<QPointF> getVertexPoints(double width, double height, int n);
    // Where the lines ab and cd cross.
    static QPointF getIntersection(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d);

private:
    double m_x = 0;
    double m_y = 0;
    double m_w = 0;
    double m_h = 0;
};

#endif // ISTARFIGUREELEMENT_H
