#ifndef IABSTRACTCAMERA_H
#define IABSTRACTCAMERA_H

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QVariant>

#include <opencv2/core.hpp>

#include "camera/icamerainfo.h"

// Base of a camera: the interface the controller sees, the signals every camera emits and the
// settings the pages switch, whatever the device.
class IAbstractCamera : public QObject
{
    Q_OBJECT
public:
    explicit IAbstractCamera(QObject *parent = nullptr);

public slots:
    virtual void openCamera(QVariant const &key, bool still) = 0;
    virtual void closeCamera() = 0;
    virtual void stillCaptureImage() = 0;
    virtual QImage captureImage(bool const &laser) = 0;
    virtual void setPreviewFlag(bool const &on) = 0;
    virtual bool setResolution(CameraResolution const &mode) = 0;

    // A copy of the camera's capture modes.
    virtual QList<CameraResolution> resolutions();
    virtual bool setAutoEdgeFlag(bool const &autoEdge, bool const &several);
    // A copy of the outlines last found on the preview.
    virtual QList<AutoEdgeData> autoEdgeData();
    // Outlines of one frame (4 channels, sharing the frame's pixels). Called by the frame
    // handler with the camera mutex held.
    virtual QList<AutoEdgeData> findDOCBorder(cv::Mat const &frame);
    virtual void setAutoScannerFlag(bool const &on);
    // The picture, cropped from A3 to A4 when switched on. Called with the camera mutex held.
    virtual QImage a3ConvertA4(QImage image);
    virtual void synDeviceA3A4Info(bool const &on);

signals:
    void sgAutoScanner();
    void sgResult(IResult const &result);
    void sgStillImage(QImage const &image);
    void sgCaptureImage(QImage const &image);
    void sgPreviewImage(QImage const &image);

protected:
    // Guards everything below; not recursive.
    QMutex m_mutex;
    QImage m_image;
    bool m_a3ToA4 = false;
    bool m_autoEdge = false;
    bool m_severalDocuments = false;
    int m_frameCounter = 0;
    QList<AutoEdgeData> m_autoEdgeData;
    bool m_autoScanner = false;
    bool m_turnSeen = false;
    QList<AutoEdgeData> m_settleWindow;
    QList<AutoEdgeData> m_watchWindow;
    qint64 m_turnTime = 0;
    // The mode asked for, then the mode opened.
    CameraResolution m_resolution{800, 600, 0};
    QList<CameraResolution> m_resolutions;
};

#endif // IABSTRACTCAMERA_H
