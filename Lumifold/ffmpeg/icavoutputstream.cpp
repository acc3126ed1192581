/*
 * Sets up, feeds and tears down one recording at a time. The codec properties have to be set
 * before openOutputStream, which opens the encoders, then the file, then writes the header. After
 * that write_video_frame queues frame clones under m_queueMutex and write_audio_frame puts
 * converted samples into a FIFO under m_fifoMutex, where the encoder loop picks them up.
 * closeOutputStream writes the trailer and announces the result, while abandonOutputStream
 * discards the output and its file. Both end in releaseOutput, which also clears a half-built
 * output after a failed open.
 */
#include "icavoutputstream.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

ICAVOutputStream::ICAVOutputStream(QObject *parent) : QObject(parent) {}

ICAVOutputStream::~ICAVOutputStream()
{
    // The owner has ended the encoder loop; whatever is still open goes without a trailer.
    releaseOutput();
}

// Only stores the values; they take effect at the next openOutputStream and do not touch an
// encoder that is already open.
void ICAVOutputStream::setVideoCodecProp(AVCodecID codecId, int frameRate, int bitRate, int gopSize, int width,
                                         int height, AVPixelFormat pixelFormat)
{
    m_videoCodecId = codecId;
    // The rate becomes the denominator of the encoder's time base, so it must not be zero: 0 or
    // less turns into 10, a time base of 1/10.
    m_videoFrameRate = frameRate > 0 ? frameRate : 10;
    m_videoBitRate = bitRate;
    m_gopSize = gopSize;
    m_videoWidth = width;
    m_videoHeight = height;
    m_videoPixelFormat = pixelFormat;
}

// Needed again before each recording with sound, because releaseOutput sets the audio codec back
// to none. The video settings stay.
void ICAVOutputStream::setAudioCodecProp(AVCodecID codecId, int sampleRate, int channels, int bitRate)
{
    m_audioCodecId = codecId;
    m_audioSampleRate = sampleRate;
    m_audioChannels = channels;
    m_audioBitRate = bitRate;
}

QString ICAVOutputStream::errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // For a code it does not know, av_strerror still fills the buffer with a generic text, so the
    // result needs no check.
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// The planes of the destination point into the returned buffer without owning it: freeing the
// destination frame does not free the pixels, and the buffer has to outlive every use of that
// frame.
uint8_t *ICAVOutputStream::AVFrameSwicth(const AVFrame *source, AVFrame *destination, AVPixelFormat format)
{
    if (!source || !destination || source->width <= 0 || source->height <= 0)
        return nullptr;
    // Alignment 1 packs the rows without padding, and the same value must go to
    // av_image_fill_arrays below. A 640x480 picture in YUV420P takes 460800 bytes.
    const int size = av_image_get_buffer_size(format, source->width, source->height, 1);
    if (size < 0)
        return nullptr;
    auto *buffer = static_cast<uint8_t *>(av_malloc(size_t(size)));
    SwsContext *scaler = sws_getContext(source->width, source->height, static_cast<AVPixelFormat>(source->format),
                                        source->width, source->height, format, SWS_BICUBIC, nullptr, nullptr,
                                        nullptr);
    // Both free calls accept null, so one branch cleans up whichever of the three steps failed.
    if (!buffer || !scaler
        || av_image_fill_arrays(destination->data, destination->linesize, buffer, format, source->width,
                                source->height, 1)
            < 0) {
        sws_freeContext(scaler);
        av_free(buffer);
        return nullptr;
    }
    sws_scale(scaler, source->data, source->linesize, 0, source->height, destination->data, destination->linesize);
    sws_freeContext(scaler);
    destination->width = source->width;
    destination->height = source->height;
    destination->format = format;
    destination->pts = source->pts;
    return buffer;
}

// Empty until an encoder has been found. releaseOutput leaves m_videoCodec alone, so the name can
// still be asked for after the file is closed.
QString ICAVOutputStream::videoEncoderName() const
{
    return m_videoCodec ? QString::fromLatin1(m_videoCodec->name) : QString();
}

bool ICAVOutputStream::openOutputStream(const QString &path)
{
    // Refused while an output is open, since the encoder loop may be using the context that a
    // second open would replace.
    if (m_open)
        return false;
    m_outputPath = path;
    const QByteArray name = QFile::encodeName(path);
    // The container format follows from the file extension alone.
    if (avformat_alloc_output_context2(&m_outputContext, nullptr, nullptr, name.constData()) < 0
        || !m_outputContext) {
        qDebug() << "Could not deduce output format from file extension" << path;
        return false;
    }
    if (m_videoCodecId != AV_CODEC_ID_NONE && !openVideoEncoder()) {
        releaseOutput();
        return false;
    }
    // Cleared first because openAudioEncoder sets it only as its last step; a recording without an
    // audio codec stays at false.
    m_hasAudio = false;
    if (m_audioCodecId != AV_CODEC_ID_NONE && !openAudioEncoder()) {
        releaseOutput();
        return false;
    }
    // The file is created only after both encoders are open, so an encoder failure leaves nothing
    // on disk and releaseOutput is enough. Formats with AVFMT_NOFILE do their own input and
    // output.
    if (!(m_outputContext->oformat->flags & AVFMT_NOFILE)
        && avio_open(&m_outputContext->pb, name.constData(), AVIO_FLAG_WRITE) < 0) {
        qDebug() << "Failed to open output file! (输出文件打开失败！)\n";
        releaseOutput();
        return false;
    }
    av_dump_format(m_outputContext, 0, name.constData(), 1);
    // All streams must exist by now. The muxer may replace their time bases in this call, which is
    // why packets are rescaled before they are written.
    const int header = avformat_write_header(m_outputContext, nullptr);
    if (header < 0) {
        qDebug() << "could not write the header:" << ICAVOutputStream::errorText(header);
        // The file exists from here on, so this failure has to remove it as well.
        abandonOutputStream();
        return false;
    }
    // A stop that comes before the loop has started must hold: the flag is cleared here only.
    m_stop = false;
    m_failed = false;
    m_lastVideoPts = 0;
    m_lastAudioPts = 0;
    // AV_NOPTS_VALUE marks that no picture has been encoded yet; 0 would be a valid stamp.
    m_lastPictureStamp = AV_NOPTS_VALUE;
    m_firstPictureTime = AV_NOPTS_VALUE;
    m_audioFrameCount = 0;
    m_audioPacketCount = 0;
    m_waitingForVideo = true;
    // Set last: write_video_frame, write_audio_frame and startEncode turn away until everything
    // they use is in place.
    m_open = true;
    return true;
}

// Tries the hardware encoder first and sets up a software one only if that fails. On false,
// whatever was already allocated stays in the members for openOutputStream to release.
bool ICAVOutputStream::openVideoEncoder()
{
    if (!try_hw_encode()) {
        m_videoCodec = avcodec_find_encoder(m_videoCodecId);
        if (!m_videoCodec) {
            qDebug() << "Can not find output video encoder! (没有找到合适的编码器！)\n";
            return false;
        }
        m_videoContext = avcodec_alloc_context3(m_videoCodec);
        if (!m_videoContext)
            return false;
        m_videoContext->pix_fmt = m_videoPixelFormat;
        m_videoContext->width = m_videoWidth;
        m_videoContext->height = m_videoHeight;
        // One tick is one frame period, so picture stamps count frames: at 10 frames a second,
        // stamp 3 means 300 ms.
        m_videoContext->time_base = AVRational{1, m_videoFrameRate};
        m_videoContext->framerate = AVRational{m_videoFrameRate, 1};
        m_videoContext->bit_rate = m_videoBitRate;
        m_videoContext->gop_size = m_gopSize;
        // Such containers keep the codec headers once in the file header instead of in the stream.
        // The flag has to be set before avcodec_open2 to have an effect.
        if (m_outputContext->oformat->flags & AVFMT_GLOBALHEADER)
            m_videoContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *options = nullptr;
        if (m_videoCodecId == AV_CODEC_ID_H264) {
            m_videoContext->qmin = 10;
            m_videoContext->qmax = 51;
            // Without B-frames the packets leave in display order, so the stamp of the latest
            // packet, which audioTurn compares, never steps back.
            m_videoContext->max_b_frames = 0;
            m_videoContext->keyint_min = 25;
            m_videoContext->b_quant_factor = 1.0f;
            m_videoContext->refs = 3;
            m_videoContext->me_subpel_quality = 7;
            m_videoContext->trellis = 1;
            av_dict_set(&options, "preset", "superfast", 0);
            av_dict_set(&options, "tune", "zerolatency", 0);
            av_dict_set(&options, "profile", "main", 0);
            av_dict_set(&options, "weightp", "2", 0);
            av_dict_set(&options, "mixed-refs", "1", 0);
        }
        const int opened = avcodec_open2(m_videoContext, m_videoCodec, &options);
        // avcodec_open2 leaves the entries it did not recognise in the dictionary, so it is freed
        // whether or not the open succeeded.
        av_dict_free(&options);
        if (opened < 0) {
            qDebug() << "Failed to open output video encoder! (编码器打开失败！)\n";
            return false;
        }
    }
    m_videoStream = avformat_new_stream(m_outputContext, nullptr);
    if (!m_videoStream)
        return false;
    m_videoStream->time_base = m_videoContext->time_base;
    // Copied after the encoder is open, because opening it is what produces the codec headers the
    // container stores.
    if (avcodec_parameters_from_context(m_videoStream->codecpar, m_videoContext) < 0)
        return false;
    m_pictureSize = av_image_get_buffer_size(m_videoContext->pix_fmt, m_videoWidth, m_videoHeight, 1);
    // One picture is reused for the whole recording; encodeVideo scales each captured frame into
    // it. Format and size have to be set before its buffer is requested.
    m_outputPicture = av_frame_alloc();
    if (!m_outputPicture)
        return false;
    m_outputPicture->format = m_videoContext->pix_fmt;
    m_outputPicture->width = m_videoWidth;
    m_outputPicture->height = m_videoHeight;
    if (av_frame_get_buffer(m_outputPicture, 0) < 0)
        return false;
    m_videoStreamIndex = m_videoStream->index;
    return true;
}

// True means m_videoCodec and m_videoContext are set and open, so openVideoEncoder skips its
// software branch entirely.
bool ICAVOutputStream::try_hw_encode()
{
    return init_hw_encode("h264_nvenc");
}

// On failure both the codec and the context are null again, so the software branch starts from
// nothing.
bool ICAVOutputStream::init_hw_encode(const char *name)
{
    m_videoCodec = avcodec_find_encoder_by_name(name);
    if (!m_videoCodec) {
        qDebug() << "hw_h264_encode avcodec_find_encoder failed: " << name;
        return false;
    }
    m_videoContext = avcodec_alloc_context3(m_videoCodec);
    if (!m_videoContext) {
        m_videoCodec = nullptr;
        return false;
    }
    m_videoContext->max_b_frames = 0;
    m_videoContext->has_b_frames = 0;
    m_videoContext->gop_size = m_gopSize;
    m_videoContext->time_base = AVRational{1, m_videoFrameRate};
    m_videoContext->framerate = AVRational{m_videoFrameRate, 1};
    m_videoContext->codec_id = m_videoCodec->id;
    // The encoder's first listed format wins over the configured one. The output picture and the
    // scaler both read pix_fmt from the context, so the conversion follows this choice.
    m_videoContext->pix_fmt = m_videoCodec->pix_fmts ? m_videoCodec->pix_fmts[0] : m_videoPixelFormat;
    m_videoContext->width = m_videoWidth;
    m_videoContext->height = m_videoHeight;
    m_videoContext->bit_rate = m_videoBitRate;
    m_videoContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // av_opt_set changes nothing and returns an error for a name the encoder lacks. The results
    // are ignored, so an unknown option does not prevent the open.
    av_opt_set(m_videoContext->priv_data, "async_depth", "1", 0);
    av_opt_set(m_videoContext->priv_data, "max_dec_frame_buffering", "1", 0);
    av_opt_set(m_videoContext->priv_data, "look_ahead", "0", 0);
    if (avcodec_open2(m_videoContext, m_videoCodec, nullptr) < 0) {
        avcodec_free_context(&m_videoContext);
        m_videoCodec = nullptr;
        qDebug() << "hw_h264_encode failed to open output video encoder: " << name;
        return false;
    }
    qDebug() << "used hw encode: " << name;
    return true;
}

// Sound counts as present only once every step has succeeded, because m_hasAudio is set at the
// very end. On false, openOutputStream releases the parts.
bool ICAVOutputStream::openAudioEncoder()
{
    m_audioCodec = avcodec_find_encoder(m_audioCodecId);
    if (!m_audioCodec) {
        qDebug() << "Can not find output audio encoder! (没有找到合适的编码器！)\n";
        return false;
    }
    m_audioContext = avcodec_alloc_context3(m_audioCodec);
    if (!m_audioContext)
        return false;
    av_channel_layout_default(&m_audioContext->ch_layout, m_audioChannels);
    m_audioContext->sample_rate = m_audioSampleRate;
    // Capture may deliver another sample format; the resampler in write_audio_frame converts to
    // this one.
    m_audioContext->sample_fmt = m_audioCodec->sample_fmts ? m_audioCodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    // One tick is one sample, so 1024 samples at 16000 Hz are 1024 ticks or 64 ms.
    m_audioContext->time_base = AVRational{1, m_audioSampleRate};
    m_audioContext->bit_rate = m_audioBitRate;
    if (m_audioCodecId == AV_CODEC_ID_AAC)
        m_audioContext->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (m_outputContext->oformat->flags & AVFMT_GLOBALHEADER)
        m_audioContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_audioContext, m_audioCodec, nullptr) < 0) {
        qDebug() << "Failed to open ouput audio encoder! (编码器打开失败！)\n";
        return false;
    }
    m_audioStream = avformat_new_stream(m_outputContext, nullptr);
    if (!m_audioStream)
        return false;
    m_audioStream->time_base = m_audioContext->time_base;
    if (avcodec_parameters_from_context(m_audioStream->codecpar, m_audioContext) < 0)
        return false;
    // A frame size of 0 means the encoder takes any number of samples, and then 1024 are sent at a
    // time.
    m_audioFrameSize = m_audioContext->frame_size > 0 ? m_audioContext->frame_size : 1024;
    // The single sample is only a starting capacity; av_audio_fifo_write enlarges the FIFO when
    // needed.
    m_audioFifo = av_audio_fifo_alloc(m_audioContext->sample_fmt, m_audioChannels, 1);
    if (!m_audioFifo)
        return false;
    // Indices follow the order of creation: with video the sound is stream 1, without it stream 0.
    m_audioStreamIndex = m_audioStream->index;
    // One pointer per channel, as planar formats need. They start as null, so releaseOutput can
    // free the first one even if no sound ever came.
    m_convertedPlanes = static_cast<uint8_t **>(av_calloc(m_audioChannels, sizeof(*m_convertedPlanes)));
    if (!m_convertedPlanes) {
        qDebug() << "Could not allocate converted input sample pointers\n";
        return false;
    }
    m_hasAudio = true;
    return true;
}

int ICAVOutputStream::write_video_frame(AVFrame *frame, qint64 timeStamp)
{
    if (!frame)
        return 0;
    // A new reference, not a copy of the pixels: conversion happens once, on the encoder thread.
    AVFrame *clone = av_frame_clone(frame);
    if (!clone)
        qDebug() << "av_frame_clone error";
    // The check of m_open and the append share the lock under which releaseOutput empties the
    // queue and clears m_open. Otherwise a frame could land in the queue after it was emptied.
    // Cloning comes before the lock to keep it short.
    QMutexLocker lock(&m_queueMutex);
    if (!m_open) {
        av_frame_free(&clone);
        return 0;
    }
    // From here on write_audio_frame accepts sound.
    m_waitingForVideo = false;
    m_videoQueue.append(mediaFrame{clone, timeStamp});
    return 1;
}

// Converts to the encoder's rate, layout and sample format, then appends to the FIFO. The stamp
// goes unused because sound is timed by counting samples in the encoder loop.
int ICAVOutputStream::write_audio_frame(AVFrame *frame, qint64 timeStamp)
{
    Q_UNUSED(timeStamp)
    // Sound starts with the first queued picture.
    if (!frame || !m_open || !m_hasAudio || m_waitingForVideo)
        return 0;
    // Built from the first accepted frame, since the input format is not known earlier, and kept
    // until releaseOutput.
    if (!m_resampler) {
        AVChannelLayout inLayout;
        av_channel_layout_default(&inLayout, frame->ch_layout.nb_channels);
        const int made = swr_alloc_set_opts2(&m_resampler, &m_audioContext->ch_layout, m_audioContext->sample_fmt,
                                             m_audioContext->sample_rate, &inLayout,
                                             static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                             nullptr);
        av_channel_layout_uninit(&inLayout);
        if (made < 0 || swr_init(m_resampler) < 0) {
            qDebug() << "Could not open the resampler";
            // Leaves the pointer null, so the next frame tries again.
            swr_free(&m_resampler);
            return AVERROR(EINVAL);
        }
    }
    // An upper bound that includes samples the resampler still holds. 1024 samples at 48000 Hz
    // become about 341 at 16000 Hz; only the count swr_convert returns is written.
    const int capacity = swr_get_out_samples(m_resampler, frame->nb_samples);
    int error = av_samples_alloc(m_convertedPlanes, nullptr, m_audioChannels, capacity,
                                 m_audioContext->sample_fmt, 0);
    if (error < 0) {
        qDebug() << "Could not allocate converted input samples\n";
        return error;
    }
    const int converted = swr_convert(m_resampler, m_convertedPlanes, capacity,
                                      const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        qDebug() << "Could not convert input samples\n";
        av_freep(&m_convertedPlanes[0]);
        return converted;
    }
    {
        // The encoder thread reads this FIFO at the same time, and a write may reallocate it.
        QMutexLocker lock(&m_fifoMutex);
        error = av_audio_fifo_write(m_audioFifo, reinterpret_cast<void **>(m_convertedPlanes), converted);
    }
    // av_samples_alloc makes one block for all channels, so freeing the first pointer frees every
    // plane.
    av_freep(&m_convertedPlanes[0]);
    return error < 0 ? error : 1;
}

// Returns at once, before the file is closed. The loop sees the flag on a later pass, drains and
// reports the end by signal.
int ICAVOutputStream::stopEncode()
{
    m_stop = true;
    return 1;
}

// The last step of startEncode, after the encoders are flushed. With no output open it returns 1
// and emits nothing.
int ICAVOutputStream::closeOutputStream()
{
    if (!m_outputContext)
        return 1;
    // Written while the file is still open, because it goes through the same pb that is closed
    // next.
    const int trailer = av_write_trailer(m_outputContext);
    if (trailer < 0) {
        qDebug() << "could not write the trailer:" << ICAVOutputStream::errorText(trailer);
        m_failed = true;
    }
    // Closing writes out buffered bytes, so an error here also spoils the recording.
    if (m_outputContext->pb && !(m_outputContext->oformat->flags & AVFMT_NOFILE)
        && avio_closep(&m_outputContext->pb) < 0)
        m_failed = true;
    // Both values are copied before releaseOutput: once m_open is false, a new openOutputStream
    // may overwrite them. The signal comes last, so a receiver can open the next file straight
    // away.
    const QString path = m_outputPath;
    const bool failed = m_failed;
    releaseOutput();
    if (failed)
        emit sgOutputFailed(path);
    else
        emit sgOutputFinished(path);
    return 1;
}

void ICAVOutputStream::abandonOutputStream()
{
    // Noted before the release, which clears the context. The file is removed only after it is
    // closed, since some platforms refuse to delete an open file.
    const bool hadFile = m_outputContext && m_outputContext->pb;
    releaseOutput();
    if (hadFile)
        QFile::remove(m_outputPath);
}

// Works from any stage of a failed open and can run twice, because each pointer is checked or may
// be null and is null afterwards.
void ICAVOutputStream::releaseOutput()
{
    av_frame_free(&m_outputPicture);
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    m_scalerFormat = -1;
    // The sample block goes before the array that holds its pointer; the check guards the access
    // to element 0.
    if (m_convertedPlanes)
        av_freep(&m_convertedPlanes[0]);
    av_freep(&m_convertedPlanes);
    if (m_audioFifo)
        av_audio_fifo_free(m_audioFifo);
    m_audioFifo = nullptr;
    {
        QMutexLocker lock(&m_queueMutex);
        for (mediaFrame &entry : m_videoQueue)
            av_frame_free(&entry.frame);
        m_videoQueue.clear();
        m_open = false;
    }
    // Skipped after closeOutputStream, which has already set pb to null. avformat_free_context
    // does not close the file, so this has to come before it.
    if (m_outputContext && m_outputContext->pb && !(m_outputContext->oformat->flags & AVFMT_NOFILE))
        avio_closep(&m_outputContext->pb);
    swr_free(&m_resampler);
    avcodec_free_context(&m_videoContext);
    avcodec_free_context(&m_audioContext);
    avformat_free_context(m_outputContext);
    m_outputContext = nullptr;
    // The streams belonged to the freed context, so their pointers are only cleared.
    m_videoStream = nullptr;
    m_audioStream = nullptr;
    m_hasAudio = false;
    m_audioCodecId = AV_CODEC_ID_NONE;
    m_waitingForVideo = true;
}
