// The read loops of ICAVInputStream and the screen-grab fallback.
#include "icavinputstream.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <memory>

#include "ffmpeg/icavoutputstream.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace {

// av_packet_free drops the packet's data reference along with the struct, so an early return from
// a read loop releases both.
struct PacketDeleter
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};

// Gives a null image when there is no primary screen; grabScreenFallback then skips that pass and
// tries again. Window 0 stands for the whole screen, so the area counts from that screen's corner.
QImage grabPrimaryScreen(const QRect &area)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

} // namespace

// Runs until m_stop is set, the input ends or a step fails. The flag is read once per packet, so a
// blocking read delays the stop. A read error does not end the capture: grabScreenFallback takes
// over within this same call and goes on until the stop.
int ICAVInputStream::ReadVideoPackets()
{
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return AVERROR(ENOMEM);
    const auto &read = hooks().readVideoPacket;
    while (!m_stop) {
        const int result = read ? read(m_videoInput, packet.get()) : av_read_frame(m_videoInput, packet.get());
        if (result == AVERROR_EOF)
            return 0;
        if (result < 0) {
            qDebug() << "Could not read video frame" << result << ICAVOutputStream::errorText(result);
            grabScreenFallback();
            return 0;
        }
        if (packet->stream_index != m_videoStreamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
        if (!frame)
            return AVERROR(ENOMEM);
        const int sent = avcodec_send_packet(m_videoDecoder, packet.get());
        // Dropped before the result is checked, so the packet is empty for the next read and on
        // the error path alike.
        av_packet_unref(packet.get());
        if (sent < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Decoding failed\n");
            return 0;
        }
        // One packet can yield no picture or several; the loop ends when the decoder wants more
        // input.
        while (avcodec_receive_frame(m_videoDecoder, frame.get()) >= 0) {
            if (m_filterGraph) {
                if (!cropVideoFrame(frame.get()))
                    return 0;
            } else if (!m_pause) {
                throttleVideoFrame(frame.get());
            }
            av_frame_unref(frame.get());
        }
    }
    return 0;
}

// False, on a graph or allocation error, makes ReadVideoPackets return and so ends the video loop.
bool ICAVInputStream::cropVideoFrame(AVFrame *frame)
{
    frame->pts = frame->best_effort_timestamp;
    // KEEP_REF leaves the caller's frame intact; ReadVideoPackets drops that reference itself.
    if (av_buffersrc_add_frame_flags(m_filterSource, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Error while feeding the filtergraph\n");
        return false;
    }
    std::unique_ptr<AVFrame, FrameDeleter> cut(av_frame_alloc());
    if (!cut)
        return false;
    for (;;) {
        const int result = av_buffersink_get_frame(m_filterSink, cut.get());
        // EAGAIN means the graph wants another picture first, which is the normal way out of this
        // loop.
        if (result == AVERROR(EAGAIN))
            return true;
        if (result < 0)
            return false;
        // During a pause the graph is still fed and emptied; only its output is dropped.
        if (!m_pause)
            throttleVideoFrame(cut.get());
        av_frame_unref(cut.get());
    }
}

void ICAVInputStream::grabScreenFallback()
{
    const auto &grab = hooks().grabScreen;
    const QRect area(m_left, m_top, m_width, m_height);
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (!frame)
        return;
    while (!m_stop) {
        if (!m_pause) {
            QImage image = grab ? grab(area) : grabPrimaryScreen(area);
            qDebug() << "qt capture screen pixmap: " << image.isNull() << image.size();
            if (!image.isNull()) {
                // A high-DPI grab is larger than the area: the encoder expects the area's size.
                if (image.size() != area.size())
                    image = image.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                // 32-bit RGB is BGRA in memory on this byte order.
                image = image.convertToFormat(QImage::Format_RGB32);
                frame->format = AV_PIX_FMT_BGRA;
                frame->width = image.width();
                frame->height = image.height();
                // The frame borrows the image's pixels and has no reference-counted buffer, so
                // av_frame_clone on it copies the pixels instead of sharing them. The pointer is
                // cleared after the call because the image dies at the end of this block.
                frame->data[0] = image.bits();
                frame->linesize[0] = image.bytesPerLine();
                throttleVideoFrame(frame.get());
                frame->data[0] = nullptr;
            }
        }
        // Polls at most 50 times a second and leaves the rate to throttleVideoFrame: at 10 frames
        // a second, up to five passes fall into one period.
        QThread::msleep(20);
    }
}

int ICAVInputStream::ReadAudioPackets()
{
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (!packet || !frame)
        return AVERROR(ENOMEM);
    while (!m_stop) {
        const int result = av_read_frame(m_audioInput, packet.get());
        // The end of the input is no error here: a null packet goes to the decoder, the frames it
        // still holds are emitted, and only then does the loop return 0.
        const bool ended = result == AVERROR_EOF;
        if (result < 0 && !ended) {
            qDebug() << "Could not read audio frame\n";
            return result;
        }
        if (!ended && packet->stream_index != m_audioStreamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        const int sent = avcodec_send_packet(m_audioDecoder, ended ? nullptr : packet.get());
        av_packet_unref(packet.get());
        if (sent < 0) {
            qDebug() << "Could not decode audio frame\n";
            return sent;
        }
        while (avcodec_receive_frame(m_audioDecoder, frame.get()) >= 0) {
            if (!m_pause)
                emit sgWriteAudioFrame(frame.get(), now() - m_captureStartTime);
            av_frame_unref(frame.get());
        }
        if (ended)
            return 0;
    }
    return 0;
}
