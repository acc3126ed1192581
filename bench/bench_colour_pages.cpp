// The two colour page treatments on a full-size scan, beside their floor: decoding the camera's
// JPEG and encoding the saved one, which the worker does to every scan anyway.
#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"
#include "SealPattern.h"

namespace {

// A photographed page: dark surround, slightly skewed paper under uneven light, text lines and
// a red seal.
cv::Mat scan(int width, int height)
{
    cv::Mat img(height, width, CV_8UC3);
    cv::randn(img, cv::Scalar(40, 40, 40), cv::Scalar(5, 5, 5));
    const std::vector<cv::Point> paper = {{width / 10, height / 12}, {width * 9 / 10, height / 10},
                                          {width * 92 / 100, height * 92 / 100}, {width / 12, height * 9 / 10}};
    cv::Mat page(img.size(), CV_8UC3, cv::Scalar(235, 240, 245));
    for (int y = height / 6; y < height * 5 / 6; y += height / 45)
        cv::line(page, {width / 6, y}, {width * 5 / 6, y + 10}, cv::Scalar(30, 30, 30), 4);
    cv::circle(page, {width * 2 / 3, height * 2 / 3}, height / 10, cv::Scalar(50, 40, 210), height / 80);
    // Light falling from the right edge to the left.
    for (int y = 0; y < height; ++y) {
        cv::Vec3b *p = page.ptr<cv::Vec3b>(y);
        for (int x = 0; x < width; ++x)
            p[x] = p[x] * (0.62 + 0.36 * x / width);
    }
    cv::Mat mask = cv::Mat::zeros(img.size(), CV_8UC1);
    cv::fillConvexPoly(mask, paper, cv::Scalar(255));
    page.copyTo(img, mask);
    return img;
}

const cv::Mat &page()
{
    static const cv::Mat p = scan(4000, 3000);
    return p;
}

void BM_BlackWhite(benchmark::State &state)
{
    page();
    for (auto _ : state) {
        cv::Mat out = imagePattern_BlackWhite(page());
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_Seal(benchmark::State &state)
{
    page();
    cv::Mat img;
    for (auto _ : state) {
        // Treated in place: every run starts from the scan again.
        state.PauseTiming();
        page().copyTo(img);
        state.ResumeTiming();
        cv::Mat out = imagePattern_Seal(img);
        benchmark::DoNotOptimize(out.data);
    }
}

// The evening alone, on the page rectangle widened as the treatments hand it over.
void BM_Evening(benchmark::State &state)
{
    cv::Mat grey;
    cv::cvtColor(page(), grey, cv::COLOR_BGR2GRAY);
    for (auto _ : state) {
        cv::Rect rect(333, 250, 3347, 2510);
        cv::Mat out = SealPattern().mccann(grey, cv::Mat(), cv::Mat(), &rect);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_JpegDecodeEncode(benchmark::State &state)
{
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", page(), jpeg, {cv::IMWRITE_JPEG_QUALITY, 90});
    std::vector<uchar> saved;
    for (auto _ : state) {
        const cv::Mat decoded = cv::imdecode(jpeg, cv::IMREAD_COLOR);
        cv::imencode(".jpg", decoded, saved, {cv::IMWRITE_JPEG_QUALITY, 90});
        benchmark::DoNotOptimize(saved.data());
    }
}

} // namespace

BENCHMARK(BM_BlackWhite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Seal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Evening)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
