// Saving one scan (encode, JFIF density patch, whole-file write) beside the encoding alone,
// which is the floor the saving cannot go below.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "iimagetansformthread.h"

namespace {

// A scan-like picture at the default capture size: text-like strokes on paper.
const cv::Mat &scan()
{
    // Drawn on the first call and kept, so the cases share one picture; the fixed seed repeats it
    // from run to run.
    static const cv::Mat picture = [] {
        cv::Mat m(2448, 3264, CV_8UC3, cv::Scalar(235, 238, 240));
        cv::RNG rng(3);
        // The last line starts at 60 + 119 * 19 = 2321 and its strokes are at most 12 high, so all
        // stay within the 2448 rows.
        for (int line = 0; line < 120; ++line) {
            const int y = 60 + line * 19;
            // Steps are 14 to 23 pixels and strokes at most 11 wide, which leaves a gap of at
            // least 3 between neighbours.
            for (int x = 80; x < 3180; x += 14 + rng.uniform(0, 10))
                cv::rectangle(m, cv::Rect(x, y, rng.uniform(4, 12), rng.uniform(6, 13)), cv::Scalar(40, 40, 45), -1);
        }
        cv::GaussianBlur(m, m, cv::Size(3, 3), 0);
        return m;
    }();
    return picture;
}

void BM_EncodeJpeg(benchmark::State &state)
{
    const cv::Mat &m = scan();
    // The registered Arg, 90 or 100, is the quality; the parameters are built before timing
    // starts.
    const std::vector<int> params = IImageTansformThread::matParams(int(state.range(0)));
    std::vector<uchar> out;
    for (auto _ : state) {
        cv::imencode(".jpeg", m, out, params);
        benchmark::DoNotOptimize(out.data());
    }
    // Size of the last encoding, which stands for every pass because input and parameters do not
    // change.
    state.counters["bytes"] = double(out.size());
}

void BM_SaveScanJpeg(benchmark::State &state)
{
    // Removed with its contents when the function returns. Each pass writes the same path, so
    // later passes meet an existing file.
    QTemporaryDir dir;
    const cv::Mat &m = scan();
    const QString path = dir.filePath("scan.jpeg");
    for (auto _ : state) {
        if (!IImageTansformThread::writeImageFile(m, path, int(state.range(0)), 300, 300))
            state.SkipWithError("write failed");
    }
}

void BM_EncodePng(benchmark::State &state)
{
    const cv::Mat &m = scan();
    std::vector<uchar> out;
    for (auto _ : state) {
        // No parameters are passed, so OpenCV's default PNG settings apply.
        cv::imencode(".png", m, out);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_SaveScanPng(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scan.png");
    for (auto _ : state) {
        if (!IImageTansformThread::writeImageFile(scan(), path, 100, 300, 300))
            state.SkipWithError("write failed");
    }
}

} // namespace

// Each Arg registers its own case, such as BM_EncodeJpeg/90, to be read against
// BM_SaveScanJpeg/90.
BENCHMARK(BM_EncodeJpeg)->Arg(90)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveScanJpeg)->Arg(90)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveScanPng)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
