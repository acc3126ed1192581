// The camera base's share of each preview frame on the streaming thread: decoding the MJPEG
// frame, finding and drawing the outlines, and the page-turn bookkeeping, beside the decoding
// alone. At 30 frames per second all of it must fit in 33.3 ms on one core.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMutexLocker>

#include <opencv2/imgproc.hpp>

#include "camera/iabstractcamera.h"
#include "opencv/iopencvapi.h"

namespace {

class BenchCamera : public IAbstractCamera
{
public:
    void openCamera(QVariant const &, bool) override {}
    void closeCamera() override {}
    void stillCaptureImage() override {}
    QImage captureImage(bool const &) override { return QImage(); }
    void setPreviewFlag(bool const &) override {}
    bool setResolution(CameraResolution const &) override { return false; }

    // What the frame handler does with a preview frame, without the device.
    QImage handle(QImage image)
    {
        QMutexLocker locker(&m_mutex);
        if (m_autoEdge) {
            const QList<AutoEdgeData> found = findDOCBorder(IOpencvApi::cvImageView(image));
            keepAutoEdgeData(found, image.size(), a3A4Applies(image.size()));
        }
        return a3ConvertA4(image);
    }
};

// A printed page turned on a textured desk, or three cards on it, as a camera's MJPEG frame.
QByteArray frameJpeg(int width, int height, bool cards)
{
    cv::Mat frame(height, width, CV_8UC3);
    cv::randn(frame, cv::Scalar(55, 60, 65), cv::Scalar(12, 12, 12));
    cv::GaussianBlur(frame, frame, cv::Size(3, 3), 0);
    std::vector<cv::RotatedRect> shapes;
    if (cards) {
        const float u = height / 10.0f;
        shapes = {{{width * 0.22f, height * 0.3f}, {3.2f * u, 2.1f * u}, 12.0f},
                  {{width * 0.72f, height * 0.3f}, {3.2f * u, 2.1f * u}, 38.0f},
                  {{width * 0.45f, height * 0.72f}, {3.2f * u, 2.1f * u}, 75.0f}};
    } else {
        shapes = {{{width * 0.5f, height * 0.5f}, {height * 0.6f, height * 0.8f}, 8.0f}};
    }
    for (const cv::RotatedRect &shape : shapes) {
        cv::Point2f pts[4];
        shape.points(pts);
        std::vector<cv::Point> poly(pts, pts + 4);
        cv::fillConvexPoly(frame, poly, cv::Scalar(215, 220, 225), cv::LINE_AA);
    }
    if (!cards) {
        const cv::Rect box = shapes.front().boundingRect();
        for (int y = box.y + height / 8; y < box.y + box.height - height / 8; y += height / 40)
            cv::line(frame, {box.x + width / 10, y}, {box.x + box.width - width / 10, y + 20},
                     cv::Scalar(40, 40, 40), 2);
    }
    cv::Mat rgb;
    cv::cvtColor(frame, rgb, cv::COLOR_BGR2RGB);
    const QImage image(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// As the frame handler decodes.
QImage decode(const QByteArray &jpeg)
{
    QImage image = QImage::fromData(jpeg);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

void BM_Decode(benchmark::State &state)
{
    const QByteArray jpeg = frameJpeg(int(state.range(0)), int(state.range(1)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(decode(jpeg));
}

// Armed for automatic scanning, so every detection also steps the page-turn detector.
void frameWork(benchmark::State &state, bool several)
{
    const QByteArray jpeg = frameJpeg(int(state.range(0)), int(state.range(1)), several);
    BenchCamera camera;
    camera.setAutoScannerFlag(true);
    camera.setAutoEdgeFlag(true, several);
    for (auto _ : state)
        benchmark::DoNotOptimize(camera.handle(decode(jpeg)));
}

// One document: detection on every frame.
void BM_DecodeAndOneDocument(benchmark::State &state)
{
    frameWork(state, false);
}

// Several documents: detection and redraw alternate, so this is the mean of the two.
void BM_DecodeAndSeveralDocuments(benchmark::State &state)
{
    frameWork(state, true);
}

// A frame above the A3 threshold, cropped to A4 and scaled back.
void BM_A3ToA4(benchmark::State &state)
{
    BenchCamera camera;
    camera.synDeviceA3A4Info(true);
    QImage frame(int(state.range(0)), int(state.range(1)), QImage::Format_RGB32);
    frame.fill(Qt::gray);
    for (auto _ : state)
        benchmark::DoNotOptimize(camera.handle(frame));
}

} // namespace

BENCHMARK(BM_Decode)->Args({1600, 1200})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndOneDocument)->Args({1600, 1200})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndSeveralDocuments)->Args({1600, 1200})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A3ToA4)->Args({3280, 2464})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The JPEG decoder is a Qt plugin.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
