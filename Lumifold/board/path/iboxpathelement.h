#ifndef IBOXPATHELEMENT_H
#define IBOXPATHELEMENT_H

#include "board/path/ipathelement.h"

#include <QRegion>

// A closed figure of the path layer drawn in the box between its press and drag points:
// outlined in the ink, filled in the fill colour.
class IBoxPathElement : public IPathElement
{
public:
    IBoxPathElement(PathElementType type, QGraphicsItem *parent);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    virtual void setTopLeftPos(const QPointF &point) { m_topLeft = point; }
    virtual QPointF topLeftPos() const { return m_topLeft; }
    virtual void setBottomRightPos(const QPointF &point);
    virtual QPointF bottomRightPos() const { return m_bottomRight; }
    virtual void setRect(const QRectF &rect);
    // Builds the figure from the press point to the drag point.
    virtual void setRect(const QPointF &topLeft, const QPointF &bottomRight) = 0;
    virtual QRectF rect() const;

protected:
    // Takes the figure's outline in the box a + (w, h); its source region is the box grown by
    // the thickness, of the given kind.
    void setShape(const QPainterPath &path, const QPointF &a, double w, double h, QRegion::RegionType type);

    QPointF m_topLeft;
    QPointF m_bottomRight;
};

#endif // IBOXPATHELEMENT_H
