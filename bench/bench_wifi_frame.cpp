// One frame of the Wi-Fi camera link at 1920 x 1080: H.264 decode, BGRA conversion, the copy into
// the latest frame and the emitted picture, beside decoding alone (the floor). The clip is made
// with the ffmpeg program when the bench starts.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "camera/wifi/iwifirtspthread.h"

namespace {

// The link's per-frame step, reachable from here.
class BenchLink : public IWifiRtspThread
{
public:
    using IWifiRtspThread::handleFrame;
};

// The clip's packets in memory and a decoder for them.
struct Clip
{
    std::vector<AVPacket *> packets;
    const AVCodecParameters *parameters = nullptr;
    AVFormatContext *input = nullptr;
    bool ok = false;

    Clip()
    {
        static QTemporaryDir dir;
        const QString path = dir.filePath("page.mp4");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                "testsrc2=size=1920x1080:rate=30", "-frames:v", "60", "-c:v", "libx264",
                                "-preset", "fast", "-g", "30", "-pix_fmt", "yuv420p", path});
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
            return;
        if (avformat_open_input(&input, path.toUtf8().constData(), nullptr, nullptr) < 0
            || avformat_find_stream_info(input, nullptr) < 0)
            return;
        const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (video < 0)
            return;
        parameters = input->streams[video]->codecpar;
        AVPacket *packet = av_packet_alloc();
        while (av_read_frame(input, packet) >= 0) {
            if (packet->stream_index == video)
                packets.push_back(av_packet_clone(packet));
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        ok = !packets.empty();
    }
};

Clip &clip()
{
    static Clip c;
    return c;
}

AVCodecContext *openDecoder()
{
    const AVCodec *codec = avcodec_find_decoder(clip().parameters->codec_id);
    AVCodecContext *context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, clip().parameters);
    avcodec_open2(context, codec, nullptr);
    return context;
}

// Feeds the clip's packets round and round; calls `onFrame` for every decoded frame and counts
// the frames as the benchmark's items.
template <typename OnFrame>
void decodeLoop(benchmark::State &state, OnFrame onFrame)
{
    if (!clip().ok) {
        state.SkipWithError("no clip: is ffmpeg with libx264 installed?");
        return;
    }
    AVCodecContext *decoder = openDecoder();
    AVFrame *frame = av_frame_alloc();
    size_t next = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (next == clip().packets.size()) {
            avcodec_flush_buffers(decoder); // the clip starts again with a key frame
            next = 0;
        }
        avcodec_send_packet(decoder, clip().packets[next++]);
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            onFrame(frame);
            av_frame_unref(frame);
            ++frames;
        }
    }
    state.SetItemsProcessed(frames);
    av_frame_free(&frame);
    avcodec_free_context(&decoder);
}

void BM_DecodeOnly(benchmark::State &state)
{
    decodeLoop(state, [](AVFrame *frame) { benchmark::DoNotOptimize(frame->data[0]); });
}

void BM_LinkFramePath(benchmark::State &state)
{
    BenchLink link;
    link.initconvertctx(1920, 1080);
    QImage last;
    QObject::connect(&link, &IWifiRtspThread::sgCameraFrame, [&last](const QImage &frame) { last = frame; });
    int calls = 0;
    decodeLoop(state, [&link, &calls](AVFrame *frame) { ++calls; link.handleFrame(frame); });
    // A short first run may end before the decoder's first frame.
    if (calls > 0 && last.width() != 1920)
        state.SkipWithError("no frame emitted");
}

BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LinkFramePath)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The link's log lines are not what is measured.
    if (!qEnvironmentVariableIsSet("BENCH_LOG"))
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
