/*
 * Records pictures and microphone sound into one file, as H.264 with AAC, or with MP2 for AVI.
 * OpenOutputFile() has to succeed first. Add_video_frame() and Add_audio_frame() then convert
 * their input and fill two queues, each guarded by its own mutex, while StartAvEncode() empties
 * them, serving the stream that lags behind. That loop holds its calling thread until
 * StopAvEncode() is called and the queues have run down, and then closes the file itself.
 * Presentation times come from counts of pictures and samples.
 */
#include "iavencode.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstdio>
#include <cstring>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
}

namespace {
// x264's own name tables, in its order.
const char *const kPresets[] = {"ultrafast", "superfast", "veryfast", "faster",   "fast",
                                "medium",    "slow",      "slower",   "veryslow", "placebo"};
const char *const kTunes[] = {"film", "animation", "grain", "stillimage", "psnr", "ssim", "fastdecode", "zerolatency"};
const char *const kProfiles[] = {"baseline", "main", "high", "high10", "high422", "high444"};

// Taking the table by reference lets the compiler supply its length N. An index outside it gives
// null, which OpenOutputFile() treats as a failure.
template <std::size_t N>
const char *named(const char *const (&table)[N], int index)
{
    return index >= 0 && index < int(N) ? table[index] : nullptr;
}
} // namespace

IAVEncode *IAVEncode::instance()
{
    static IAVEncode encoder;
    return &encoder;
}

IAVEncode::IAVEncode() = default;

IAVEncode::~IAVEncode()
{
    CloseOutputFile();
}

const char *IAVEncode::presetName(int index)
{
    return named(kPresets, index);
}

const char *IAVEncode::tuneName(int index)
{
    return named(kTunes, index);
}

const char *IAVEncode::profileName(int index)
{
    return named(kProfiles, index);
}

// Returns 0 on success and 1 on failure. A failed call can leave m_output and other parts
// allocated; the guard below then refuses another try until CloseOutputFile() has released them.
int IAVEncode::OpenOutputFile(const char *path, int fps, int width, int height, int x264, int kbps, bool sound,
                              int sampleRate, int channels, int bitsPerSample)
{
    Q_UNUSED(bitsPerSample)
    if (m_open || m_output || !path || fps <= 0 || width <= 0 || height <= 0)
        return 1;
    if (avformat_alloc_output_context2(&m_output, nullptr, nullptr, path) < 0 || !m_output) {
        qDebug() << "avformat_alloc_output_context2()退出";
        return 1;
    }
    const bool avi = !strcmp(m_output->oformat->name, "avi");
    // Formats such as MP4 keep the codec headers once in the file header instead of in the stream.
    // The encoders must know this before they are opened.
    const bool globalHeader = m_output->oformat->flags & AVFMT_GLOBALHEADER;

    m_videoStreamIndex = 0;
    m_videoStream = avformat_new_stream(m_output, nullptr);
    if (!m_videoStream) {
        qDebug() << "Could not alloc stream";
        return 1;
    }
    const AVCodec *videoCodec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!videoCodec) {
        qDebug() << "codec not found";
        return 1;
    }
    m_videoContext = avcodec_alloc_context3(videoCodec);
    if (!m_videoContext)
        return 1;
    m_videoContext->keyint_min = 25;
    // Key frames are at most 250 pictures apart, ten seconds at 25 fps.
    m_videoContext->gop_size = 250;
    // Without B-frames the packets leave the encoder in the order the pictures went in.
    m_videoContext->max_b_frames = 0;
    m_videoContext->b_quant_factor = 1.0f;
    m_videoContext->refs = 3;
    m_videoContext->qmin = 10;
    m_videoContext->qmax = 51;
    m_videoContext->me_subpel_quality = 7;
    m_videoContext->trellis = 1;
    // Widened before the multiplication so that a large rate cannot overflow an int; 2000 becomes
    // 2,000,000 bits per second.
    m_videoContext->bit_rate = int64_t(kbps) * 1000;
    m_videoContext->width = width;
    m_videoContext->height = height;
    // One tick is one picture, so a picture's number can serve as its time: at 25 fps, number 50
    // stands at 2 s.
    m_videoContext->time_base = AVRational{1, fps};
    m_videoContext->framerate = AVRational{fps, 1};
    m_videoContext->pix_fmt = AV_PIX_FMT_YUV420P;
    if (globalHeader)
        m_videoContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Three table indexes are packed into one int, a byte each: 0x020702 means preset 2
    // (veryfast), tune 7 (zerolatency) and profile 2 (high).
    const char *preset = presetName((x264 >> 16) & 0xff);
    const char *tune = tuneName((x264 >> 8) & 0xff);
    const char *profile = profileName(x264 & 0xff);
    if (!preset || !tune || !profile) {
        qDebug() << "could not open codec";
        return 1;
    }
    AVDictionary *options = nullptr;
    av_dict_set(&options, "coder", "1", 0);
    av_dict_set(&options, "preset", preset, 0);
    av_dict_set(&options, "tune", tune, 0);
    av_dict_set(&options, "profile", profile, 0);
    av_dict_set(&options, "weightp", "2", 0);
    av_dict_set(&options, "mixed-refs", "1", 0);
    const int opened = avcodec_open2(m_videoContext, videoCodec, &options);
    // avcodec_open2() leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        qDebug() << "could not open codec";
        return 1;
    }
    m_videoStream->time_base = m_videoContext->time_base;
    avcodec_parameters_from_context(m_videoStream->codecpar, m_videoContext);

    // Alignment 1 packs the planes without padding: 1920 x 1080 takes 3,110,400 bytes. A queue
    // entry is such a picture followed by its time stamp.
    m_pictureSize = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, width, height, 1);
    m_entrySize = m_pictureSize + m_timeStampSize;
    m_encodeFrame = av_frame_alloc();
    if (!m_encodeFrame) {
        qDebug() << "av_frame_alloc()退出";
        return 1;
    }
    m_encodeFrame->format = AV_PIX_FMT_YUV420P;
    m_encodeFrame->width = width;
    m_encodeFrame->height = height;
    if (av_frame_get_buffer(m_encodeFrame, 0) < 0) {
        qDebug() << "av_malloc()退出";
        return 1;
    }
    m_encodeFrame->pts = 0;
    m_entry.resize(int(m_entrySize));
    // Counted in whole entries. With flags 0 the queue does not grow, so Add_video_frame() tests
    // for room itself.
    m_videoFifo = av_fifo_alloc2(kVideoFifoEntries, size_t(m_entrySize), 0);
    if (!m_videoFifo) {
        qDebug() << "av_malloc()退出";
        return 1;
    }

    m_recordSound = sound;
    if (m_recordSound && !openSoundInput(sampleRate, channels))
        return 1;

    // Set up with or without sound, because StartAvEncode() reads the frame size from the audio
    // context in both cases.
    m_audioStreamIndex = 1;
    m_audioStream = avformat_new_stream(m_output, nullptr);
    const AVCodec *audioCodec = avcodec_find_encoder(avi ? AV_CODEC_ID_MP2 : AV_CODEC_ID_AAC);
    if (!m_audioStream || !audioCodec || !(m_audioContext = avcodec_alloc_context3(audioCodec))) {
        qDebug() << "avcodec_open2(pOutputCodecCtx)退出";
        return 1;
    }
    m_audioContext->bit_rate = 64000;
    m_audioContext->sample_rate = sampleRate;
    // The encoder's own sample format: the input is resampled to it.
    m_audioContext->sample_fmt = audioCodec->sample_fmts ? audioCodec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&m_audioContext->ch_layout, channels == 1 ? 1 : 2);
    m_audioContext->time_base = AVRational{1, sampleRate};
    if (globalHeader)
        m_audioContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_audioContext, audioCodec, nullptr) < 0) {
        qDebug() << "avcodec_open2(pOutputCodecCtx)退出";
        return 1;
    }
    qDebug() << "avcodec_open2(音频打开……)";
    m_audioStream->time_base = m_audioContext->time_base;
    avcodec_parameters_from_context(m_audioStream->codecpar, m_audioContext);
    // Room for one sample is enough to begin with, as av_audio_fifo_write() enlarges the queue
    // when needed.
    m_audioFifo = av_audio_fifo_alloc(m_audioContext->sample_fmt, m_audioContext->ch_layout.nb_channels, 1);
    if (!m_audioFifo)
        return 1;

    if (!(m_output->oformat->flags & AVFMT_NOFILE) && avio_open(&m_output->pb, path, AVIO_FLAG_WRITE) < 0) {
        fprintf(stderr, "Could not open '%s'\n", path);
        qDebug() << "avio_open()退出";
        return 1;
    }
    m_stop = false;
    av_dump_format(m_output, 0, path, 1);
    // The muxer may replace the streams' time bases here. Later code therefore reads them from the
    // streams and rescales from the encoders' own.
    if (avformat_write_header(m_output, nullptr) < 0) {
        qDebug() << "could not write the header";
        return 1;
    }
    m_videoStarted = 0;
    // Set last: until then no frames are accepted, and CloseOutputFile() writes no trailer for a
    // file without a header.
    m_open = true;
    qDebug() << "OpenOutputFile(结束……)";
    return 0;
}

// Opens the system's sound input and a decoder for it. On false, CloseOutputFile() frees whatever
// was already built.
bool IAVEncode::openSoundInput(int sampleRate, int channels)
{
    avdevice_register_all();
    AVDictionary *options = nullptr;
    av_dict_set(&options, "channels", QByteArray::number(channels).constData(), 0);
    av_dict_set(&options, "sample_rate", QByteArray::number(sampleRate).constData(), 0);
#if defined(Q_OS_MACOS)
    const AVInputFormat *format = av_find_input_format("avfoundation");
    const QByteArray device = ":0";
#else
    const AVInputFormat *format = av_find_input_format("alsa");
    const QByteArray device = m_audioDevice;
#endif
    const int opened = format ? avformat_open_input(&m_soundInput, device.constData(), format, &options) : -1;
    av_dict_free(&options);
    if (opened < 0) {
        qDebug() << "avformat_open_input()退出";
        return false;
    }
    if (avformat_find_stream_info(m_soundInput, nullptr) < 0) {
        qDebug() << "avformat_find_stream_info()退出";
        return false;
    }
    const int index = av_find_best_stream(m_soundInput, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodec *decoder =
        index >= 0 ? avcodec_find_decoder(m_soundInput->streams[index]->codecpar->codec_id) : nullptr;
    // Without an audio stream the index is negative and the decoder null, so this context is null
    // too and the test below stops before it uses streams[index].
    m_soundDecoder = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!m_soundDecoder || avcodec_parameters_to_context(m_soundDecoder, m_soundInput->streams[index]->codecpar) < 0
        || avcodec_open2(m_soundDecoder, decoder, nullptr) < 0) {
        qDebug() << "avcodec_open2(pFmtCtx->streams[i]->codec)退出";
        return false;
    }
    av_dump_format(m_soundInput, 0, device.constData(), 0);
    return true;
}

int IAVEncode::Add_video_frame(AVFrame *frame, qint64 timeStamp)
{
    if (!m_open)
        return 1;
    QMutexLocker lock(&m_videoMutex);
    // Add_audio_frame() reads no sound until this flag is set, which keeps the sound from starting
    // ahead of the pictures.
    if (!m_videoStarted) {
        m_videoStarted = 1;
        av_fifo_reset2(m_videoFifo);
    }
    if (!frame) {
        qDebug() << "video frame is empty";
        return 1;
    }
    // A full queue refuses the new picture instead of making the caller wait; the pictures already
    // queued stay.
    if (av_fifo_can_write(m_videoFifo) < 1) {
        qDebug() << "Shortage of video buffer space";
        return 1;
    }
    // Any format and size in; the encoder's planes out.
    m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                    m_videoContext->width, m_videoContext->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                                    nullptr, nullptr, nullptr);
    if (!m_scaler)
        return 1;
    uint8_t *planes[4] = {};
    int lines[4] = {};
    auto *entry = reinterpret_cast<uint8_t *>(m_entry.data());
    // Points the planes into the entry itself, so the scaler writes straight into what is queued.
    av_image_fill_arrays(planes, lines, entry, AV_PIX_FMT_YUV420P, m_videoContext->width, m_videoContext->height, 1);
    sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, lines);
    const int64_t stamp = timeStamp;
    // Copied bytewise, since the end of the picture need not be aligned for a 64-bit integer.
    memcpy(entry + m_pictureSize, &stamp, sizeof stamp);
    av_fifo_write(m_videoFifo, entry, 1);
    // Released before the wake-up, as the encoding loop takes this mutex first thing to count the
    // entries.
    lock.unlock();
    m_dataArrived.wakeAll();
    return 0;
}

int IAVEncode::Add_audio_frame(AVFrame *frame, qint64 timeStamp)
{
    Q_UNUSED(frame)
    Q_UNUSED(timeStamp)
    if (!m_open || !m_recordSound)
        return 1;
    if (!m_videoStarted) {
        qDebug() << "video first frame not come";
        return 0;
    }
    // Each call reads one packet from the sound input opened here, not from the arguments, so the
    // caller has to keep calling for as long as sound is wanted.
    AVPacket *packet = av_packet_alloc();
    if (!packet || av_read_frame(m_soundInput, packet) < 0) {
        qDebug() << "TAG: -----av_read_frame error ----";
        av_packet_free(&packet);
        return 0;
    }
    const int sent = avcodec_send_packet(m_soundDecoder, packet);
    // The decoder keeps its own reference to the data, so the packet can go whether or not it was
    // accepted.
    av_packet_free(&packet);
    if (sent < 0) {
        printf("can not decoder a frame\n");
        return 1;
    }
    AVFrame *decoded = av_frame_alloc();
    while (decoded && avcodec_receive_frame(m_soundDecoder, decoded) >= 0) {
        // Built from the first decoded frame, whose format, rate and layout are those the device
        // really delivers, and then kept until the file is closed.
        if (!m_resampler) {
            swr_alloc_set_opts2(&m_resampler, &m_audioContext->ch_layout, m_audioContext->sample_fmt,
                                m_audioContext->sample_rate, &decoded->ch_layout, AVSampleFormat(decoded->format),
                                decoded->sample_rate, 0, nullptr);
            if (!m_resampler || swr_init(m_resampler) < 0) {
                swr_free(&m_resampler);
                av_frame_free(&decoded);
                return 1;
            }
        }
        uint8_t **converted = nullptr;
        // An upper bound that includes samples the resampler still holds from earlier calls.
        const int capacity = swr_get_out_samples(m_resampler, decoded->nb_samples);
        if (av_samples_alloc_array_and_samples(&converted, nullptr, m_audioContext->ch_layout.nb_channels, capacity,
                                               m_audioContext->sample_fmt, 0)
            >= 0) {
            const int samples = swr_convert(m_resampler, converted, capacity,
                                            const_cast<const uint8_t **>(decoded->extended_data), decoded->nb_samples);
            if (samples > 0) {
                QMutexLocker lock(&m_audioMutex);
                av_audio_fifo_write(m_audioFifo, reinterpret_cast<void **>(converted), samples);
            }
            // All channels share one block, owned by the first pointer; the pointer array is a
            // separate allocation.
            av_freep(&converted[0]);
        }
        av_freep(&converted);
        av_frame_unref(decoded);
    }
    av_frame_free(&decoded);
    m_dataArrived.wakeAll();
    return 0;
}

int IAVEncode::videoEntries()
{
    QMutexLocker lock(&m_videoMutex);
    return m_videoFifo ? int(av_fifo_can_read(m_videoFifo)) : 0;
}

int IAVEncode::audioSamples()
{
    QMutexLocker lock(&m_audioMutex);
    return m_audioFifo ? av_audio_fifo_size(m_audioFifo) : 0;
}

int IAVEncode::StartAvEncode(const bool &unused)
{
    Q_UNUSED(unused)
    if (!m_open)
        return 0;
    m_videoFrameCount = 0;
    m_audioFrameCount = 0;
    int64_t lastVideo = 0;
    int64_t lastAudio = 0;
    // Encoders that take any number of samples report 0. encodeAudio() uses the same fallback, and
    // the two must agree, since samples are counted in these units.
    const int frameSize = m_audioContext->frame_size > 0 ? m_audioContext->frame_size : 1024;
    for (;;) {
        const int pictures = videoEntries();
        const int samples = audioSamples();
        // Without sound every queued picture is written; with it, until either stream runs dry.
        if (m_stop && (pictures == 0 || (m_recordSound && samples < frameSize))) {
            qDebug() << "Judging whether to quit: " << true << " sizeAudio: " << samples << "/" << frameSize
                     << " sizeVideo: " << pictures;
            qDebug() << "exit audio video encode....";
            break;
        }
        // The stream that is behind goes next, video on a tie. At 25 fps and 1024-sample frames at
        // 8000 Hz, one picture (40 ms) is followed by one audio frame (128 ms), then by three more
        // pictures, up to 160 ms, before audio has its turn again.
        const bool videoTurn = !m_recordSound
            || av_compare_ts(lastVideo, m_videoStream->time_base, lastAudio, m_audioStream->time_base) <= 0;
        bool worked = false;
        if (videoTurn && pictures > 0) {
            worked = encodeVideo();
            lastVideo = av_rescale_q(m_videoFrameCount, m_videoContext->time_base, m_videoStream->time_base);
        } else if (!videoTurn && samples >= frameSize) {
            worked = encodeAudio();
            lastAudio = av_rescale_q(m_audioFrameCount * frameSize, m_audioContext->time_base,
                                     m_audioStream->time_base);
        }
        // While stopping there is no need to wait: the exit test has just established that the
        // stream whose turn it is has data.
        if (!worked && !m_stop) {
            // Nothing of the stream whose turn it is: wait for data, not on a spinning core.
            QMutexLocker lock(&m_waitMutex);
            // Producers wake without holding m_waitMutex, so a wake-up can come just before the
            // wait begins. The 20 ms limit bounds that delay.
            m_dataArrived.wait(&m_waitMutex, 20);
        }
    }
    CloseOutputFile();
    return 0;
}

bool IAVEncode::encodeVideo()
{
    {
        QMutexLocker lock(&m_videoMutex);
        if (av_fifo_read(m_videoFifo, m_entry.data(), 1) < 0)
            return false;
    }
    // The encoder may still refer to the previous picture's buffer; this gives the frame a new one
    // in that case, so the copy below does not overwrite it.
    if (av_frame_make_writable(m_encodeFrame) < 0)
        return false;
    uint8_t *planes[4] = {};
    int lines[4] = {};
    av_image_fill_arrays(planes, lines, reinterpret_cast<const uint8_t *>(m_entry.constData()), AV_PIX_FMT_YUV420P,
                         m_videoContext->width, m_videoContext->height, 1);
    // Copied line by line because the entry is packed while the frame's lines may be padded.
    av_image_copy(m_encodeFrame->data, m_encodeFrame->linesize, const_cast<const uint8_t **>(planes), lines,
                  AV_PIX_FMT_YUV420P, m_videoContext->width, m_videoContext->height);
    // The picture's number is its time, so the file plays at an even rate however the pictures
    // arrived.
    m_encodeFrame->pts = m_videoFrameCount++;
    if (avcodec_send_frame(m_videoContext, m_encodeFrame) >= 0)
        writePackets(m_videoContext, m_videoStream);
    return true;
}

bool IAVEncode::encodeAudio()
{
    const int frameSize = m_audioContext->frame_size > 0 ? m_audioContext->frame_size : 1024;
    AVFrame *frame = av_frame_alloc();
    if (!frame)
        return false;
    frame->nb_samples = frameSize;
    av_channel_layout_copy(&frame->ch_layout, &m_audioContext->ch_layout);
    frame->format = m_audioContext->sample_fmt;
    frame->sample_rate = m_audioContext->sample_rate;
    if (av_frame_get_buffer(frame, 0) < 0) {
        qDebug() << "av_frame_get_buffer";
        av_frame_free(&frame);
        return false;
    }
    {
        QMutexLocker lock(&m_audioMutex);
        // The loop comes here only with at least frameSize samples queued, so the frame is filled
        // completely.
        av_audio_fifo_read(m_audioFifo, reinterpret_cast<void **>(frame->data), frameSize);
    }
    // Counted in samples: with 1024 per frame the third frame starts at 2048, which is 0.256 s at
    // 8000 Hz.
    frame->pts = m_audioFrameCount++ * frameSize;
    if (avcodec_send_frame(m_audioContext, frame) < 0)
        qDebug() << "can not decoder a frame";
    else
        writePackets(m_audioContext, m_audioStream);
    av_frame_free(&frame);
    return true;
}

void IAVEncode::writePackets(AVCodecContext *context, AVStream *stream)
{
    AVPacket *packet = av_packet_alloc();
    // One frame sent may yield no packet, one or several, so the encoder is drained until it
    // reports that it needs more input or has ended.
    while (packet && avcodec_receive_packet(context, packet) >= 0) {
        packet->stream_index = stream->index;
        // Filled in while the packet still uses the encoder's ticks: one picture, or one frame of
        // samples.
        if (packet->duration <= 0)
            packet->duration = context == m_videoContext ? 1 : context->frame_size;
        // With an encoder base of 1/25 and a stream base of 1/12800, time 3 becomes 1536.
        av_packet_rescale_ts(packet, context->time_base, stream->time_base);
        // The muxer takes over the packet's data and leaves the packet blank, ready for the next
        // round.
        av_interleaved_write_frame(m_output, packet);
    }
    av_packet_free(&packet);
}

int IAVEncode::StopAvEncode()
{
    // Only asks for the end: the file is complete when StartAvEncode() has returned, not when this
    // call does.
    m_stop = true;
    m_dataArrived.wakeAll();
    return 1;
}

int IAVEncode::CloseOutputFile()
{
    if (m_open) {
        // What the encoders still hold belongs to the file.
        if (avcodec_send_frame(m_videoContext, nullptr) >= 0)
            writePackets(m_videoContext, m_videoStream);
        if (m_audioContext && avcodec_send_frame(m_audioContext, nullptr) >= 0)
            writePackets(m_audioContext, m_audioStream);
        // Comes after the flushed packets, because it completes the file.
        av_write_trailer(m_output);
    }
    m_open = false;
    av_frame_free(&m_encodeFrame);
    av_fifo_freep2(&m_videoFifo);
    if (m_audioFifo)
        av_audio_fifo_free(m_audioFifo);
    m_audioFifo = nullptr;
    // avformat_free_context() does not close the file handle, so this has to happen while m_output
    // still exists.
    if (m_output && m_output->pb && !(m_output->oformat->flags & AVFMT_NOFILE))
        avio_closep(&m_output->pb);
    avcodec_free_context(&m_soundDecoder);
    avformat_close_input(&m_soundInput);
    swr_free(&m_resampler);
    sws_freeContext(m_scaler);
    // sws_freeContext() leaves the pointer as it was; uncleared, the next recording would hand a
    // freed scaler to sws_getCachedContext().
    m_scaler = nullptr;
    avcodec_free_context(&m_videoContext);
    avcodec_free_context(&m_audioContext);
    avformat_free_context(m_output);
    // A null m_output lets OpenOutputFile() run again. The streams were freed with it, so their
    // pointers are cleared too.
    m_output = nullptr;
    m_videoStream = nullptr;
    m_audioStream = nullptr;
    m_videoStarted = 0;
    qDebug() << "CloseOutputFile";
    return 0;
}
