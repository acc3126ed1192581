// Per-page costs of the document workspace's colour balance and of the picture conversions,
// each beside a plain copy of the same 4000 x 3000 picture.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include "opencv/iopencvapi.h"

namespace {

const cv::Mat &page()
{
    static const cv::Mat picture = [] {
        cv::Mat m(3000, 4000, CV_8UC3);
        cv::RNG(1).fill(m, cv::RNG::UNIFORM, 0, 256);
        return m;
    }();
    return picture;
}

void BM_PlainCopy(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(page().clone().data);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_HSLAdjust(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(IOpencvApi::cvHSLImage(page(), 2, 3, 0).data);
}
BENCHMARK(BM_HSLAdjust)->Unit(benchmark::kMillisecond);

void BM_Sharpen(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(IOpencvApi::cvSharpenImage(page(), int(state.range(0))).data);
}
BENCHMARK(BM_Sharpen)->Arg(5)->Arg(-10)->Unit(benchmark::kMillisecond);

void BM_MatToImage(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(IOpencvApi::cvMat2Image(page()).constBits());
}
BENCHMARK(BM_MatToImage)->Unit(benchmark::kMillisecond);

void BM_ImageToMat(benchmark::State &state)
{
    const QImage image = IOpencvApi::cvMat2Image(page());
    const QImage image32 = image.convertToFormat(QImage::Format_RGB32);
    for (auto _ : state) {
        // A 32-bit picture still held by its owner is copied once; RGB888 is swapped into B, G, R.
        benchmark::DoNotOptimize(IOpencvApi::cvImage2Mat(state.range(0) ? image32 : image).data);
    }
}
BENCHMARK(BM_ImageToMat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
