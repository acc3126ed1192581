// Margin inpainting of a full-size document scan on the image worker. Its floor is what the
// worker does to every scan anyway: decode the camera's JPEG and encode the saved one.
#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"

namespace {

// A printed page, slightly turned, with a dark margin around it.
cv::Mat scan(int width, int height)
{
    cv::Mat img(height, width, CV_8UC3);
    cv::randn(img, cv::Scalar(30, 32, 35), cv::Scalar(6, 6, 6));
    const cv::RotatedRect page(cv::Point2f(width * 0.5f, height * 0.5f),
                               cv::Size2f(width * 0.84f, height * 0.86f), 3.0f);
    cv::Point2f pts[4];
    page.points(pts);
    std::vector<cv::Point> poly(pts, pts + 4);
    cv::fillConvexPoly(img, poly, cv::Scalar(200, 210, 220), cv::LINE_AA);
    for (int y = height / 6; y < height * 5 / 6; y += height / 45)
        cv::line(img, {width / 6, y}, {width * 5 / 6, y + 10}, cv::Scalar(40, 40, 40), 4);
    return img;
}

void BM_InpainBorder(benchmark::State &state)
{
    const cv::Mat original = scan(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    cv::Mat img;
    for (auto _ : state) {
        // The margin is filled in place: every run needs the dark margin back.
        state.PauseTiming();
        original.copyTo(img);
        state.ResumeTiming();
        cv::Mat out = inpainBorder(img);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_JpegDecodeEncode(benchmark::State &state)
{
    const cv::Mat original = scan(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", original, jpeg, {cv::IMWRITE_JPEG_QUALITY, 90});
    std::vector<uchar> saved;
    for (auto _ : state) {
        const cv::Mat decoded = cv::imdecode(jpeg, cv::IMREAD_COLOR);
        cv::imencode(".jpg", decoded, saved, {cv::IMWRITE_JPEG_QUALITY, 90});
        benchmark::DoNotOptimize(saved.data());
    }
}

} // namespace

BENCHMARK(BM_InpainBorder)->Args({4000, 3000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecodeEncode)->Args({4000, 3000})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
