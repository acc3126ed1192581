/*
 * Previews a stroke on an image the size of the view and collects the area it covers. A stroke
 * starts with setFrameVisible(true), which empties the collected area; each point then paints and
 * records a capsule from the last point to the new one. Hiding clears the image but keeps the
 * recorded capsules, so sourceRegion() can still be read afterwards, as IPencilPathMode does at
 * release.
 */
#include "board/path/ipathrenderwidget.h"

#include <QPainter>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/ideviceeventargs.h"
#include "board/islide.h"
#include "board/item/ipolygoninkelement.h"

IPathRenderWidget::IPathRenderWidget(IBoard *board) : m_board(board)
{
    setPen(Qt::NoPen);
    hide();
}

void IPathRenderWidget::setFrameVisible(const bool &visible)
{
    if (!visible) {
        m_raster.fill(Qt::transparent);
        update();
        hide();
        return;
    }
    if (!m_board)
        return;
    // The raster follows the view, so strokes are previewed anywhere after a resize.
    const QSize size = m_board->viewport() ? m_board->viewport()->size() : m_board->size();
    // An image of the right size is reused, as hiding has already cleared it.
    if (m_firstShow || m_raster.size() != size) {
        m_raster = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_raster.fill(Qt::transparent);
        setRect(0, 0, size.width(), size.height());
    }
    ISlide *page = m_board->currentSlide();
    // After a page change the item is still in the old page's scene and has to move over.
    if (page && scene() != page) {
        if (scene())
            scene()->removeItem(this);
        page->addItem(this);
        setPos(0, 0);
    }
    m_firstShow = false;
    m_region = QRegion();
    m_pending.clear();
    // Opacity is set on the item as a whole, so it does not build up where capsules overlap; 51 of
    // 255 becomes 0.2.
    setOpacity(m_board->state()->inkOpacity() / 255.0);
    update();
    show();
}

QPointF IPathRenderWidget::scenePoint(const IDeviceEventArgs *args) const
{
    return m_board ? m_board->convertToScenePointFromSlidePoint(args->point) : args->point.toPointF(0, 0);
}

void IPathRenderWidget::addMousePressed(const IDeviceEventArgs *args)
{
    const QPointF p = scenePoint(args);
    m_lastPoint = p;
    // A segment of zero length sends the press through the same painting and recording as a move.
    drawPolygon(p, p);
}

void IPathRenderWidget::addMouseMove(const IDeviceEventArgs *args)
{
    const QPointF p = scenePoint(args);
    drawPolygon(m_lastPoint, p);
    m_lastPoint = p;
}

void IPathRenderWidget::addMouseRelease(const IDeviceEventArgs *args)
{
    // The release counts as one last move, which joins its point to the stroke.
    addMouseMove(args);
}

void IPathRenderWidget::drawPolygon(const QPointF &from, const QPointF &to)
{
    if (!m_board)
        return;
    IBoardState *s = m_board->state();
    const double w = s->inkThickness();
    const QLineF segment(from, to);
    const QPolygonF capsule = Q_LINE_TO_POLYGON(segment, w);
    // The image is null until the first show; the capsule is recorded below all the same.
    if (!m_raster.isNull()) {
        QPainter painter(&m_raster);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(s->inkColor());
        // The raster sits at scene (0, 0).
        painter.drawPolygon(capsule.translated(-pos()), Qt::OddEvenFill);
    }
    update(capsule.boundingRect().adjusted(-1, -1, 1, 1));
    // Recorded wider than painted, 14 for a thickness of 4, because the finished element is
    // clipped to this region and its soft edges need room.
    m_pending.append(Q_LINE_TO_POLYGON(segment, w + 10).toPolygon());
}

QRegion IPathRenderWidget::sourceRegion() const
{
    if (!m_pending.isEmpty()) {
        // Pairwise merging keeps each union small.
        QVector<QRegion> parts;
        parts.reserve(m_pending.size() + 1);
        // The region merged so far goes in as well, so later calls extend it. With four waiting
        // capsules there are five parts, which shrink to three, two and one.
        parts.append(m_region);
        for (const QPolygon &capsule : qAsConst(m_pending))
            parts.append(QRegion(capsule, Qt::OddEvenFill));
        m_pending.clear();
        while (parts.size() > 1) {
            QVector<QRegion> next;
            next.reserve(parts.size() / 2 + 1);
            for (int i = 0; i + 1 < parts.size(); i += 2)
                next.append(parts.at(i).united(parts.at(i + 1)));
            if (parts.size() % 2)
                next.append(parts.last());
            parts = next;
        }
        m_region = parts.first();
    }
    return m_region;
}

void IPathRenderWidget::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawImage(QPointF(0, 0), m_raster);
}
