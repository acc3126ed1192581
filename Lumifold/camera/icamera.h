#ifndef ICAMERA_H
#define ICAMERA_H

#include <QImage>
#include <QList>
#include <QObject>

#include <optional>
#include <QSize>
#include <QString>

#include "camera/icamerainfo.h"

class IAbstractCamera;

// One row of the device table: a camera model the system accepts and what it can do.
struct ICameraDevice
{
    QString productId; // four upper-case hexadecimal digits
    QString vendorId;
    int kind = 0;      // the machine type handed to the image library
    bool isScanner = false;
    bool hasLaser = false;
};

// The one door to the cameras: picks and opens the camera of a page, forwards the pages'
// requests and re-emits the camera's signals in the GUI thread.
class ICamera : public QObject
{
    Q_OBJECT
public:
    static ICamera *instance();
    ~ICamera() override;

    // Opens the first connected camera of the table with the scanner flag, with still capture.
    bool startScannering(QSize const &size);
    // Opens the first connected camera of the table, without still capture.
    bool startVisualizer(QSize const &size);
    // While a close is running, the camera opens once that close ends (the latest request wins;
    // a close asked for meanwhile drops it).
    bool openCamera(ICameraInfo info, bool still);
    bool closeCamera();
    bool isRuning() const;

    // Every still request is answered with sgStillImage, a null picture when there is no camera.
    void stillCaptureImage();
    QImage captureImage(bool const &laser);
    void setPreviewFlag(bool const &on);
    bool setResolution(CameraResolution const &mode);
    void setAutoEdgeFlag(bool const &autoEdge, bool const &several);
    void setAutoScannerFlag(bool const &on);
    void synDeviceA3A4Info(bool const &on);
    QList<CameraResolution> resolutions();
    QList<AutoEdgeData> autoEdgeData();
    // The preview frame size the outlines are in pixels of (empty before any).
    QSize autoEdgeFrameSize();
    bool hasSupportStillCapture() const;
    bool hasUseAVFoundation() const;
    bool setCameraFrequency(int const &frequency);

    QList<ICameraInfo> validCameras();
    // The connected cameras that match a table row, completed from the row, in enumeration order.
    QList<ICameraInfo> validCompanyCameras();
    // The device table.
    QList<ICameraDevice> cameraDevices() const;

    IAbstractCamera *createCamera();
    bool destroyCamera(IAbstractCamera *camera);

signals:
    void sgAutoScanner();
    void sgResult(IResult const &result);
    void sgStillImage(QImage const &image);
    void sgCaptureImage(QImage const &image);
    void sgPreviewImage(QImage const &image);
    // Emitted while a camera closes, before its device is released: clear the live picture now.
    void sgRunCopyImage();

private:
    ICamera();
    void initDefaultCamera();
    bool startCamera(QSize const &size, bool scanner);
    // Requests an opening; publish: the record becomes g_camera_info when the opening starts.
    void requestOpen(const ICameraInfo &info, bool still, bool publish);
    void startPendingOpen();

    struct PendingOpen
    {
        ICameraInfo info;
        bool still = false;
        bool publish = false;
    };

    IAbstractCamera *m_camera = nullptr;
    QList<ICameraDevice> m_devices;
    bool m_closing = false;
    std::optional<PendingOpen> m_pendingOpen;
};

#endif // ICAMERA_H
