/*
 * Erases polygon ink along a band swept from the last pointer position to the new one. eraseTo
 * first decides which pieces are hit, then replaces each with remnants in the same stroke. The
 * changed strokes collect during the drag, and eraseUp reports them to the page in one call. The
 * circle that shows the eraser is a scene item made at the press and destroyed at the release.
 * eraseDown has to come before eraseMove, because it sets the point where the first band starts.
 */
#include "board/model/ipointerasemode.h"

#include <QGraphicsEllipseItem>
#include <QPainterPath>
#include <cmath>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/iinkelement.h"
#include "board/item/ipolygoninkelement.h"

namespace {

// The longest part of a remnant's segment around which the whole pen tip still lies inside the
// remnant. It becomes the remnant's own segment, so its text form never carries ink the eraser
// took. False when no such part is left.
bool visibleCore(const QLineF &line, double width, const QPolygonF &remnant, QLineF *core)
{
    // Five percent less than half the width, 3.8 for a width of 8, keeps the tested ring just
    // inside the edge of an uncut piece, where rounding could otherwise fail it.
    const double h = 0.5 * width * 0.95;
    // A point passes when it and eight points around it, 45 degrees apart, all lie inside the
    // remnant.
    auto solid = [&](const QPointF &p) {
        if (!remnant.containsPoint(p, Qt::WindingFill))
            return false;
        for (int k = 0; k < 8; ++k) {
            const double a = k * PI / 4.0;
            if (!remnant.containsPoint(p + QPointF(h * std::cos(a), h * std::sin(a)), Qt::WindingFill))
                return false;
        }
        return true;
    };
    const double length = line.length();
    // Samples lie about an eighth of the width apart, within 8 to 512 steps: length 100 and width
    // 8 give 100 steps, length 2 is raised to 8. A dot has no length and is tested at its one
    // point.
    const int n = length <= 0.0 ? 0 : qBound(8, int(length / qMax(0.25, width / 8.0)), 512);
    int bestStart = -1, bestEnd = -1, runStart = -1;
    for (int i = 0; i <= n; ++i) {
        const QPointF p = n == 0 ? line.p1() : line.pointAt(double(i) / n);
        if (!solid(p)) {
            runStart = -1;
            continue;
        }
        if (runStart < 0)
            runStart = i;
        // Keeps the longest unbroken run. If only sample 3 of 0 to 8 fails, run 0 to 2 is replaced
        // by 4 to 8; of equal runs the first stays.
        if (bestStart < 0 || i - runStart > bestEnd - bestStart) {
            bestStart = runStart;
            bestEnd = i;
        }
    }
    if (bestStart < 0)
        return false;
    *core = n == 0 ? line : QLineF(line.pointAt(double(bestStart) / n), line.pointAt(double(bestEnd) / n));
    return true;
}

} // namespace

// With no board the device handlers return at once.
IPointEraseMode::IPointEraseMode() : IMode(nullptr)
{
}

IPointEraseMode::IPointEraseMode(IBoard *board) : IMode(board)
{
}

void IPointEraseMode::switchOn()
{
    IMode::switchOn();
    if (m_board)
        m_board->setCursor(QStringLiteral(":/cursors/cursors/eraser.png"));
}

void IPointEraseMode::switchOff()
{
    IMode::switchOff();
}

double IPointEraseMode::viewScale() const
{
    // The fallback of 1 keeps the divisions by this value defined without a board.
    return m_board ? m_board->viewScale() : 1.0;
}

double IPointEraseMode::eraserSize() const
{
    return m_board ? m_board->state()->pointEraserSize().width() : 0.0;
}

// Callers check the board and the arguments first.
QPointF IPointEraseMode::scenePoint(IDeviceEventArgs *args) const
{
    return m_board->mapToScene(args->point.toPoint());
}

void IPointEraseMode::deviceDown(IDeviceEventArgs *args)
{
    if (!args || !m_board)
        return;
    changeCursor();
    m_board->state()->setTouchingBoard(true);
    const QPointF p = scenePoint(args);
    // A press during a running drag does not restart it.
    if (m_erasing)
        return;
    m_erasing = true;
    eraseDown(p, eraserSize());
}

void IPointEraseMode::deviceMove(IDeviceEventArgs *args)
{
    if (!args || !m_board || !m_erasing)
        return;
    m_board->state()->setTouchingBoard(true);
    eraseMove(scenePoint(args), eraserSize());
}

// The arguments are not needed, so even a null release ends the drag.
void IPointEraseMode::deviceUp(IDeviceEventArgs *args)
{
    if (!m_board)
        return;
    Q_UNUSED(args);
    if (m_erasing) {
        m_erasing = false;
        eraseUp();
    }
    m_board->state()->setTouchingBoard(false);
}

void IPointEraseMode::eraseDown(const QPointF &point, double size)
{
    m_addedPieces.clear();
    m_removedPieces.clear();
    // Starting at the press point makes the first segment zero long and keeps the band from
    // reaching back to the previous drag.
    m_lastPoint = point;
    eraseTo(point, size);
    drawEraser(point, true, int(size));
}

void IPointEraseMode::eraseMove(const QPointF &point, double size)
{
    eraseTo(point, size);
    drawEraser(point, false, int(size));
}

void IPointEraseMode::eraseTo(const QPointF &point, const double &size)
{
    ISlide *slide = m_board ? m_board->currentSlide() : nullptr;
    const QLineF segment(m_lastPoint, point);
    // Moved on even when there is no page, so that a later band does not start from an outdated
    // point.
    m_lastPoint = point;
    if (!slide)
        return;

    // An eraser of 40 at view scale 2 is 20 scene units wide. Sweeping the whole segment leaves no
    // gaps between distant samples of a fast drag.
    const QPolygonF band = Q_LINE_TO_POLYGON(segment, size / viewScale());
    QPainterPath eraser;
    eraser.addPolygon(band);
    eraser.closeSubpath();

    struct Cut
    {
        IPolygonInkElement *piece;
        QList<QPolygonF> rest;
    };
    // Hits are collected before anything changes, since the second loop deletes pieces and adds
    // remnants that must not be cut in this pass.
    QList<Cut> cuts;
    // This search compares bounding boxes only; the exact test against the band follows for each
    // piece.
    const QList<QGraphicsItem *> candidates =
            slide->items(band.boundingRect(), Qt::IntersectsItemBoundingRect, Qt::DescendingOrder);
    for (QGraphicsItem *item : candidates) {
        if (item->type() != IBOARD_ENUM::ITEM_POLYGON_INK)
            continue;
        auto *piece = static_cast<IPolygonInkElement *>(item);
        IInkElement *stroke = piece->inkElement();
        if (!stroke || stroke->isLocked())
            continue;
        QPainterPath shape;
        // The band is in scene coordinates, so the piece is mapped there for the test, and the
        // rest is mapped back into the piece's own coordinates.
        shape.addPolygon(piece->sceneTransform().map(piece->polygon()));
        shape.closeSubpath();
        // A fully covered piece has no rest and vanishes without a remnant.
        if (eraser.contains(shape)) {
            cuts.append(Cut{piece, {}});
        } else if (eraser.intersects(shape)) {
            const QPainterPath rest = shape.subtracted(eraser).simplified();
            // A cut right across a piece leaves two polygons here, and each becomes a remnant of
            // its own.
            cuts.append(Cut{piece, rest.toFillPolygons(piece->sceneTransform().inverted())});
        }
    }

    for (const Cut &cut : qAsConst(cuts)) {
        IPolygonInkElement *old = cut.piece;
        IInkElement *stroke = old->inkElement();
        for (const QPolygonF &polygon : cut.rest) {
            auto *remnant = new IPolygonInkElement(polygon, old->parentItem());
            old->copyItemParameters(remnant);
            remnant->setPos(old->pos());
            // The copy gives colour ink an empty picture brush: give it its colour back.
            if (old->getImagePath().isEmpty())
                remnant->setColor(old->color());
            QLineF core;
            // The remnant gets the part of the old segment that still fits, or an empty segment of
            // zero width when nothing fits.
            if (visibleCore(old->rawLine(), old->width(), polygon, &core))
                remnant->setRawLine(core, old->width());
            else
                remnant->setRawLine(QLineF(0, 0, 0, 0), 0.0);
            remnant->setInkElement(stroke);
            if (stroke) {
                stroke->addToGroup(remnant);
                stroke->addRemnant(remnant);
                // One drag often cuts the same stroke many times, but the page should get it once.
                if (!m_touchedStrokes.contains(stroke))
                    m_touchedStrokes.append(stroke);
            }
            m_addedPieces.insert(remnant);
        }
        m_removedPieces.insert(old);
        if (stroke) {
            stroke->removeFromGroup(old);
            // The cut piece may itself be a remnant of an earlier step.
            stroke->removeRemnant(old);
            if (!m_touchedStrokes.contains(stroke))
                m_touchedStrokes.append(stroke);
        }
        // For the same reason it may be in this set, which must not keep a pointer to a deleted
        // item.
        m_addedPieces.remove(old);
        // The cut piece is gone for good: its remnants replace it.
        delete old;
    }
}

void IPointEraseMode::eraseUp()
{
    ISlide *slide = m_board ? m_board->currentSlide() : nullptr;
    // A drag that cut nothing is not reported.
    if ((!m_addedPieces.isEmpty() || !m_removedPieces.isEmpty()) && !m_touchedStrokes.isEmpty() && slide)
        slide->eraserInkElements(m_touchedStrokes);
    m_addedPieces.clear();
    m_removedPieces.clear();
    m_touchedStrokes.clear();
    if (slide)
        showEraser(false);
}

// Showing makes the circle on first need, which takes a current page. Hiding destroys it, so the
// next press builds it on the page current by then.
void IPointEraseMode::showEraser(bool show)
{
    if (show) {
        if (!m_eraser) {
            ISlide *slide = m_board ? m_board->currentSlide() : nullptr;
            if (!slide)
                return;
            m_eraser = new QGraphicsEllipseItem(QRectF());
            m_eraser->hide();
            m_eraser->setZValue(IBOARD_ENUM::Z_ERASER_CURSOR);
            slide->addItem(m_eraser);
        }
        m_eraser->show();
        return;
    }
    if (!m_eraser)
        return;
    m_eraser->hide();
    if (QGraphicsScene *scene = m_eraser->scene())
        scene->removeItem(m_eraser);
    delete m_eraser;
    // The null pointer makes drawEraser skip and the next showEraser(true) build a new circle.
    m_eraser = nullptr;
}

// Size 40 at view scale 2 around (100, 100) gives a circle 20 wide from (90, 90). A false show
// leaves the visibility as it is rather than hiding the circle.
void IPointEraseMode::drawEraser(const QPointF &point, bool show, int size)
{
    const double d = size / viewScale();
    if (!m_eraser)
        return;
    m_eraser->setRect(point.x() - d / 2, point.y() - d / 2, d, d);
    if (show)
        m_eraser->setVisible(true);
}
