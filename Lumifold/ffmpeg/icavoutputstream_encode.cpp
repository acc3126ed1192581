// The encoder loop of ICAVOutputStream: interleaving, draining and flushing.
#include "icavoutputstream.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include <memory>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {
constexpr AVRational kMicroseconds{1, 1000000};

struct OutputPacketDeleter
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
} // namespace

// Other threads only add frames while the loop runs, so a true answer holds until encodeVideo
// takes one; a false one may be outdated at once.
bool ICAVOutputStream::hasQueuedVideo()
{
    QMutexLocker lock(&m_queueMutex);
    return !m_videoQueue.isEmpty();
}

// Counts samples per channel. Only the encoder loop removes samples while it runs, so the size can
// grow but not shrink between this call and the read in encodeAudio.
int ICAVOutputStream::fifoSize()
{
    QMutexLocker lock(&m_fifoMutex);
    return m_audioFifo ? av_audio_fifo_size(m_audioFifo) : 0;
}

// Compares the last written stamps across different time bases. Sound at 1024 in 1/16000 is 64 ms
// and video at 1024 in 1/10240 is 100 ms, so sound is next.
bool ICAVOutputStream::audioTurn() const
{
    // Equal stamps give video.
    return m_hasAudio
        && av_compare_ts(m_lastAudioPts, m_audioStream->time_base, m_lastVideoPts, m_videoStream->time_base) < 0;
}

// Each pass serves the side that is behind. If that side has nothing ready, the loop waits for it
// and does not serve the other, which keeps both in step in the file.
int ICAVOutputStream::startEncode()
{
    if (!m_open)
        return 1;
    qDebug() << "startEncode ";
    for (;;) {
        if (m_stop) {
            // Drain: every queued picture, with the sound that belongs before it.
            if (!hasQueuedVideo())
                break;
            // Waiting makes no sense after a stop: when less than a full audio frame is left, a
            // picture is taken instead, or the loop would never end.
            if (audioTurn() && fifoSize() >= m_audioFrameSize)
                encodeAudio();
            else
                encodeVideo();
            continue;
        }
        const PassResult result = audioTurn() ? encodeAudio() : encodeVideo();
        // Rests after written and idle passes alike. PassGoOn means a frame was dropped, so the
        // next one is tried at once.
        if (result != PassGoOn && !m_stop)
            QThread::msleep(10);
    }
    flushEncoders();
    qDebug() << "quit encode----->";
    closeOutputStream();
    return 1;
}

ICAVOutputStream::PassResult ICAVOutputStream::encodeVideo()
{
    mediaFrame entry;
    {
        // Held only while taking the entry, so a reader thread does not wait for scaling and
        // encoding.
        QMutexLocker lock(&m_queueMutex);
        if (m_videoQueue.isEmpty())
            return PassIdle;
        entry = m_videoQueue.takeFirst();
    }
    // A failed clone was queued as null; it is skipped without using up a stamp.
    if (!entry.frame) {
        qDebug() << "cache video frame is null?";
        return PassGoOn;
    }
    AVFrame *frame = entry.frame;
    if (!m_scaler || frame->width != m_scalerWidth || frame->height != m_scalerHeight
        || frame->format != m_scalerFormat) {
        // A picture of another size is scaled to the encoder's size.
        sws_freeContext(m_scaler);
        m_scaler = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                  m_videoWidth, m_videoHeight, m_videoContext->pix_fmt, SWS_BICUBIC, nullptr,
                                  nullptr, nullptr);
        m_scalerWidth = frame->width;
        m_scalerHeight = frame->height;
        m_scalerFormat = frame->format;
        qDebug() << "init video_convert_ctx";
    }
    // The encoder may still hold a reference to the picture sent last. Making it writable gives it
    // a fresh buffer in that case, so scaling does not overwrite a picture waiting to be encoded.
    if (!m_scaler || av_frame_make_writable(m_outputPicture) < 0) {
        av_frame_free(&frame);
        return PassGoOn;
    }
    sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, m_outputPicture->data,
              m_outputPicture->linesize);
    av_frame_free(&frame);

    // The file starts with the first picture, as its sound does.
    if (m_firstPictureTime == AV_NOPTS_VALUE)
        m_firstPictureTime = entry.timeStamp;
    // At 10 frames a second, 230 ms after the first picture gives stamp 2 and 250 ms gives 3, as
    // halves round away from zero.
    int64_t stamp = av_rescale_q_rnd(entry.timeStamp - m_firstPictureTime, kMicroseconds, m_videoContext->time_base,
                                     static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    // Two pictures within one frame period would share a stamp, which the muxer refuses.
    if (m_lastPictureStamp != AV_NOPTS_VALUE && stamp <= m_lastPictureStamp)
        stamp = m_lastPictureStamp + 1;
    m_lastPictureStamp = stamp;
    m_outputPicture->pts = stamp;
    const int sent = avcodec_send_frame(m_videoContext, m_outputPicture);
    if (sent < 0) {
        qDebug() << "h264 avcodec_send_frame error " << sent;
        return PassGoOn;
    }
    receiveVideoPackets(false);
    return PassWritten;
}

// Collects everything the encoder has ready after one send, which may be nothing. EAGAIN asks for
// more input and is not logged; when flushing, the loop ends with the end-of-stream code.
void ICAVOutputStream::receiveVideoPackets(bool flushing)
{
    std::unique_ptr<AVPacket, OutputPacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return;
    for (;;) {
        const int received = avcodec_receive_packet(m_videoContext, packet.get());
        if (received < 0) {
            if (!flushing && received != AVERROR(EAGAIN))
                qDebug() << "h264 avcodec_receive_packet error " << received;
            return;
        }
        packet->stream_index = m_videoStreamIndex;
        if (packet->duration <= 0)
            packet->duration = 1;
        // The muxer chose its own time base in the header (mp4: 1/10240).
        av_packet_rescale_ts(packet.get(), m_videoContext->time_base, m_videoStream->time_base);
        // Noted before the write, because av_interleaved_write_frame takes over the packet and
        // leaves it blank.
        m_lastVideoPts = packet->pts;
        writePacket(packet.get());
    }
}

ICAVOutputStream::PassResult ICAVOutputStream::encodeAudio()
{
    // Encodes whole frames only; fewer samples stay in the FIFO for a later pass.
    if (fifoSize() < m_audioFrameSize)
        return PassIdle;
    AVFrame *frame = av_frame_alloc();
    if (!frame)
        return PassGoOn;
    frame->nb_samples = m_audioFrameSize;
    av_channel_layout_copy(&frame->ch_layout, &m_audioContext->ch_layout);
    frame->format = m_audioContext->sample_fmt;
    frame->sample_rate = m_audioContext->sample_rate;
    if (av_frame_get_buffer(frame, 0) < 0) {
        qDebug() << "av_frame_get_buffer error";
        av_frame_free(&frame);
        return PassGoOn;
    }
    {
        QMutexLocker lock(&m_fifoMutex);
        av_audio_fifo_read(m_audioFifo, reinterpret_cast<void **>(frame->data), m_audioFrameSize);
    }
    // Counted in samples: with 1024 per frame the stamps run 0, 1024, 2048.
    frame->pts = m_audioFrameCount * m_audioFrameSize;
    ++m_audioFrameCount;
    if (avcodec_send_frame(m_audioContext, frame) < 0)
        qDebug() << "can not decoder a frame";
    av_frame_free(&frame);
    // An encoder may hold back its first frames, so no packet here is only logged and the pass
    // still counts as written.
    if (receiveAudioPackets() == 0)
        qDebug() << "Audio -- > got_picture !=1 ";
    return PassWritten;
}

// Returns the number of packets passed to the muxer. The encoder's own stamps are overwritten: the
// third packet of 1024 samples gets 2048, which is 128 ms at 16000 Hz.
int ICAVOutputStream::receiveAudioPackets()
{
    std::unique_ptr<AVPacket, OutputPacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return 0;
    int written = 0;
    while (avcodec_receive_packet(m_audioContext, packet.get()) >= 0) {
        // Sound is stamped by its own count: 0 first, one frame of samples further each packet.
        packet->stream_index = m_audioStreamIndex;
        packet->pts = m_audioPacketCount * m_audioFrameSize;
        packet->dts = packet->pts;
        packet->duration = m_audioFrameSize;
        ++m_audioPacketCount;
        // Never assume numerator 1: avi's audio time base is 8/125.
        av_packet_rescale_ts(packet.get(), m_audioContext->time_base, m_audioStream->time_base);
        m_lastAudioPts = packet->pts;
        writePacket(packet.get());
        ++written;
    }
    return written;
}

// A null frame switches an encoder to draining, after which it accepts no more input. This
// therefore runs after the loop and before the trailer.
void ICAVOutputStream::flushEncoders()
{
    // Pictures and samples still inside the encoders belong to the file.
    if (m_videoContext && avcodec_send_frame(m_videoContext, nullptr) >= 0)
        receiveVideoPackets(true);
    if (m_hasAudio && m_audioContext && avcodec_send_frame(m_audioContext, nullptr) >= 0)
        receiveAudioPackets();
}

// The muxer takes the packet's reference even on failure, so callers can reuse the packet. An
// error does not stop the loop; it sets m_failed, and closeOutputStream then emits sgOutputFailed.
void ICAVOutputStream::writePacket(AVPacket *packet)
{
    const int written = av_interleaved_write_frame(m_outputContext, packet);
    if (written < 0) {
        qDebug() << "could not write a packet:" << ICAVOutputStream::errorText(written);
        m_failed = true;
    }
}
