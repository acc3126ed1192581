#ifndef IVERTICSPOLYGONFIGUREELEMENT_H
#define IVERTICSPOLYGONFIGUREELEMENT_H

#include <QList>
#include <QPair>

#include "board/path/ifigureelement.h"

// A regular polygon of 3, 5, 6 or 8 corners fitted into the square dragged from a start point.
// Its points are item coordinates; the mode leaves the item at (0, 0).
class IVerticsPolygonFigureElement : public IFigureElement
{
public:
    IVerticsPolygonFigureElement(int corners, QPointF unused = QPointF(), QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    virtual void addPoint(const QPointF &point);
    IElement *deepCopy() const override;

    // 3, 5, 6 and 8 corners give figure types 19, 20, 21 and 22; other counts none.
    void setFigureType(int corners);
    void createVerticsPolygonFigure();
    void setStartPoint(const QPointF &point);
    void updatePath(const QPointF &point);
    QPointF correctStartPoint() const { return m_center - QPointF(m_radius, m_radius); }

    int cornerCount() const { return m_corners; }
    QPointF startPoint() const { return m_start; }
    QPointF originPoint() const { return m_origin; }
    QPointF lastPoint() const { return m_last; }
    QPointF center() const { return m_center; }
    double radius() const { return m_radius; }
    QPainterPath outline() const { return m_outline; }

private:
    int m_corners;
    QList<QPair<double, double>> m_directions;
    QPointF m_start;
    QPointF m_center;
    double m_radius = 0;
    QPainterPath m_outline;
    QPointF m_origin;
    QPointF m_last;
};

#endif // IVERTICSPOLYGONFIGUREELEMENT_H
