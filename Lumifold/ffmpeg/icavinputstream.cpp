/*
 * Captures a rectangle of the X11 desktop through FFmpeg's x11grab, and sound from either ALSA or
 * a Qt audio source, and hands both out as AVFrames by signal. Opening fits the area to the
 * desktop, sets up inputs and decoders and, in crop mode, a filter graph; starting sets the time
 * base and launches the threads. Thread signals are connected directly, so the slots run in the
 * emitting thread and share the pause, stop and time fields with the control methods. Stamps are
 * microseconds since m_captureStartTime, which a resume moves forward by the length of the pause.
 * Devices must be set before opening, and opening must precede starting.
 */
#include "icavinputstream.h"

#include <algorithm>
#include <memory>

#include <QDebug>
#include <QGuiApplication>
#include <QMetaType>
#include <QScreen>
#include <QThread>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavfilter/buffersink.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libavutil/time.h>
}

#include "ffmpeg/iaudioinputfromqt.h"
#include "ffmpeg/icavoutputstream.h"
#include "ffmpeg/istreamthread.h"

Q_DECLARE_METATYPE(AVFrame *)

namespace {

// One side of the area: even size, inside [0, desktop).
void fitSide(int &start, int &size, int desktop)
{
    // YUV420P halves its colour planes in both directions, so both sides must be even. Rounding up
    // loses no requested pixel: 101 becomes 102.
    if (size % 2)
        ++size;
    // Without a screen the desktop size is the invalid QSize of -1 by -1, and the area stays
    // unbounded.
    if (desktop <= 0)
        return;
    if (size > desktop) {
        // x11grab refuses a negative offset: the whole desktop instead.
        start = 0;
        // The rounding goes down here, because up would leave the desktop: 1367 gives 1366.
        size = desktop - desktop % 2;
        return;
    }
    // The area is moved, not shrunk: start 1900 with size 102 on a 1920 desktop becomes start
    // 1818. The size already fits, so moving a negative start to 0 below cannot push the far edge
    // out.
    if (start + size > desktop)
        start = desktop - size;
    if (start < 0)
        start = 0;
}

} // namespace

ICAVInputStream::ICAVInputStream(QObject *parent) : QObject(parent)
{
    // Queued connections look argument types up by name, so the pointer type has to be registered
    // before such a signal crosses threads. Only the pointer is carried, not the picture.
    qRegisterMetaType<AVFrame *>("AVFrame*");
    // Must run before av_find_input_format, which otherwise does not find the device formats
    // x11grab and alsa.
    avdevice_register_all();
}

ICAVInputStream::~ICAVInputStream()
{
    // Closing comes first because it still uses the encoder thread object, which outlives each
    // capture and is deleted only here.
    CloseInputStream();
    delete m_encoderThread;
}

// One set of hooks shared by all instances, built on first use. An empty hook means the real clock
// or the real ALSA open is used.
ICAVInputStreamHooks &ICAVInputStream::hooks()
{
    static ICAVInputStreamHooks hooks;
    return hooks;
}

int64_t ICAVInputStream::now() const
{
    // A replacement clock must count microseconds like av_gettime, since the frame interval and
    // the stamps are computed in that unit.
    const auto &clock = hooks().clock;
    return clock ? clock() : av_gettime();
}

// Here the name only switches video on when it is not empty; what is grabbed comes from
// displayName() and the area.
void ICAVInputStream::SetVideoCaptureDevice(QString device)
{
    m_videoDevice = device;
}

// For ALSA the name is appended to "hw:". With Qt audio it only matters whether it is empty, which
// means no sound.
void ICAVInputStream::SetAudioCaptureDevice(QString device)
{
    m_audioDevice = device;
}

bool ICAVInputStream::initData()
{
    IAudioInputFromQt *qtAudio = IAudioInputFromQt::instance();
    // The connection is made only by the call that initialises the source, so calling this again
    // cannot deliver each block twice.
    if (m_qtAudio && !qtAudio->isInitialised() && qtAudio->initializeAudioCapture(QString()))
        connect(qtAudio, SIGNAL(sgReadAudioData(QByteArray, int, int, int, int)), this,
                SLOT(slReadAudioData(QByteArray, int, int, int, int)), Qt::DirectConnection);
    return true;
}

QString ICAVInputStream::displayName()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    return display.isEmpty() ? QStringLiteral(":0.0") : display;
}

QRect ICAVInputStream::normalisedArea(const QRect &area, const QSize &desktop)
{
    int left = area.left();
    int top = area.top();
    // QRect::right() is left + width - 1, hence the + 1. An area at 10 with width 101 has right
    // 110, gives 101 again, and fitSide makes it 102.
    int width = area.right() - area.left() + 1;
    int height = area.bottom() - area.top() + 1;
    fitSide(left, width, desktop.width());
    fitSide(top, height, desktop.height());
    return QRect(left, top, width, height);
}

bool ICAVInputStream::OpenInputStream(const QRect &area)
{
    if (m_videoDevice.isEmpty() && m_audioDevice.isEmpty()) {
        qDebug() << "you have not set any capture device \n";
        return false;
    }
    QSize desktop;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        desktop = screen->virtualGeometry().size();
    const QRect fitted = normalisedArea(area, desktop);
    m_left = fitted.left();
    m_top = fitted.top();
    m_width = fitted.width();
    m_height = fitted.height();
    // Whatever was opened before a failure stays allocated until CloseInputStream releases it.
    if (!OpenInputStreamForUnix())
        return false;
    // Without cropping the grabber was already opened on the area itself, so no filter is needed.
    if (m_videoDevice.isEmpty() || !m_crop)
        return true;
    // The crop filter takes width, height, x, y in that order: a 640x480 area at 100,50 gives
    // "crop=640:480:100:50".
    const QByteArray description = QStringLiteral("crop=%1:%2:%3:%4").arg(m_width).arg(m_height).arg(m_left).arg(m_top).toLatin1();
    qDebug() << description;
    const AVStream *stream = m_videoInput->streams[m_videoStreamIndex];
    if (InitFilters(m_videoDecoder->sample_aspect_ratio, m_videoDecoder->pix_fmt, stream->time_base,
                    m_videoDecoder->width, m_videoDecoder->height, description.constData())
        < 0) {
        qDebug() << "init filter error";
        return false;
    }
    return true;
}

// Builds the chain buffer source, description, buffer sink. Returns a negative FFmpeg error on
// failure, and then no graph is left behind.
int ICAVInputStream::InitFilters(AVRational aspect, AVPixelFormat pixelFormat, AVRational timeBase, int width,
                                 int height, const char *description)
{
    // The graph owns its filter contexts, so the source and sink pointers dangle once it is freed
    // and are cleared with it.
    avfilter_graph_free(&m_filterGraph);
    m_filterSource = nullptr;
    m_filterSink = nullptr;
    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    m_filterGraph = avfilter_graph_alloc();
    int result = 0;
    if (!outputs || !inputs || !m_filterGraph) {
        result = AVERROR(ENOMEM);
    } else {
        // A zero aspect means square pixels to the buffer source.
        const AVRational pixelAspect = aspect.num > 0 ? aspect : AVRational{1, 1};
        const QByteArray arguments = QString::asprintf("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
                                                       width, height, pixelFormat, timeBase.num, timeBase.den,
                                                       pixelAspect.num, pixelAspect.den)
                                         .toLatin1();
        result = avfilter_graph_create_filter(&m_filterSource, avfilter_get_by_name("buffer"), "in",
                                              arguments.constData(), nullptr, m_filterGraph);
        if (result < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Cannot create buffer source\n");
        } else if ((result = avfilter_graph_create_filter(&m_filterSink, avfilter_get_by_name("buffersink"), "out",
                                                          nullptr, nullptr, m_filterGraph))
                   < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Cannot create buffer sink\n");
        } else {
            // The list ends at AV_PIX_FMT_NONE. Restricting the sink makes the graph convert, so
            // pictures leave it as YUV420P whatever the grabber delivers.
            const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE};
            result = av_opt_set_int_list(m_filterSink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
            if (result < 0)
                av_log(nullptr, AV_LOG_ERROR, "Cannot set output pixel format\n");
        }
        if (result >= 0) {
            // The names are seen from the description's side: its open input "in" is fed by the
            // source, and its open output "out" feeds the sink. They are duplicated because
            // avfilter_inout_free frees them.
            outputs->name = av_strdup("in");
            outputs->filter_ctx = m_filterSource;
            inputs->name = av_strdup("out");
            inputs->filter_ctx = m_filterSink;
            result = avfilter_graph_parse_ptr(m_filterGraph, description, &inputs, &outputs, nullptr);
            if (result >= 0)
                result = avfilter_graph_config(m_filterGraph, nullptr);
        }
    }
    // Parsing updates both lists to what is still unlinked, so they are freed on success and
    // failure alike; a null list is accepted.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (result < 0) {
        avfilter_graph_free(&m_filterGraph);
        m_filterSource = nullptr;
        m_filterSink = nullptr;
    }
    return result;
}

// On failure *decoder may already be allocated. It is left to the owner: dropAudio frees the sound
// decoder, CloseInputStream the video one.
bool ICAVInputStream::openDecoder(AVFormatContext *input, int streamIndex, AVCodecContext **decoder)
{
    const AVCodecParameters *parameters = input->streams[streamIndex]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return false;
    *decoder = avcodec_alloc_context3(codec);
    return *decoder && avcodec_parameters_to_context(*decoder, parameters) >= 0
        && avcodec_open2(*decoder, codec, nullptr) >= 0;
}

bool ICAVInputStream::OpenInputStreamForUnix()
{
    if (!m_videoDevice.isEmpty() && !openVideoInput())
        return false;
    // Qt sound arrives through slReadAudioData, so no FFmpeg audio input is opened.
    if (m_qtAudio)
        return true;
    // A sound failure is not reported upwards: openAudioInput clears the device and the recording
    // goes on without sound, whereas a video failure ends the open.
    if (!m_audioDevice.isEmpty())
        openAudioInput();
    return true;
}

bool ICAVInputStream::openVideoInput()
{
    m_inputFormat = av_find_input_format("x11grab");
    AVDictionary *options = nullptr;
    av_dict_set(&options, "framerate", QByteArray::number(m_captureFrameRate).constData(), 0);
    QSize size(m_width, m_height);
    QPoint origin(m_left, m_top);
    if (m_crop) {
        // The whole primary screen; the filter cuts the area out.
        const QScreen *screen = QGuiApplication::primaryScreen();
        size = screen ? screen->size() : size;
        origin = QPoint(0, 0);
    }
    av_dict_set(&options, "video_size", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toLatin1().constData(), 0);
    // Our own display, never another one.
    const QByteArray url = QStringLiteral("%1+%2,%3").arg(displayName()).arg(origin.x()).arg(origin.y()).toLocal8Bit();
    const int opened = m_inputFormat ? avformat_open_input(&m_videoInput, url.constData(), m_inputFormat, &options)
                                     : AVERROR_DEMUXER_NOT_FOUND;
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed
    // whether or not the open succeeded.
    av_dict_free(&options);
    if (opened < 0) {
        qDebug() << "Couldn't open input video stream.（无法打开输入流）\n" << url << ICAVOutputStream::errorText(opened);
        return false;
    }
    if (avformat_find_stream_info(m_videoInput, nullptr) < 0) {
        qDebug() << "Couldn't find video stream information.（无法获取流信息）\n";
        return false;
    }
    m_videoStreamIndex = av_find_best_stream(m_videoInput, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoStreamIndex < 0) {
        // Replaces the FFmpeg error code with the value that stands for no stream in this class.
        m_videoStreamIndex = -1;
        qDebug() << "Couldn't find a video stream.（没有找到视频流）\n";
        return false;
    }
    if (!openDecoder(m_videoInput, m_videoStreamIndex, &m_videoDecoder)) {
        qDebug() << "Could not open video codec.（无法打开解码器）\n";
        return false;
    }
    return true;
}

// Clearing the device name is what keeps StartCapture from starting a sound reader. A later open
// records sound only after SetAudioCaptureDevice is called again.
void ICAVInputStream::dropAudio(const char *reason)
{
    qDebug() << reason;
    qDebug() << "Not recording audio";
    avcodec_free_context(&m_audioDecoder);
    avformat_close_input(&m_audioInput);
    m_audioStreamIndex = -1;
    m_audioDevice.clear();
}

void ICAVInputStream::openAudioInput()
{
    // A hook replaces the whole ALSA open and must likewise return a negative value on failure.
    auto open = hooks().openAudioInput;
    if (!open) {
        m_inputFormat = av_find_input_format("alsa");
        if (!m_inputFormat) {
            // Nothing has been opened yet, so clearing the name is enough and dropAudio is not
            // needed.
            m_audioDevice.clear();
            qDebug() << "ffmpeg not support alsa audio mode.";
            return;
        }
        const AVInputFormat *alsa = m_inputFormat;
        open = [alsa](AVFormatContext **input, const QString &device, int channels) {
            AVDictionary *options = nullptr;
            av_dict_set(&options, "channels", QByteArray::number(channels).constData(), 0);
            av_dict_set(&options, "sample_rate", "16000", 0);
            // The "hw:" prefix addresses the device without ALSA's conversion layer, so the
            // channel count must be one the hardware offers; hence the second try with two
            // channels.
            const int opened = avformat_open_input(input, ("hw:" + device).toLocal8Bit().constData(), alsa, &options);
            av_dict_free(&options);
            return opened;
        };
    }
    if (open(&m_audioInput, m_audioDevice, 1) < 0) {
        qDebug() << "Couldn't open input audio stream. channel=1（无法打开输入流）\n";
        // Some microphones give two channels only.
        if (open(&m_audioInput, m_audioDevice, 2) < 0)
            return dropAudio("Couldn't open input audio stream. channel=2（无法打开输入流）\n");
    }
    if (avformat_find_stream_info(m_audioInput, nullptr) < 0)
        return dropAudio("Couldn't find audio stream information.（无法获取流信息）\n");
    const int index = av_find_best_stream(m_audioInput, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return dropAudio("Couldn't find a audio stream.（没有找到音频流）\n");
    m_audioStreamIndex = index;
    if (!openDecoder(m_audioInput, m_audioStreamIndex, &m_audioDecoder))
        return dropAudio("Could not open audio codec.（无法打开解码器）\n");
}

bool ICAVInputStream::GetVideoInputInfo(int &width, int &height, int &frameRate, AVPixelFormat &pixelFormat)
{
    if (m_videoStreamIndex < 0 || !m_videoDecoder)
        return false;
    // In crop mode the decoder sees the whole screen, while the pictures handed on have the size
    // of the area.
    width = m_crop ? m_width : m_videoDecoder->width;
    height = m_crop ? m_height : m_videoDecoder->height;
    pixelFormat = m_videoDecoder->pix_fmt;
    frameRate = m_captureFrameRate;
    return true;
}

bool ICAVInputStream::GetAudioInputInfo(AVSampleFormat &sampleFormat, int &sampleRate, int &channels)
{
    if (m_qtAudio) {
        int format = 0;
        // The Qt source reports its format as an int holding an AVSampleFormat value, as
        // slReadAudioData also expects.
        IAudioInputFromQt::instance()->audioInputInfo(format, sampleRate, channels);
        sampleFormat = static_cast<AVSampleFormat>(format);
        return true;
    }
    if (m_audioStreamIndex < 0 || !m_audioDecoder)
        return false;
    sampleFormat = m_audioDecoder->sample_fmt;
    sampleRate = m_audioDecoder->sample_rate;
    channels = m_audioDecoder->ch_layout.nb_channels;
    return true;
}

void ICAVInputStream::resetTimeBase()
{
    m_videoSchedule = 0;
    m_captureStartTime = now();
}

bool ICAVInputStream::StartCapture()
{
    if (m_videoStreamIndex < 0 && m_audioStreamIndex < 0) {
        qDebug() << "错误：你没有打开设备 \n";
        return false;
    }
    // The time base and both flags are set before any thread starts, because the slots read them
    // from those threads.
    resetTimeBase();
    m_pause = false;
    m_stop = false;
    if (!m_videoDevice.isEmpty()) {
        m_videoThread = new IStreamThread;
        // The direct connection keeps the reading in the reader's thread; a queued one would move
        // it to this object's thread.
        connect(m_videoThread, SIGNAL(sgReadStream()), this, SLOT(slReadVideoPackets()), Qt::DirectConnection);
        m_videoThread->start();
    }
    if (!m_audioDevice.isEmpty() && m_qtAudio) {
        IAudioInputFromQt::instance()->startCapture();
    } else if (!m_audioDevice.isEmpty()) {
        m_audioThread = new IStreamThread;
        connect(m_audioThread, SIGNAL(sgReadStream()), this, SLOT(slReadAudioPackets()), Qt::DirectConnection);
        m_audioThread->setSleepTime(10);
        m_audioThread->start();
    }
    if (!m_videoDevice.isEmpty() || !m_audioDevice.isEmpty()) {
        // The encoder thread is reused by later captures and connected only when created, so a
        // restart does not emit sgAVEncode twice per round.
        if (!m_encoderThread) {
            m_encoderThread = new IStreamThread;
            m_encoderThread->setSleepTime(10);
            connect(m_encoderThread, SIGNAL(sgReadStream()), this, SIGNAL(sgAVEncode()), Qt::DirectConnection);
        }
        m_encoderThread->start();
    }
    return true;
}

// True when there is no encoder thread or it ended in time; false means it may still be emitting
// sgAVEncode.
bool ICAVInputStream::waitForEncoder(int milliseconds)
{
    return !m_encoderThread || m_encoderThread->wait(static_cast<unsigned long>(milliseconds));
}

void ICAVInputStream::slReadVideoPackets()
{
    ReadVideoPackets();
}

void ICAVInputStream::slReadAudioPackets()
{
    ReadAudioPackets();
}

bool ICAVInputStream::throttleVideoFrame(AVFrame *frame)
{
    // The grabber paces itself at the same rate, so its pictures come a hair before or after
    // their time. Measuring against the schedule, with a quarter period of slack, keeps the
    // configured rate on average; the schedule never trails the clock by more than the slack,
    // so a stalled source does not burst afterwards.
    const int64_t interval = 1000000 / m_captureFrameRate;
    const int64_t slack = interval / 4;
    const int64_t stamp = now() - m_captureStartTime;
    const int64_t due = m_videoSchedule + interval;
    // Too early: the picture is dropped and the schedule stays as it is.
    if (stamp < due - slack)
        return false;
    // At 25 frames a second the interval is 40000 and the slack 10000. A first picture at 31000
    // passes (limit 30000) and sets the schedule to 40000, so the next passes from 70000. After a
    // stall until 500000 the schedule jumps to 490000 and the next passes from 520000, not at
    // once.
    m_videoSchedule = std::max<int64_t>(due, stamp - slack);
    // Receivers get the measured time, not the scheduled one.
    emit sgWriteVideoFrame(frame, stamp);
    return true;
}

// In microseconds. Started at 0, paused at 5 s and closed at 9 s, the recording is 5 s long.
int64_t ICAVInputStream::capturedTime() const
{
    // A pause still running at the end is no part of the recording either.
    return (m_pause ? int64_t(m_pauseStartTime) : now()) - m_captureStartTime;
}

void ICAVInputStream::PauseInputStream(const bool &pause)
{
    if (m_qtAudio && !m_audioDevice.isEmpty()) {
        if (pause)
            IAudioInputFromQt::instance()->pauseCapture();
        else
            IAudioInputFromQt::instance()->resumeCapture();
    }
    // Only a change counts: a second pause must not move the pause start, a lone resume
    // must not shift the time base.
    if (pause != m_pause) {
        // Resuming moves the start by the length of the pause, so stamps continue without a gap:
        // paused at 5 s and resumed at 8 s, a picture taken at 9 s is stamped 6 s.
        if (pause)
            m_pauseStartTime = now();
        else
            m_captureStartTime += now() - m_pauseStartTime;
    }
    // Set after the times above, so that on a resume slReadAudioData does not see the pause lifted
    // while the start time is still the old one.
    m_pause = pause;
    qDebug() << "pause: " << (pause ? "true" : "false");
}

void ICAVInputStream::CloseInputStream()
{
    // Only a capture that ran has a length: a failed open, or a second close, has no start time.
    if (!m_stop)
        qDebug() << QStringLiteral("采集用时：%1 秒").arg(capturedTime() / 1000000);
    m_stop = true;
    // Deleting a reader waits for it: nothing is emitted after this.
    delete m_videoThread;
    // Cleared so that a second close deletes nothing.
    m_videoThread = nullptr;
    delete m_audioThread;
    m_audioThread = nullptr;
    if (m_qtAudio && !m_audioDevice.isEmpty())
        IAudioInputFromQt::instance()->stopCapture();
    // The object is kept for the next StartCapture; waitForEncoder tells when it has finished.
    if (m_encoderThread)
        m_encoderThread->stopThread();
    // Must follow the deletion of the readers, which work on these contexts. The FFmpeg calls null
    // the pointers, so closing twice does no harm.
    avcodec_free_context(&m_videoDecoder);
    avcodec_free_context(&m_audioDecoder);
    avformat_close_input(&m_videoInput);
    avformat_close_input(&m_audioInput);
    avfilter_graph_free(&m_filterGraph);
    m_filterSource = nullptr;
    m_filterSink = nullptr;
    m_inputFormat = nullptr;
    m_videoStreamIndex = -1;
    m_audioStreamIndex = -1;
}

// Kept apart from CloseInputStream, which only stops the Qt source so that it can be started
// again.
void ICAVInputStream::DestroyInputStream()
{
    if (m_qtAudio && !m_audioDevice.isEmpty())
        IAudioInputFromQt::instance()->destroyAudioCapture();
}

void ICAVInputStream::slReadAudioData(QByteArray data, int size, int channels, int sampleFormat, int sampleRate)
{
    const auto format = static_cast<AVSampleFormat>(sampleFormat);
    const int bytesPerSample = av_get_bytes_per_sample(format);
    // An unknown sample format has 0 bytes per sample and would divide by zero below; a size
    // beyond the block would let the frame point past its end.
    if (channels <= 0 || bytesPerSample <= 0 || size <= 0 || size > data.size())
        return;
    // The deleter frees the frame on each way out. The samples belong to the block, not to the
    // frame.
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> frame(av_frame_alloc(), [](AVFrame *f) { av_frame_free(&f); });
    if (!frame)
        return;
    av_channel_layout_default(&frame->ch_layout, channels);
    frame->format = format;
    frame->sample_rate = sampleRate;
    // Division drops an incomplete last sample: 4099 bytes in two channels of 2 bytes give 1024
    // samples, and 4096 bytes are passed on. Alignment 1 in the call below says the block has no
    // padding.
    frame->nb_samples = size / channels / bytesPerSample;
    // The frame points into the block: receivers copy what they keep before this returns.
    const int filled = avcodec_fill_audio_frame(frame.get(), channels, format,
                                                reinterpret_cast<const uint8_t *>(data.constData()),
                                                frame->nb_samples * channels * bytesPerSample, 1);
    if (filled < 0) {
        qDebug() << "Create Audio AVFrame error code: " << filled;
        return;
    }
    // The stamp is the time the block arrived, not the time of its first sample. Blocks that come
    // during a pause or after the stop are discarded.
    if (!m_stop && !m_pause)
        emit sgWriteAudioFrame(frame.get(), now() - m_captureStartTime);
}
