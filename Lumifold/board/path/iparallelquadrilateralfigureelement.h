#ifndef IPARALLELQUADRILATERALFIGUREELEMENT_H
#define IPARALLELQUADRILATERALFIGUREELEMENT_H

#include "board/path/ifigureelement.h"

// A parallelogram leaning right: the top edge covers the left two thirds, the bottom
// edge the right two thirds. Drawn in item coordinates from the
// item position; the extents may be negative while a drag runs left or up.
class IParallelQuadrilateralFigureElement : public IFigureElement
{
public:
    explicit IParallelQuadrilateralFigureElement(QGraphicsItem *parent = nullptr);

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

#endif // IPARALLELQUADRILATERALFIGUREELEMENT_H
