#ifndef ICONEFIGUREELEMENT_H
#define ICONEFIGUREELEMENT_H

#include "board/path/ifigureelement.h"

// A cone standing on its base ellipse, the hidden half of the base dashed. The box's corner is the item position; its
// extents may be negative while a drag runs left or up.
class IConeFigureElement : public IFigureElement
{
public:
    explicit IConeFigureElement(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    void setRect(const QRectF &rect);
    QRectF rect() const { return m_rect; }
    // The box with positive extents in item coordinates.
    QRectF normalizedBox() const;
    // Dash-dot height and axis lines; nothing turns them on.
    void setDrawFlagLine(bool on);
    bool drawFlagLine() const { return m_drawFlagLine; }

private:
    QRectF m_rect;
    bool m_drawFlagLine = false;
};

#endif // ICONEFIGUREELEMENT_H
