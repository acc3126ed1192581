// The visualizer's frame path on the GUI thread: one 1920x1080 camera frame through the page's
// preview slot into its board, and the board's viewport painted, with an empty page. Beside it
// the floor of decoding that frame's MJPEG bytes and the 33.3 ms frame period at 30 fps: the
// frame path should take at most half the decode, so decode and frame path fit within half the
// period. With the area preview cutting every frame and the magnifier on, the frame path should
// take at most the decode.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "board/iboard.h"
#include "customui/visualizer/ireadassistframe.h"
#include "customui/visualizer/iselectpreviewwidget.h"
#include "customui/visualizer/ivisualizer.h"
#include "iglobals.h"
#include "deskframe.h"

namespace {

constexpr double kPeriodMs = 1000.0 / 30.0;

// Each iteration decodes the frame's bytes (the floor) and then hands the picture through the
// page's preview slot into the board and paints the viewport. Both parts are timed side by side,
// so a busy machine slows them alike and their ratio holds.
void sendMouse(QWidget *w, QEvent::Type type, const QPoint &p)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, p, w->mapToGlobal(p), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// range(0): 1 with an area preview of about half the picture and the magnifier at its middle.
void BM_VisualizerFrame(benchmark::State &state)
{
    const bool overlays = state.range(0) == 1;
    g_page_token = IBaseFrame::IVISUALIZER_TOKEN;
    IVisualizer page(IBaseFrame::IVISUALIZER_TOKEN, nullptr);
    page.resize(1920, 1010);
    page.show();
    QApplication::processEvents();
    QWidget *viewport = page.board()->viewport();
    const std::vector<uchar> &jpeg = deskFrameJpeg();
    page.slPreviewImage(QImage::fromData(jpeg.data(), int(jpeg.size())));
    if (overlays) {
        page.slBoardToolBarClick(true, 15);
        QWidget *preview = page.selectPreview();
        sendMouse(preview, QEvent::MouseButtonPress, QPoint(300, 200));
        sendMouse(preview, QEvent::MouseMove, QPoint(1200, 700));
        sendMouse(preview, QEvent::MouseButtonRelease, QPoint(1200, 700));
        page.slBoardToolBarClick(true, 11);
        QCursor::setPos(page.board()->mapToGlobal(page.board()->rect().center()));
        page.readAssist()->doZoom();
        page.slPreviewImage(QImage::fromData(jpeg.data(), int(jpeg.size())));
        if (!page.selectPreview()->previewActive() || page.readAssist()->magnifier()->pixmap(Qt::ReturnByValue).isNull()) {
            state.SkipWithError("overlays did not come up");
            return;
        }
    }

    QImage target(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer clock;
    qint64 decodeNs = 0;
    qint64 pathNs = 0;
    for (auto _ : state) {
        clock.start();
        const QImage frame = QImage::fromData(jpeg.data(), int(jpeg.size()));
        decodeNs += clock.nsecsElapsed();
        clock.start();
        page.slPreviewImage(frame);
        viewport->render(&target);
        if (overlays)
            page.readAssist()->magnifier()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
        pathNs += clock.nsecsElapsed();
    }
    const double n = double(state.iterations());
    const double decodeMs = double(decodeNs) / 1e6 / n;
    const double pathMs = double(pathNs) / 1e6 / n;
    state.counters["decode_ms"] = decodeMs;
    state.counters["path_ms"] = pathMs;
    // At most 0.5 plain, at most 1 with the overlays: the frame path against the decode floor.
    state.counters["ratio_to_decode"] = pathMs / decodeMs;
    // Decode and frame path together, as a share of the frame period.
    state.counters["share_of_period"] = (decodeMs + pathMs) / kPeriodMs;
}
BENCHMARK(BM_VisualizerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

// The application lives in main: a function-static one is destroyed after Qt's thread storage
// at exit.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
