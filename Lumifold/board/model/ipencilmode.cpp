/*
 * Turns the input of several devices at once into ink, with one InkData record per device id. A
 * press opens the record and draws a dot, and each move adds a piece from the last point to the
 * new one. Pieces go straight onto the current page, so the stroke shows while it grows. The lift
 * moves the pieces gathered by the proxy into one new ink element. moveTo and drawLineTo do
 * nothing for a device without a record, so deviceDown inserts it before calling them.
 */
#include "board/model/ipencilmode.h"

#include <QImage>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/iimageutils.h"
#include "board/islide.h"
#include "board/item/iinkelement.h"
#include "board/item/iinkproxy.h"
#include "board/item/ipolygoninkelement.h"

namespace {

// Compares vertex by vertex in order, so the same shape started at another vertex counts as
// different. For drawLineTo that only means one more setPolygon.
bool sameOutline(const QPolygonF &a, const QPolygonF &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (qAbs(a.at(i).x() - b.at(i).x()) > 1e-12 || qAbs(a.at(i).y() - b.at(i).y()) > 1e-12)
            return false;
    return true;
}

} // namespace

IPencilMode::IPencilMode(IBoard *board) : IInkBaseMode(board)
{
}

void IPencilMode::tintCursor(const QColor &color)
{
    // Remembered so that drawLineTo reloads and recolours the picture only when the ink colour
    // changes.
    m_cursorColor = color;
    const QImage picture(QStringLiteral(":/cursors/cursors/pencil_red.png"));
    const QImage tinted = IImageUtils::adjustHue(picture, Qt::red, color, 40);
    m_cursor = QCursor(QPixmap::fromImage(tinted), 4, 16);
    if (m_board)
        m_board->setCursor(m_cursor);
}

void IPencilMode::switchOn()
{
    if (IBoardState *s = state())
        tintCursor(s->inkColor());
}

void IPencilMode::switchOff()
{
    IInkBaseMode::switchOff();
}

// Thickness 4 at view scale 2 gives 2 scene units, which the view enlarges to 4 again. Without a
// board the width is 0.
double IPencilMode::strokeWidth() const
{
    if (!m_board)
        return 0.0;
    // The on-screen width stays the same at any zoom (viewScale is never 0, even when turned).
    return m_board->state()->inkThickness() / m_board->viewScale();
}

QPointF IPencilMode::scenePoint(IDeviceEventArgs *args) const
{
    return m_board ? m_board->convertToScenePointFromSlidePoint(args->point) : args->point.toPointF(0, 0);
}

void IPencilMode::deviceDown(IDeviceEventArgs *args)
{
    if (!args || !m_board)
        return;
    IMode::deviceDown(args);
    const int id = args->deviceId;
    // A second press of the same device ends its stroke first rather than orphaning it.
    if (m_strokes.contains(id))
        finishStroke(id);
    if (!m_penDevices.contains(id))
        m_penDevices.append(id);
    IBoardState *s = m_board->state();
    s->setTouchingBoard(true);

    auto *data = new InkData;
    m_strokes.insert(id, data);

    const QPointF p = scenePoint(args);
    data->points.append(p);
    // The start point equals the first line's end point, so the press draws a segment of no
    // length, the dot of a mere tap.
    moveTo(p, id);
    drawLineTo(p, strokeWidth(), s->inkColor(), false, id);
    if (data->proxy && data->proxy->polygons().isEmpty()) {
        delete data->proxy;
        data->proxy = nullptr;
    }
}

// Moves of a device that has not pressed are ignored. Width and colour are read again for each
// piece, so a change during the stroke applies from the next piece on.
void IPencilMode::deviceMove(IDeviceEventArgs *args)
{
    if (!args || !m_board || !m_penDevices.contains(args->deviceId))
        return;
    IMode::deviceMove(args);
    IBoardState *s = m_board->state();
    s->setTouchingBoard(true);
    const QPointF p = scenePoint(args);
    if (InkData *data = m_strokes.value(args->deviceId))
        data->points.append(p);
    drawLineTo(p, strokeWidth(), s->inkColor(), false, args->deviceId);
}

void IPencilMode::moveTo(const QPointF &point, int deviceId)
{
    InkData *data = m_strokes.value(deviceId);
    if (!data)
        return;
    data->lastPoint = point;
    // A negative value means no width is known yet; drawLineTo then fills in its own.
    data->lastThickness = -1.0;
    data->pieces.clear();
}

// With replace set, the pieces drawn so far are deleted and the last point stays put, so the next
// line starts from the same place. Without it, lines chain end to end.
void IPencilMode::drawLineTo(const QPointF &point, double width, QColor color, bool replace, int deviceId)
{
    InkData *data = m_strokes.value(deviceId);
    if (!data)
        return;
    if (data->lastThickness < 0)
        data->lastThickness = width;

    IPolygonInkElement *piece = lineToPolygonInkElement(QLineF(data->lastPoint, point), width, color);
    // Translucent ink: each piece covers only what the earlier ones do not, so joints stay even.
    if (!piece->brush().isOpaque()) {
        for (IPolygonInkElement *earlier : qAsConst(data->pieces)) {
            // The cheap box test spares most pieces of a long stroke the costly polygon
            // subtraction.
            if (!earlier->boundingRect().intersects(piece->boundingRect()))
                continue;
            // Two layers of half-opaque ink would cover 75 percent where they overlap, so the
            // shared area is cut from the newer piece.
            const QPolygonF rest = piece->polygon().subtracted(earlier->polygon());
            if (!sameOutline(rest, piece->polygon()))
                piece->setPolygon(rest);
        }
    }

    if (replace) {
        for (QGraphicsItem *item : qAsConst(data->onScene)) {
            // The cast holds because onScene is filled only below, and only with ink pieces.
            auto *old = static_cast<IPolygonInkElement *>(item);
            data->pieces.removeAll(old);
            delete old;
        }
        data->onScene.clear();
    }

    data->onScene.insert(piece);
    if (ISlide *slide = m_board ? m_board->currentSlide() : nullptr)
        slide->addItem(piece);
    if (!data->proxy)
        data->proxy = new IInkProxy;
    piece->setInkProxy(data->proxy);
    data->pieces.append(piece);

    if (!replace) {
        data->lastPoint = point;
        data->lastThickness = width;
    }
    if (color != m_cursorColor)
        tintCursor(color);
}

// Any device's lift clears the touching flag; another device still drawing sets it again with its
// next move.
void IPencilMode::deviceUp(IDeviceEventArgs *args)
{
    if (!args || !m_board)
        return;
    IMode::deviceUp(args);
    m_penDevices.removeAll(args->deviceId);
    m_board->state()->setTouchingBoard(false);
    finishStroke(args->deviceId);
}

void IPencilMode::finishStroke(int deviceId)
{
    // Taking the record out of the map first means the device no longer counts as drawing.
    InkData *data = m_strokes.take(deviceId);
    if (!data)
        return;
    IInkProxy *proxy = data->proxy;
    if (proxy && !proxy->polygons().isEmpty()) {
        auto *stroke = new IInkElement;
        // The stroke records a single width, taken at the zoom in force when it ends.
        stroke->setElementProperty(IBOARD_ENUM::ELEMENT_INK_THICKNESS, strokeWidth());
        const QList<IPolygonInkElement *> pieces = proxy->polygons();
        for (IPolygonInkElement *piece : pieces) {
            data->pieces.removeAll(piece);
            // Pieces leave the scene one by one and return to the page as part of the stroke.
            if (QGraphicsScene *scene = piece->scene())
                scene->removeItem(piece);
            piece->setInkElement(stroke);
            stroke->addToGroup(piece);
        }
        if (ISlide *slide = m_board->currentSlide())
            slide->add(stroke);
        else
            delete stroke; // no page to keep it
    } else {
        delete proxy; // never joined by a piece
    }
    delete data;
}
