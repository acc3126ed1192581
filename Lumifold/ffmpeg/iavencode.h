#ifndef IAVENCODE_H
#define IAVENCODE_H

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <atomic>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// A self-contained recording back end: pictures pushed into a FIFO of 200, sound read from its
// own input device, one loop that encodes whichever stream is behind (H.264; AAC, or MP2 for
// avi) and writes them interleaved until stopped.
class IAVEncode : public QObject
{
    Q_OBJECT
public:
    static constexpr int kVideoFifoEntries = 200;

    static IAVEncode *instance();
    IAVEncode();
    ~IAVEncode() override;

    // The sound input on this platform; on Linux an ALSA device name ("default" unless set).
    void setAudioInputDevice(const QByteArray &device) { m_audioDevice = device; }
    // x264's names by index: preset (bits 16-23), tune (8-15), profile (0-7); null when out of range.
    static const char *presetName(int index);
    static const char *tuneName(int index);
    static const char *profileName(int index);

    // 0 when the file is open and its header written, 1 on failure.
    virtual int OpenOutputFile(const char *path, int fps, int width, int height, int x264, int kbps, bool sound,
                               int sampleRate, int channels, int bitsPerSample);
    virtual int CloseOutputFile();
    // 0 when the picture was queued, 1 otherwise.
    virtual int Add_video_frame(AVFrame *frame, qint64 timeStamp);
    // Reads one block from the sound input; the arguments are not used.
    virtual int Add_audio_frame(AVFrame *frame, qint64 timeStamp);
    virtual int StartAvEncode(const bool &unused);
    virtual int StopAvEncode();

    bool isOpen() const { return m_open; }

private:
    bool openSoundInput(int sampleRate, int channels);
    bool encodeVideo();
    bool encodeAudio();
    void writePackets(AVCodecContext *context, AVStream *stream);
    int videoEntries();
    int audioSamples();

    QMutex m_videoMutex;
    QMutex m_audioMutex;
    QMutex m_waitMutex;
    QWaitCondition m_dataArrived;
    int64_t m_pictureSize = -1;
    int64_t m_entrySize = -1;
    AVFrame *m_encodeFrame = nullptr;
    AVFormatContext *m_soundInput = nullptr;
    AVCodecContext *m_soundDecoder = nullptr;
    SwrContext *m_resampler = nullptr;
    AVFormatContext *m_output = nullptr;
    AVStream *m_videoStream = nullptr;
    AVStream *m_audioStream = nullptr;
    AVCodecContext *m_videoContext = nullptr;
    AVCodecContext *m_audioContext = nullptr;
    SwsContext *m_scaler = nullptr;
    AVFifo *m_videoFifo = nullptr;
    AVAudioFifo *m_audioFifo = nullptr;
    int m_videoStreamIndex = -1;
    int m_audioStreamIndex = -1;
    int64_t m_videoFrameCount = 0;
    int64_t m_audioFrameCount = 0;
    std::atomic<bool> m_open{false};
    std::atomic<int> m_videoStarted{0};
    int m_timeStampSize = 8;
    bool m_recordSound = true;
    std::atomic<bool> m_stop{false};
    QByteArray m_audioDevice = "default";
    QByteArray m_entry;
};

#endif // IAVENCODE_H
