#ifndef IABSTRACTCAMERA_H
#define IABSTRACTCAMERA_H

#include <QList>
#include <QMutex>
#include <QObject>

#include "camera/icamerainfo.h"

// Base of a camera: what every camera keeps whatever its device.
class IAbstractCamera : public QObject
{
    Q_OBJECT
public:
    explicit IAbstractCamera(QObject *parent = nullptr);

    // A copy of the camera's capture modes.
    virtual QList<CameraResolution> resolutions();

protected:
    // Guards everything below; not recursive.
    QMutex m_mutex;
    // The mode asked for, then the mode opened.
    CameraResolution m_resolution{800, 600, 0};
    QList<CameraResolution> m_resolutions;
};

#endif // IABSTRACTCAMERA_H
