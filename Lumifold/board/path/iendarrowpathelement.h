#ifndef IENDARROWPATHELEMENT_H
#define IENDARROWPATHELEMENT_H

#include "board/path/ipathelement.h"

// A line of the path layer with an arrow head at its stop point.
class IEndArrowPathElement : public IPathElement
{
public:
    explicit IEndArrowPathElement(QGraphicsItem *parent = nullptr);
    IEndArrowPathElement(const QPointF &first, const QPointF &second, QGraphicsItem *parent = nullptr);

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

#endif // IENDARROWPATHELEMENT_H
