/*
 * Turns one press, drag and release into a figure on the current page. The press creates the
 * figure, puts it on the page silently and keeps it in m_figure; each move stretches it from the
 * press point; the release straightens a box that was dragged backwards, then announces the figure
 * or takes it off again. The figure's class decides which branch handles it, so a new class needs
 * a place in the box helpers or a branch of its own in all three handlers.
 */
#include "board/model/ifiguremode.h"

#include <QtMath>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/ideviceeventargs.h"
#include "board/islide.h"
#include "board/path/iballfigureelement.h"
#include "board/path/icirclefigureelement.h"
#include "board/path/iconefigureelement.h"
#include "board/path/icubefigureelement.h"
#include "board/path/icylinderfigureelement.h"
#include "board/path/idihedralfigureelement.h"
#include "board/path/iellipsefigureelement.h"
#include "board/path/ifigurepathmode.h"
#include "board/path/ihemispherefigureelement.h"
#include "board/path/iisoscelestrianglefigureelement.h"
#include "board/path/ilinefigureelement.h"
#include "board/path/iparallelquadrilateralfigureelement.h"
#include "board/path/irectanglefigureelement.h"
#include "board/path/istarfigureelement.h"
#include "board/path/itriangularpyramidfigureelement.h"
#include "board/path/iverticspolygonfigureelement.h"
#include "board/path/iwavelinefigureelement.h"

using namespace IBOARD_ENUM;

namespace {

// Solids, stars and the other box figures share setRect and rect().
template <class T>
bool setBox(IFigureElement *figure, const QRectF &box)
{
    // The cast doubles as the type test: false means the figure is of another class and was left
    // untouched, so calls can be chained with ||.
    if (auto *e = dynamic_cast<T *>(figure)) {
        e->setRect(box);
        return true;
    }
    return false;
}

bool setAnyBox(IFigureElement *f, const QRectF &box)
{
    // The chain stops at the first class that matches. Lines, waves and regular polygons are not
    // listed, and the handlers size those through their own calls.
    return setBox<IRectangleFigureElement>(f, box) || setBox<ICircleFigureElement>(f, box)
           || setBox<IEllipseFigureElement>(f, box)
           || setBox<IParallelQuadrilateralFigureElement>(f, box)
           || setBox<IIsoscelesTriangleFigureElement>(f, box) || setBox<IStarFigureElement>(f, box)
           || setBox<ICubeFigureElement>(f, box) || setBox<IConeFigureElement>(f, box)
           || setBox<ICylinderFigureElement>(f, box) || setBox<IDihedralFigureElement>(f, box)
           || setBox<IHemisphereFigureElement>(f, box)
           || setBox<ITriangularPyramidFigureElement>(f, box) || setBox<IBallFigureElement>(f, box);
}

template <class T>
bool boxOf(IFigureElement *figure, QRectF *box)
{
    // The box is written only on a match; otherwise the caller's value stays as it was.
    if (auto *e = dynamic_cast<T *>(figure)) {
        *box = e->rect();
        return true;
    }
    return false;
}

// The box of the figures that the release normalises with reverseRect.
bool normalisedBoxOf(IFigureElement *f, QRectF *box)
{
    // Parallelograms and isosceles triangles are absent on purpose: deviceUp sends them to
    // adjustElement, which also mirrors them.
    return boxOf<ICircleFigureElement>(f, box) || boxOf<IEllipseFigureElement>(f, box)
           || boxOf<IRectangleFigureElement>(f, box) || boxOf<IStarFigureElement>(f, box)
           || boxOf<ICubeFigureElement>(f, box) || boxOf<IConeFigureElement>(f, box)
           || boxOf<ICylinderFigureElement>(f, box) || boxOf<IDihedralFigureElement>(f, box)
           || boxOf<IHemisphereFigureElement>(f, box)
           || boxOf<ITriangularPyramidFigureElement>(f, box) || boxOf<IBallFigureElement>(f, box);
}

QGraphicsItem *itemOf(IFigureElement *figure)
{
    // The implicit upcast lets takeOff delete the figure through QGraphicsItem, whose destructor
    // is virtual.
    return figure;
}

} // namespace

// Mirrors an item along the scene's horizontal or vertical axis and keeps the top left corner of
// its scene bounds in place. A null item is ignored.
void flip(QGraphicsItem *item, Qt::Orientation orientation)
{
    if (!item)
        return;
    const double sx = orientation == Qt::Horizontal ? -1 : 1;
    const double sy = orientation == Qt::Horizontal ? 1 : -1;
    const QPointF oldCorner = item->sceneBoundingRect().topLeft();
    const QPointF b = item->boundingRect().topLeft();
    const QTransform st = item->sceneTransform();
    // For a pure rotation m11 is the cosine and -m21 the sine, so this is the item's angle in the
    // scene.
    const double a = std::atan2(-st.m21(), st.m11());
    item->setTransformOriginPoint(item->sceneBoundingRect().center());
    QTransform t = item->transform();
    // QTransform applies the last call first: a point is taken relative to the box corner, turned
    // to the scene's axes, mirrored, turned back and moved back. Without the two turns a rotated
    // item would be mirrored along its own axes.
    t.translate(b.x(), b.y());
    t.rotateRadians(-a);
    t.scale(sx, sy);
    t.rotateRadians(a);
    t.translate(-b.x(), -b.y());
    item->setTransform(t);
    // Mirroring about a corner moves the item. An unrotated box 100 wide at x 200 lands on 100 to
    // 200, so the shift is +100 and it returns to 200 to 300.
    const QPointF shift = oldCorner - item->sceneBoundingRect().topLeft();
    item->moveBy(shift.x(), shift.y());
}

IFigureMode::IFigureMode(IBoard *board) : IMode(board)
{
}

void IFigureMode::setFigureType(FigureType type)
{
    m_figureType = type;
    m_enabled = true;
    // Only the regular polygons need a vertex count. Other types leave the old number, which
    // createGeometry does not read for them.
    switch (type) {
    case FIGURE_REGULAR_TRIANGLE: m_vertexCount = 3; break;
    case FIGURE_REGULAR_PENTAGON: m_vertexCount = 5; break;
    case FIGURE_REGULAR_HEXAGON: m_vertexCount = 6; break;
    case FIGURE_REGULAR_OCTAGON: m_vertexCount = 8; break;
    default: break;
    }
}

void IFigureMode::switchOn()
{
    IMode::switchOn();
    const QString file = IFigurePathMode::cursorFile(m_figureType);
    if (m_board && !file.isEmpty())
        m_board->setCursor(file);
}

void IFigureMode::switchOff()
{
    IMode::switchOff();
}

QPointF IFigureMode::scenePoint(IDeviceEventArgs *args) const
{
    // The view maps whole pixels, so the point is rounded first: 10.6 becomes 11. With no board
    // the rounded point itself is used.
    const QPoint p = args->point.toPoint();
    return m_board ? m_board->mapToScene(p) : QPointF(p);
}

bool IFigureMode::drawsFigure() const
{
    // Types refused here still track press and release but create no figure. createGeometry builds
    // a line for a number without a case of its own, so such types have to be stopped before it.
    switch (m_figureType) {
    case 0: case 11: case 12: case 16: case 27:
        return false;
    default:
        return m_figureType > 0 && m_figureType <= FIGURE_WAVE_LINE;
    }
}

QRectF IFigureMode::reverseRect(const QRectF &rect)
{
    double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // A box with a zero side is returned unchanged, even if its other side is negative. Otherwise
    // (100, 100, -40, 30) becomes (60, 100, 40, 30), which covers the same area.
    if (w == 0 || h == 0)
        return rect;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return QRectF(x, y, w, h);
}

template <class T>
void IFigureMode::adjustElement(T *element)
{
    const QRectF r = element->rect();
    const QRectF n = r.normalized();
    if (r == n) {
        element->setRect(r);
        return;
    }
    // Normalising drops the signs that recorded the drag's direction, so the flips put it back: a
    // drag up and to the left has both sides negative and is mirrored both ways. The box goes
    // first because flip measures the item's bounds.
    element->setRect(n);
    if (r.width() < 0)
        flip(element, Qt::Horizontal);
    if (r.height() < 0)
        flip(element, Qt::Vertical);
}

IFigureElement *IFigureMode::createGeometry()
{
    IFigureElement *f = nullptr;
    IBoardState *s = state();
    switch (m_figureType) {
    case FIGURE_CIRCLE: f = new ICircleFigureElement; break;
    case FIGURE_ELLIPSE: f = new IEllipseFigureElement; break;
    case FIGURE_RECTANGLE: f = new IRectangleFigureElement; break;
    case FIGURE_PARALLELOGRAM: f = new IParallelQuadrilateralFigureElement; break;
    case FIGURE_ISOSCELES_TRIANGLE: f = new IIsoscelesTriangleFigureElement; break;
    case FIGURE_REGULAR_TRIANGLE: case FIGURE_REGULAR_PENTAGON:
    case FIGURE_REGULAR_HEXAGON: case FIGURE_REGULAR_OCTAGON:
        f = new IVerticsPolygonFigureElement(m_vertexCount, QPointF(), nullptr);
        break;
    case FIGURE_STAR: f = new IStarFigureElement; break;
    case FIGURE_CUBE: f = new ICubeFigureElement; break;
    case FIGURE_CONE: f = new IConeFigureElement; break;
    case FIGURE_CYLINDER: f = new ICylinderFigureElement; break;
    case FIGURE_DIHEDRAL_ANGLE: f = new IDihedralFigureElement; break;
    case FIGURE_HEMISPHERE: f = new IHemisphereFigureElement; break;
    case FIGURE_TRIANGULAR_PYRAMID: f = new ITriangularPyramidFigureElement; break;
    case FIGURE_BALL: f = new IBallFigureElement; break;
    case FIGURE_WAVE_LINE: {
        auto *wave = new IWaveLineFigureElement;
        if (s)
            wave->setThicness(s->figureThickness());
        f = wave;
        break;
    }
    default: f = new ILineFigureElement; break;
    }
    // The figure belongs to no page yet; deviceDown adds it to one straight after placing it.
    m_figure = f;
    // Without a board state the figure keeps the colours and thickness it was constructed with.
    if (s) {
        f->setForeground(s->inkColor());
        f->setThicness(double(s->figureThickness()));
        f->setBackground(s->figureBackground());
    }
    if (auto *line = dynamic_cast<ILineFigureElement *>(f)) {
        struct LineKind { int style, start, end; };
        static const LineKind kinds[] = {
            {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {5, 0, 0}, {1, 0, 2},
            {1, 0, 1}, {1, 2, 2}, {1, 1, 1}, {1, 2, 0}, {1, 1, 0}};
        // Types 1 to 10 pick rows 0 to 9: type 5 takes {1, 0, 2}, which is line style 1, start
        // arrow 0 and end arrow 2. The bound keeps a larger number that reached the default case
        // inside the table, on its last row.
        const LineKind k = kinds[qBound(1, m_figureType, 10) - 1];
        line->setLineStyle(IFigureElement::LineStyle(k.style));
        line->setStartArrow(ILineFigureElement::ArrowType(k.start));
        line->setEndArrow(ILineFigureElement::ArrowType(k.end));
    }
    return f;
}

void IFigureMode::deviceDown(IDeviceEventArgs *args)
{
    if (!m_enabled || !args)
        return;
    IMode::deviceDown(args);
    if (IBoardState *s = state())
        s->setTouchingBoard(true);
    m_moved = false;
    // Set before the checks below, so that a press that creates nothing is still ended by
    // deviceUp, which lowers the touching flag.
    m_pressed = true;
    const QPointF p = scenePoint(args);
    ISlide *page = m_board ? m_board->currentSlide() : nullptr;
    // Without a page nothing would own the figure.
    if (!drawsFigure() || !page)
        return;
    IFigureElement *f = createGeometry();
    // Each kind starts with no extent at the press point. deviceMove later reads the fixed corner
    // of ellipses and box figures from pos(), so placing them here has to leave that point in the
    // item's position.
    if (auto *line = dynamic_cast<ILineFigureElement *>(f)) {
        line->setLine(p, p);
    } else if (m_figureType == FIGURE_CIRCLE || m_figureType == FIGURE_ELLIPSE) {
        f->setPos(p);
    } else if (m_figureType == FIGURE_RECTANGLE) {
        // The corner is cut to whole units: a press at (10.7, 20.4) starts the rectangle at (10,
        // 20).
        setAnyBox(f, QRectF(int(p.x()), int(p.y()), 0, 0));
    } else if (auto *polygon = dynamic_cast<IVerticsPolygonFigureElement *>(f)) {
        polygon->setStartPoint(p);
    } else if (auto *wave = dynamic_cast<IWaveLineFigureElement *>(f)) {
        wave->setStartPoint(p);
    } else {
        setAnyBox(f, QRectF(p, QSizeF(0, 0)));
    }
    page->add(f, true);
    if (dynamic_cast<ILineFigureElement *>(f))
        f->setVisible(true);
}

void IFigureMode::deviceMove(IDeviceEventArgs *args)
{
    // Moves without a press, such as hovering, are ignored.
    if (!m_enabled || !m_pressed || !args)
        return;
    IMode::deviceMove(args);
    if (IBoardState *s = state())
        s->setTouchingBoard(true);
    // Set before the figure is looked at: one move event is enough for the release not to count as
    // a plain click.
    m_moved = true;
    const QPointF p = scenePoint(args);
    IFigureElement *f = m_figure;
    if (!f || !drawsFigure())
        return;
    const QPointF pos = f->pos();
    if (auto *line = dynamic_cast<ILineFigureElement *>(f))
        line->setEndPoint(p);
    else if (auto *ellipse = dynamic_cast<IEllipseFigureElement *>(f)) {
        // The radii are half the signed distance from the start: from (100, 100) to (60, 160) they
        // are -20 and 30. Negative values last until the release normalises the box.
        ellipse->setRadiusX((p.x() - pos.x()) * 0.5);
        ellipse->setRadiusY((p.y() - pos.y()) * 0.5);
    } else if (auto *polygon = dynamic_cast<IVerticsPolygonFigureElement *>(f))
        polygon->updatePath(p);
    else if (auto *wave = dynamic_cast<IWaveLineFigureElement *>(f))
        wave->setLine(wave->startPoint(), p);
    else
        setAnyBox(f, QRectF(pos, QSizeF(p.x() - pos.x(), p.y() - pos.y())));
}

void IFigureMode::commit(ISlide *page)
{
    // The press already listed the figure silently: the release only announces it.
    if (page->contains(m_figure)) {
        emit page->sgElementsAddedEvent(page->slideId(), {m_figure});
        emit page->sgSlideChangedEvent();
    } else {
        page->add(m_figure, false);
    }
}

void IFigureMode::takeOff(ISlide *page)
{
    // The page has to let go before the delete, or it would hold a dangling pointer. Clearing
    // m_figure then keeps deviceUp from taking the same figure off twice.
    page->remove(m_figure, false);
    // A locked figure stays on the page and must not be freed under it.
    if (!page->contains(m_figure))
        delete itemOf(m_figure);
    m_figure = nullptr;
}

void IFigureMode::deviceUp(IDeviceEventArgs *args)
{
    // Unlike the press and the move, this does not test m_enabled, so a press already begun still
    // ends if the mode is disabled during the drag.
    if (!m_pressed || !args)
        return;
    IMode::deviceUp(args);
    if (IBoardState *s = state())
        s->setTouchingBoard(false);
    m_pressed = false;
    ISlide *page = m_board ? m_board->currentSlide() : nullptr;
    // The current page is fetched afresh and may differ from the one pressed on; a figure it does
    // not hold is neither changed nor announced.
    if (m_figure && page && page->contains(m_figure)) {
        IFigureElement *f = m_figure;
        QRectF box;
        if (auto *line = dynamic_cast<ILineFigureElement *>(f)) {
            const QPointF a = line->startPoint(), b = line->endPoint();
            // A line whose ends coincide has nothing to show, even after a drag that came back to
            // its start, so it is removed.
            if (qAbs(a.x() - b.x()) <= 1e-12 && qAbs(a.y() - b.y()) <= 1e-12)
                takeOff(page);
            else
                commit(page);
        } else if (dynamic_cast<IWaveLineFigureElement *>(f)) {
            commit(page);
        } else if (normalisedBoxOf(f, &box)) {
            setAnyBox(f, reverseRect(box));
            commit(page);
        } else if (auto *q = dynamic_cast<IParallelQuadrilateralFigureElement *>(f)) {
            adjustElement(q);
            commit(page);
        } else if (auto *t = dynamic_cast<IIsoscelesTriangleFigureElement *>(f)) {
            adjustElement(t);
            commit(page);
        } else if (auto *polygon = dynamic_cast<IVerticsPolygonFigureElement *>(f)) {
            // The sign of the width tells the direction of the drag: from x 100 to x 60 it is -40,
            // and the polygon is mirrored horizontally. The height causes no mirroring here.
            const QPointF s = polygon->startPoint(), c = polygon->lastPoint();
            const QRectF r(s, QSizeF(c.x() - s.x(), c.y() - s.y()));
            if (r != r.normalized() && r.width() < 0)
                flip(polygon, Qt::Horizontal);
            commit(page);
        }
        // A plain click leaves a figure without extent, which is taken off again, except for type
        // 33. The m_figure test skips a line that was already removed above.
        if (!m_moved && m_figure && m_figureType != 33)
            takeOff(page);
    }
    // Type 33 alternates between releases: the first, with m_keep set, clears m_keep and keeps
    // m_figure, and the next drops m_figure and sets m_keep again. Other types reset both each
    // time. Only the pointer is dropped; the figure stays with its page.
    if (m_figureType == 33) {
        if (m_keep) {
            m_keep = false;
        } else {
            m_figure = nullptr;
            m_keep = true;
        }
    } else {
        m_figure = nullptr;
        m_keep = true;
    }
}
