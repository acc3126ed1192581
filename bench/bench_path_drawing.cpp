// Stroke latency of the path layer: one pointer event handed to the pen or the eraser, then the
// 1920x1080 view repainted, on a page with 50 strokes (some partly erased) and 10 figures over a
// live frame. One pointer period at 125 Hz is 8 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QImage>
#include <QPainter>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/ideviceeventargs.h"
#include "board/islide.h"
#include "board/item/ipixmapitem.h"
#include "board/model/imodemanage.h"
#include "board/path/ifigurepathmode.h"
#include "board/path/ipatherasemode.h"
#include "board/path/ipencilpathmode.h"
#include "deskframe.h"

namespace {

struct Page
{
    Page() : board(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER), target(1920, 1080, QImage::Format_ARGB32_Premultiplied)
    {
        board.resize(1920, 1080);
        board.insert(new ISlide(&board), true);
        auto *video = new IPixmapItem(QSize(1920, 1080));
        video->setZValue(IBOARD_ENUM::Z_VIDEO);
        board.setVideoElement(video);
        board.show();
        QImage frame(1920, 1080, QImage::Format_RGB32);
        frame.fill(QColor(40, 120, 80));
        QPainter(&frame).fillRect(300, 200, 1300, 700, QColor(240, 240, 235));
        board.setVideoImage(frame);
        QApplication::processEvents();
        board.state()->setInkThickness(5);
        board.state()->setPointEraserSize(QSizeF(30, 30));
        pen = board.modeManage()->pencilPathMode();
        eraser = board.modeManage()->pathEraseMode();
        IFigurePathMode *figure = board.modeManage()->figurePathMode();
        for (int s = 0; s < 50; ++s) {
            const double y = 40 + s * 20;
            send(pen, 0, QPointF(100, y));
            for (int i = 1; i < 60; ++i)
                send(pen, 1, QPointF(100 + i * 20, y + 8 * std::sin(i / 3.0)));
            send(pen, 2, QPointF(1300, y));
        }
        for (int s = 0; s < 10; s += 2) {
            send(eraser, 0, QPointF(200 + s * 80, 30));
            send(eraser, 1, QPointF(200 + s * 80, 1050));
            send(eraser, 2, QPointF(200 + s * 80, 1050));
        }
        const IBOARD_ENUM::FigureType kinds[] = {IBOARD_ENUM::FIGURE_LINE_SOLID, IBOARD_ENUM::FIGURE_CIRCLE,
                                                 IBOARD_ENUM::FIGURE_RECTANGLE, IBOARD_ENUM::FIGURE_ELLIPSE,
                                                 IBOARD_ENUM::FIGURE_ISOSCELES_TRIANGLE};
        for (int f = 0; f < 10; ++f) {
            figure->setFigureType(kinds[f % 5]);
            const QPointF a(1400 + (f % 2) * 200, 80 + f * 90);
            send(figure, 0, a);
            send(figure, 1, a + QPointF(150, 70));
            send(figure, 2, a + QPointF(150, 70));
        }
        baseCount = board.currentSlide()->elements().size();
    }

    void send(IModeBase *mode, int what, const QPointF &scenePoint)
    {
        IDeviceEventArgs args(ISlidePoint(board.mapFromScene(scenePoint)), nullptr, 175);
        if (what == 0)
            mode->deviceDown(&args);
        else if (what == 1)
            mode->deviceMove(&args);
        else
            mode->deviceUp(&args);
    }

    // Drops the stroke the last release made, so every measured event sees the same page.
    void dropLastStroke()
    {
        ISlide *slide = board.currentSlide();
        const QList<IElement *> all = slide->elements();
        if (all.size() > baseCount) {
            slide->remove(all.last());
            delete dynamic_cast<QGraphicsItem *>(all.last());
        }
    }

    void repaint()
    {
        board.viewport()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }

    IBoard board;
    int baseCount = 0;
    IPencilPathMode *pen = nullptr;
    IPathEraseMode *eraser = nullptr;
    QImage target;
};

QPointF strokePoint(int i)
{
    return QPointF(300 + (i % 1200), 500 + 100 * std::sin(i / 20.0));
}

void BM_PenPress(benchmark::State &state)
{
    Page page;
    for (auto _ : state) {
        page.send(page.pen, 0, QPointF(400, 400));
        page.repaint();
        state.PauseTiming();
        page.send(page.pen, 2, QPointF(400, 400));
        page.dropLastStroke();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PenPress)->Unit(benchmark::kMillisecond);

// The n-th move of a stroke in progress.
void BM_PenMove(benchmark::State &state)
{
    Page page;
    const int n = int(state.range(0));
    page.send(page.pen, 0, strokePoint(0));
    for (int i = 1; i < n; ++i)
        page.send(page.pen, 1, strokePoint(i));
    QApplication::processEvents();
    int i = n;
    for (auto _ : state) {
        page.send(page.pen, 1, strokePoint(i));
        page.repaint();
        // Stay at the n-th move: start the stroke afresh once measured.
        state.PauseTiming();
        page.send(page.pen, 2, strokePoint(i));
        page.dropLastStroke();
        page.send(page.pen, 0, strokePoint(0));
        for (int k = 1; k < n; ++k)
            page.send(page.pen, 1, strokePoint(k));
        // The event loop runs between pointer events in the program: queued scene updates of
        // the set-up must not land in the measured move.
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PenMove)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_EraserMove(benchmark::State &state)
{
    Page page;
    page.send(page.eraser, 0, QPointF(1400, 40));
    int i = 0;
    for (auto _ : state) {
        // Wipes across the strokes' right-hand ends, back and forth.
        page.send(page.eraser, 1, QPointF(1350 + (i % 2) * 10, 40 + ((i + 1) % 50) * 20));
        ++i;
        page.repaint();
    }
    page.send(page.eraser, 2, QPointF(1400, 40));
}
BENCHMARK(BM_EraserMove)->Unit(benchmark::kMillisecond);

// A camera frame into the drawn-on page and the view repainted, timed beside the decode of the
// frame's MJPEG bytes: ratio_to_decode at most 1.
void BM_PageFrame(benchmark::State &state)
{
    Page page;
    const std::vector<uchar> &jpeg = deskFrameJpeg();
    QElapsedTimer clock;
    qint64 decodeNs = 0;
    qint64 pathNs = 0;
    for (auto _ : state) {
        clock.start();
        const QImage frame = QImage::fromData(jpeg.data(), int(jpeg.size()));
        decodeNs += clock.nsecsElapsed();
        clock.start();
        page.board.setVideoImage(frame);
        page.repaint();
        pathNs += clock.nsecsElapsed();
    }
    const double n = double(state.iterations());
    state.counters["decode_ms"] = double(decodeNs) / 1e6 / n;
    state.counters["path_ms"] = double(pathNs) / 1e6 / n;
    state.counters["ratio_to_decode"] = double(pathNs) / double(decodeNs);
}
BENCHMARK(BM_PageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
