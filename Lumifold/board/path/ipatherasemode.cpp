/*
 * Turns a press, drag and release into a sweep that rubs out path elements on the current page. A
 * press shows the circle and erases at the point; each move erases along the segment from the last
 * point to the new one, and the release takes the circle away. The last point ties these calls
 * together, so it has to be set before the first erase of a gesture. Moves without a press are
 * ignored.
 */
#include "board/path/ipatherasemode.h"

#include <QDebug>
#include <QGraphicsEllipseItem>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/ideviceeventargs.h"
#include "board/islide.h"
#include "board/item/ipolygoninkelement.h"
#include "board/path/ipathelement.h"

IPathEraseMode::IPathEraseMode() : IMode(nullptr)
{
}

IPathEraseMode::IPathEraseMode(IBoard *board) : IMode(board)
{
}

// The circle belongs to its page's scene from the moment it is added.
IPathEraseMode::~IPathEraseMode() = default;

void IPathEraseMode::switchOn()
{
    IMode::switchOn();
    if (m_board)
        m_board->setCursor(QStringLiteral(":/cursors/cursors/eraser.png"));
    m_restoreCursor = false;
}

void IPathEraseMode::switchOff()
{
    IMode::switchOff();
    if (m_restoreCursor && m_board)
        m_board->setCursor(m_savedCursor);
}

double IPathEraseMode::eraserWidth() const
{
    return m_board ? m_board->state()->pointEraserSize().width() : 0.0;
}

double IPathEraseMode::viewScale() const
{
    const double s = m_board ? m_board->scaleValue() : 1.0;
    // A zero or negative scale counts as 1, since the callers divide by this value.
    return s > 0.0 ? s : 1.0;
}

QPointF IPathEraseMode::scenePoint(IDeviceEventArgs *args) const
{
    const QPoint p = args->point.toPoint();
    return m_board ? m_board->convertToScenePoint(p) : QPointF(p);
}

void IPathEraseMode::deviceDown(IDeviceEventArgs *args)
{
    if (!args || !m_board)
        return;
    // The circle has to exist before eraseDown, because drawEraser does nothing without one.
    changeCursor();
    m_board->state()->setTouchingBoard(true);
    const QPointF p = scenePoint(args);
    // A second press during a running gesture does not restart it.
    if (!m_pressed) {
        m_pressed = true;
        eraseDown(p, 1.0);
    }
}

void IPathEraseMode::deviceMove(IDeviceEventArgs *args)
{
    if (!args || !m_board || !m_pressed)
        return;
    m_board->state()->setTouchingBoard(true);
    eraseMove(scenePoint(args), 1.0);
}

void IPathEraseMode::deviceUp(IDeviceEventArgs *)
{
    if (m_pressed) {
        m_pressed = false;
        eraseUp();
    }
    if (m_board)
        m_board->state()->setTouchingBoard(false);
}

void IPathEraseMode::eraseDown(const QPointF &point, double)
{
    m_itemsA.clear();
    m_itemsB.clear();
    // Makes the first segment zero length; otherwise the press would sweep a band from wherever
    // the previous gesture ended.
    moveTo(point);
    const double w = eraserWidth();
    eraseTo(point, w);
    drawEraser(point, true, int(w));
}

void IPathEraseMode::eraseMove(const QPointF &point, double)
{
    const double w = eraserWidth();
    eraseTo(point, w);
    drawEraser(point, false, int(w));
}

void IPathEraseMode::eraseTo(const QPointF &point, double width)
{
    const QLineF segment(m_lastPoint, point);
    // Moved on before the page check, so the next segment starts here even when there was no page
    // to erase on.
    m_lastPoint = point;
    ISlide *page = m_board ? m_board->currentSlide() : nullptr;
    if (!page)
        return;
    // The band keeps its size on the screen at any zoom.
    const QPolygonF capsule = Q_LINE_TO_POLYGON(segment, width / viewScale());
    // The bounding rectangle is a coarse first choice and may bring in elements the capsule
    // misses. The list is a separate copy, so removing the current element does not upset the
    // loop.
    const QList<QGraphicsItem *> items =
            page->items(capsule.boundingRect(), Qt::IntersectsItemBoundingRect, Qt::DescendingOrder);
    for (QGraphicsItem *item : items) {
        if (item->type() == IBOARD_ENUM::ITEM_PATH) {
            auto *e = static_cast<IPathElement *>(item);
            // A locked element is neither rubbed out nor taken off its page.
            if (e->isLocked())
                continue;
            e->addErasePoint(point);
            // Erase regions are kept in item coordinates, so the scene capsule is converted first.
            // True means that nothing of the element's source region is left.
            if (e->addEraseRegion(e->regionFromScene(capsule))) {
                page->remove(e, false);
                // Freeing an element the page still lists would leave the page with a dangling
                // pointer.
                if (!page->contains(e))
                    delete e;
            }
        } else if (item->type() == IBOARD_ENUM::ITEM_RICH_TEXT) {
            qDebug() << "erase RichText...";
        }
    }
}

void IPathEraseMode::drawEraser(const QPointF &point, bool show, int size)
{
    // Same division as for the band in eraseTo, so the circle matches what is erased: size 30 at
    // scale 2 is 15 scene units, again 30 on the screen.
    const double d = m_board ? size / viewScale() : size;
    if (!m_circle)
        return;
    m_circle->setRect(point.x() - d / 2, point.y() - d / 2, d, d);
    if (show)
        m_circle->setVisible(true);
}

void IPathEraseMode::showEraser(bool show)
{
    if (show) {
        if (!m_circle) {
            ISlide *page = currentSlide();
            if (!page)
                return;
            m_circle = new QGraphicsEllipseItem;
            m_circle->setVisible(false);
            m_circle->setZValue(10001000);
            page->addItem(m_circle);
        }
        m_circle->setVisible(true);
        return;
    }
    if (!m_circle)
        return;
    m_circle->setVisible(false);
    if (m_circle->scene())
        m_circle->scene()->removeItem(m_circle);
    delete m_circle;
    // The null pointer makes the next showEraser(true) build a new circle on the page current at
    // that time.
    m_circle = nullptr;
}

void IPathEraseMode::eraseUp()
{
    ISlide *page = m_board ? m_board->currentSlide() : nullptr;
    if ((!m_itemsA.isEmpty() || !m_itemsB.isEmpty()) && !m_erasedElements.isEmpty() && page)
        page->eraserInkElements(m_erasedElements);
    m_itemsA.clear();
    m_itemsB.clear();
    m_erasedElements.clear();
    if (page)
        showEraser(false);
}
