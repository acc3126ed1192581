/*
 * Encodes queued still pictures into a video file on a worker thread. The GUI side calls
 * setConfigures, then start, then addPicture repeatedly; run takes pictures from the mutex-guarded
 * queue, encodePicture scales and encodes them, and receivePackets writes the result to the
 * container. stop only raises a flag, so the file is complete once the thread has ended, not when
 * stop returns. The FFmpeg contexts belong to the worker while it runs, and the destructor touches
 * them only after waiting for it.
 */
#include "ipicturevynthesisvideo.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>

#include <memory>

namespace {
struct VideoPacketDeleter
{
    // av_packet_free wants the pointer's address, and the by-value parameter provides one.
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
} // namespace

IPictureVynthesisVideo::IPictureVynthesisVideo(QObject *parent) : QThread(parent) {}

IPictureVynthesisVideo::~IPictureVynthesisVideo()
{
    int seconds = 0;
    stop(seconds);
    wait();
    // Harmless after run has closed the stream itself: the contexts are null by then.
    closeOutputStream();
}

void IPictureVynthesisVideo::setConfigures(const QString &path, const int &width, const int &height,
                                           const int &frameRate)
{
    // Clearing the lowest bit rounds odd sizes down, so 641 becomes 640.
    m_outputPath = path;
    // 4:2:0 needs even sizes.
    m_width = width & ~1;
    m_height = height & ~1;
    // A rate of zero or less becomes 10, which keeps the division in stop and the encoder's time
    // base valid.
    m_frameRate = frameRate > 0 ? frameRate : 10;
}

void IPictureVynthesisVideo::addPicture(QImage picture)
{
    // The count sits outside the mutex because only addPicture and stop use it, both on the
    // caller's thread; the worker never reads it.
    m_pictureCount = m_firstPicture ? 1 : m_pictureCount + 1;
    m_firstPicture = false;
    QMutexLocker lock(&m_mutex);
    m_pictures.append(picture);
    m_queued.wakeAll();
}

QString IPictureVynthesisVideo::stop(int &seconds)
{
    {
        QMutexLocker lock(&m_mutex);
        // Nothing resets this flag, so an object makes one video and the next needs a new object.
        m_stop = true;
        m_queued.wakeAll();
    }
    // Whole seconds, rounded down: 25 pictures at 10 a second give 2.
    seconds = m_pictureCount / m_frameRate;
    return m_outputPath;
}

// On failure the parts already created stay in the members, and the caller must run
// closeOutputStream to release them.
bool IPictureVynthesisVideo::openOutputStream(const QString &path)
{
    m_outputPath = path;
    m_codecId = AV_CODEC_ID_H264;
    const QByteArray name = QFile::encodeName(path);
    // With no format given, the container is chosen from the path's extension.
    if (avformat_alloc_output_context2(&m_outputContext, nullptr, nullptr, name.constData()) < 0
        || !m_outputContext)
        return false;
    m_codec = avcodec_find_encoder(m_codecId);
    if (!m_codec) {
        qDebug() << "Can not find output video encoder! (没有找到合适的编码器！)\n";
        return false;
    }
    m_codecContext = avcodec_alloc_context3(m_codec);
    if (!m_codecContext)
        return false;
    m_codecContext->pix_fmt = AV_PIX_FMT_YUV420P;
    m_codecContext->width = m_width;
    m_codecContext->height = m_height;
    // One tick is one frame, so the frame number serves as timestamp: at 10 a second, frame 25 is
    // shown at 2.5 s.
    m_codecContext->time_base = AVRational{1, m_frameRate};
    m_codecContext->framerate = AVRational{m_frameRate, 1};
    m_codecContext->bit_rate = 4000000;
    m_codecContext->gop_size = 100;
    // Containers such as mp4 keep the codec headers once in the file header rather than in the
    // stream. The flag has to be set before the encoder is opened.
    if (m_outputContext->oformat->flags & AVFMT_GLOBALHEADER)
        m_codecContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    m_codecContext->qmin = 10;
    m_codecContext->qmax = 51;
    m_codecContext->max_b_frames = 0;
    m_codecContext->keyint_min = 25;
    m_codecContext->b_quant_factor = 1.0f;
    m_codecContext->refs = 3;
    m_codecContext->me_subpel_quality = 7;
    m_codecContext->trellis = 1;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "preset", "superfast", 0);
    av_dict_set(&options, "tune", "zerolatency", 0);
    av_dict_set(&options, "profile", "high", 0);
    const int opened = avcodec_open2(m_codecContext, m_codec, &options);
    // The open call leaves options it did not recognise in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        qDebug() << "Failed to open output video encoder! (编码器打开失败！)\n";
        return false;
    }
    m_stream = avformat_new_stream(m_outputContext, nullptr);
    if (!m_stream)
        return false;
    m_stream->time_base = m_codecContext->time_base;
    // Copied after opening, because only then does the encoder have its header data ready.
    if (avcodec_parameters_from_context(m_stream->codecpar, m_codecContext) < 0)
        return false;
    m_streamIndex = m_stream->index;
    if (!(m_outputContext->oformat->flags & AVFMT_NOFILE)
        && avio_open(&m_outputContext->pb, name.constData(), AVIO_FLAG_READ_WRITE) < 0) {
        qDebug() << "Failed to open output file! (输出文件打开失败！)\n";
        return false;
    }
    av_dump_format(m_outputContext, 0, name.constData(), 1);
    // closeOutputStream writes a trailer only when this succeeded, since a trailer without a
    // header is not allowed.
    m_headerWritten = avformat_write_header(m_outputContext, nullptr) >= 0;
    return m_headerWritten;
}

bool IPictureVynthesisVideo::closeOutputStream()
{
    if (m_outputContext && m_outputContext->pb && m_headerWritten) {
        // Cleared first, so a second close cannot write another trailer.
        m_headerWritten = false;
        // Whatever the encoder still holds belongs to the file.
        if (m_codecContext && avcodec_is_open(m_codecContext) && avcodec_send_frame(m_codecContext, nullptr) >= 0)
            receivePackets();
        // The trailer goes out after the drained packets and before the file is closed below, as
        // it still needs the open file.
        av_write_trailer(m_outputContext);
    }
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    if (m_outputContext && m_outputContext->pb && !(m_outputContext->oformat->flags & AVFMT_NOFILE))
        avio_closep(&m_outputContext->pb);
    avcodec_free_context(&m_codecContext);
    avformat_free_context(m_outputContext);
    // avformat_free_context takes the pointer by value and also frees the stream, so both members
    // are reset by hand.
    m_outputContext = nullptr;
    m_stream = nullptr;
    qDebug() << "closeOutputStream";
    return true;
}

void IPictureVynthesisVideo::run()
{
    if (!openOutputStream(m_outputPath)) {
        qDebug() << "init ffmpeg error.";
        // Nothing half-made stays behind.
        const bool hadFile = m_outputContext && m_outputContext->pb;
        closeOutputStream();
        if (hadFile)
            QFile::remove(m_outputPath);
        return;
    }
    AVFrame *destination = av_frame_alloc();
    if (!destination)
        return;
    destination->format = AV_PIX_FMT_YUV420P;
    destination->width = m_width;
    destination->height = m_height;
    if (av_frame_get_buffer(destination, 0) < 0) {
        av_frame_free(&destination);
        closeOutputStream();
        return;
    }
    int64_t frameNumber = 0;
    for (;;) {
        QImage picture;
        {
            QMutexLocker lock(&m_mutex);
            // The loop rechecks both conditions after each wake-up or 500 ms timeout.
            while (m_pictures.isEmpty() && !m_stop)
                m_queued.wait(&m_mutex, 500);
            // Empty here means a stop was requested. With three pictures queued at the stop, all
            // three are encoded before the loop ends.
            if (m_pictures.isEmpty()) {
                qDebug() << "exit IPictureVynthesisVideo." << true;
                break;
            }
            picture = m_pictures.takeFirst();
        }
        // Encoding happens outside the lock, so addPicture does not wait for it. The number
        // advances even for a skipped picture, which keeps later pictures at their time and in
        // step with the length stop reports.
        encodePicture(picture, frameNumber++, destination);
    }
    av_frame_free(&destination);
    closeOutputStream();
}

void IPictureVynthesisVideo::encodePicture(const QImage &picture, int64_t frameNumber, AVFrame *destination)
{
    if (picture.isNull())
        return;
    // 32-bit BGRA in memory; other formats are converted, other sizes scaled by the converter.
    const QImage source = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32
        ? picture
        : picture.convertToFormat(QImage::Format_ARGB32);
    // The source is BGRA by now, so only a change of size calls for a new scaler.
    if (!m_scaler || source.width() != m_scalerWidth || source.height() != m_scalerHeight) {
        sws_freeContext(m_scaler);
        m_scaler = sws_getContext(source.width(), source.height(), AV_PIX_FMT_BGRA, m_width, m_height,
                                  AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        m_scalerWidth = source.width();
        m_scalerHeight = source.height();
        qDebug() << "init video_convert_ctx";
    }
    // The encoder may still hold a reference to the previous frame's buffer; this gives the frame
    // its own copy before it is overwritten.
    if (!m_scaler || av_frame_make_writable(destination) < 0)
        return;
    const uint8_t *planes[1] = {source.constBits()};
    // The real line stride is passed, since it can exceed the visible width.
    const int lines[1] = {int(source.bytesPerLine())};
    sws_scale(m_scaler, planes, lines, 0, source.height(), destination->data, destination->linesize);
    destination->pts = frameNumber;
    const int sent = avcodec_send_frame(m_codecContext, destination);
    if (sent < 0) {
        qDebug() << "h264 avcodec_encode_video2 error " << sent;
        return;
    }
    receivePackets();
}

void IPictureVynthesisVideo::receivePackets()
{
    std::unique_ptr<AVPacket, VideoPacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return;
    // Ends when the encoder wants more input or is fully drained, so one sent frame may yield no
    // packet or several.
    while (avcodec_receive_packet(m_codecContext, packet.get()) >= 0) {
        packet->stream_index = m_streamIndex;
        if (packet->duration <= 0)
            packet->duration = 1;
        // Writing the header may change the stream's time base. From 1/10 to 1/1000, for example,
        // timestamp 3 becomes 300 and duration 1 becomes 100.
        av_packet_rescale_ts(packet.get(), m_codecContext->time_base, m_stream->time_base);
        // The call takes over the packet's data and leaves it blank, so the same packet can be
        // filled again.
        const int written = av_interleaved_write_frame(m_outputContext, packet.get());
        qDebug() << "encode video pts:" << written;
    }
}
