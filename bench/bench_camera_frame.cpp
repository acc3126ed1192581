// One camera frame through the frame handler: MJPEG decode, last-frame upkeep and the queued
// hand-over to the GUI thread, at the camera's usual modes, against the frame interval the mode
// streams at. The decode alone is the floor.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <libuvc/libuvc.h>

#include <map>
#include <utility>
#include <vector>

#include "camera/uvc/iuvcthread.h"
#include "deskframe.h"

namespace {

void setCounters(benchmark::State &state)
{
    const double intervalMs = 1000.0 / double(state.range(2));
    // Compare with the time per frame: the handler must finish well within it.
    state.counters["interval_ms"] = intervalMs;
    state.counters["jpeg_kB"] = double(deskFrameJpeg(int(state.range(0)), int(state.range(1))).size()) / 1024.0;
}

// The whole handler on the streaming thread, plus delivering the queued preview signal.
void BM_FrameHandler(benchmark::State &state)
{
    const std::vector<uchar> &jpeg = deskFrameJpeg(int(state.range(0)), int(state.range(1)));
    IUvcThread camera;
    QObject receiver;
    QImage received;
    QObject::connect(&camera, &IAbstractCamera::sgPreviewImage, &receiver,
                     [&received](const QImage &image) { received = image; }, Qt::QueuedConnection);
    std::vector<uchar> buffer = jpeg;
    uvc_frame_t frame{};
    frame.data = buffer.data();
    frame.data_bytes = buffer.size();
    frame.width = uint32_t(state.range(0));
    frame.height = uint32_t(state.range(1));
    frame.frame_format = UVC_FRAME_FORMAT_MJPEG;
    // The first frame pays for loading the image plugin and the first large allocations.
    camera.uvccallbackfun2(&frame);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        camera.uvccallbackfun2(&frame);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(received.constBits());
    }
    if (received.width() != state.range(0))
        state.SkipWithError("no preview frame");
    setCounters(state);
}

void BM_DecodeOnly(benchmark::State &state)
{
    const std::vector<uchar> &jpeg = deskFrameJpeg(int(state.range(0)), int(state.range(1)));
    QImage::fromData(jpeg.data(), int(jpeg.size()));
    for (auto _ : state) {
        QImage image = QImage::fromData(jpeg.data(), int(jpeg.size()));
        benchmark::DoNotOptimize(image.constBits());
    }
    setCounters(state);
}

// Width, height, frames per second of the mode.
void modes(benchmark::internal::Benchmark *b)
{
    b->Args({1600, 1200, 30})->Args({1920, 1080, 30})->Args({2592, 1944, 15})->Args({3264, 2448, 15});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

BENCHMARK(BM_FrameHandler)->Apply(modes);
BENCHMARK(BM_DecodeOnly)->Apply(modes);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The handler's log lines are not what is measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
