/*
 * Draws a wavy line between two points as a chain of cubic arcs. setLine, setEndPoint and
 * setWaveWidth rebuild the inherited m_path through createWavePath, and painting and the bounding
 * box read that kept path. Period and swing come from the wave width, so a thickness change
 * rebuilds the wave too. While either end lies at the origin it counts as unset: no wave is built
 * and the box is empty.
 */
#include "board/path/iwavelinefigureelement.h"

#include <QLineF>
#include <QPainter>
#include <QtMath>

// With step 20, 95 gives 100 and 100 stays 100. The step must not be 0, as it is the divisor.
int getNear(int value, int step)
{
    return ((value + step - 1) / step) * step;
}

namespace {
bool atOrigin(const QPointF &p)
{
    return std::abs(p.x()) <= 1e-12 && std::abs(p.y()) <= 1e-12;
}
} // namespace

IWaveLineFigureElement::IWaveLineFigureElement(QGraphicsItem *parent) : IFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_WAVE_LINE);
}

bool IWaveLineFigureElement::hasOriginEnd() const
{
    return atOrigin(m_start) || atOrigin(m_end);
}

void IWaveLineFigureElement::setLine(const QPointF &start, const QPointF &end)
{
    // Qt has to be told before m_path changes, because boundingRect is computed from it.
    prepareGeometryChange();
    m_start = start;
    m_end = end;
    createWavePath();
}

void IWaveLineFigureElement::setEndPoint(const QPointF &point)
{
    prepareGeometryChange();
    m_end = point;
    createWavePath();
}

void IWaveLineFigureElement::setWaveWidth(double width)
{
    prepareGeometryChange();
    m_waveWidth = width;
    createWavePath();
}

void IWaveLineFigureElement::setThicness(double thickness)
{
    IFigureElement::setThicness(thickness);
    setWaveWidth(thickness);
    update();
}

void IWaveLineFigureElement::createWavePath()
{
    m_path = QPainterPath();
    m_arcCount = 0;
    if (hasOriginEnd())
        return;
    const QLineF line(m_start, m_end);
    const double len = line.length();
    const double h = getHDistance();
    const double v = getVDistance();
    // A thin wave would truncate its step to 0 and divide by it; one unit keeps it defined.
    const double step = std::max(2 * h, 1.0);
    const int n = getNear(int(len), int(step));
    // A line shorter than one unit ends here, which also keeps the division by len in at() away
    // from zero.
    if (n <= 0)
        return;
    const double theta = (line.angle() - 270) * M_PI / 180;
    // o stands at right angles to the line: for a line to the right the angle is 0, theta is -270
    // degrees and o is (0, -2v), upwards on the screen. One control point adds it and the other
    // subtracts it, which bends the arc into an S.
    const QPointF o(2 * v * std::cos(theta), -2 * v * std::sin(theta));
    auto at = [&](double s) { return m_start + (s / len) * (m_end - m_start); };

    QPainterPath wave;
    double d = 0;
    double covered = 0;
    for (;;) {
        QPainterPath arc;
        arc.moveTo(at(d));
        arc.cubicTo(at(d + h - h / 10) + o, at(d + h + h / 10) - o, at(d + step));
        covered += step;
        d = int(d + step);
        // At the default width of 5 the step is 20, so a length of 95 has n = 100: four whole arcs
        // bring covered to 80, and the fifth goes on to the cut.
        if (covered < n) {
            wave.addPath(arc);
            ++m_arcCount;
            continue;
        }
        const QPolygonF points = arc.toFillPolygon(QTransform());
        if (points.size() > 1) {
            QPainterPath cut;
            QPointF last;
            for (int i = 0; i < points.size(); ++i) {
                const QPointF p = points.at(i);
                if (p.x() >= m_end.x())
                    break;
                if (i == 0) {
                    cut.moveTo(p);
                    last = p;
                } else if (!cut.contains(p)) {
                    // With its control points on its own ends, this cubic is a straight piece.
                    cut.cubicTo(last, p, p);
                    last = p;
                }
            }
            if (cut.elementCount() > 1) {
                wave.addPath(cut);
                ++m_arcCount;
            }
        }
        break;
    }
    m_path = wave;
}

void IWaveLineFigureElement::drawWave(QPainter *painter)
{
    if (m_path.isEmpty())
        createWavePath();
    painter->drawPath(m_path);
}

QRectF IWaveLineFigureElement::boundingRect() const
{
    if (hasOriginEnd())
        return QRectF(0, 0, 0, 0);
    const int w = pen().width();
    return m_path.toFillPolygon(QTransform()).boundingRect().adjusted(-w, -w, w, w);
}

QPainterPath IWaveLineFigureElement::shape() const
{
    QPainterPath p;
    p.addRect(boundingRect());
    return p;
}

void IWaveLineFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(pen());
    drawWave(painter);
}

IElement *IWaveLineFigureElement::deepCopy() const
{
    auto *copy = new IWaveLineFigureElement;
    copyItemParameters(copy);
    return copy;
}

// A target of another type gets only what the base class copies.
void IWaveLineFigureElement::copyItemParameters(IElement *target) const
{
    if (auto *other = dynamic_cast<IWaveLineFigureElement *>(target)) {
        other->setLine(m_start, m_end);
        other->setWaveWidth(m_waveWidth);
    }
    IFigureElement::copyItemParameters(target);
}
