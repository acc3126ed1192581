// Cost of the live picture on the board: one 1920x1080 camera frame pushed into a 1920x1080
// board and painted. At 30 frames per second, CPU share = 30 x the time per frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/ipixmapitem.h"

namespace {

QImage cameraFrame(int shade)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(shade, 120, 80));
    QPainter painter(&image);
    painter.fillRect(300, 200, 1300, 700, QColor(240, 240, 235));
    return image;
}

void BM_BoardFrame(benchmark::State &state)
{
    IBoard board(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
    board.resize(1920, 1080);
    board.insert(new ISlide(&board), true);
    auto *video = new IPixmapItem(QSize(1920, 1080));
    video->setZValue(IBOARD_ENUM::Z_VIDEO);
    board.setVideoElement(video);
    board.setMode(IBOARD_ENUM::MODE_PATH_SELECTOR);
    board.show();
    QApplication::processEvents();

    // Two frames alternate, as a camera hands over new buffers.
    const QImage frames[2] = {cameraFrame(40), cameraFrame(60)};
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        board.setVideoImage(frames[i++ & 1]);
        board.viewport()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    // (seconds / iterations) x 30: the share of one core that 30 frames a second take.
    state.counters["cpu_share_at_30fps"] =
            benchmark::Counter(state.iterations() / 30.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);

} // namespace

// The application lives in main: a function-static one is destroyed after Qt's thread storage
// at exit and crashed the program on the way out.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
