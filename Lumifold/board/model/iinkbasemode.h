#ifndef IINKBASEMODE_H
#define IINKBASEMODE_H

#include <QColor>
#include <QLineF>
#include <QPixmap>
#include <QPointF>
#include <QVector>

#include "board/model/imode.h"

class IPolygonInkElement;

// Base of the pen modes: a point buffer and the factory that turns one stroke segment into an
// ink piece.
class IInkBaseMode : public IMode
{
public:
    IInkBaseMode();
    explicit IInkBaseMode(IBoard *board);

    void switchOn() override {}
    // The cursor goes back to the arrow, then the devices are let go.
    void switchOff() override;
    virtual void initializePolygonElement(IPolygonInkElement *piece, const QColor &color);

    // A capsule piece of the segment at z 5000, coloured; not yet on a scene.
    IPolygonInkElement *lineToPolygonInkElement(const QLineF &line, double width, const QColor &color);
    // The same filled white with a texture of the picture.
    IPolygonInkElement *lineToImgPolygonInkElement(const QLineF &line, double width, const QPixmap &pixmap);
    void initializeImgPolygonElement(IPolygonInkElement *piece, const QPixmap &pixmap);
    void clearInkPoints() { m_points.clear(); }
    // index from 0 to the count minus 1.
    QPointF at(int index) const { return m_points.at(index); }

protected:
    ~IInkBaseMode() = default;

    double m_reserved1 = 4.0;
    double m_reserved2 = 55.0;
    QVector<QPointF> m_points;
};

#endif // IINKBASEMODE_H
