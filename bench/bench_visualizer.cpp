// The visualizer's frame path on the GUI thread: one 1920x1080 camera frame through the page's
// preview slot into its board, and the board's viewport painted, with an empty page. Beside it
// the floor of decoding that frame's MJPEG bytes and the 33.3 ms frame period at 30 fps: the
// frame path should take at most half the decode, so decode and frame path fit within half the
// period.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "board/iboard.h"
#include "customui/visualizer/ivisualizer.h"
#include "iglobals.h"

namespace {

constexpr double kPeriodMs = 1000.0 / 30.0;

// A page on a desk as the camera codes it (the frame of bench_camera_frame).
const std::vector<uchar> &frameJpeg()
{
    static std::vector<uchar> bytes;
    if (!bytes.empty())
        return bytes;
    const int width = 1920;
    const int height = 1080;
    cv::Mat m(height, width, CV_8UC3, cv::Scalar(70, 80, 95));
    cv::RNG rng(7);
    cv::Mat grain(height, width, CV_8UC3);
    rng.fill(grain, cv::RNG::NORMAL, 0, 6);
    m += grain;
    const cv::Rect page(width / 8, height / 12, width * 3 / 4, height * 5 / 6);
    cv::rectangle(m, page, cv::Scalar(228, 232, 236), -1);
    const int pitch = std::max(8, height / 60);
    for (int y = page.y + pitch; y < page.br().y - pitch; y += pitch)
        for (int x = page.x + pitch; x < page.br().x - pitch; x += pitch / 2 + rng.uniform(0, pitch / 2))
            cv::rectangle(m, cv::Rect(x, y, rng.uniform(2, pitch / 2), rng.uniform(pitch / 3, pitch * 2 / 3)),
                          cv::Scalar(40, 40, 45), -1);
    cv::GaussianBlur(m, m, cv::Size(3, 3), 0);
    cv::imencode(".jpg", m, bytes, {cv::IMWRITE_JPEG_QUALITY, 85});
    return bytes;
}

// Each iteration decodes the frame's bytes (the floor) and then hands the picture through the
// page's preview slot into the board and paints the viewport. Both parts are timed side by side,
// so a busy machine slows them alike and their ratio holds.
void BM_VisualizerFrame(benchmark::State &state)
{
    g_page_token = IBaseFrame::IVISUALIZER_TOKEN;
    IVisualizer page(IBaseFrame::IVISUALIZER_TOKEN, nullptr);
    page.resize(1920, 1010);
    page.show();
    QApplication::processEvents();
    QWidget *viewport = page.board()->viewport();
    const std::vector<uchar> &jpeg = frameJpeg();
    page.slPreviewImage(QImage::fromData(jpeg.data(), int(jpeg.size())));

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
        benchmark::DoNotOptimize(target.constBits());
        pathNs += clock.nsecsElapsed();
    }
    const double n = double(state.iterations());
    const double decodeMs = double(decodeNs) / 1e6 / n;
    const double pathMs = double(pathNs) / 1e6 / n;
    state.counters["decode_ms"] = decodeMs;
    state.counters["path_ms"] = pathMs;
    // At most 0.5: the frame path costs no more than half the decode floor.
    state.counters["ratio_to_decode"] = pathMs / decodeMs;
    // Decode and frame path together, as a share of the frame period.
    state.counters["share_of_period"] = (decodeMs + pathMs) / kPeriodMs;
}
BENCHMARK(BM_VisualizerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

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
