/*
 * Draws outlines of solids scaled to a given box. Visible straight edges are gathered in a path
 * and stroked with the caller's pen, while curved rims and hidden edges go through IFakePainter,
 * which dashes the hidden ones. Proportions are fixed fractions of the box, chosen so that the
 * rims end at its borders.
 */
#include "board/path/ifigure3dcontext.h"

#include <QPainter>
#include <QPainterPath>

#include "board/path/ifakepainter.h"

namespace {
// Both sweeps start at the diameter's right end, so Up traces the upper, far half of a rim and
// Down the lower, near half.
constexpr auto Up = IFakePainter::CounterClockwise;
constexpr auto Down = IFakePainter::Clockwise;
} // namespace

void IFigure3DContext::DrawCube(QPainter *painter, const QRectF &r)
{
    const double X = r.x(), Y = r.y(), W = r.width(), H = r.height();
    // In a 60 by 90 box the front face is 40 by 60 at the lower left, and the back face is the
    // same size, shifted 20 right and 30 up.
    const double w3 = W / 3, w23 = (W + W) / 3, h3 = H / 3, h23 = (H + H) / 3;
    QPainterPath path;
    path.moveTo(X, Y + h3);
    path.lineTo(X, Y + H);
    path.lineTo(X + w23, Y + H);
    path.lineTo(X + W, Y + h23);
    path.lineTo(X + W, Y);
    path.lineTo(X + w23, Y + h3);
    path.lineTo(X, Y + h3);
    path.lineTo(X + w3, Y);
    path.lineTo(X + W, Y);
    path.moveTo(X + w23, Y + h3);
    path.lineTo(X + w23, Y + H);
    painter->drawPath(path);
    // The three hidden edges meet at the back face's lower left corner.
    IFakePainter::DrawDashLine(painter, QPointF(X + w3, Y), QPointF(X + w3, Y + h23));
    IFakePainter::DrawDashLine(painter, QPointF(X + w3, Y + h23), QPointF(X + W, Y + h23));
    IFakePainter::DrawDashLine(painter, QPointF(X + w3, Y + h23), QPointF(X, Y + H));
}

void IFigure3DContext::DrawCylinder(QPainter *painter, const QRectF &r)
{
    const double X = r.x(), Y = r.y(), W = r.width(), H = r.height();
    // Rims have a half-height of H / 7: height 70 puts their centres at 10 and 60, so they touch y
    // 0 and 70.
    const double top = Y + H / 7, bottom = Y + H * 6 / 7;
    QPainterPath path;
    path.moveTo(X, top);
    path.lineTo(X, bottom);
    path.moveTo(X + W, top);
    path.lineTo(X + W, bottom);
    painter->drawPath(path);
    const QSizeF s(W, H / 7);
    // The top rim is seen whole, so both halves are solid; the base has its far half dashed.
    IFakePainter::ArcTo(painter, QPointF(X, top), s, 180, Up);
    IFakePainter::ArcTo(painter, QPointF(X, top), s, 180, Down);
    IFakePainter::ArcDashTo(painter, QPointF(X, bottom), s, 180, Up);
    IFakePainter::ArcTo(painter, QPointF(X, bottom), s, 180, Down);
}

void IFigure3DContext::DrawCone(QPainter *painter, const QRectF &r)
{
    const double X = r.x(), Y = r.y(), W = r.width(), H = r.height();
    // The base centre plus its half-height of H / 7 ends exactly at the box's bottom.
    const double bottom = Y + H * 6 / 7;
    QPainterPath path;
    path.moveTo(X + 0.5 * W, Y);
    path.lineTo(X, bottom);
    path.moveTo(X + 0.5 * W, Y);
    path.lineTo(X + W, bottom);
    painter->drawPath(path);
    const QSizeF s(W, H / 7);
    IFakePainter::ArcDashTo(painter, QPointF(X, bottom), s, 180, Up);
    IFakePainter::ArcTo(painter, QPointF(X, bottom), s, 180, Down);
}

void IFigure3DContext::DrawHemisphere(QPainter *painter, const QRectF &r)
{
    const double X = r.x(), Y = r.y(), W = r.width(), H = r.height();
    // At height 80 the diameter lies at 60: the dome rises 60 to the top and the base rim drops 20
    // to the bottom.
    const QPointF p(X, Y + H * 3 * 0.25);
    IFakePainter::ArcTo(painter, p, QSizeF(W, H * 3 * 0.25), 180, Up);
    IFakePainter::ArcDashTo(painter, p, QSizeF(W, H * 0.25), 180, Up);
    IFakePainter::ArcTo(painter, p, QSizeF(W, H * 0.25), 180, Down);
}

void IFigure3DContext::DrawRoundpillars(QPainter *painter, const QRectF &r)
{
    const double X = r.x(), Y = r.y(), W = r.width(), H = r.height();
    const double w4 = 0.25 * W, w34 = 3 * W * 0.25;
    QPainterPath path;
    // The top takes the middle half of the width: a 100 by 100 box puts it at x 25 to 75 and y 0
    // to 20, and the slanted sides start at its middle, y 10.
    path.addEllipse(QRectF(X + w4, Y, (X + w34) - (X + w4), (Y + 2 * H / 10) - Y));
    path.moveTo(X + w4, Y + H / 10);
    path.lineTo(X, Y + H * 9 / 10);
    path.moveTo(X + W, Y + H * 9 / 10);
    path.lineTo(X + w34, Y + H / 10);
    painter->drawPath(path);
    // The wider base is centred at nine tenths, so its half-height of H / 10 reaches the bottom.
    const QPointF p(X, Y + H * 9 / 10);
    IFakePainter::ArcDashTo(painter, p, QSizeF(W, H / 10), 180, Up);
    IFakePainter::ArcTo(painter, p, QSizeF(W, H / 10), 180, Down);
}
