// Border finding runs on the camera's thread after the frame's MJPEG decoding: the
// single-document finder on every preview frame, the multi-document finder on every other
// one. Each must fit well inside one frame period (33.3 ms at 30 fps).
#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"

namespace {

// A printed page turned on a textured desk, as a camera frame of the given size.
cv::Mat deskFrame(int width, int height)
{
    cv::Mat frame(height, width, CV_8UC3);
    cv::randn(frame, cv::Scalar(55, 60, 65), cv::Scalar(12, 12, 12));
    cv::GaussianBlur(frame, frame, cv::Size(3, 3), 0);
    const cv::RotatedRect page(cv::Point2f(width * 0.5f, height * 0.5f),
                               cv::Size2f(height * 0.6f, height * 0.8f), 8.0f);
    cv::Point2f pts[4];
    page.points(pts);
    std::vector<cv::Point> poly(pts, pts + 4);
    cv::fillConvexPoly(frame, poly, cv::Scalar(215, 220, 225), cv::LINE_AA);
    const cv::Rect box = page.boundingRect();
    for (int y = box.y + height / 8; y < box.y + box.height - height / 8; y += height / 40)
        cv::line(frame, {box.x + width / 10, y}, {box.x + box.width - width / 10, y + 20},
                 cv::Scalar(40, 40, 40), 2);
    return frame;
}

// Three printed cards turned on the same desk.
cv::Mat cardsFrame(int width, int height)
{
    cv::Mat frame(height, width, CV_8UC3);
    cv::randn(frame, cv::Scalar(55, 60, 65), cv::Scalar(12, 12, 12));
    cv::GaussianBlur(frame, frame, cv::Size(3, 3), 0);
    const float u = height / 10.0f;
    const cv::RotatedRect cards[] = {{{width * 0.22f, height * 0.3f}, {3.2f * u, 2.1f * u}, 12.0f},
                                     {{width * 0.72f, height * 0.3f}, {3.2f * u, 2.1f * u}, 38.0f},
                                     {{width * 0.45f, height * 0.72f}, {3.2f * u, 2.1f * u}, 75.0f}};
    for (const cv::RotatedRect &card : cards) {
        cv::Point2f pts[4];
        card.points(pts);
        std::vector<cv::Point> poly(pts, pts + 4);
        cv::fillConvexPoly(frame, poly, cv::Scalar(215, 220, 225), cv::LINE_AA);
    }
    return frame;
}

void findBorder(benchmark::State &state, int machineType)
{
    const cv::Mat frame = deskFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    setMachineType(machineType);
    float v[9];
    for (auto _ : state) {
        findDOCBorder(frame, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
        benchmark::DoNotOptimize(v);
    }
    setMachineType(0);
}

void BM_FindDOCBorder(benchmark::State &state)
{
    findBorder(state, 0);
}

void BM_FindDOCBorder_MachineType2(benchmark::State &state)
{
    findBorder(state, 2);
}

void BM_FindDOCMultiBorder(benchmark::State &state)
{
    const cv::Mat frame = cardsFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int count = 0;
    float v[9][12];
    for (auto _ : state) {
        findDOCMultiBorder(frame, &count, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        benchmark::DoNotOptimize(v);
    }
    state.counters["documents"] = count;
}

// The floor beside it: decoding one MJPEG frame of the same size.
void BM_DecodeMjpegFrame(benchmark::State &state)
{
    const cv::Mat frame = deskFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", frame, jpeg, {cv::IMWRITE_JPEG_QUALITY, 85});
    for (auto _ : state) {
        cv::Mat decoded = cv::imdecode(jpeg, cv::IMREAD_COLOR);
        benchmark::DoNotOptimize(decoded.data);
    }
}

} // namespace

BENCHMARK(BM_FindDOCBorder)->Args({1600, 1200})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDOCBorder_MachineType2)->Args({1600, 1200})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDOCMultiBorder)->Args({1600, 1200})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMjpegFrame)->Args({1600, 1200})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
