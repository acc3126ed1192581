#ifndef IWAVELINEFIGUREELEMENT_H
#define IWAVELINEFIGUREELEMENT_H

#include "board/path/ifigureelement.h"

// Rounds value up to a multiple of step (for positive values).
int getNear(int value, int step);

// A wave of cubic arcs along the segment from a start to an end point; its period and swing
// follow the wave width, which follows the thickness.
class IWaveLineFigureElement : public IFigureElement
{
public:
    explicit IWaveLineFigureElement(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    void setThicness(double thickness) override;
    bool canScaleTop() override { return false; }
    bool canScaleBottom() override { return false; }
    bool canScaleTopLeft() override { return false; }
    bool canScaleTopRight() override { return false; }
    bool canScaleBottomRight() override { return false; }
    bool canScaleBottomLeft() override { return false; }
    IElement *deepCopy() const override;

    void setStartPoint(const QPointF &point) { m_start = point; }
    void setLine(const QPointF &start, const QPointF &end);
    void setEndPoint(const QPointF &point);
    void setWaveWidth(double width);
    QPointF startPoint() const { return m_start; }
    QPointF endPoint() const { return m_end; }
    double waveWidth() const { return m_waveWidth; }
    double getHDistance() const { return 2 * m_waveWidth; }
    double getVDistance() const { return 1.14 * getHDistance(); }
    double getMinimumWidth() { return getHDistance(); }
    void createWavePath();
    void drawWave(QPainter *painter);
    // Arcs of the last built wave, the cut last one included.
    int arcCount() const { return m_arcCount; }

private:
    bool hasOriginEnd() const;

    QPointF m_start;
    QPointF m_end;
    double m_waveWidth = 5.0;
    int m_arcCount = 0;
};

#endif // IWAVELINEFIGUREELEMENT_H
