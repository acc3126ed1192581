#ifndef ISEGMENTPATHELEMENT_H
#define ISEGMENTPATHELEMENT_H

#include "board/path/ipathelement.h"

// Base of the path figures drawn from a start to a stop point (line, end arrow): both points,
// the filled painting in the ink colour and a fresh outline whenever the stop point moves.
class ISegmentPathElement : public IPathElement
{
public:
    explicit ISegmentPathElement(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    virtual void setStartPos(const QPointF &point) { m_start = point; }
    virtual QPointF startPos() const { return m_start; }
    // Rebuilds the outline and the source region from start to here.
    virtual void setStopPos(const QPointF &point);
    virtual QPointF stopPos() const { return m_stop; }
    virtual void setLine(const QPointF &start, const QPointF &stop);
    virtual QLineF line() const { return QLineF(m_start, m_stop); }

protected:
    // The figure's outline and source region for the current points and thickness.
    virtual void buildShape() = 0;

    QPointF m_start;
    QPointF m_stop;
};

#endif // ISEGMENTPATHELEMENT_H
