/*
 * Draws a star by placing five corners in the box and joining them through the points where the
 * diagonals cross. paint first asks getVertexPoints for the tips, then getIntersection for the
 * notches between them, and walks the outline alternating the two. Both helpers are static and
 * work only on their arguments.
 */
#include "board/path/istarfigureelement.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

IStarFigureElement::IStarFigureElement(QGraphicsItem *parent) : IBoxFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_STAR);
}

void IStarFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return;
    const int W = int(m_rect.width()), H = int(m_rect.height());
    // A box without width or height would stretch the corners by 0/0.
    if (W == 0 || H == 0)
        return;
    const QList<QPointF> p = getVertexPoints(W, H, 5);
    // Corners are numbered round the outline, so 0-2 and 1-4 are diagonals. They cross just inside
    // the edge 0-1, which makes i0 the notch between those tips.
    const QPointF i0 = getIntersection(p[0], p[2], p[1], p[4]);
    const QPointF i1 = getIntersection(p[0], p[2], p[1], p[3]);
    const QPointF i2 = getIntersection(p[1], p[3], p[2], p[4]);
    const QPointF i3 = getIntersection(p[0], p[3], p[2], p[4]);
    const QPointF i4 = getIntersection(p[0], p[3], p[1], p[4]);
    QPainterPath path;
    path.moveTo(p[0]);
    for (const QPointF &q : {i0, p[1], i1, p[2], i2, p[3], i3, p[4], i4})
        path.lineTo(q);
    path.closeSubpath();
    painter->drawPath(path);
}

IElement *IStarFigureElement::deepCopy() const
{
    auto *copy = new IStarFigureElement;
    copyItemParameters(copy);
    return copy;
}

QList<QPointF> IStarFigureElement::getVertexPoints(double width, double height, int n)
{
    const double step = 2 * M_PI / n;
    // Odd counts start at -90 degrees, the top because y grows downwards; n = 4 starts at 45
    // degrees and n = 6 at 60.
    const double start = n % 2 == 1 ? -M_PI / 2 : (n == 6 ? step : M_PI / n);
    QList<QPointF> points;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < n; ++i) {
        const double a = start + i * step;
        const QPointF p(width / 2 + width / 2 * std::cos(a), height / 2 + height / 2 * std::sin(a));
        if (i == 0 || p.x() < minX) minX = p.x();
        if (i == 0 || p.x() > maxX) maxX = p.x();
        if (i == 0 || p.y() < minY) minY = p.y();
        if (i == 0 || p.y() > maxY) maxY = p.y();
        points.append(p);
    }
    // Five corners on the ellipse reach down to only about 0.90 of the height, so they are
    // stretched to the full box. With height -100 the first corner has the largest y, 0, and lands
    // on -100, so the star still points up.
    for (QPointF &p : points)
        p = QPointF((p.x() - minX) * width / (maxX - minX), (p.y() - minY) * height / (maxY - minY));
    return points;
}

// The lines are treated as endless. Parallel ones make both denominators zero, so callers must
// pass lines that cross. For (0,0)-(2,2) and (0,2)-(2,0), k1 = 0 and k2 = -4 give (1, 1).
QPointF IStarFigureElement::getIntersection(const QPointF &a, const QPointF &b, const QPointF &c,
                                            const QPointF &d)
{
    const double k1 = a.x() * b.y() - b.x() * a.y();
    const double k2 = c.x() * d.y() - d.x() * c.y();
    const double x = ((c.x() - d.x()) * k1 - (a.x() - b.x()) * k2)
                     / ((b.y() - a.y()) * (c.x() - d.x()) - (a.x() - b.x()) * (d.y() - c.y()));
    const double y = (k1 * (d.y() - c.y()) - k2 * (b.y() - a.y()))
                     / ((a.x() - b.x()) * (d.y() - c.y()) - (b.y() - a.y()) * (c.x() - d.x()));
    return QPointF(x, y);
}
