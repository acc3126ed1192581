#ifndef ICAMERAINFO_H
#define ICAMERAINFO_H

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QVector>

// One capture mode of a camera.
struct CameraResolution
{
    qint32 width = 0;
    qint32 height = 0;
    qint32 frameRate = 0;

    CameraResolution() = default;
    CameraResolution(qint32 w, qint32 h, qint32 rate) : width(w), height(h), frameRate(rate) {}

    bool operator==(const CameraResolution &o) const
    {
        return width == o.width && height == o.height && frameRate == o.frameRate;
    }
    bool operator!=(const CameraResolution &o) const { return !(*this == o); }
};

// Outcome of opening a camera, carried by the controller's sgResult.
enum IResult {
    IRESULT_OPENED = 0,
    IRESULT_OPEN_FAILED = 1,
    IRESULT_PARAM_FAILED = 2,
    IRESULT_PREVIEW_FAILED = 3
};

// One document outline found on a preview frame: the finder's angle and its corners P1..P4.
struct AutoEdgeData
{
    double angle = 0.0;
    QVector<QPointF> points;
};

// One camera; g_camera_info holds the camera in use. The default record stands for no camera.
struct ICameraInfo
{
    int index = -1;
    QString productId;
    QString vendorId;
    QString serialNumber;
    QString tableProductId;
    QString tableVendorId;
    int kind = 0;
    bool isScanner = false;
    bool hasLaser = false;
    QString deviceKey;
    QString productName;
    QString videoDevice;
    QString audioDevice;
    CameraResolution resolution{1920, 1080, 30};
    QList<CameraResolution> resolutions;
};

Q_DECLARE_METATYPE(CameraResolution)
Q_DECLARE_METATYPE(IResult)
Q_DECLARE_METATYPE(AutoEdgeData)
Q_DECLARE_METATYPE(ICameraInfo)

#endif // ICAMERAINFO_H
