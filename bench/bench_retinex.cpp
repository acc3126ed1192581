// The retinex toolkit on a page region as the older page treatments hand it over (grey, about
// 1500 x 2000): the fast pyramid Gaussian against the exact integer one at sigma 30, beside the
// floor of OpenCV's own Gaussian blur at that sigma, and the single-scale retinex they run.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "Msrcr1.h"

namespace {

const cv::Mat &region()
{
    static const cv::Mat r = [] {
        cv::Mat page(2000, 1500, CV_8UC1, cv::Scalar(220));
        for (int y = 100; y < 1900; y += 45)
            cv::line(page, {150, y}, {1350, y + 8}, cv::Scalar(35), 4);
        cv::Mat light(page.size(), CV_8UC1);
        for (int x = 0; x < page.cols; ++x)
            light.col(x).setTo(160 + 95 * x / page.cols);
        cv::multiply(page, light, page, 1.0 / 255);
        return page;
    }();
    return r;
}

void BM_FloorOpenCvGaussianSigma30(benchmark::State &state)
{
    cv::Mat out;
    for (auto _ : state) {
        cv::GaussianBlur(region(), out, cv::Size(181, 181), 30.0);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_FloorOpenCvGaussianSigma30)->Unit(benchmark::kMillisecond);

void BM_FastFilterSigma30(benchmark::State &state)
{
    for (auto _ : state) {
        cv::Mat work = region().clone();
        Msrcr1().FastFilter(work, 30.0);
        benchmark::DoNotOptimize(work.data);
    }
}
BENCHMARK(BM_FastFilterSigma30)->Unit(benchmark::kMillisecond);

void BM_FilterGaussianSigma30(benchmark::State &state)
{
    for (auto _ : state) {
        cv::Mat work = region().clone();
        Msrcr1().FilterGaussian(work, 30.0);
        benchmark::DoNotOptimize(work.data);
    }
}
BENCHMARK(BM_FilterGaussianSigma30)->Unit(benchmark::kMillisecond);

void BM_RetinexOfTheOlderPages(benchmark::State &state)
{
    double weight = 1.0, sigma = 30.0;
    for (auto _ : state) {
        cv::Mat work = region().clone();
        Msrcr1().MultiScaleRetinex(work, 1, &weight, &sigma, 270, 270);
        benchmark::DoNotOptimize(work.data);
    }
}
BENCHMARK(BM_RetinexOfTheOlderPages)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
