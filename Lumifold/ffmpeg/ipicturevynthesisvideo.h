#ifndef IPICTUREVYNTHESISVIDEO_H
#define IPICTUREVYNTHESISVIDEO_H

#include <QImage>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

// Turns still pictures handed in by the GUI into an H.264 video, one picture a frame at a fixed
// rate. The thread encodes the queue until it is stopped and has run empty, then finishes the
// file.
class IPictureVynthesisVideo : public QThread
{
    Q_OBJECT
public:
    explicit IPictureVynthesisVideo(QObject *parent = nullptr);
    // Stops the job and waits for its file to be finished.
    ~IPictureVynthesisVideo() override;

    void setConfigures(const QString &path, const int &width, const int &height, const int &frameRate);
    void addPicture(QImage picture);
    // Asks the thread to finish once the queue is empty; the length goes to `seconds`.
    QString stop(int &seconds);

    bool openOutputStream(const QString &path);
    bool closeOutputStream();

protected:
    void run() override;

private:
    void encodePicture(const QImage &picture, int64_t frameNumber, AVFrame *destination);
    void receivePackets();

    int m_pictureCount = 0;
    bool m_firstPicture = true;
    bool m_stop = false;
    QString m_outputPath;
    int m_width = 0;
    int m_height = 0;
    int m_frameRate = 10;
    QMutex m_mutex;
    QWaitCondition m_queued;
    QVector<QImage> m_pictures;
    int m_streamIndex = 0;
    const AVCodec *m_codec = nullptr;
    AVStream *m_stream = nullptr;
    AVCodecID m_codecId = AV_CODEC_ID_H264;
    AVFormatContext *m_outputContext = nullptr;
    AVCodecContext *m_codecContext = nullptr;
    SwsContext *m_scaler = nullptr;
    bool m_headerWritten = false;
    int m_scalerWidth = 0;
    int m_scalerHeight = 0;
};

#endif // IPICTUREVYNTHESISVIDEO_H
