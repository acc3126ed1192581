/*
 * Strokes lines and arcs with the painter's current pen; the dashed forms change only its style,
 * between save and restore, so the caller's pen survives.
 */
#include "board/path/ifakepainter.h"

#include <QPainter>

void IFakePainter::DrawDashLine(QPainter *painter, const QPointF &from, const QPointF &to)
{
    painter->save();
    QPen pen = painter->pen();
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->drawLine(from, to);
    painter->restore();
}

void IFakePainter::ArcTo(QPainter *painter, const QPointF &point, const QSizeF &size, double angle,
                         SweepDiretction direction)
{
    // Point (0, 50) with size (100, 10) gives the box (0, 40, 100, 20), centred on the diameter.
    const QRectF box(point.x(), point.y() - size.height(), size.width(), 2 * size.height());
    // Qt counts sixteenths of a degree, so 180 becomes 2880; a positive span runs
    // counter-clockwise.
    const int span = int(16 * angle);
    // Start at 0 so that a dashed back half and a solid front half meet at the diameter's ends.
    painter->drawArc(box, 0, direction == CounterClockwise ? span : -span);
}

void IFakePainter::ArcDashTo(QPainter *painter, const QPointF &point, const QSizeF &size, double angle,
                             SweepDiretction direction)
{
    painter->save();
    QPen pen = painter->pen();
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    ArcTo(painter, point, size, angle, direction);
    painter->restore();
}
