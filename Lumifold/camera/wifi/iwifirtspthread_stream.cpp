// The link's video: opening the RTSP input, the streaming loop with its reopening and flushes,
// and the conversion of each decoded frame.

#include "iwifirtspthread.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTime>
#include <QTimer>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "camera/iffmpeginput.h"
#include "opencv/iopencvapi.h"

namespace {

// How long reads must fail without one success before the input is reopened.
constexpr int kReopenAfterMs = 5000;
// A failed read at the end of a stream returns at once: do not spin on it.
constexpr int kFailedReadPauseMs = 10;

// A same-size converter to BGRA. The JPEG formats are their plain twins in full range: swscale
// takes those without complaint.
SwsContext *makeScaler(int width, int height, int format, int range)
{
    // Full range may be declared by the stream or implied by a JPEG format; either is enough.
    bool fullRange = range == AVCOL_RANGE_JPEG;
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        format = AV_PIX_FMT_YUV420P;
        fullRange = true;
        break;
    case AV_PIX_FMT_YUVJ422P:
        format = AV_PIX_FMT_YUV422P;
        fullRange = true;
        break;
    case AV_PIX_FMT_YUVJ444P:
        format = AV_PIX_FMT_YUV444P;
        fullRange = true;
        break;
    case AV_PIX_FMT_YUVJ440P:
        format = AV_PIX_FMT_YUV440P;
        fullRange = true;
        break;
    default:
        break;
    }
    // The size is the same on both sides, so only the pixel layout changes. The result is null
    // when swscale cannot take the format, and handleFrame then drops the frame.
    SwsContext *scaler = sws_getContext(width, height, AVPixelFormat(format), width, height, AV_PIX_FMT_BGRA,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler && fullRange) {
        int *inverse = nullptr, *table = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        // The current details are read first so that only the source range changes when they are
        // set back. Without this, luma 0 to 255 would be treated as 16 to 235, and dark and bright
        // areas would clip.
        sws_getColorspaceDetails(scaler, &inverse, &srcRange, &table, &dstRange, &brightness, &contrast,
                                 &saturation);
        sws_setColorspaceDetails(scaler, inverse, 1, table, dstRange, brightness, contrast, saturation);
    }
    return scaler;
}

} // namespace

// Opens the input and its video decoder, returning 0 or -1. A failure may leave contexts half set
// up: the next call closes them first, and run() closes them on its way out. The codec context may
// be used only after 0.
int IWifiRtspThread::initrtsp()
{
    avformat_network_init();
    closeInput();
    m_formatContext = avformat_alloc_context();
    if (!m_formatContext)
        return -1;
    // Set before opening, because FFmpeg polls the callback while it blocks and the opening itself
    // must be interruptible.
    m_formatContext->interrupt_callback.callback = &IWifiRtspThread::interruptCallback;
    m_formatContext->interrupt_callback.opaque = this;

    AVDictionary *options = nullptr;
    av_dict_set(&options, "buffer_size", "1024000", 0);
    av_dict_set(&options, "rtsp_transport", "udp", 0);
    // FFmpeg 5 names the socket time-out "timeout" (microseconds).
    av_dict_set(&options, "timeout", "2000000", 0);
    av_dict_set(&options, "max_delay", "500000", 0);
    av_dict_set(&options, "protocol_whitelist", IFFmpegInput::protocolWhitelist().constData(), 0);

    const QString url = rtspUrl();
    if (url.isEmpty()) {
        qDebug() << "wifi rtsp url is null.";
        av_dict_free(&options);
        return -1;
    }
    // Frees the context and nulls it on failure.
    const int opened = avformat_open_input(&m_formatContext, url.toLatin1().constData(), nullptr, &options);
    if (opened < 0) {
        qDebug() << "can't open the rtsp url." << opened;
        av_dict_free(&options);
        return -1;
    }
    // avformat_open_input leaves in the dictionary just the entries it did not use, so this must
    // come after opening and before the dictionary is freed.
    IFFmpegInput::logUnusedOptions("wifi rtsp", options);
    av_dict_free(&options);

    if (avformat_find_stream_info(m_formatContext, nullptr) < 0) {
        qDebug() << "Could't find stream infomation.";
        return -1;
    }
    m_videoIndex = -1;
    for (unsigned i = 0; i < m_formatContext->nb_streams; ++i) {
        // There is no break, so with several video streams the last one is taken.
        if (m_formatContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            m_videoIndex = int(i);
    }
    if (m_videoIndex < 0) {
        qDebug() << "can not find a video stream.";
        return -1;
    }
    const AVCodecParameters *parameters = m_formatContext->streams[m_videoIndex]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        qDebug() << "Codec not found.";
        return -1;
    }
    m_codecContext = avcodec_alloc_context3(codec);
    if (!m_codecContext || avcodec_parameters_to_context(m_codecContext, parameters) < 0) {
        qDebug() << "Codec not found.";
        return -1;
    }
    m_codecContext->bit_rate = 0;
    m_codecContext->time_base = AVRational{1, 10};
    if (avcodec_open2(m_codecContext, codec, nullptr) < 0) {
        qDebug() << "Could not open codec.";
        return -1;
    }
    return 0;
}

// Both calls accept null and reset the pointer, so closing twice, or after a failed opening, does
// nothing more.
void IWifiRtspThread::closeInput()
{
    avcodec_free_context(&m_codecContext);
    avformat_close_input(&m_formatContext);
}

void IWifiRtspThread::freeConverter()
{
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    // No frame has format -1, so handleFrame builds a new converter for the next one.
    m_scalerFormat = -1;
}

// Sets the frame size handleFrame accepts and drops the old converter. It also releases the packet
// in hand, so a caller in the middle of the loop must not go on to decode it.
void IWifiRtspThread::initconvertctx(int const &width, int const &height)
{
    m_scalerWidth = width;
    m_scalerHeight = height;
    if (m_codecContext) {
        m_codecContext->width = width;
        m_codecContext->height = height;
    }
    freeConverter();
    if (m_packet)
        av_packet_unref(m_packet);
    if (width <= 0 || height <= 0)
        return; // the size comes with the first decoded frame
    // A network stream may not have told its pixel format yet; the converter is then left null for
    // handleFrame to build from a real frame.
    if (m_codecContext && m_codecContext->pix_fmt != AV_PIX_FMT_NONE) {
        m_scaler = makeScaler(width, height, m_codecContext->pix_fmt, m_codecContext->color_range);
        m_scalerFormat = m_codecContext->pix_fmt;
    }
}

bool IWifiRtspThread::reopenrtsp()
{
    closeInput();
    if (initrtsp() != 0) {
        qDebug() << "reopen rtsp error,exit application";
        return false;
    }
    // Read only after initrtsp has returned 0, since closeInput has nulled the old codec context.
    initconvertctx(m_codecContext->width, m_codecContext->height);
    qDebug() << "reopen rtsp " << QTime::currentTime().toString("hh:mm:ss");
    return true;
}

void IWifiRtspThread::handleFrame(AVFrame *frame)
{
    // When the stream goes from 1280x720 to 1920x1080, the first larger frame is skipped here. At
    // the next packet run() sees the decoder's new size and calls initconvertctx, and frames
    // decoded after that pass.
    if (frame->width != m_scalerWidth || frame->height != m_scalerHeight || m_scalerWidth <= 0) {
        qDebug() << "切换分辨率之后 frame大小还是原来分辨率大小,跳过该帧." << frame->width << frame->height
                 << m_scalerWidth << m_scalerHeight;
        return;
    }
    // The pixel format may be known only once a frame is out (network streams).
    if (!m_scaler || frame->format != m_scalerFormat) {
        sws_freeContext(m_scaler);
        m_scaler = makeScaler(m_scalerWidth, m_scalerHeight, frame->format, frame->color_range);
        m_scalerFormat = frame->format;
    }
    // The frame is dropped, and the null converter makes the next frame try again.
    if (!m_scaler)
        return;

    // Each frame is converted into pixels of its own, which nothing writes once it is out: the
    // latest frame and the emitted picture share them without a copy.
    cv::Mat mat(m_scalerHeight, m_scalerWidth, CV_8UC4);
    // BGRA is packed, so one plane and one stride are enough; the stride comes from the matrix,
    // which knows its real row length.
    uint8_t *planes[4] = {mat.data, nullptr, nullptr, nullptr};
    int strides[4] = {int(mat.step), 0, 0, 0};
    sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);

    bool autoEdge = false;
    {
        QMutexLocker locker(&m_mutex);
        autoEdge = m_autoEdgeFlag;
    }
    if (autoEdge) {
        float out[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Draws into the frame's own pixels, so the emitted picture shows the rectangle.
        IOpencvApi::cvAutoEdge(mat, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7],
                               &out[8]);
        AutoEdgeData outline;
        outline.angle = double(out[0]);
        // After the angle in out[0] come four x, y pairs: point 0 is out[1] and out[2], point 3 is
        // out[7] and out[8].
        for (int i = 0; i < 4; ++i)
            outline.points.append(QPointF(double(out[1 + 2 * i]), double(out[2 + 2 * i])));
        QMutexLocker locker(&m_mutex);
        m_autoEdge = outline;
    }
    // Read-only pixels: a receiver that paints on its picture gets a copy of its own.
    auto *owner = new cv::Mat(mat);
    // The image does not own its pixels. The heap copy of the matrix header holds a reference to
    // them, and the image's clean-up function deletes it once the last image sharing them is gone.
    const QImage picture(static_cast<const uchar *>(mat.data), mat.cols, mat.rows, qsizetype(mat.step),
                         QImage::Format_RGB32, [](void *p) { delete static_cast<cv::Mat *>(p); }, owner);
    {
        QMutexLocker locker(&m_mutex);
        // Both are replaced under one lock, so a reader holding it sees the same frame in each.
        m_latestFrame = mat;
        m_lastFrameImage = picture;
    }
    // Emitted without the lock, so a directly connected receiver may call getters that take it.
    emit sgCameraFrame(picture);
}

// Opens the input, then reads, decodes and emits until m_stopFlag is set. A broken stream is
// reopened inside the loop, and leaving the loop always goes through the clean-up at the end.
void IWifiRtspThread::run()
{
    if (initrtsp() != 0) {
        closeInput();
        // An opening cut short by closing the link is no failure of the camera.
        if (!stopRequested())
            emit sgError(1);
        return;
    }
    // Reported only while the stream still runs: a loop that ended at once did not stream.
    QTimer::singleShot(500, this, [this] {
        // Runs on the thread that owns this object, so the stream may have ended meanwhile; hence
        // the check now and not when the timer was set.
        if (isRunning() && !stopRequested())
            emit sgError(0);
    });

    AVFrame *frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    initconvertctx(m_codecContext->width, m_codecContext->height);
    // The control client belongs to the owner's thread, like the capture timer.
    QMetaObject::invokeMethod(this, &IWifiRtspThread::initSocket, Qt::QueuedConnection);
    // An invalid clock means that no run of read failures is in progress.
    m_readFailureClock.invalidate();

    while (frame && m_packet) {
        bool run = true;
        {
            QMutexLocker locker(&m_mutex);
            if (m_stopFlag)
                break;
            run = m_runFlag;
        }
        // A null context counts as a failed read and takes the same pause and reopen path.
        const int read = m_formatContext ? av_read_frame(m_formatContext, m_packet) : AVERROR(EINVAL);
        // Reading goes on while paused so that old packets do not pile up for the moment of
        // resuming. A failure here does not start the reopen clock.
        if (!run) {
            av_packet_unref(m_packet);
            if (read < 0)
                msleep(kFailedReadPauseMs);
            continue;
        }
        if (read < 0) {
            av_packet_unref(m_packet);
            // Started by the first failure only, so it measures the whole run. With failures from
            // 0 ms on, the loop pauses 10 ms each time and reopens once more than 5000 ms have
            // passed.
            if (!m_readFailureClock.isValid())
                m_readFailureClock.start();
            qDebug() << "av_read_frame: " << read << m_readFailureClock.elapsed();
            if (m_readFailureClock.elapsed() > kReopenAfterMs) {
                if (!reopenrtsp()) {
                    emit sgError(1);
                    {
                        QMutexLocker locker(&m_mutex);
                        // The loop ends at its next pass by the ordinary stop check, so this
                        // failure shares the normal clean-up.
                        m_stopFlag = true;
                    }
                    requestInterruption();
                }
            } else {
                msleep(kFailedReadPauseMs);
            }
            continue;
        }
        m_readFailureClock.invalidate();

        if (m_packet->stream_index != m_videoIndex) {
            qDebug() << "packet->stream_index not video stream";
        } else if (m_codecContext->width != m_scalerWidth || m_codecContext->height != m_scalerHeight) {
            qDebug() << "rtsp resolution change before size: " << m_scalerWidth << m_scalerHeight;
            initconvertctx(m_codecContext->width, m_codecContext->height);
            qDebug() << "rtsp resolution change after size: " << m_codecContext->width << m_codecContext->height;
            continue; // the packet went with the old size
        } else {
            const int sent = avcodec_send_packet(m_codecContext, m_packet);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                qDebug() << "decode error.\n";
                av_packet_unref(m_packet);
                continue;
            }
            int pictures = 0;
            int received = 0;
            // One packet may yield no picture or several. Draining until EAGAIN makes room in the
            // decoder for the next packet.
            while ((received = avcodec_receive_frame(m_codecContext, frame)) >= 0) {
                ++pictures;
                handleFrame(frame);
                // The pixels have been converted into a matrix of their own, so the decoder can
                // have its buffers back at once.
                av_frame_unref(frame);
            }
            if (received != AVERROR(EAGAIN) && received != AVERROR_EOF)
                qDebug() << "decode error.\n";
            else if (pictures == 0)
                qDebug() << "got_picture < 0 " << pictures;
        }

        // Read before the unref, which resets the packet's flags.
        const bool keyFrame = (m_packet->flags & AV_PKT_FLAG_KEY) != 0;
        av_packet_unref(m_packet);
        bool flush = false;
        {
            QMutexLocker locker(&m_mutex);
            // A requested flush waits for a key frame; on other packets the request stays pending.
            flush = m_flushPending && keyFrame;
            if (flush)
                m_flushPending = false;
        }
        if (flush) {
            avformat_flush(m_formatContext);
            qDebug() << "I frame avformat_flush cache." << QTime::currentTime().toString("hh:mm:ss");
        }
    }

    av_frame_free(&frame);
    av_packet_free(&m_packet);
    freeConverter();
    // Back to no size, so that another run takes its size from the newly opened stream.
    m_scalerWidth = m_scalerHeight = 0;
    closeInput();
    qDebug() << "exit rtsp stream";
}
