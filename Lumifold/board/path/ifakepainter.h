#ifndef IFAKEPAINTER_H
#define IFAKEPAINTER_H

#include <QPointF>
#include <QSizeF>

class QPainter;

// Dashed lines and half-ellipse arcs for the solids' hidden and visible edges.
class IFakePainter
{
public:
    enum SweepDiretction { Clockwise = 0, CounterClockwise = 1 };

    static void DrawDashLine(QPainter *painter, const QPointF &from, const QPointF &to);
    // An arc of the ellipse whose horizontal diameter runs from point to point + (size.width, 0)
    // and whose vertical half-axis is size.height, starting at the diameter's right end.
    static void ArcTo(QPainter *painter, const QPointF &point, const QSizeF &size, double angle,
                      SweepDiretction direction);
    static void ArcDashTo(QPainter *painter, const QPointF &point, const QSizeF &size, double angle,
                          SweepDiretction direction);
};

#endif // IFAKEPAINTER_H
