// A photo-sized turn through the region warp, bicubic and bilinear, colour with and without the
// AVX2 kernels, grey, and remap's own warp beside them.
#include "RegionWarp.h"
#include "VectorKernels.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

cv::Mat photo(int type)
{
    // 1944 rows by 2592 columns, since cv::Mat takes the height first.
    cv::Mat m(1944, 2592, type);
    // The fixed seed gives every case of one type the same noise, so their times compare. The
    // upper bound is exclusive: 256 yields bytes from 0 to 255.
    cv::RNG(7).fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// Shared body of the RegionWarp cases. Picture and matrix are made before the loop, so only the
// warp is timed.
void turn(benchmark::State &state, int type, bool avx2, int interpolation = cv::INTER_CUBIC)
{
    // One OpenCV thread, so that the times do not depend on how many cores OpenCV would spread its
    // work over.
    cv::setNumThreads(1);
    const cv::Mat src = photo(type);
    // (1296, 972) is half of 2592 x 1944, so the picture turns about its middle by 2.7 degrees and
    // little of it leaves the frame.
    const cv::Mat M = cv::getRotationMatrix2D(cv::Point2f(1296.0f, 972.0f), 2.7, 1.0);
    VectorKernels::allowAvx2(avx2);
    cv::Mat dst;
    for (auto _ : state) {
        RegionWarp::affine(src, dst, M, cv::Rect(0, 0, src.cols, src.rows), interpolation, cv::Scalar::all(0));
        benchmark::DoNotOptimize(dst.data);
    }
    // The setting outlives this call, so it is put back to true for whatever runs next in the
    // process.
    VectorKernels::allowAvx2(true);
}

void BM_ColourTurnAvx2(benchmark::State &state)
{
    turn(state, CV_8UC3, true);
}
BENCHMARK(BM_ColourTurnAvx2)->Unit(benchmark::kMillisecond);

void BM_ColourTurnSse2(benchmark::State &state)
{
    turn(state, CV_8UC3, false);
}
BENCHMARK(BM_ColourTurnSse2)->Unit(benchmark::kMillisecond);

void BM_GreyTurnAvx2(benchmark::State &state)
{
    turn(state, CV_8UC1, true);
}
BENCHMARK(BM_GreyTurnAvx2)->Unit(benchmark::kMillisecond);

void BM_GreyTurnSse2(benchmark::State &state)
{
    turn(state, CV_8UC1, false);
}
BENCHMARK(BM_GreyTurnSse2)->Unit(benchmark::kMillisecond);

void BM_ColourLinearAvx2(benchmark::State &state)
{
    turn(state, CV_8UC3, true, cv::INTER_LINEAR);
}
BENCHMARK(BM_ColourLinearAvx2)->Unit(benchmark::kMillisecond);

// Differs from BM_ColourLinearAvx2 only in the switch handed to turn().
void BM_ColourLinearRemap(benchmark::State &state)
{
    turn(state, CV_8UC3, false, cv::INTER_LINEAR);
}
BENCHMARK(BM_ColourLinearRemap)->Unit(benchmark::kMillisecond);

void BM_GreyLinearAvx2(benchmark::State &state)
{
    turn(state, CV_8UC1, true, cv::INTER_LINEAR);
}
BENCHMARK(BM_GreyLinearAvx2)->Unit(benchmark::kMillisecond);

void BM_GreyLinearRemap(benchmark::State &state)
{
    turn(state, CV_8UC1, false, cv::INTER_LINEAR);
}
BENCHMARK(BM_GreyLinearRemap)->Unit(benchmark::kMillisecond);

void BM_ColourTurnRemap(benchmark::State &state)
{
    cv::setNumThreads(1);
    const cv::Mat src = photo(CV_8UC3);
    const cv::Mat M = cv::getRotationMatrix2D(cv::Point2f(1296.0f, 972.0f), 2.7, 1.0);
    // Kept outside the loop: warpAffine allocates it on the first pass and reuses the buffer
    // afterwards, as size and type stay the same.
    cv::Mat dst;
    for (auto _ : state) {
        cv::warpAffine(src, dst, M, src.size(), cv::INTER_CUBIC, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_ColourTurnRemap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
