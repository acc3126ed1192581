#ifndef IUVCTHREAD_H
#define IUVCTHREAD_H

#include <QAtomicPointer>
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <memory>

#include "camera/iabstractcamera.h"

// libuvc's types; only camera/uvc/ sees libuvc itself.
struct uvc_context;
struct uvc_device;
struct uvc_device_handle;
struct uvc_frame;
struct uvc_stream_ctrl;

class QThread;

// A USB Video Class camera driven through libuvc. It opens the device on a private thread of its
// own; frames arrive on libuvc's streaming thread. Stills are taken by switching the stream to
// the widest MJPEG mode for one frame and back, on the private thread.
class IUvcThread : public IAbstractCamera
{
    Q_OBJECT
public:
    // The maker's vendor registers, reached through the roll (address) and focus (value) controls.
    enum VendorRegister {
        REG_LINE_LASER = 0x70,
        REG_BRIDGE = 0x72,
        REG_CROSSLINE = 0x73,
        REG_LAMP_LEVEL = 0x78
    };

    // How long a still may take before it is answered with a null picture.
    static constexpr int StillTimeoutMs = 3000;
    // A laser capture sends the frame handled this many frames after the lasers went on.
    static constexpr int LaserFrames = 5;

    explicit IUvcThread(QObject *parent = nullptr);
    ~IUvcThread() override;

    void openCamera(QVariant const &key, bool still) override;
    void closeCamera() override;
    // Every request is answered with sgStillImage: a picture, or a null picture on failure.
    void stillCaptureImage() override;
    QImage captureImage(bool const &laser) override;
    void setPreviewFlag(bool const &on) override;
    bool setResolution(CameraResolution const &mode) override;

    // The bytes hold a whole JPEG picture: start and end markers in place.
    static bool jpegComplete(const uchar *data, int bytes);
    // The one decoding of a frame's bytes (MJPEG frames are JPEG pictures), to a 32-bit picture
    // that owns its pixels; null for a truncated JPEG or bytes that are no picture.
    static QImage decodeFrame(const uchar *data, int bytes);

    static void uvccallbackfun1(uvc_frame *frame, void *user);
    virtual void uvccallbackfun2(uvc_frame *frame);

    // The camera information file: "other/camerainfo" in the per-user data folder.
    static QString cameraInfoPath();
    // Writes libuvc's diagnostic dump of the open device into the information file, whole or not
    // at all. Until it succeeds for this device, analysisFile() reads no file.
    bool writeCameraInfo();
    // Reads the information file, rebuilds the mode list and returns the mode to open
    // (0 x 0 at 0 when the camera lists no MJPEG mode).
    CameraResolution analysisFile();
    // The MJPEG modes of a dump, sorted by width (equal widths in dump order), and the mode to
    // open: the requested size at its first listed rate when the dump lists that size, else the
    // first of the sorted modes.
    static CameraResolution parseCameraInfo(const QByteArray &dump, const CameraResolution &requested,
                                            QList<CameraResolution> *modes);

    // Vendor registers: address into roll, then value into focus. They return libuvc's result.
    static int usb_reg_write(uvc_device_handle *devh, int address, int value);
    static int usb_reg_read(uvc_device_handle *devh, int address, int *value);
    // Nothing is written without an open device.
    void uvcLineControl(bool const &on);
    void uvcBridgeControl(bool const &on);
    void uvcCrosslineControl(bool const &on);
    void uvcLampLightControl(int &level);

public slots:
    // The opening sequence, on the private thread.
    void startCapture();

protected:
    void writeRegister(int address, int value);
    // Releases the device and libuvc; on the private thread as it ends.
    void closeuvc();

    // The open device; null when closed. Read from the GUI and streaming threads.
    QAtomicPointer<uvc_device_handle> m_devh;
    // The information file holds the dump of the device now open.
    bool m_cameraInfoWritten = false;

private:
    enum StillPhase { StillIdle, StillWaiting, StillDraining };

    void giveUp();
    // On the private thread: one emulated still.
    void takeStill();
    // On the private thread: switches line laser and bridge, unless a later capture took over.
    void applyLaser(bool on, int generation);
    // Under the camera mutex: drops an armed laser capture and has the lasers switched off.
    void disarmLaserLocked();
    // Under the stream mutex.
    int startStreamLocked(struct uvc_stream_ctrl *ctrl);
    void stopStreamLocked();
    void answerStill(const QImage &image);
    void handleFrame(uvc_frame *frame);

    uvc_context *m_ctx = nullptr;
    uvc_device *m_dev = nullptr;
    std::unique_ptr<struct uvc_stream_ctrl> m_ctrl;
    std::unique_ptr<struct uvc_stream_ctrl> m_stillCtrl;
    CameraResolution m_stillMode;
    int m_laserCounter = 0;
    bool m_laserArmed = false;
    bool m_stillEnabled = false;
    QString m_deviceKey;
    QAtomicPointer<QThread> m_thread;

    // Serialises starting, stopping and switching the stream and keeps the handle alive while
    // a GUI-thread call uses it. Never taken by the frame handler.
    QMutex m_streamMutex;
    bool m_streaming = false;
    // The preview and still controls hold negotiated streams.
    bool m_negotiated = false;

    // Under the camera mutex.
    int m_stillRequests = 0;
    StillPhase m_stillPhase = StillIdle;
    bool m_stillAbort = false;  // the camera is closing
    bool m_stillCancel = false; // the stream was switched off
    QWaitCondition m_stillDone;
    int m_laserGeneration = 0;
    bool m_laserLit = false;
    int m_droppedFrames = 0;
};

#endif // IUVCTHREAD_H
