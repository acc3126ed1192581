/*
 * Draws one path-layer figure per press, drag and release. A press creates an element of the
 * chosen type with zero size and adds it to the current slide, moves drag its far end, and the
 * release tidies the result. Elements fall into two families, segments with two end points and
 * boxes with two corners, and the handlers tell them apart by dynamic_cast. m_element links the
 * three steps and stays set after the release, so currentElement still gives the finished figure.
 */
#include "board/path/ifigurepathmode.h"

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/ideviceeventargs.h"
#include "board/islide.h"
#include "board/path/iboxpathelement.h"
#include "board/path/icirclepathelement.h"
#include "board/path/iellipsepathelement.h"
#include "board/path/iendarrowpathelement.h"
#include "board/path/iisoscelestrianglepathelement.h"
#include "board/path/ilinepathelement.h"
#include "board/path/irectanglepathelement.h"
#include "board/path/isegmentpathelement.h"

using namespace IBOARD_ENUM;

IFigurePathMode::IFigurePathMode(IBoard *board) : IMode(board)
{
}

// Maps a figure number to a cursor picture, so 24 gives ":/cursors/cursors/fe_3d_cube.png".
// Numbers without a picture give an empty string, which switchOn tests for.
QString IFigurePathMode::cursorFile(int kind)
{
    const char *name = nullptr;
    switch (kind) {
    case 1: case 6: case 8: case 10: case 32: name = "fe_line_line"; break;
    case 2: case 3: case 4: name = "fe_line_dashline"; break;
    case 5: case 9: name = "fe_line_startarrowline"; break;
    case 7: name = "fe_line_doublearrowline"; break;
    case 13: case 14: name = "fe_2d_circl"; break;
    case 15: name = "fe_2d_rectangle"; break;
    case 17: name = "fe_2d_parallelquadrilateral"; break;
    case 18: name = "fe_2d_tri"; break;
    case 20: name = "fe_2d_pentagon"; break;
    case 21: name = "fe_2d_hexagon"; break;
    case 22: name = "fe_2d_octagon"; break;
    case 23: name = "fe_2d_star"; break;
    case 24: name = "fe_3d_cube"; break;
    case 25: name = "fe_3d_cone"; break;
    case 26: name = "fe_3d_cylinder"; break;
    case 28: name = "fe_3d_dihedral"; break;
    case 29: name = "fe_3d_hemispheres"; break;
    case 30: name = "fe_3d_triangularpyramid"; break;
    case 31: name = "fe_3d_ball"; break;
    default: return QString();
    }
    return QStringLiteral(":/cursors/cursors/%1.png").arg(QLatin1String(name));
}

void IFigurePathMode::switchOn()
{
    IMode::switchOn();
    // The cursor follows the type held at this moment, so calling setFigureType while the mode is
    // on does not change it. A type without a picture leaves the board's cursor alone.
    const QString file = cursorFile(m_figureType);
    if (m_board && !file.isEmpty())
        m_board->setCursor(file);
}

void IFigurePathMode::switchOff()
{
    IMode::switchOff();
}

// Rounds the device point to whole pixels before mapping it to the scene. Without a board the
// rounded point is returned unmapped.
QPointF IFigurePathMode::scenePoint(IDeviceEventArgs *args) const
{
    const QPoint p = args->point.toPoint();
    return m_board ? m_board->mapToScene(p) : QPointF(p);
}

// Has to agree with createGeometry: a kind accepted here but missing there would come out as a
// plain line, which is what its default case builds for FIGURE_LINE_SOLID.
bool IFigurePathMode::isDrawnKind() const
{
    switch (m_figureType) {
    case FIGURE_LINE_SOLID:
    case FIGURE_LINE_DASH_END_ARROW:
    case FIGURE_CIRCLE:
    case FIGURE_ELLIPSE:
    case FIGURE_RECTANGLE:
    case FIGURE_ISOSCELES_TRIANGLE:
        return true;
    default:
        return false;
    }
}

// Builds the element and makes it the current one, but does not place it on a slide; deviceDown
// does that.
IPathElement *IFigurePathMode::createGeometry()
{
    IPathElement *e = nullptr;
    switch (m_figureType) {
    case FIGURE_LINE_DASH_END_ARROW: e = new IEndArrowPathElement; break;
    case FIGURE_CIRCLE: e = new ICirclePathElement; break;
    case FIGURE_ELLIPSE: e = new IEllipsePathElement; break;
    case FIGURE_RECTANGLE: e = new IRectanglePathElement; break;
    case FIGURE_ISOSCELES_TRIANGLE: e = new IIsoscelesTrianglePathElement; break;
    default: e = new ILinePathElement; break;
    }
    m_element = e;
    // Stroke and fill share the ink colour, and a fractional thickness is cut to a whole number.
    // Without a board state the element keeps its own defaults.
    if (IBoardState *s = state()) {
        e->setColor(s->inkColor());
        e->setOpacityx(s->inkOpacity());
        e->setThickness(int(s->inkThickness()));
        e->setFillColor(s->inkColor());
    }
    return e;
}

void IFigurePathMode::deviceDown(IDeviceEventArgs *args)
{
    if (!args)
        return;
    m_pressed = true;
    const QPointF p = scenePoint(args);
    if (!isDrawnKind())
        return;
    ISlide *page = m_board ? m_board->currentSlide() : nullptr;
    if (!page) {
        // Without a page nothing would own the figure.
        m_element = nullptr;
        return;
    }
    IPathElement *e = createGeometry();
    // Both ends start at the press point, which fixes the anchor that later moves stretch from.
    if (auto *segment = dynamic_cast<ISegmentPathElement *>(e))
        segment->setLine(p, p);
    else if (auto *box = dynamic_cast<IBoxPathElement *>(e))
        box->setRect(p, p);
    page->add(e, true);
    e->setVisible(true);
}

// Only the far end follows the pointer, so dragging up or left can leave a box with negative width
// or height until the release.
void IFigurePathMode::deviceMove(IDeviceEventArgs *args)
{
    if (!args || !m_pressed || !m_element)
        return;
    const QPointF p = scenePoint(args);
    if (auto *segment = dynamic_cast<ISegmentPathElement *>(m_element))
        segment->setStopPos(p);
    else if (auto *box = dynamic_cast<IBoxPathElement *>(m_element))
        box->setBottomRightPos(p);
}

namespace {

bool samePoint(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) <= 1e-12 && qAbs(a.y() - b.y()) <= 1e-12;
}

} // namespace

// Circles, ellipses and rectangles are given non-negative sizes here. The triangle has no branch,
// so it keeps its drag direction and with it the apex on the pressed edge.
void IFigurePathMode::deviceUp(IDeviceEventArgs *)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (!m_element)
        return;
    ISlide *page = m_board ? m_board->currentSlide() : nullptr;
    if (auto *segment = dynamic_cast<ISegmentPathElement *>(m_element)) {
        const QLineF line = segment->line();
        // A click without a drag leaves both ends equal; such a line is taken off the slide
        // instead of staying as an invisible item.
        if (samePoint(line.p1(), line.p2()) && page) {
            page->remove(m_element, false);
            // Nothing refers to a zero-length line again.
            if (!page->contains(m_element)) {
                delete m_element;
                m_element = nullptr;
            }
        }
        return;
    }
    if (m_figureType == FIGURE_CIRCLE) {
        auto *e = dynamic_cast<ICirclePathElement *>(m_element);
        if (!e)
            return;
        const QRectF r = reverseRect(e->rect());
        e->setRect(r);
        const int t = e->thickness();
        // Widens the box by the full thickness so the outline is included: thickness 4 turns (10,
        // 10) sized 100 by 100 into (6, 6) sized 108 by 108.
        const QRectF grown = r.adjusted(-t, -t, t, t);
        const QRectF video = m_board ? m_board->videoEleBoundingRect() : QRectF();
        const QRect inside = grown.intersected(video).toRect();
        // The inner rectangle is in scene coordinates and is converted before the subtraction.
        // What remains lies outside the board's rectangle and is erased from the circle.
        const QRegion outside = e->sourceRegion().subtracted(e->regionFromScene(QRegion(inside)));
        if (!outside.isNull() && !outside.isEmpty()) {
            e->addEraseRegion(outside);
            e->update();
        }
    } else if (m_figureType == FIGURE_ELLIPSE) {
        if (auto *e = dynamic_cast<IEllipsePathElement *>(m_element))
            e->setRect(reverseRect(e->rect()));
    } else if (m_figureType == FIGURE_RECTANGLE) {
        if (auto *e = dynamic_cast<IRectanglePathElement *>(m_element))
            e->setRect(reverseRect(e->rect()));
    }
}

// A box at (50, 40) sized -30 by -20 becomes (20, 20) sized 30 by 20.
QRectF IFigurePathMode::reverseRect(const QRectF &rect)
{
    if (rect.width() == 0.0 || rect.height() == 0.0)
        return rect;
    return QRectF(qMin(rect.x(), rect.x() + rect.width()), qMin(rect.y(), rect.y() + rect.height()),
                  qAbs(rect.width()), qAbs(rect.height()));
}
