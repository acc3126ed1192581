#ifndef ILINEPATHELEMENT_H
#define ILINEPATHELEMENT_H

#include "board/path/ipathelement.h"

// A straight line of the path layer: a filled capsule as wide as the thickness.
class ILinePathElement : public IPathElement
{
public:
    explicit ILinePathElement(QGraphicsItem *parent = nullptr);
    ILinePathElement(const QPointF &first, const QPointF &second, QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    virtual void setStartPos(const QPointF &point) { m_start = point; }
    virtual QPointF startPos() const { return m_start; }
    virtual void setStopPos(const QPointF &point);
    virtual QPointF stopPos() const { return m_stop; }
    virtual void setLine(const QPointF &start, const QPointF &stop);
    virtual QLineF line() const { return QLineF(m_start, m_stop); }

private:
    void initialize();

    QPointF m_start;
    QPointF m_stop;
};

#endif // ILINEPATHELEMENT_H
