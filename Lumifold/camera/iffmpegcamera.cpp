/*
 * Runs one FFmpeg input on its own thread and passes the decoded video on as raw planes through
 * signals. startDecode records address and kind and starts the thread; run then opens the input,
 * sets up a software or hardware decoder and reads packets until the input ends, a stop is
 * requested or decoding fails. Both the setup failures and the normal end go through closeSource.
 * The record in m_info carries the state between these steps, while the mutex guards just the stop
 * flag. Software frames are converted into one reused buffer; hardware frames leave as two NV12
 * planes.
 */
#include "iffmpegcamera.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "camera/iffmpeginput.h"

namespace {
// Pause after each packet, whichever stream it belongs to. At 15 ms the loop handles at most about
// 66 packets a second.
constexpr int kPacketPauseMs = 15;
} // namespace

AVPixelFormat get_hw_format(AVCodecContext *context, AVPixelFormat const *formats)
{
    // FFmpeg calls this as a plain function without an object, so try_hw_decode leaves the record
    // in opaque for it.
    const auto *info = static_cast<const INPUT_DEVICE_INFO *>(context->opaque);
    // The offered formats end with AV_PIX_FMT_NONE. The one accepted is the format try_hw_decode
    // found for the device.
    for (const AVPixelFormat *p = formats; *p != AV_PIX_FMT_NONE; ++p) {
        if (info && *p == info->hwPixelFormat)
            return *p;
    }
    fprintf(stderr, "Failed to get HW surface format.\n");
    return AV_PIX_FMT_NONE;
}

IFFmpegCamera::IFFmpegCamera(QObject *parent)
    : QThread(parent)
    , m_info(new INPUT_DEVICE_INFO)
{
    avformat_network_init();
    // Device inputs such as gdigrab can be found by name only after this registration.
    avdevice_register_all();
}

IFFmpegCamera::~IFFmpegCamera()
{
    {
        // The lock must be released before the wait below: the capture thread takes the same mutex
        // in stopRequested and could otherwise never finish.
        QMutexLocker locker(&m_mutex);
        m_stopFlag = true;
    }
    // run has no event loop for quit to end; the flag is what stops it. The wait keeps m_info
    // alive until run has released the source, and it lasts as long as a blocking read does.
    quit();
    wait();
}

void IFFmpegCamera::setResolution(int const &width, int const &height)
{
    // Used as the requested size for kind 1. Once the decoder is open, run overwrites both values
    // with the decoder's own size.
    m_info->width = width;
    m_info->height = height;
}

void IFFmpegCamera::startDecode(QString const &device, int kind)
{
    // A start while the thread runs is ignored, which keeps the kind and address from changing
    // under an open source.
    if (isRunning())
        return;
    {
        // A capture stopped before runs again.
        QMutexLocker locker(&m_mutex);
        m_stopFlag = false;
    }
    m_kind = kind;
    // Only a capture device is addressed as "video=<name>".
    m_info->url = kind == 1 ? "video=" + device.toUtf8() : device.toUtf8();
    start(QThread::InheritPriority);
}

void IFFmpegCamera::stopDecode()
{
    // Raises the flag and returns without waiting. The loop sees it after the current packet, so
    // the thread can still be running for a while, and a startDecode in that time does nothing.
    QMutexLocker locker(&m_mutex);
    m_stopFlag = true;
}

bool IFFmpegCamera::hasHWDecode()
{
    return m_info->hwDecode;
}

bool IFFmpegCamera::stopRequested()
{
    QMutexLocker locker(&m_mutex);
    return m_stopFlag;
}

// Picks input format and options by kind and opens the address. Returns 0 with formatContext set,
// or -1 with the options freed and no context left behind.
int IFFmpegCamera::openSource()
{
    INPUT_DEVICE_INFO *info = m_info.get();
    // A null format makes FFmpeg probe the address for its type.
    const AVInputFormat *format = nullptr;
    QByteArray address = info->url;
    AVDictionary *options = nullptr;
    switch (m_kind) {
    case 0:
        break;
    case 1:
        // Another platform's device layer: absent here, so the address is probed.
        format = av_find_input_format("dshow");
        av_dict_set(&options, "input_format", "mjpeg", 0);
        // A zero in either direction leaves the size to the device. 1280 and 720 become
        // "1280x720".
        if (info->width != 0 && info->height != 0)
            av_dict_set(&options, "video_size", QByteArray::number(info->width).append('x')
                                                    .append(QByteArray::number(info->height)).constData(), 0);
        break;
    case 2:
        av_dict_set(&options, "buffer_size", "1024000", 0);
        // Carries the media inside the RTSP connection, so pictures do not suffer from lost UDP
        // packets.
        av_dict_set(&options, "rtsp_transport", "tcp", 0);
        // FFmpeg 5 names the socket time-out "timeout" (microseconds).
        av_dict_set(&options, "timeout", "2000000", 0);
        // Also in microseconds: half a second.
        av_dict_set(&options, "max_delay", "500000", 0);
        break;
    case 3:
        format = av_find_input_format("gdigrab");
        // The address given to startDecode is not used for this kind; gdigrab takes this fixed
        // name for the whole screen.
        address = "desktop";
        break;
    default:
        qDebug() << "vformat_open_input cannot open input error code: " << -1 << address;
        return -1;
    }
    qDebug() << "ffmpeg camera opens" << address << "kind" << m_kind << "options:"
             << IFFmpegInput::describeOptions(options).constData();
    // Set after the log line, which therefore shows only the options chosen by kind.
    av_dict_set(&options, "protocol_whitelist", IFFmpegInput::protocolWhitelist().constData(), 0);
    // Opening removes the options it recognises and leaves the others in the dictionary, so it has
    // to be freed on success and on failure alike.
    const int opened = avformat_open_input(&info->formatContext, address.constData(), format, &options);
    if (opened < 0) {
        av_dict_free(&options);
        qDebug() << "vformat_open_input cannot open input error code: " << opened << address;
        return -1;
    }
    IFFmpegInput::logUnusedOptions("ffmpeg camera", options);
    av_dict_free(&options);
    return 0;
}

void IFFmpegCamera::run()
{
    INPUT_DEVICE_INFO *info = m_info.get();
    // The setup is a lambda so that every failure returns a code to one place that cleans up. -1
    // is the input, -2 its stream information, -3 a missing video stream, -4 the decoder and -5
    // opening the decoder or making the buffers. On the hardware path a missing video stream also
    // gives -4.
    const int code = [&]() -> int {
        if (openSource() != 0)
            return -1;
        if (avformat_find_stream_info(info->formatContext, nullptr) < 0) {
            qDebug() << "Cannot find input stream information.";
            return -2;
        }
        info->hwDeviceType = 0;
        if (info->hwDecode) {
            if (!try_hw_decode(info))
                return -4;
        } else {
            // The software path takes the first video stream in the input's order.
            info->videoIndex = -1;
            for (unsigned i = 0; i < info->formatContext->nb_streams; ++i) {
                if (info->formatContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                    info->videoIndex = int(i);
                    break;
                }
            }
            if (info->videoIndex < 0) {
                qDebug() << "Couldn't find a video stream.\n";
                return -3;
            }
            const AVCodecParameters *parameters = info->formatContext->streams[info->videoIndex]->codecpar;
            info->codec = avcodec_find_decoder(parameters->codec_id);
            if (!info->codec) {
                qDebug() << "Codec not found.\n";
                return -4;
            }
            info->codecContext = avcodec_alloc_context3(info->codec);
            if (!info->codecContext || avcodec_parameters_to_context(info->codecContext, parameters) < 0) {
                qDebug() << "Codec not found.\n";
                return -4;
            }
        }
        if (avcodec_open2(info->codecContext, info->codec, nullptr) < 0) {
            qDebug() << "Failed to open codec for stream " << info->videoIndex;
            return -5;
        }
        // From here on the decoder's size counts, not the requested one: the buffer, the scaler
        // and the signals use it, and emitPicture compares each software frame with it.
        info->width = info->codecContext->width;
        info->height = info->codecContext->height;
        if (info->hwDecode) {
            info->transferFrame = av_frame_alloc();
        } else {
            info->outFormat = AV_PIX_FMT_YUV420P;
            info->outFrame = av_frame_alloc();
            // Alignment 1 packs the rows without padding, so a receiver can step through the
            // planes by width alone. A 640 x 480 picture takes 640 * 480 * 3 / 2 = 460800 bytes. A
            // negative size leads to a null buffer and code -5.
            const int size = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, info->width, info->height, 1);
            info->outBuffer = size > 0 ? static_cast<uint8_t *>(av_malloc(size_t(size))) : nullptr;
            if (!info->outFrame || !info->outBuffer)
                return -5;
            // Points the planes of outFrame into outBuffer without handing over ownership, which
            // is why closeSource frees the two separately.
            av_image_fill_arrays(info->outFrame->data, info->outFrame->linesize, info->outBuffer,
                                 AV_PIX_FMT_YUV420P, info->width, info->height, 1);
            // Source and target have the same size, so only the pixel format is converted.
            info->scaler = sws_getContext(info->width, info->height, info->codecContext->pix_fmt, info->width,
                                          info->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                          nullptr);
        }
        return 0;
    }();
    if (code != 0) {
        closeSource();
        emit error(code);
        return;
    }

    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    int failure = 0;
    if (frame && packet && !stopRequested()) {
        for (;;) {
            // The end of the input and a read error look the same here: both leave the loop
            // without an error signal.
            if (av_read_frame(info->formatContext, packet) < 0)
                break;
            int step = 0;
            // Packets of other streams, such as sound, are not decoded but still have to be
            // released below.
            if (packet->stream_index == info->videoIndex) {
                if (info->hwDecode) {
                    // A hardware failure ends the loop through step and is only logged, while a
                    // software failure is also reported as -6.
                    step = hw_decode_avpacket(info, packet, frame);
                } else if (decodeSoftware(packet, frame) < 0) {
                    qDebug() << "software Decode Error.\n";
                    failure = -6;
                }
            }
            // Each successful read hands over a reference; dropping it ahead of the exits below
            // keeps packets from leaking.
            av_packet_unref(packet);
            if (failure != 0)
                break;
            msleep(kPacketPauseMs);
            if (stopRequested() || step < 0)
                break;
        }
    }

    if (failure == 0 && packet) {
        // Drain what the decoder still holds.
        if (info->hwDecode)
            hw_decode_avpacket(info, nullptr, frame);
        else
            decodeSoftware(nullptr, frame);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    closeSource();
    // Sent after the source is released, but still from inside run: a directly connected receiver
    // that calls startDecode finds the thread running and gets no new start.
    if (failure != 0)
        emit error(failure);
}

// Sends one packet and emits every frame the decoder then has ready, which may be none or several.
// A null packet starts draining. Returns 0 once the decoder wants more input or is empty, else
// FFmpeg's negative code.
int IFFmpegCamera::decodeSoftware(AVPacket *packet, AVFrame *frame)
{
    INPUT_DEVICE_INFO *info = m_info.get();
    const int sent = avcodec_send_packet(info->codecContext, packet);
    // These two codes describe the decoder's state rather than a broken packet, so the loop below
    // still collects the pending frames.
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF)
        return sent;
    for (;;) {
        const int received = avcodec_receive_frame(info->codecContext, frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return 0;
        if (received < 0)
            return received;
        emitPicture(frame);
        av_frame_unref(frame);
    }
}

void IFFmpegCamera::emitPicture(AVFrame *frame)
{
    INPUT_DEVICE_INFO *info = m_info.get();
    // A frame of another size than the buffers were made for is not converted into them.
    if (!info->scaler || frame->width != info->width || frame->height != info->height)
        return;
    // Overwrites the single output picture, so the planes of the previous signal change here.
    sws_scale(info->scaler, frame->data, frame->linesize, 0, frame->height, info->outFrame->data,
              info->outFrame->linesize);
    if (info->outFormat == AV_PIX_FMT_YUV420P)
        emit yuvData(info->outFrame->data[0], info->outFrame->data[1], info->outFrame->data[2], info->width,
                     info->height);
    else if (info->outFormat == AV_PIX_FMT_BGRA)
        emit rgbData(info->outFrame->data[0], info->width, info->height);
}

// Also runs after a setup that stopped halfway: the release calls accept null, and every pointer
// ends up null, so the next start finds no leftovers. The address, size and hardware choice stay
// in the record.
void IFFmpegCamera::closeSource()
{
    INPUT_DEVICE_INFO *info = m_info.get();
    sws_freeContext(info->scaler);
    // sws_freeContext gets the pointer by value and cannot clear it, unlike the calls below.
    info->scaler = nullptr;
    av_freep(&info->outBuffer);
    av_frame_free(&info->outFrame);
    info->outFormat = -1;
    avcodec_free_context(&info->codecContext);
    avformat_close_input(&info->formatContext);
    av_frame_free(&info->transferFrame);
    av_buffer_unref(&info->hwDeviceContext);
    // The stream went with the format context, and the codec is FFmpeg's own static data, so both
    // are just forgotten.
    info->stream = nullptr;
    info->codec = nullptr;
}

int IFFmpegCamera::hw_decode_avpacket(INPUT_DEVICE_INFO *info, AVPacket *packet, AVFrame *frame)
{
    int ret = avcodec_send_packet(info->codecContext, packet);
    if (ret < 0) {
        qDebug() << "Error during decoding";
        return ret;
    }
    ret = avcodec_receive_frame(info->codecContext, frame);
    // The decoder needs more packets before it can give a picture, which is no failure.
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
        return 0;
    if (ret < 0) {
        qDebug() << "Error while decoding";
        return ret;
    }
    if (frame->format != info->hwPixelFormat) {
        emit nv12Data(frame->data[0], frame->data[1], info->width, info->height);
        return 0;
    }
    // The pixels of a hardware surface cannot be read through its plane pointers, so they are
    // copied to system memory first.
    ret = av_hwframe_transfer_data(info->transferFrame, frame, 0);
    if (ret < 0) {
        qDebug() << "Error transferring the data to system memory";
        return ret;
    }
    emit nv12Data(info->transferFrame->data[0], info->transferFrame->data[1], info->width, info->height);
    return 0;
}

// Finds the video stream and a decoder for the wanted device type, then prepares the codec context
// that run opens afterwards. False makes run stop with -4.
bool IFFmpegCamera::try_hw_decode(INPUT_DEVICE_INFO *info)
{
    if (!info || !info->formatContext)
        return false;
    const AVCodec *decoder = nullptr;
    const int index = av_find_best_stream(info->formatContext, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        return false;
    info->videoIndex = index;
    const auto type = AVHWDeviceType(info->hwDeviceType);
    // Configurations are asked for by index until null comes back. The first that works through a
    // device context and has the wanted type supplies the surface format for get_hw_format.
    for (int i = 0;; ++i) {
        const AVCodecHWConfig *config = avcodec_get_hw_config(decoder, i);
        if (!config) {
            qDebug() << "Decoder" << decoder->name << "does not support device type"
                     << av_hwdevice_get_type_name(type);
            return false;
        }
        if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) && config->device_type == type) {
            info->hwPixelFormat = config->pix_fmt;
            break;
        }
    }
    info->codec = decoder;
    avcodec_free_context(&info->codecContext);
    info->codecContext = avcodec_alloc_context3(decoder);
    if (!info->codecContext)
        return false;
    info->stream = info->formatContext->streams[index];
    if (avcodec_parameters_to_context(info->codecContext, info->stream->codecpar) < 0) {
        avcodec_free_context(&info->codecContext);
        return false;
    }
    // Callback and record must be in place before avcodec_open2, as the decoder may ask for its
    // format from then on.
    info->codecContext->get_format = get_hw_format;
    info->codecContext->opaque = info;
    av_buffer_unref(&info->hwDeviceContext);
    if (av_hwdevice_ctx_create(&info->hwDeviceContext, type, nullptr, nullptr, 0) < 0) {
        qDebug() << "Failed to create specified HW device.";
        avcodec_free_context(&info->codecContext);
        return false;
    }
    // The codec context gets a reference of its own and drops it when freed; closeSource drops the
    // record's.
    info->codecContext->hw_device_ctx = av_buffer_ref(info->hwDeviceContext);
    return true;
}
