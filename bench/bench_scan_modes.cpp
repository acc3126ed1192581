// One 4000x3000 scan from the camera frame's JPEG bytes to the saved file, in document mode (trim
// and deskew) and unprocessed mode, beside the floor of decoding and encoding the same JPEG. The
// steps of a scan are timed on their own too, and the ratios to the floor are printed at the end.
// On a shared machine: --benchmark_enable_random_interleaving=true --benchmark_repetitions=6.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "camera/uvc/iuvcthread.h"
#include "iimagetansformthread.h"
#include "opencv/ialgorithmapi.h"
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

// The still as the camera hands it to the scanner page (decoded once, from the frame's bytes).
QImage decodeStill()
{
    const std::vector<uchar> &jpeg = stillJpeg();
    return IUvcThread::decodeFrame(jpeg.data(), int(jpeg.size()));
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

WatermarkData watermark()
{
    WatermarkData w;
    w.text = QStringLiteral("Lumifold bench watermark");
    w.font = QFont(QStringLiteral("DejaVu Sans"), 24);
    w.color = QColor(255, 0, 0, 128);
    return w;
}

// Exposes one scan's processing without the worker's thread: the worker's own service of a
// record, from the still picture to the announced file.
class ScanRunner : public IImageTansformThread
{
public:
    ScanRunner() : IImageTansformThread(nullptr) {}
    void scan(ScannerData &data) { serveScan(data); }
};

ScannerData scanRecord(const QString &folder, IScannerMode mode, double angle)
{
    ScannerData data;
    data.scannerMode = mode;
    data.photoFormat = "jpg";
    data.captureSize = QSize(4000, 3000);
    data.xScale = data.yScale = 4;
    data.outlines = {pageOutline(angle)};
    data.photo.photoFolder = folder + "/";
    data.photo.prefix = "IMG";
    data.photo.firstNumber = "1";
    data.photo.quality = kQuality;
    data.photo.dpiH = data.photo.dpiV = 300;
    data.photo.previewWidth = 1000;
    return data;
}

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

// A whole scan: the camera's decode of its still, then the worker's processing and saving, with
// the thumbnail announced. The record is made as the scanner page makes it, holding the still.
void runScan(benchmark::State &state, IScannerMode mode, double angle, bool marked)
{
    QTemporaryDir dir;
    ScanRunner runner;
    for (auto _ : state) {
        ScannerData data = scanRecord(dir.path(), mode, angle);
        if (marked)
            data.watermark = watermark();
        data.stillImage = decodeStill();
        runner.scan(data);
    }
}

void BM_ScanUnprocessed(benchmark::State &state)
{
    runScan(state, ISCANNER_MODE_ORIGINAL, 0, false);
}

void BM_ScanUnprocessedWatermark(benchmark::State &state)
{
    runScan(state, ISCANNER_MODE_ORIGINAL, 0, true);
}

void BM_ScanDocument(benchmark::State &state)
{
    runScan(state, ISCANNER_MODE_DOCUMENT, double(state.range(0)), false);
}

// The steps of a scan on their own.

// The camera's decoding of its still (libuvc's streaming thread), part of every scan above.
void BM_StepDecode(benchmark::State &state)
{
    for (auto _ : state) {
        QImage still = decodeStill();
        benchmark::DoNotOptimize(still.constBits());
    }
}

// The outline finding on one preview frame (the camera's, per frame): a scan reuses the last
// outlines, so this is off the scan's own road.
void BM_StepFind(benchmark::State &state)
{
    cv::Mat preview;
    cv::resize(IOpencvApi::cvImage2Mat(decodeStill()), preview, cv::Size(1000, 750), 0, 0, cv::INTER_AREA);
    for (auto _ : state) {
        float v[9] = {};
        benchmark::DoNotOptimize(
            IAlgorithmApi::cvFindDOCBorder(preview, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]));
    }
}

// Trim and deskew of the document scan.
void BM_StepWarp(benchmark::State &state)
{
    const cv::Mat still = IOpencvApi::cvImage2Mat(decodeStill());
    const AutoEdgeData outline = pageOutline(double(state.range(0)));
    for (auto _ : state) {
        const cv::Mat trimmed = IImageTansformThread::BorderTrim(still, outline, QSize(4000, 3000), 4, 4);
        benchmark::DoNotOptimize(trimmed.data);
    }
}

void BM_StepEncode(benchmark::State &state)
{
    const cv::Mat still = IOpencvApi::cvImage2Mat(decodeStill());
    std::vector<uchar> out;
    for (auto _ : state) {
        cv::imencode(".jpg", still, out, IImageTansformThread::matParams(kQuality));
        benchmark::DoNotOptimize(out.data());
    }
}

// Writing the encoded bytes whole.
void BM_StepWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    std::vector<uchar> bytes;
    cv::imencode(".jpg", IOpencvApi::cvImage2Mat(decodeStill()), bytes, IImageTansformThread::matParams(kQuality));
    const QString path = dir.filePath("scan.jpg");
    for (auto _ : state) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())
            || !file.commit())
            state.SkipWithError("write failed");
    }
}

void BM_StepThumbnail(benchmark::State &state)
{
    const cv::Mat still = IOpencvApi::cvImage2Mat(decodeStill());
    for (auto _ : state) {
        const QImage thumb = IOpencvApi::cvMat2Thumbnail(still, IImageTansformThread::thumbnailSize(QSize(still.cols, still.rows), 139, 90));
        benchmark::DoNotOptimize(thumb.constBits());
    }
}

// The watermark's drawing itself, on the picture's own pixels.
void BM_StepWatermarkDraw(benchmark::State &state)
{
    QImage still = decodeStill();
    for (auto _ : state) {
        QPainter painter(&still);
        painter.setPen(watermark().color);
        QFont font = watermark().font;
        font.setPointSizeF(font.pointSizeF() * 4);
        painter.setFont(font);
        painter.drawText(QRectF(400, 300, 3600, 2700), watermark().text, QTextOption());
    }
}

// Prints each case's time beside the floor's once all have run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            std::string name = run.benchmark_name();
            const auto cut = name.find("_median");
            if (cut != std::string::npos)
                name.erase(cut);
            m_times[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto floor = m_times.find("BM_FloorDecodeEncode");
        if (floor == m_times.end() || floor->second.first <= 0 || floor->second.second <= 0)
            return;
        // On a busy machine the thread's CPU time is the steadier figure of the two.
        std::printf("\nx floor (real %.1f ms, cpu %.1f ms):\n", floor->second.first, floor->second.second);
        for (const auto &[name, time] : m_times)
            std::printf("  %-36s real %7.1f ms %5.2f x   cpu %7.1f ms %5.2f x\n", name.c_str(), time.first,
                        time.first / floor->second.first, time.second, time.second / floor->second.second);
    }

private:
    std::map<std::string, std::pair<double, double>> m_times;
};

} // namespace

BENCHMARK(BM_FloorDecodeEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanUnprocessed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanUnprocessedWatermark)->Unit(benchmark::kMillisecond);
// 8: the turned page; 90: the angle the finder gives an upright page, a quarter turn there and
// back (timed on the same outline: the work depends on sizes only).
BENCHMARK(BM_ScanDocument)->Arg(8)->Arg(90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepWarp)->Arg(8)->Arg(90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepWatermarkDraw)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The watermark is drawn with fonts, which need the GUI application (no screen).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    stillJpeg(); // made once, outside every timing
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
