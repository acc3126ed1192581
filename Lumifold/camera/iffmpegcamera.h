#ifndef IFFMPEGCAMERA_H
#define IFFMPEGCAMERA_H

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

#include <memory>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVBufferRef;
struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// Everything one opened source needs for decoding.
struct INPUT_DEVICE_INFO
{
    AVFormatContext *formatContext = nullptr;
    // Owned by the record on both paths (FFmpeg 5 streams have no context of their own).
    AVCodecContext *codecContext = nullptr;
    const AVCodec *codec = nullptr;
    AVStream *stream = nullptr;
    int videoIndex = -1;
    QByteArray url;
    int width = 0;
    int height = 0;
    uint8_t *outBuffer = nullptr;
    AVFrame *outFrame = nullptr;
    int outFormat = -1; // -1 none, AV_PIX_FMT_YUV420P (0) or AV_PIX_FMT_BGRA (28)
    SwsContext *scaler = nullptr;
    AVFrame *transferFrame = nullptr;
    bool hwDecode = false;
    int hwDeviceType = 0;
    int hwPixelFormat = -1;
    AVBufferRef *hwDeviceContext = nullptr;
};

// The decoder's pixel-format callback of the hardware path.
AVPixelFormat get_hw_format(AVCodecContext *context, AVPixelFormat const *formats);

// A capture thread that decodes the video of a device, network stream or the desktop through
// FFmpeg and hands every frame out as raw planes. Receivers connect directly and copy what they
// keep: the planes are overwritten by the next frame.
class IFFmpegCamera : public QThread
{
    Q_OBJECT
public:
    explicit IFFmpegCamera(QObject *parent = nullptr);
    ~IFFmpegCamera() override;

    virtual void setResolution(int const &width, int const &height);
    // Kind 0 probes the address, 1 a capture device (the name gets "video="), 2 a network stream,
    // 3 the desktop.
    virtual void startDecode(QString const &device, int kind);
    virtual void stopDecode();
    virtual bool hasHWDecode();

    bool try_hw_decode(INPUT_DEVICE_INFO *info);
    int hw_decode_avpacket(INPUT_DEVICE_INFO *info, AVPacket *packet, AVFrame *frame);

signals:
    void nv12Data(unsigned char *y, unsigned char *uv, int width, int height);
    void yuvData(unsigned char *y, unsigned char *u, unsigned char *v, int width, int height);
    void rgbData(unsigned char *pixels, int width, int height);
    void error(int code);

protected:
    void run() override;

private:
    bool stopRequested();
    int openSource();
    int decodeSoftware(AVPacket *packet, AVFrame *frame);
    void emitPicture(AVFrame *frame);
    void closeSource();

    bool m_stopFlag = false;
    int m_kind = 0;
    QMutex m_mutex;
    std::unique_ptr<INPUT_DEVICE_INFO> m_info;
};

#endif // IFFMPEGCAMERA_H
