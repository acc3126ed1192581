#include "camera/iabstractcamera.h"

#include <QMutexLocker>

IAbstractCamera::IAbstractCamera(QObject *parent) : QObject(parent)
{
}

QList<CameraResolution> IAbstractCamera::resolutions()
{
    QMutexLocker locker(&m_mutex);
    return m_resolutions;
}
