/*
 * Gathers the points of each device from press to release and passes the same events to a raster
 * that previews the stroke. At release it creates an element on the current page and gives it the
 * raster's region and the gathered points. An entry in the point map marks a running stroke; moves
 * and releases of a device without one add nothing.
 */
#include "board/path/ipencilpathmode.h"

#include <QImage>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/ideviceeventargs.h"
#include "board/iimageutils.h"
#include "board/islide.h"
#include "board/path/ipathrenderwidget.h"
#include "board/path/ipencilpathelement.h"
#include "iglobals.h"

IPencilPathMode::IPencilPathMode(IBoard *board) : IInkBaseMode(board), m_render(new IPathRenderWidget(board))
{
}

IPencilPathMode::~IPencilPathMode()
{
    // The raster may sit on a page that outlives the mode.
    if (m_render && m_render->scene())
        m_render->scene()->removeItem(m_render);
    delete m_render;
}

QPointF IPencilPathMode::scenePoint(IDeviceEventArgs *args) const
{
    return m_board ? m_board->convertToScenePointFromSlidePoint(args->point) : args->point.toPointF(0, 0);
}

void IPencilPathMode::switchOn()
{
    IBoardState *s = state();
    if (!s || !m_board)
        return;
    const QImage picture(QStringLiteral(":/cursors/cursors/pencil_red.png"));
    const QImage tinted = IImageUtils::adjustHue(picture, Qt::red, s->inkColor(), 40);
    // The cursor's hot spot is the picture's pixel (4, 16).
    m_cursor = QCursor(QPixmap::fromImage(tinted), 4, 16);
    m_board->setCursor(m_cursor);
}

void IPencilPathMode::switchOff()
{
    IInkBaseMode::switchOff();
}

void IPencilPathMode::deviceDown(IDeviceEventArgs *args)
{
    if (!args || !m_board)
        return;
    IMode::deviceDown(args);
    m_board->state()->setTouchingBoard(true);
    const QPointF p = scenePoint(args);
    // A repeated press of a device already drawing must not restart its point list.
    if (m_strokePoints.contains(args->deviceId))
        return;
    m_strokePoints.insert(args->deviceId, {p});
    m_render->setFrameVisible(true);
    m_render->addMousePressed(args);
}

void IPencilPathMode::deviceMove(IDeviceEventArgs *args)
{
    IMode::deviceMove(args);
    if (!args || !m_board || !m_strokePoints.contains(args->deviceId))
        return;
    m_board->state()->setTouchingBoard(true);
    m_strokePoints[args->deviceId].append(scenePoint(args));
    m_render->addMouseMove(args);
}

void IPencilPathMode::deviceUp(IDeviceEventArgs *args)
{
    IMode::deviceUp(args);
    if (!args || !m_board || !m_strokePoints.contains(args->deviceId))
        return;
    // The release point is added even without movement, so a plain tap ends with two points, which
    // addDrawPoints turns into a dot.
    m_strokePoints[args->deviceId].append(scenePoint(args));
    m_render->addMouseRelease(args);
    // Clears the preview image; the recorded region survives and is read below.
    m_render->setFrameVisible(false);
    // The element comes back with its thickness set, which addDrawPoints needs for the size of a
    // dot.
    IPencilPathElement *e = createElement();
    if (e) {
        e->setSourceRegion(m_render->sourceRegion());
        e->addDrawPoints(m_strokePoints.value(args->deviceId));
    }
    // Done even when no element was made, or this device's next press would be ignored.
    m_strokePoints.remove(args->deviceId);
}

IPencilPathElement *IPencilPathMode::createElement()
{
    if (!m_board)
        return nullptr;
    IBoardState *s = m_board->state();
    auto *e = new IPencilPathElement;
    e->setVisible(true);
    e->setOpacityx(s->inkOpacity());
    e->setColor(s->inkColor());
    // Drops the fraction: 2.7 becomes 2, while the preview used the full value.
    e->setThickness(int(s->inkThickness()));
    ISlide *page = m_board->currentSlide();
    if (page)
        page->add(e, false);
    if (g_pencil_flash_mode)
        e->startFlashTimer(m_board, m_flashDelay);
    if (!page) {
        // Nothing would own a stroke without a page.
        delete e;
        return nullptr;
    }
    return e;
}
