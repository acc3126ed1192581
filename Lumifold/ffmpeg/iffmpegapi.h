#ifndef IFFMPEGAPI_H
#define IFFMPEGAPI_H

#include <QDateTime>
#include <QObject>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

#include "ffmpeg/icavinputstream.h"
#include "ffmpeg/icavoutputstream.h"

class IPictureVynthesisVideo;
class ITcpServer;

// Records a rectangle of the screen, with the camera's microphone, into one video file. Called
// from the GUI thread only; the capture side runs on its own three loop threads.
class IFFmpegApi : public QObject
{
    Q_OBJECT
public:
    static IFFmpegApi *instance();
    ~IFFmpegApi() override;

    // Shows a failure to the user; a test puts its own in place.
    static std::function<void(const QString &text)> &messageHook();

    // The file of a recording started at `when`: folder/yyyyMMddhhmmss.<format>, with a clash
    // suffix when that name is taken. Unknown formats give "mp4".
    static QString outputFilePath(const QString &folder, const QDateTime &when, const QString &format);

    // Longest wait for the previous recording's file to be finished.
    static constexpr int kFinishWaitMs = 10000;

    ICAVInputStream *inputStream() { return &m_input; }
    ICAVOutputStream *outputStream() { return &m_output; }
    QString outputPath() const { return m_outputPath; }
    bool isRecording() const { return !m_input.isStopped(); }

    // The external route: off in the program; takes effect at the first initData. The server
    // listens on `port` (loopback) while the route is on.
    void setUseExternalApp(bool on, int port = 23102);
    ITcpServer *externalServer() const { return m_server; }

public slots:
    virtual bool initData();
    // Stops a running recording and waits (bounded) until its file is complete.
    virtual void destoryRecord();
    // While recording: whether the recording's microphone has left the platform's list.
    virtual bool deviceDropped();
    virtual void setVideoCaptureDevice(const QString &device);
    virtual void setAudioCaptureDevice(const QString &device);
    virtual bool startRecordVideo(const QString &folder, const QRect &area);
    virtual bool stopRecordVideo();
    virtual bool pauseRecordVideo(const bool &pause);
    virtual bool ffmpegcmdGetDeviceInfo();
    virtual bool isUseExternalApp() const;
    virtual bool startPictureVynthesisVideo(const QString &folder, const QSize &size, const int &frameRate);
    virtual QString stopPictureVynthesisVideo(int &seconds);
    virtual void addPicture(QImage picture);

    void slWriteVideoFrame(AVFrame *frame, qint64 timeStamp);
    void slWriteAudioFrame(AVFrame *frame, qint64 timeStamp);
    void slAVEncode();

signals:
    // A stopped recording's file is complete (after its trailer).
    void sgRecordVideo(QString path);
    // A stopped recording's file could not be written whole.
    void sgRecordFailed(QString path);
    // 4: the recording was interrupted.
    void recordMessage(int code);

private:
    IFFmpegApi();
    void onCaptureError();
    void onOutputFinished(const QString &path);
    void onServerMessage(int code, const QString &text);

    QString m_outputPath;
    QString m_interruptedPath;
    ICAVInputStream m_input;
    ICAVOutputStream m_output;
    bool m_useExternalApp = false;
    int m_serverPort = 23102;
    ITcpServer *m_server = nullptr;
    IPictureVynthesisVideo *m_pictureVideo = nullptr;
    bool m_initialised = false;
};

#endif // IFFMPEGAPI_H
