#ifndef IBALLFIGUREELEMENT_H
#define IBALLFIGUREELEMENT_H

#include "board/path/ifigureelement.h"

// A red ball with its equator, the hidden half dashed. The box's corner is the item position; its
// extents may be negative while a drag runs left or up.
class IBallFigureElement : public IFigureElement
{
public:
    explicit IBallFigureElement(QGraphicsItem *parent = nullptr);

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

#endif // IBALLFIGUREELEMENT_H
