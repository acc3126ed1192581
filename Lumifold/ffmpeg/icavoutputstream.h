#ifndef ICAVOUTPUTSTREAM_H
#define ICAVOUTPUTSTREAM_H

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// One queued video frame: a clone owned by the queue (null when cloning failed) and its stamp in
// microseconds since the capture start, pauses excluded.
struct mediaFrame
{
    AVFrame *frame = nullptr;
    qint64 timeStamp = 0;
};

// The writing half of the recorder: one H.264 and one AAC encoder, a queue of captured video
// frames and a FIFO of converted samples. The readers put frames in from their threads; the
// encoder loop (startEncode, on the encoder thread) interleaves them into the file and, once
// stopped, drains, flushes both encoders, writes the trailer and closes the file before it
// announces the file as finished or failed.
class ICAVOutputStream : public QObject
{
    Q_OBJECT
public:
    explicit ICAVOutputStream(QObject *parent = nullptr);
    ~ICAVOutputStream() override;

    void setVideoCodecProp(AVCodecID codecId, int frameRate, int bitRate, int gopSize, int width, int height,
                           AVPixelFormat pixelFormat);
    void setAudioCodecProp(AVCodecID codecId, int sampleRate, int channels, int bitRate);

    // Creates the file, encoders and streams and writes the header. On failure nothing of the
    // attempt is left, the file included.
    bool openOutputStream(const QString &path);
    bool try_hw_encode();
    bool init_hw_encode(const char *name);

    // Reader threads: 1 queued/appended, 0 dropped, a negative FFmpeg code on a failed conversion.
    int write_video_frame(AVFrame *frame, qint64 timeStamp);
    int write_audio_frame(AVFrame *frame, qint64 timeStamp);

    // The encoder loop; returns 1 once the file is closed (at once when nothing is open).
    int startEncode();
    int stopEncode();
    int closeOutputStream();
    // Releases an opened output that no loop will ever run for and removes its file.
    void abandonOutputStream();

    // An output is open: from a successful open until its loop has closed it.
    bool isOpen() const { return m_open; }
    int videoBitRate() const { return m_videoBitRate; }
    QString videoEncoderName() const;
    QString outputPath() const { return m_outputPath; }

    // `source` converted to `format` at its size into a new buffer set up in `destination`;
    // the caller frees the returned buffer (av_free). Null on failure.
    static uint8_t *AVFrameSwicth(const AVFrame *source, AVFrame *destination, AVPixelFormat format);

    // FFmpeg's text for an error code.
    static QString errorText(int code);

signals:
    // From the encoder thread, after the file is closed.
    void sgOutputFinished(QString path);
    // A header, packet or trailer could not be written: the file is not a good recording.
    void sgOutputFailed(QString path);

private:
    enum PassResult { PassIdle, PassWritten, PassGoOn };

    PassResult encodeVideo();
    PassResult encodeAudio();
    bool audioTurn() const;
    bool hasQueuedVideo();
    int fifoSize();
    bool openVideoEncoder();
    bool openAudioEncoder();
    void receiveVideoPackets(bool flushing);
    int receiveAudioPackets();
    void flushEncoders();
    void writePacket(AVPacket *packet);
    void releaseOutput();

    AVPixelFormat m_videoPixelFormat = AV_PIX_FMT_YUV420P;
    int m_videoFrameRate = 10;
    int m_videoBitRate = 0;
    int m_gopSize = 100;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    int m_audioSampleRate = 16000;
    int m_audioChannels = 1;
    int m_audioBitRate = 64000;
    int m_videoStreamIndex = 0;
    int m_audioStreamIndex = 1;
    AVCodecID m_videoCodecId = AV_CODEC_ID_NONE;
    AVCodecID m_audioCodecId = AV_CODEC_ID_NONE;
    AVAudioFifo *m_audioFifo = nullptr;
    AVFrame *m_outputPicture = nullptr;
    SwsContext *m_scaler = nullptr;
    int m_scalerWidth = 0;
    int m_scalerHeight = 0;
    int m_scalerFormat = -1;
    SwrContext *m_resampler = nullptr;
    uint8_t **m_convertedPlanes = nullptr;
    QString m_outputPath;
    AVFormatContext *m_outputContext = nullptr;
    AVCodecContext *m_videoContext = nullptr;
    AVCodecContext *m_audioContext = nullptr;
    const AVCodec *m_videoCodec = nullptr;
    const AVCodec *m_audioCodec = nullptr;
    AVStream *m_videoStream = nullptr;
    AVStream *m_audioStream = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waitingForVideo{true};
    std::atomic<bool> m_open{false};
    bool m_failed = false;
    QMutex m_queueMutex;
    QMutex m_fifoMutex;
    int m_pictureSize = 0;
    int m_audioFrameSize = 1024;
    bool m_hasAudio = false;
    QVector<mediaFrame> m_videoQueue;

    // Encoder-loop state: last stamps in their streams' time bases, the last picture stamp sent
    // in the encoder's time base, the capture stamp of the first picture, frames sent and
    // packets written.
    int64_t m_lastVideoPts = 0;
    int64_t m_lastAudioPts = 0;
    int64_t m_lastPictureStamp = AV_NOPTS_VALUE;
    int64_t m_firstPictureTime = AV_NOPTS_VALUE;
    int64_t m_audioFrameCount = 0;
    int64_t m_audioPacketCount = 0;
};

#endif // ICAVOUTPUTSTREAM_H
