#ifndef IFIGURE3DCONTEXT_H
#define IFIGURE3DCONTEXT_H

#include <QRectF>

class QPainter;

// Oblique line drawings of solids inside a box, hidden edges dashed.
class IFigure3DContext
{
public:
    IFigure3DContext() = default;

    static void DrawCube(QPainter *painter, const QRectF &rect);
    static void DrawCylinder(QPainter *painter, const QRectF &rect);
    static void DrawCone(QPainter *painter, const QRectF &rect);
    static void DrawHemisphere(QPainter *painter, const QRectF &rect);
    static void DrawRoundpillars(QPainter *painter, const QRectF &rect);
};

#endif // IFIGURE3DCONTEXT_H
