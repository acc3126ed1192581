/*
 * Runs a camera link over two connections behind one thread object. run() opens the RTSP input,
 * decodes it and emits converted pictures; once the input is open it queues initSocket, which
 * builds the control client on the owner's thread. The first packet that client delivers is taken
 * as the client id, and picture settings and captures are refused until it has come. Later packets
 * go through Unpacket to a reply handler, which updates stored settings and emits signals. m_mutex
 * guards state shared by the loop, the client's thread and callers; it is not recursive, so its
 * holder must not call sendRequest or Packet.
 */
#ifndef IWIFIRTSPTHREAD_H
#define IWIFIRTSPTHREAD_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QThread>
#include <QVariant>

#include <opencv2/core.hpp>

#include "camera/icamerainfo.h"
#include "camera/wifi/parameterdata.h"

class ITcpSocket;
class QTimer;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// The Wi-Fi document camera link: RTSP video decoded on this thread, plus the camera's binary
// control protocol over the framed TCP client. Video side in iwifirtspthread.cpp, control side in
// iwifirtspthread_control.cpp.
class IWifiRtspThread : public QThread
{
    Q_OBJECT
public:
    // Requests of the control protocol.
    enum TCPCMD {
        // The values pick rows of the head table (value minus one), so they must stay contiguous
        // from 1 and in the table's order.
        AUTO_FOCUS = 1,
        TOP_LAMP = 2,
        LAMP_LEVEL = 3,
        LAMP_STATE = 4,
        SET_ENCODE = 5,
        GET_ENCODE = 6,
        SET_QUALITY = 7,
        GET_QUALITY = 8,
        // Its reply carries the same code as that of GET_QUALITY; handleQualityReply tells them
        // apart by what is already stored.
        GET_DEFAULT_QUALITY = 9,
        // A table row, not the byte sent: the head for 10 begins with 0x09.
        TAKE_PICTURE = 10
    };

    // The camera's hotspot gateway. A placeholder until the camera's address is known; the link
    // never connects anywhere else unless setControlEndpoint says so.
    static const char *const kControlHost;
    static constexpr int kControlPort = 5324;
    // A picture count above this is not believed.
    static constexpr int kMaxPictureBytes = 32 * 1024 * 1024;

    explicit IWifiRtspThread(QObject *parent = nullptr);
    ~IWifiRtspThread() override;

    virtual QString rtspUrl() const;
    virtual void setRtspUrl(QString const &url);
    virtual void openCamera();
    virtual void closeCamera();
    virtual QImage captureImage(ImageType type);
    virtual QVariant contrast() const;
    virtual QVariant saturation() const;
    virtual QVariant brightness() const;
    virtual QVariant resolution() const;
    virtual AutoEdgeData autoEdgeData() const;
    virtual CameraParameterData cameraParameter() const;
    virtual QList<QSizeF> cameraResolutions() const;
    virtual void setContrast(QVariant const &value);
    virtual void setSaturation(QVariant const &value);
    virtual void setBrightness(QVariant const &value);
    virtual void setResolution(QVariant const &size);
    virtual void setVideoStreamFilter(ImageType type);
    virtual void setVideoStreamImage(ImageMode mode);
    virtual void changeVideoStreamImage();
    virtual int changeLamp();
    virtual void setRunFlag(bool const &run);
    virtual bool setCaptureFalg(ImageType type);
    virtual void setAutoEdgeFlag(bool const &on);
    virtual void setAutoFocusFlag(QVariant const &value);
    virtual void setAutoExposureFlag(QVariant const &value);
    virtual int initrtsp();
    virtual void initconvertctx(int const &width, int const &height);
    virtual bool reopenrtsp();
    virtual void reopentcp();
    virtual void initSocket();
    virtual QByteArray Packet(IWifiRtspThread::TCPCMD cmd, QVariant data);
    virtual QByteArray Unpacket(QByteArray payload);
    virtual QByteArray resolutionToCmd(QVariant size);
    virtual QVariant cmdToResolution(QByteArray code);
    virtual QImage filterImage(ImageType type, cv::Mat frame);

    // Where the control client connects (loopback in tests).
    void setControlEndpoint(QString const &host, int port);

signals:
    // The stream thread emits 0 when it is still streaming half a second after opening, and 1 when
    // opening or reopening failed.
    void sgError(int code);
    void sgCameraFrame(QImage const &frame);
    // A null image reports a capture that timed out.
    void sgCaptureImage(QImage const &picture);
    void sgTcpDisconnect();
    void sgFrameLossRate(QString rate);
    void sgChangeResolutionFromOtherApp(QSize size);

public slots:
    void slTimeOut();
    void slTcpError(QString text);
    void slTcpDisconnect();
    void slTcpReceivePacket(QByteArray payload);

protected:
    void run() override;
    // One decoded frame: BGRA conversion, outline, latest frame and the emitted picture.
    void handleFrame(AVFrame *frame);

private:
    void closeInput();
    void freeConverter();
    bool stopRequested() const;
    void captureTimeOut();
    void restartCaptureTimer();
    void sendRequest(TCPCMD cmd, const QByteArray &data = QByteArray());
    void handleBinding(const QByteArray &payload);
    void handleEncodeReply(const QByteArray &payload);
    void handleOtherAppResolution(const QByteArray &payload);
    void handleQualityReply(const QByteArray &payload);
    void handlePictureReply(const QByteArray &payload);
    bool setQualityValue(ParameterData CameraParameterData::*parameter, QByteArray ImageQuality::*field,
                         QVariant const &value);
    static int interruptCallback(void *opaque);

    mutable QMutex m_mutex;
    // While false the loop still reads packets but drops them undecoded.
    bool m_runFlag = true;
    bool m_stopFlag = false;
    bool m_autoEdgeFlag = false;
    cv::Mat m_latestFrame;
    QImage m_lastFrameImage;
    ImageType m_captureFilter = IMAGE_TYPE_NONE;
    QTimer *m_flushTimer = nullptr;
    QTimer *m_captureTimer = nullptr;
    QElapsedTimer m_readFailureClock;
    // Set before TAKE_PICTURE goes out and cleared by the picture or the time-out. While set, a
    // second capture is refused and a new binding sends the request again.
    bool m_capturePending = false;
    // Stays set until a key frame arrives, when the loop flushes the input.
    bool m_flushPending = false;
    // The only frame size handleFrame accepts; 0 lets no frame through.
    int m_scalerWidth = 0;
    int m_scalerHeight = 0;
    int m_scalerFormat = -1;
    int m_videoIndex = -1;
    AVCodecContext *m_codecContext = nullptr;
    AVFormatContext *m_formatContext = nullptr;
    SwsContext *m_scaler = nullptr;
    AVPacket *m_packet = nullptr;
    // True from initSocket until the next packet, which is then read as the binding whatever its
    // length.
    bool m_bindPending = false;
    // Two bytes that open each request and must open the camera's replies; empty while nothing is
    // bound.
    QByteArray m_clientId;
    ITcpSocket *m_client = nullptr;
    QVariant m_resolution;
    AutoEdgeData m_autoEdge;
    CameraParameterData m_parameters;
    QList<QSizeF> m_resolutions;
    ImageEncode m_encode;
    ImageQuality m_quality;
    ImageType m_streamFilter = IMAGE_TYPE_NONE;
    ImageMode m_streamMode = IMAGE_MODE_0;
    // Runs 0 to 4 and wraps; it follows the requests sent, not the camera's answers.
    int m_lampStep = 0;
    QString m_controlHost;
    int m_controlPort = kControlPort;
};

#endif // IWIFIRTSPTHREAD_H
