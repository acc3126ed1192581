#ifndef IDIHEDRALFIGUREELEMENT_H
#define IDIHEDRALFIGUREELEMENT_H

#include "board/path/ifigureelement.h"

// Two half-planes sharing a vertical edge; nothing is hidden. The box's corner is the item position; its
// extents may be negative while a drag runs left or up.
class IDihedralFigureElement : public IFigureElement
{
public:
    explicit IDihedralFigureElement(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    void setRect(const QRectF &rect);
    QRectF rect() const { return m_rect; }
    // The box with positive extents in item coordinates.
    QRectF normalizedBox() const;

private:
    QRectF m_rect;
};

#endif // IDIHEDRALFIGUREELEMENT_H
