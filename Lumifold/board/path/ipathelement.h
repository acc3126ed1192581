#ifndef IPATHELEMENT_H
#define IPATHELEMENT_H

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPointF>
#include <QRegion>
#include <QVector>

#include "board/item/iabstractgraphicselement.h"

// An element of the path overlay layer drawn over the live picture. It starts on the path
// layer, below the text elements, and answers only the sound and link properties. It paints
// clipped to the area it covers (source region) minus what the eraser rubbed out (erase
// region), both in its own item coordinates.
class IPathElement : public IAbstractPathElement
{
public:
    enum PathElementType {
        PenStroke = 0,
        Text = 1,
        Line = 2,
        Circle = 3,
        Ellipse = 4,
        Rectangle = 5,
        IsoscelesTriangle = 6
    };

    explicit IPathElement(QGraphicsItem *parent = nullptr);
    explicit IPathElement(const QPainterPath &path, QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return IBOARD_ENUM::ITEM_PATH; }
    void copyItemParameters(IElement *target) const override;

    virtual PathElementType pathType() const { return m_pathType; }
    virtual void setPathType(PathElementType type) { m_pathType = type; }
    virtual void setPenx(const QPen &pen) { m_pen = pen; }
    virtual QPen penx() const { return m_pen; }
    virtual void setBrushx(const QBrush &brush) { m_brush = brush; }
    virtual QBrush brushx() const { return m_brush; }
    virtual void setColor(const QColor &color) { m_color = color; update(); }
    virtual QColor color() const { return m_color; }
    virtual void setFillColor(const QColor &color) { m_fillColor = color; update(); }
    virtual QColor fillColor() const { return m_fillColor; }
    virtual void setThickness(const int &thickness);
    virtual int thickness() const { return m_thickness; }
    virtual void setOpacityx(const int &opacity) { m_opacity = opacity; update(); }
    virtual int opacityx() const { return m_opacity; }
    virtual void addErasePoint(const QPointF &point) { m_erasePoints.append(point); }
    virtual void addErasePoints(const QVector<QPointF> &points) { m_erasePoints = points; }
    virtual QVector<QPointF> erasePoints() const { return m_erasePoints; }
    // True once the erase region holds the whole stored source region.
    virtual bool addEraseRegion(const QRegion &region);
    virtual void setEraseRegion(const QRegion &region) { m_eraseRegion = region; update(); }
    virtual QRegion eraseRegion() const { return m_eraseRegion; }
    virtual void setSourceRegion(const QRegion &region) { m_sourceRegion = region; update(); }
    // Falls back for good to the bounding rectangle when none was set.
    virtual QRegion sourceRegion();
    void setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value) override;
    QVariant getElementProperty(IBOARD_ENUM::ElementStype key) override;
    IElement *deepCopy() const override;

    // A polygon given in scene coordinates as a region of this item (odd-even fill).
    QRegion regionFromScene(const QPolygonF &scenePolygon) const;
    QRegion regionFromScene(const QRegion &sceneRegion) const;

protected:
    void fillDefaultSourceRegion();
    void setPaintCache();

    QPen m_pen;
    QBrush m_brush;
    int m_opacity = 255;
    QColor m_color;
    QColor m_fillColor;
    int m_thickness = 0;
    PathElementType m_pathType = PenStroke;
    QRegion m_sourceRegion;
    QRegion m_eraseRegion;
    QVector<QPointF> m_erasePoints;
};

#endif // IPATHELEMENT_H
