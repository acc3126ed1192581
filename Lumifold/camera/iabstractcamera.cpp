#include "camera/iabstractcamera.h"

#include <QDebug>
#include <QMutexLocker>

#include "service/iconfigureservice.h"

IAbstractCamera::IAbstractCamera(QObject *parent) : QObject(parent)
{
}

QList<CameraResolution> IAbstractCamera::resolutions()
{
    QMutexLocker locker(&m_mutex);
    return m_resolutions;
}

bool IAbstractCamera::setAutoEdgeFlag(bool const &autoEdge, bool const &several)
{
    QMutexLocker locker(&m_mutex);
    m_autoEdge = autoEdge;
    m_severalDocuments = several;
    m_frameCounter = 0;
    return true;
}

QList<AutoEdgeData> IAbstractCamera::autoEdgeData()
{
    QMutexLocker locker(&m_mutex);
    return m_autoEdgeData;
}

QList<AutoEdgeData> IAbstractCamera::findDOCBorder(cv::Mat const &)
{
    // Outline finding on preview frames is not built yet.
    return {};
}

void IAbstractCamera::setAutoScannerFlag(bool const &on)
{
    const IScannerMode mode = IConfigureService::instance()->scannerMode();
    const int merge = IConfigureService::instance()->scannerCertificatesMerge();
    QMutexLocker locker(&m_mutex);
    m_autoEdge = on;
    if (mode == ISCANNER_MODE_CERTIFICATE && merge == 0)
        m_severalDocuments = on;
    m_turnSeen = false;
    m_autoScanner = on;
    m_settleWindow.clear();
    m_watchWindow.clear();
    m_turnTime = 0;
}

QImage IAbstractCamera::a3ConvertA4(QImage image)
{
    // The A3-to-A4 crop is not built yet.
    return image;
}

void IAbstractCamera::synDeviceA3A4Info(bool const &on)
{
    QMutexLocker locker(&m_mutex);
    m_a3ToA4 = on;
    qDebug() << "---->" << (on ? "true" : "false");
}
