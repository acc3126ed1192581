#ifndef ICAVINPUTSTREAM_H
#define ICAVINPUTSTREAM_H

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <atomic>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
}

class IStreamThread;

// Stand-ins a test puts in place of the clock, the grabber's reads, the Qt screen grab and the
// microphone. Empty members take the real thing.
struct ICAVInputStreamHooks
{
    // Microseconds of the wall clock.
    std::function<int64_t()> clock;
    // Reads the next packet of the screen grabber.
    std::function<int(AVFormatContext *input, AVPacket *packet)> readVideoPacket;
    // Grabs a rectangle of the screen for the fallback.
    std::function<QImage(const QRect &area)> grabScreen;
    // Opens the microphone with the channel count asked for; an FFmpeg result code.
    std::function<int(AVFormatContext **input, const QString &device, int channels)> openAudioInput;
};

// The capture half of the recorder: the screen grabber and the microphone through FFmpeg's
// input devices, read and decoded on two loop threads, video let through at the capture rate,
// every frame stamped with the time since the start (pauses excluded) and handed on by signal.
// It also runs the encoder thread and relays its loop signal.
class ICAVInputStream : public QObject
{
    Q_OBJECT
public:
    explicit ICAVInputStream(QObject *parent = nullptr);
    ~ICAVInputStream() override;

    static ICAVInputStreamHooks &hooks();

    void SetVideoCaptureDevice(QString device);
    void SetAudioCaptureDevice(QString device);
    bool initData();
    // Takes the microphone from the Qt audio input instead of ALSA; off unless a caller turns it on.
    void setQtAudioEnabled(bool on) { m_qtAudio = on; }
    // Grabs the whole primary screen and cuts the area out by filter; off unless turned on.
    void setCropEnabled(bool on) { m_crop = on; }

    // Normalises the area (global screen coordinates, inclusive size) and opens the devices.
    bool OpenInputStream(const QRect &area);
    bool OpenInputStreamForUnix();
    bool GetVideoInputInfo(int &width, int &height, int &frameRate, AVPixelFormat &pixelFormat);
    bool GetAudioInputInfo(AVSampleFormat &sampleFormat, int &sampleRate, int &channels);
    bool StartCapture();
    int ReadVideoPackets();
    int ReadAudioPackets();
    void PauseInputStream(const bool &pause);
    void CloseInputStream();
    void DestroyInputStream();

    // The grabbed rectangle after normalisation.
    QRect area() const { return QRect(m_left, m_top, m_width, m_height); }
    // Fits an area into a desktop of the given size: even size, moved inside, never past it.
    static QRect normalisedArea(const QRect &area, const QSize &desktop);
    // The X display of this application; ":0.0" only when none is set.
    static QString displayName();

    bool isStopped() const { return m_stop; }
    bool hasAudio() const { return m_qtAudio ? !m_audioDevice.isEmpty() : m_audioStreamIndex >= 0; }
    bool isAudioReaderRunning() const { return m_audioThread != nullptr; }
    bool isVideoReaderRunning() const { return m_videoThread != nullptr; }
    // Waits for the encoder thread to end its last recording; true when it is idle.
    bool waitForEncoder(int milliseconds);

    // Time base: the next stamps count from now.
    void resetTimeBase();
    // Passes a picture on when more than one frame period has gone since the last one.
    bool throttleVideoFrame(AVFrame *frame);
    int64_t now() const;
    // How long the running capture has recorded, pauses left out, in microseconds.
    int64_t capturedTime() const;

signals:
    void sgWriteVideoFrame(AVFrame *frame, qint64 timeStamp);
    void sgWriteAudioFrame(AVFrame *frame, qint64 timeStamp);
    void sgAVEncode();
    void sgAVError();

public slots:
    void slReadVideoPackets();
    void slReadAudioPackets();
    void slReadAudioData(QByteArray data, int size, int channels, int sampleFormat, int sampleRate);

private:
    bool openVideoInput();
    void openAudioInput();
    void dropAudio(const char *reason);
    void grabScreenFallback();
    int InitFilters(AVRational aspect, AVPixelFormat pixelFormat, AVRational timeBase, int width, int height,
                    const char *description);
    // Feeds a decoded picture through the crop graph and throttles what comes out; false ends the loop.
    bool cropVideoFrame(AVFrame *frame);
    static bool openDecoder(AVFormatContext *input, int streamIndex, AVCodecContext **decoder);

    QString m_videoDevice;
    QString m_audioDevice;
    int m_videoStreamIndex = -1;
    int m_audioStreamIndex = -1;
    int m_captureFrameRate = 10;
    AVFormatContext *m_videoInput = nullptr;
    AVFormatContext *m_audioInput = nullptr;
    AVCodecContext *m_videoDecoder = nullptr;
    AVCodecContext *m_audioDecoder = nullptr;
    const AVInputFormat *m_inputFormat = nullptr;
    IStreamThread *m_videoThread = nullptr;
    IStreamThread *m_audioThread = nullptr;
    IStreamThread *m_encoderThread = nullptr;
    bool m_qtAudio = false;
    bool m_crop = false;
    AVFilterGraph *m_filterGraph = nullptr;
    AVFilterContext *m_filterSource = nullptr;
    AVFilterContext *m_filterSink = nullptr;
    std::atomic<bool> m_stop{true};
    std::atomic<bool> m_pause{false};
    std::atomic<int64_t> m_pauseStartTime{0};
    std::atomic<int64_t> m_captureStartTime{0};
    // Scheduled time of the last picture let through.
    std::atomic<int64_t> m_videoSchedule{0};
    int m_left = 0;
    int m_top = 0;
    int m_width = -1;
    int m_height = -1;
};

#endif // ICAVINPUTSTREAM_H
