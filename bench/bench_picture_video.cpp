// Pictures to video and the self-contained encoder per 1920x1080 picture (conversion and
// encoding, as process CPU per picture), beside the conversion alone.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <ctime>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "ffmpeg/iavencode.h"
#include "ffmpeg/ipicturevynthesisvideo.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPictures = 20;
// CPU time of one conversion, left here by BM_ConvertOnly for the later benchmarks. It stays 0
// when a filter leaves that benchmark out.
double g_convertMs = 0.0;

// Sums the CPU time of all threads of the process, so encoder threads count and sleeping does not.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Pages of text with moving blocks, so the encoder has motion and detail to code.
const std::vector<QImage> &pictures()
{
    // Painted once, on the first call. The benchmarks call pictures() before they read the clock,
    // which keeps the painting out of their figures.
    static std::vector<QImage> images = [] {
        std::vector<QImage> out;
        for (int step = 0; step < kPictures; ++step) {
            QImage image(kWidth, kHeight, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(step * 9 % 360, 90, 230));
            QPainter painter(&image);
            // Each block has its own speed: per picture, block 0 moves 7 px across and 3 down,
            // block 23 moves 30 across and 6 down. The remainders wrap the corners back into the
            // picture.
            for (int i = 0; i < 24; ++i)
                painter.fillRect((step * (7 + i) + i * 160) % kWidth, (step * (3 + i % 5) + i * 90) % kHeight, 140,
                                 90, QColor::fromHsv((i * 40 + step) % 360, 255, 255));
            painter.setPen(Qt::black);
            for (int line = 0; line < 30; ++line)
                painter.drawText(40 + (step * 5 + line * 11) % 200, 40 + line * 34,
                                 QString("Page %1 line %2: text that scrolls on the page").arg(step).arg(line));
            out.push_back(image);
        }
        return out;
    }();
    return images;
}

void setCounters(benchmark::State &state, double cpuMs)
{
    const double perPicture = cpuMs / double(state.iterations());
    state.counters["cpu_ms_per_picture"] = perPicture;
    // Without a measured conversion there is nothing to divide by, so the ratio is left out.
    if (g_convertMs > 0)
        state.counters["x_convert"] = perPicture / g_convertMs;
}

void BM_ConvertOnly(benchmark::State &state)
{
    AVFrame *target = av_frame_alloc();
    target->format = AV_PIX_FMT_YUV420P;
    target->width = kWidth;
    target->height = kHeight;
    // The format and size must be set before this call, which derives the plane sizes from them.
    av_frame_get_buffer(target, 0);
    // Format_ARGB32 holds 32-bit words, which lie in memory as B, G, R, A on a little-endian
    // machine, hence BGRA as the source format.
    SwsContext *scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr);
    pictures();
    std::size_t next = 0;
    const double start = processCpuMs();
    for (auto _ : state) {
        const QImage &image = pictures()[next++ % pictures().size()];
        const uint8_t *planes[1] = {image.constBits()};
        const int lines[1] = {int(image.bytesPerLine())};
        sws_scale(scaler, planes, lines, 0, kHeight, target->data, target->linesize);
    }
    // Must run before the other benchmarks for them to report x_convert, which is why it is
    // registered first. Its own ratio comes out as 1.
    g_convertMs = (processCpuMs() - start) / double(state.iterations());
    setCounters(state, g_convertMs * double(state.iterations()));
    sws_freeContext(scaler);
    av_frame_free(&target);
}

void BM_PictureVynthesisVideo(benchmark::State &state)
{
    QTemporaryDir dir;
    IPictureVynthesisVideo job;
    job.setConfigures(dir.filePath("pictures.mp4"), kWidth, kHeight, 10);
    pictures();
    // Read before the job starts, so the cost of starting and finishing it is spread over the
    // pictures too.
    const double start = processCpuMs();
    job.start();
    std::size_t next = 0;
    for (auto _ : state) {
        job.addPicture(pictures()[next++ % pictures().size()]);
        // The job's pace: one picture at a time, as a GUI hands them in.
        QThread::msleep(50);
    }
    int seconds = 0;
    job.stop(seconds);
    // The clock is read only after the thread has ended, so work still going on after the last
    // picture is counted.
    job.wait();
    setCounters(state, processCpuMs() - start);
}

void BM_AVEncode(benchmark::State &state)
{
    QTemporaryDir dir;
    IAVEncode encoder;
    const QByteArray path = QFile::encodeName(dir.filePath("encoder.mp4"));
    // superfast, zerolatency, high
    if (encoder.OpenOutputFile(path.constData(), 10, kWidth, kHeight, (1 << 16) | (7 << 8) | 2, 4000, false, 16000,
                               1, 16)
        != 0) {
        // Nothing has been allocated by hand yet, so returning here leaves no frames to free.
        state.SkipWithError("output does not open");
        return;
    }
    std::vector<AVFrame *> frames;
    for (const QImage &image : pictures()) {
        AVFrame *frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_BGRA;
        frame->width = kWidth;
        frame->height = kHeight;
        // The frame borrows the picture's pixels without copying them. With no buffer reference
        // set, av_frame_free releases only the frame itself, and the static pictures outlive it.
        frame->data[0] = const_cast<uint8_t *>(image.constBits());
        frame->linesize[0] = int(image.bytesPerLine());
        frames.push_back(frame);
    }
    const double start = processCpuMs();
    // StartAvEncode gets a thread of its own, while this one hands in frames at a steady pace.
    std::thread loop([&] { encoder.StartAvEncode(true); });
    std::size_t next = 0;
    qint64 stamp = 0;
    for (auto _ : state) {
        // The stamp is advanced before it is passed: the first frame gets 100000, the second
        // 200000.
        encoder.Add_video_frame(frames[next++ % frames.size()], stamp += 100000);
        QThread::msleep(50);
    }
    encoder.StopAvEncode();
    // StartAvEncode has returned after this, so its CPU time is complete and the frames can be
    // freed below.
    loop.join();
    setCounters(state, processCpuMs() - start);
    for (AVFrame *frame : frames)
        av_frame_free(&frame);
}

// Process CPU: libx264 codes on threads of its own.
BENCHMARK(BM_ConvertOnly)->Unit(benchmark::kMillisecond)->Iterations(60)->MeasureProcessCPUTime();
// Sixty iterations go through the twenty pictures three times; the 50 ms sleeps alone make that 3
// s of wall time, but hardly any CPU time.
BENCHMARK(BM_PictureVynthesisVideo)->Unit(benchmark::kMillisecond)->Iterations(60)->MeasureProcessCPUTime();
BENCHMARK(BM_AVEncode)->Unit(benchmark::kMillisecond)->Iterations(60)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    // Text on the pictures needs fonts; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is built, so the variable has to be set
    // before. The object must also exist before pictures() draws text.
    QGuiApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
