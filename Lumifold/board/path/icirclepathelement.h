#ifndef ICIRCLEPATHELEMENT_H
#define ICIRCLEPATHELEMENT_H

#include "board/path/ipathelement.h"

// A circle of the path layer; its square follows the longer drag distance.
class ICirclePathElement : public IPathElement
{
public:
    explicit ICirclePathElement(QGraphicsItem *parent = nullptr);
    ICirclePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    virtual void setTopLeftPos(const QPointF &point) { m_topLeft = point; }
    virtual QPointF topLeftPos() const { return m_topLeft; }
    virtual void setBottomRightPos(const QPointF &point);
    virtual QPointF bottomRightPos() const { return m_bottomRight; }
    virtual void setRect(const QRectF &rect);
    virtual void setRect(const QPointF &topLeft, const QPointF &bottomRight);
    virtual QRectF rect() const;

private:
    void initialize();

    QPointF m_topLeft;
    QPointF m_bottomRight;
};

#endif // ICIRCLEPATHELEMENT_H
