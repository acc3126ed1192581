// Per-pixel sampling as the book flattening uses it (one call per output pixel), and the
// high-pass enhancement on a page-sized picture.
#include "ImageDellFun1.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

namespace {

cv::Mat page(int rows, int cols, int type)
{
    cv::Mat m(rows, cols, type);
    // The upper bound 256 is exclusive, so the bytes cover 0 to 255; the fixed seed repeats the
    // same noise on every run.
    cv::RNG(7).fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// Calls the sampler once per destination pixel, a million times per iteration. Taking it as a
// template parameter lets the compiler inline the lambda, so little but the sampling is timed.
template <typename Sample>
void sampleFrame(benchmark::State& state, Sample sample)
{
    ImageDellFun1 f;
    const cv::Mat source = page(1100, 1100, CV_8UC3);
    cv::Mat destination(1000, 1000, CV_8UC3);
    for (auto _ : state) {
        // The factors give fractional source positions. The last pixel, (999, 999), maps to about
        // (1032, 1072), so its neighbours still lie inside the 1100 x 1100 source.
        for (int y = 0; y < destination.rows; ++y)
            for (int x = 0; x < destination.cols; ++x)
                sample(f, source, destination, cv::Point(x, y), 3 + x * 1.03f, 3 + y * 1.07f);
        benchmark::DoNotOptimize(destination.data);
    }
    state.SetItemsProcessed(state.iterations() * destination.total());
}

void BM_bilinearInterPolate(benchmark::State& state)
{
    sampleFrame(state, [](ImageDellFun1& f, const cv::Mat& s, cv::Mat& d, cv::Point p, float x, float y) {
        f.bilinearInterPolate(s, d, p, x, y);
    });
}
BENCHMARK(BM_bilinearInterPolate)->Unit(benchmark::kMillisecond);

void BM_imageCubMapped(benchmark::State& state)
{
    sampleFrame(state, [](ImageDellFun1& f, const cv::Mat& s, cv::Mat& d, cv::Point p, float x, float y) {
        f.imageCubMapped(s, d, p, x, y);
    });
}
BENCHMARK(BM_imageCubMapped)->Unit(benchmark::kMillisecond);

void BM_imageEnhance_GRAY(benchmark::State& state)
{
    const cv::Mat source = page(2480, 3508, CV_8UC1);
    ImageDellFun1 f;
    for (auto _ : state) {
        // The result is read back from the picture passed in, so each run starts from a fresh
        // copy. The clone is timed with the enhancement.
        cv::Mat work = source.clone();
        f.imageEnhance_GRAY(work);
        benchmark::DoNotOptimize(work.data);
    }
}
BENCHMARK(BM_imageEnhance_GRAY)->Unit(benchmark::kMillisecond);

void BM_imageEnhance_HP(benchmark::State& state)
{
    const cv::Mat source = page(2480, 1754, CV_8UC3);
    ImageDellFun1 f;
    for (auto _ : state) {
        cv::Mat work = source.clone();
        f.imageEnhance_HP(work);
        benchmark::DoNotOptimize(work.data);
    }
}
BENCHMARK(BM_imageEnhance_HP)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
