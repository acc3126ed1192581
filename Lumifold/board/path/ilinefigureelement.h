/*
 * Declares a line item that owns its two heads as child items and creates them only when painting
 * needs them. Geometry changes go through setLine for exact ends, or through the point setters,
 * which share forcePointPosition.
 */
#ifndef ILINEFIGUREELEMENT_H
#define ILINEFIGUREELEMENT_H

#include "board/path/ifigureelement.h"

class QGraphicsPathItem;

// A straight scene line with optional round or triangular heads. The line is the base's path in
// item coordinates; a dragged end snaps onto the eight principal directions within one degree.
class ILineFigureElement : public IFigureElement
{
public:
    enum ArrowType { NoArrow = 0, RoundArrow = 1, TriangleArrow = 2 };
    enum ArrowDirect { StartArrow = 0, EndArrow = 1 };
    // The numbering runs opposite to ArrowDirect, where the start is 0, so the two must not be
    // cast into each other.
    enum PointDirect { EndPoint = 0, StartPoint = 1 };

    explicit ILineFigureElement(QGraphicsItem *parent = nullptr);
    ~ILineFigureElement();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    virtual void drawArrow();
    IElement *deepCopy() const override;

    void setLine(const QPointF &start, const QPointF &end);
    void setStartPoint(const QPointF &point);
    void setEndPoint(const QPointF &point);
    // The tolerance is in whole degrees to either side of a principal direction.
    void forcePointPosition(const QPointF &point, PointDirect direct, int tolerance);
    QPointF startPoint() const;
    QPointF endPoint() const;
    double arrowAngle(ArrowDirect direct) const;
    void setStartArrow(ArrowType type);
    void setEndArrow(ArrowType type);
    ArrowType startArrowType() const { return m_startArrow; }
    ArrowType endArrowType() const { return m_endArrow; }
    // Null until a paint has built the head, and again after its type changes.
    QGraphicsPathItem *startArrowItem() const { return m_startArrowItem; }
    QGraphicsPathItem *endArrowItem() const { return m_endArrowItem; }

private:
    // Called during paint, so it leaves an unchanged head untouched.
    void updateArrowItem(QGraphicsPathItem *&item, ArrowType type, ArrowDirect direct);

    ArrowType m_startArrow = NoArrow;
    ArrowType m_endArrow = NoArrow;
    QGraphicsPathItem *m_startArrowItem = nullptr;
    QGraphicsPathItem *m_endArrowItem = nullptr;
};

#endif // ILINEFIGUREELEMENT_H
