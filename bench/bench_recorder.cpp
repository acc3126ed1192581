// The recorder's road for one 1920x1080 picture at 10 pictures a second: grabbing and decoding
// (the floor: our side plus the X server's copy), then conversion, encoding and writing, each as
// CPU time per picture beside the floor and the 100 ms frame period. The bench starts its own X server with something moving
// on it (a child process of this program paints it) and skips when it cannot.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <ctime>

#include <unistd.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "ffmpeg/icavoutputstream.h"
#include "ffmpeg/istreamthread.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kPeriodMs = 100.0;

QString g_display;
qint64 g_serverPid = 0;
qint64 g_painterPid = 0;
double g_floorMs = 0.0;
// The X server's share of one grab: it copies the picture into the shared memory we read.
double g_serverGrabMs = 0.0;

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// CPU time of another process (user + system).
double otherCpuMs(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0.0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// A screen that changes every few milliseconds: moving blocks, stripes and text.
class MovingScreen : public QWidget
{
public:
    MovingScreen()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(0, 0, kWidth, kHeight);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_step;
            update();
        });
        m_timer.start(20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient ground(0, 0, kWidth, kHeight);
        ground.setColorAt(0, QColor::fromHsv(m_step % 360, 120, 200));
        ground.setColorAt(1, QColor::fromHsv((m_step * 3) % 360, 200, 90));
        painter.fillRect(rect(), ground);
        for (int i = 0; i < 24; ++i) {
            const int x = (m_step * (7 + i) + i * 160) % kWidth;
            const int y = (m_step * (3 + i % 5) + i * 90) % kHeight;
            painter.fillRect(x, y, 140, 90, QColor::fromHsv((i * 40 + m_step) % 360, 255, 255));
        }
        painter.setPen(Qt::black);
        painter.setFont(QFont("Sans", 18));
        for (int line = 0; line < 30; ++line)
            painter.drawText(40 + (m_step + line * 11) % 200, 40 + line * 34,
                             QString("Page %1 line %2: recorded text that scrolls").arg(m_step).arg(line));
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

// The grabber as the capture side opens it, but unpaced, so the loop measures CPU only.
struct Grabber
{
    AVFormatContext *input = nullptr;
    AVCodecContext *decoder = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();

    // `rate` pictures a second; a high rate leaves the reads unpaced.
    bool open(const char *rate = "1000")
    {
        AVDictionary *options = nullptr;
        av_dict_set(&options, "framerate", rate, 0);
        av_dict_set(&options, "video_size", "1920x1080", 0);
        const QByteArray url = (g_display + "+0,0").toLocal8Bit();
        const int opened = avformat_open_input(&input, url.constData(), av_find_input_format("x11grab"), &options);
        av_dict_free(&options);
        if (opened < 0 || avformat_find_stream_info(input, nullptr) < 0)
            return false;
        const AVCodec *codec = avcodec_find_decoder(input->streams[0]->codecpar->codec_id);
        decoder = avcodec_alloc_context3(codec);
        return avcodec_parameters_to_context(decoder, input->streams[0]->codecpar) >= 0
            && avcodec_open2(decoder, codec, nullptr) >= 0;
    }
    // One decoded picture in `frame`.
    bool grab()
    {
        av_frame_unref(frame);
        if (av_read_frame(input, packet) < 0)
            return false;
        const bool ok = avcodec_send_packet(decoder, packet) >= 0 && avcodec_receive_frame(decoder, frame) >= 0;
        av_packet_unref(packet);
        return ok;
    }
    ~Grabber()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }
};

void setCounters(benchmark::State &state, double cpuMs)
{
    const double perFrame = cpuMs / double(state.iterations());
    state.counters["cpu_ms_per_frame"] = perFrame;
    state.counters["server_grab_ms"] = g_serverGrabMs;
    state.counters["period_ms"] = kPeriodMs;
    state.counters["x_period"] = perFrame / kPeriodMs;
    if (g_floorMs > 0)
        state.counters["x_floor"] = perFrame / g_floorMs;
}

void BM_GrabDecode(benchmark::State &state)
{
    Grabber grabber;
    if (g_display.isEmpty() || !grabber.open()) {
        state.SkipWithError("no X server for the grabber");
        return;
    }
    // The grab costs the same on a still screen; the painter would load the server's clock.
    if (g_painterPid > 0)
        ::kill(pid_t(g_painterPid), SIGSTOP);
    QThread::msleep(200);
    const double start = processCpuMs();
    const double serverStart = otherCpuMs(g_serverPid);
    for (auto _ : state)
        if (!grabber.grab())
            state.SkipWithError("grab failed");
    const double frames = double(state.iterations());
    g_serverGrabMs = (otherCpuMs(g_serverPid) - serverStart) / frames;
    if (g_painterPid > 0)
        ::kill(pid_t(g_painterPid), SIGCONT);
    const double clientMs = (processCpuMs() - start) / frames;
    state.counters["client_ms"] = clientMs;
    g_floorMs = clientMs + g_serverGrabMs;
    setCounters(state, g_floorMs * frames);
}

void BM_Convert(benchmark::State &state)
{
    Grabber grabber;
    if (g_display.isEmpty() || !grabber.open() || !grabber.grab()) {
        state.SkipWithError("no X server for the grabber");
        return;
    }
    AVFrame *picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = kWidth;
    picture->height = kHeight;
    av_frame_get_buffer(picture, 0);
    SwsContext *scaler = sws_getContext(kWidth, kHeight, AVPixelFormat(grabber.frame->format), kWidth, kHeight,
                                        AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    const double start = processCpuMs();
    for (auto _ : state)
        sws_scale(scaler, grabber.frame->data, grabber.frame->linesize, 0, kHeight, picture->data,
                  picture->linesize);
    setCounters(state, processCpuMs() - start);
    sws_freeContext(scaler);
    av_frame_free(&picture);
}

// Grabbed pictures through the encoder side as the recorder runs it, at the capture rate:
// queued from this thread, converted, encoded and written by the loop on its own thread, the
// file finished at the end. With `grab` false the pictures are grabbed up front (copied out of
// the grabber's shared memory) and only the encoder side is timed.
void runEncoder(benchmark::State &state, bool grab)
{
    Grabber grabber;
    if (g_display.isEmpty() || !grabber.open("10")) {
        state.SkipWithError("no X server for the grabber");
        return;
    }
    std::vector<AVFrame *> pictures;
    if (!grab) {
        for (int i = 0; i < 30 && grabber.grab(); ++i) {
            AVFrame *copy = av_frame_alloc();
            copy->format = grabber.frame->format;
            copy->width = grabber.frame->width;
            copy->height = grabber.frame->height;
            av_frame_get_buffer(copy, 0);
            av_frame_copy(copy, grabber.frame);
            pictures.push_back(copy);
        }
    }
    QTemporaryDir dir;
    ICAVOutputStream output;
    output.setVideoCodecProp(AV_CODEC_ID_H264, 10, kWidth * kHeight, 100, kWidth, kHeight, AV_PIX_FMT_YUV420P);
    if (!output.openOutputStream(dir.filePath("bench.mp4"))) {
        state.SkipWithError("output does not open");
        return;
    }
    IStreamThread loop;
    loop.setSleepTime(10);
    QObject::connect(&loop, &IStreamThread::sgReadStream, &output, [&] { output.startEncode(); },
                     Qt::DirectConnection);
    loop.start();
    qint64 stamp = 0;
    std::size_t next = 0;
    const double start = processCpuMs();
    for (auto _ : state) {
        if (grab) {
            // The grabber paces the reads at the capture rate.
            grabber.grab();
            output.write_video_frame(grabber.frame, stamp += 100001);
        } else {
            output.write_video_frame(pictures[next++ % pictures.size()], stamp += 100001);
            QThread::msleep(100);
        }
    }
    loop.stopThread();
    output.stopEncode();
    loop.wait();
    // The grabs' share of the server's clock is counted as the floor measured it.
    setCounters(state, processCpuMs() - start + (grab ? g_serverGrabMs * double(state.iterations()) : 0.0));
    state.counters["file_kB"] = double(QFileInfo(dir.filePath("bench.mp4")).size()) / 1024.0;
    for (AVFrame *picture : pictures)
        av_frame_free(&picture);
}

void BM_ConvertEncodeWrite(benchmark::State &state)
{
    runEncoder(state, false);
}

void BM_WholePath(benchmark::State &state)
{
    runEncoder(state, true);
}

// libx264 alone on converted grabs, back to back: with the encoder side's options (preset,
// tune and profile plus 3 references, sub-pixel quality 7, trellis 1, weighted prediction 2 and
// mixed references) and with the preset, tune and profile only. The difference is what those
// extra options cost per picture.
void encodeOnly(benchmark::State &state, bool extraOptions)
{
    Grabber grabber;
    if (g_display.isEmpty() || !grabber.open("10")) {
        state.SkipWithError("no X server for the grabber");
        return;
    }
    std::vector<AVFrame *> pictures;
    SwsContext *scaler = nullptr;
    for (int i = 0; i < 30 && grabber.grab(); ++i) {
        scaler = sws_getCachedContext(scaler, kWidth, kHeight, AVPixelFormat(grabber.frame->format), kWidth, kHeight,
                                      AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        AVFrame *picture = av_frame_alloc();
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = kWidth;
        picture->height = kHeight;
        av_frame_get_buffer(picture, 0);
        sws_scale(scaler, grabber.frame->data, grabber.frame->linesize, 0, kHeight, picture->data, picture->linesize);
        pictures.push_back(picture);
    }
    sws_freeContext(scaler);
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    AVCodecContext *context = avcodec_alloc_context3(codec);
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->width = kWidth;
    context->height = kHeight;
    context->time_base = AVRational{1, 10};
    context->bit_rate = kWidth * kHeight;
    context->gop_size = 100;
    context->qmin = 10;
    context->qmax = 51;
    context->max_b_frames = 0;
    context->keyint_min = 25;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "preset", "superfast", 0);
    av_dict_set(&options, "tune", "zerolatency", 0);
    av_dict_set(&options, "profile", "main", 0);
    if (extraOptions) {
        context->refs = 3;
        context->me_subpel_quality = 7;
        context->trellis = 1;
        av_dict_set(&options, "weightp", "2", 0);
        av_dict_set(&options, "mixed-refs", "1", 0);
    }
    const bool opened = avcodec_open2(context, codec, &options) >= 0;
    av_dict_free(&options);
    AVPacket *packet = av_packet_alloc();
    int64_t pts = 0;
    const double start = processCpuMs();
    for (auto _ : state) {
        if (!opened)
            break;
        AVFrame *picture = pictures[std::size_t(pts) % pictures.size()];
        picture->pts = pts++;
        avcodec_send_frame(context, picture);
        while (avcodec_receive_packet(context, packet) >= 0)
            av_packet_unref(packet);
    }
    setCounters(state, processCpuMs() - start);
    if (!opened)
        state.SkipWithError("libx264 does not open");
    av_packet_free(&packet);
    avcodec_free_context(&context);
    for (AVFrame *picture : pictures)
        av_frame_free(&picture);
}

void BM_EncodeEncoderOptions(benchmark::State &state)
{
    encodeOnly(state, true);
}

void BM_EncodePresetOnly(benchmark::State &state)
{
    encodeOnly(state, false);
}

// Process CPU: libx264 codes on threads of its own.
BENCHMARK(BM_GrabDecode)->Unit(benchmark::kMillisecond)->Iterations(300)->MeasureProcessCPUTime();
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond)->Iterations(60)->MeasureProcessCPUTime();
BENCHMARK(BM_ConvertEncodeWrite)->Unit(benchmark::kMillisecond)->Iterations(60)->MeasureProcessCPUTime();
BENCHMARK(BM_WholePath)->Unit(benchmark::kMillisecond)->Iterations(60)->MeasureProcessCPUTime();
BENCHMARK(BM_EncodeEncoderOptions)->Unit(benchmark::kMillisecond)->Iterations(60)->MeasureProcessCPUTime();
BENCHMARK(BM_EncodePresetOnly)->Unit(benchmark::kMillisecond)->Iterations(60)->MeasureProcessCPUTime();

// Starts an X server of our own and the painter on it; empty when there is none.
QString startScreen(QProcess &server, QProcess &painter, const QString &program)
{
    for (int number = 140; number < 160; ++number) {
        if (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        const QString display = QString(":%1").arg(number);
        server.start("Xvfb", {display, "-screen", "0", "1920x1080x24", "-dpi", "96", "-nolisten", "tcp"});
        if (!server.waitForStarted(3000))
            return QString();
        for (int i = 0; i < 50 && !QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(number)); ++i)
            QThread::msleep(100);
        if (server.state() != QProcess::Running)
            continue;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        painter.setProcessEnvironment(environment);
        painter.start(program, {"--moving-screen"});
        painter.waitForStarted(3000);
        QThread::msleep(1500);
        g_serverPid = server.processId();
        g_painterPid = painter.processId();
        return display;
    }
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--moving-screen") {
        QApplication app(argc, argv);
        MovingScreen screen;
        screen.show();
        return app.exec();
    }
    avdevice_register_all();
    av_log_set_level(AV_LOG_ERROR);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QProcess server;
    QProcess painter;
    g_display = startScreen(server, painter, QString::fromLocal8Bit(argv[0]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    painter.kill();
    painter.waitForFinished(3000);
    server.terminate();
    server.waitForFinished(3000);
    return 0;
}
