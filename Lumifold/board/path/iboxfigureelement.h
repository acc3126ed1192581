#ifndef IBOXFIGUREELEMENT_H
#define IBOXFIGUREELEMENT_H

#include "board/path/ifigureelement.h"

// Base of the scene figures drawn in a dragged box, in item coordinates. The box's corner is the
// item position; its extents are negative while a drag runs left or up, and every figure draws
// from such a box.
class IBoxFigureElement : public IFigureElement
{
public:
    explicit IBoxFigureElement(QGraphicsItem *parent = nullptr) : IFigureElement(parent) {}

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // Copies only onto a figure of the same class.
    void copyItemParameters(IElement *target) const override;

    void setRect(const QRectF &rect);
    QRectF rect() const { return m_rect; }
    // The box with positive extents in item coordinates, in whole units.
    virtual QRectF normalizedBox() const;

protected:
    QRectF m_rect;
};

#endif // IBOXFIGUREELEMENT_H
