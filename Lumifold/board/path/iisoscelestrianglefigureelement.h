#ifndef IISOSCELESTRIANGLEFIGUREELEMENT_H
#define IISOSCELESTRIANGLEFIGUREELEMENT_H

#include "board/path/ifigureelement.h"

// An isosceles triangle with its apex at the middle of the top edge (the bottom one
// when the box was dragged upwards). Drawn in item coordinates from the
// item position; the extents may be negative while a drag runs left or up.
class IIsoscelesTriangleFigureElement : public IFigureElement
{
public:
    explicit IIsoscelesTriangleFigureElement(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    void setRect(const QRectF &rect);
    QRectF rect() const { return QRectF(m_x, m_y, m_w, m_h); }

private:
    double m_x = 0;
    double m_y = 0;
    double m_w = 0;
    double m_h = 0;
};

#endif // IISOSCELESTRIANGLEFIGUREELEMENT_H
