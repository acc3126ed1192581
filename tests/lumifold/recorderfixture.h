#ifndef RECORDERFIXTURE_H
#define RECORDERFIXTURE_H

// What the recorder tests share: ffprobe's view of a written file, an ALSA configuration with
// no sound card behind it, and synthetic frames.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

extern "C" {
#include <libavutil/frame.h>
}

namespace RecorderFixture {

struct Probe
{
    bool ok = false;
    QJsonArray streams;
    QJsonArray packets;
    QJsonObject format;

    QJsonObject stream(const QString &type) const
    {
        for (const auto &value : streams)
            if (value.toObject().value("codec_type").toString() == type)
                return value.toObject();
        return QJsonObject();
    }
    // Presentation times in seconds of one stream's packets, in file order.
    QList<double> times(int index) const
    {
        QList<double> result;
        for (const auto &value : packets) {
            const QJsonObject packet = value.toObject();
            if (packet.value("stream_index").toInt() != index)
                continue;
            // avi carries decoding stamps only.
            const QString pts = packet.value("pts_time").toString();
            result << (pts.isEmpty() || pts == "N/A" ? packet.value("dts_time").toString() : pts).toDouble();
        }
        return result;
    }
};

// A file without its trailer fails to probe.
inline Probe probe(const QString &path)
{
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-show_streams", "-show_packets", "-show_format", "-of", "json",
                              path});
    Probe result;
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return result;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    result.streams = root.value("streams").toArray();
    result.packets = root.value("packets").toArray();
    result.format = root.value("format").toObject();
    result.ok = !result.streams.isEmpty();
    return result;
}

// "hw:<card>" opens ALSA's null plugin (silence), and a hinted null PCM named `hinted` makes
// Qt's input list show it. With `stereoOnly` the hw device refuses one channel.
inline QString alsaConfig(const QString &hinted, bool stereoOnly = false)
{
    QString text = "pcm.nullsink { type null }\n"
                   "pcm.!hw {\n"
                   "  @args [ CARD DEV SUBDEV ]\n"
                   "  @args.CARD { type string default \"0\" }\n"
                   "  @args.DEV { type integer default 0 }\n"
                   "  @args.SUBDEV { type integer default -1 }\n";
    if (stereoOnly)
        text += "  type multi\n"
                "  slaves.a { pcm \"nullsink\" channels 2 }\n"
                "  bindings.0 { slave a channel 0 }\n"
                "  bindings.1 { slave a channel 1 }\n";
    else
        text += "  type null\n";
    text += "}\n";
    if (!hinted.isEmpty())
        text += QString("pcm.%1 {\n  type null\n  hint { show on description \"%1 input\" }\n}\n").arg(hinted);
    return text;
}

inline bool writeAlsaConfig(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    return true;
}

// A BGRA picture whose bar moves with `index`.
inline AVFrame *movingFrame(int width, int height, int index)
{
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_BGRA;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < width; ++x) {
            const bool bar = ((x + index * 8) / 16) % 2 == 0;
            row[4 * x + 0] = bar ? 255 : uint8_t(y);
            row[4 * x + 1] = uint8_t(x + index);
            row[4 * x + 2] = bar ? 0 : 200;
            row[4 * x + 3] = 255;
        }
    }
    return frame;
}

// `samples` of mono s16 sound: a tone, so the encoder has something to code.
inline AVFrame *toneFrame(int samples, int sampleRate, int64_t first)
{
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = sampleRate;
    frame->nb_samples = samples;
    av_channel_layout_default(&frame->ch_layout, 1);
    av_frame_get_buffer(frame, 0);
    auto *data = reinterpret_cast<int16_t *>(frame->data[0]);
    for (int i = 0; i < samples; ++i)
        data[i] = int16_t(((first + i) / 20 % 2) ? 3000 : -3000);
    return frame;
}

} // namespace RecorderFixture

#endif // RECORDERFIXTURE_H
