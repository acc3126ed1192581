#ifndef IRECTANGLEFIGUREELEMENT_H
#define IRECTANGLEFIGUREELEMENT_H

#include "board/path/ifigureelement.h"

// A rectangle from the item position, optionally with its inscribed circle; the extents may be
// negative while a drag runs left or up.
class IRectangleFigureElement : public IFigureElement
{
public:
    explicit IRectangleFigureElement(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    void setRect(const QRectF &rect);
    QRectF rect() const { return QRectF(pos(), QSizeF(m_w, m_h)); }
    bool hasInCircle() const { return m_inCircle; }
    bool hasOutCircle() const { return m_outCircle; }

private:
    double m_w = 0;
    double m_h = 0;
    bool m_inCircle = false;
    bool m_outCircle = false;
};

#endif // IRECTANGLEFIGUREELEMENT_H
