// One 4000x3000 scan from the camera's decoded still to the saved file, in document mode (trim and
// deskew) and unprocessed mode, beside the floor of decoding and encoding the same JPEG.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "iimagetansformthread.h"
#include "opencv/iopencvapi.h"

namespace {

const int kQuality = 90;

// A page with text-like strokes, turned by 8 degrees on a dark desk, as the camera's JPEG.
const std::vector<uchar> &stillJpeg()
{
    static const std::vector<uchar> bytes = [] {
        cv::Mat page(2600, 1900, CV_8UC3, cv::Scalar(235, 238, 240));
        cv::RNG rng(5);
        for (int y = 120; y < 2480; y += 26)
            for (int x = 100; x < 1800; x += 14 + rng.uniform(0, 10))
                cv::rectangle(page, cv::Rect(x, y, rng.uniform(4, 12), rng.uniform(8, 16)), cv::Scalar(40, 40, 45), -1);
        cv::Mat desk(3000, 4000, CV_8UC3, cv::Scalar(50, 45, 40));
        cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(950, 1300), 8, 1.0);
        turn.at<double>(0, 2) += 2000 - 950;
        turn.at<double>(1, 2) += 1500 - 1300;
        cv::warpAffine(page, desk, turn, desk.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
        std::vector<uchar> out;
        cv::imencode(".jpeg", desk, out, IImageTansformThread::matParams(kQuality));
        return out;
    }();
    return bytes;
}

// The outline of the page above on a 1000x750 preview (scale 4), as the finder reports it.
AutoEdgeData pageOutline(double angle)
{
    const double a = 8 * M_PI / 180.0;
    auto place = [&](double x, double y) {
        return QPointF((2000 + x * std::cos(a) + y * std::sin(a)) / 4, (1500 - x * std::sin(a) + y * std::cos(a)) / 4);
    };
    AutoEdgeData o;
    o.angle = angle;
    if (angle > 45) // sides swapped: C1 bottom-right, C2 bottom-left, C3 top-right
        o.points = {place(950, 1300), place(-950, 1300), place(950, -1300), place(-950, -1300)};
    else // C1 bottom-left, C2 top-left, C3 bottom-right
        o.points = {place(-950, 1300), place(-950, -1300), place(950, 1300), place(950, -1300)};
    return o;
}

// Exposes one scan's processing without the worker's thread.
class ScanRunner : public IImageTansformThread
{
public:
    ScanRunner() : IImageTansformThread(nullptr) {}
    void scan(const ScannerData &data)
    {
        cv::Mat picture = IOpencvApi::cvImage2Mat(data.stillImage);
        processScan(data, picture);
    }
};

void BM_FloorDecodeEncode(benchmark::State &state)
{
    const std::vector<uchar> &jpeg = stillJpeg();
    std::vector<uchar> out;
    for (auto _ : state) {
        const cv::Mat m = cv::imdecode(jpeg, cv::IMREAD_COLOR);
        cv::imencode(".jpeg", m, out, IImageTansformThread::matParams(kQuality));
        benchmark::DoNotOptimize(out.data());
    }
}

// The camera's own decoding of its still, part of every scan below.
void BM_CameraDecode(benchmark::State &state)
{
    const std::vector<uchar> &jpeg = stillJpeg();
    for (auto _ : state) {
        QImage still = QImage::fromData(jpeg.data(), int(jpeg.size()));
        benchmark::DoNotOptimize(still.constBits());
    }
}

// The worker's share of a scan: the still arrives decoded (by the camera, above); it is then
// processed and saved as JPEG with its thumbnail announced.
void runScan(benchmark::State &state, IScannerMode mode, double angle)
{
    QTemporaryDir dir;
    const std::vector<uchar> &jpeg = stillJpeg();
    ScanRunner runner;
    ScannerData data;
    data.scannerMode = mode;
    data.photoFormat = "jpg";
    data.captureSize = QSize(4000, 3000);
    data.xScale = data.yScale = 4;
    data.outlines = {pageOutline(angle)};
    data.photo.photoFolder = dir.path() + "/";
    data.photo.prefix = "IMG";
    data.photo.firstNumber = "1";
    data.photo.quality = kQuality;
    data.stillImage = QImage::fromData(jpeg.data(), int(jpeg.size()));
    for (auto _ : state)
        runner.scan(data);
}

void BM_ScanUnprocessed(benchmark::State &state)
{
    runScan(state, ISCANNER_MODE_ORIGINAL, 0);
}

void BM_ScanDocument(benchmark::State &state)
{
    runScan(state, ISCANNER_MODE_DOCUMENT, double(state.range(0)));
}

} // namespace

BENCHMARK(BM_FloorDecodeEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanUnprocessed)->Unit(benchmark::kMillisecond);
// 8: the turned page; 90: the angle the finder gives an upright page, which costs a quarter
// turn there and back (timed on the same outline: the work depends on sizes only).
BENCHMARK(BM_ScanDocument)->Arg(8)->Arg(90)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
