#include "camera/icamera.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QTimer>

#include "camera/uvc/iuvcapi.h"
#include "camera/uvc/iuvcthread.h"
#include "iglobals.h"

ICamera *ICamera::instance()
{
    static ICamera camera;
    return &camera;
}

ICamera::ICamera()
{
    qRegisterMetaType<IResult>("IResult");
    initDefaultCamera();
}

ICamera::~ICamera()
{
    // The main window closes the camera first; a camera left open must not outlive us streaming.
    delete m_camera;
}

void ICamera::initDefaultCamera()
{
    const QString a = QStringLiteral("FA01");
    const QString b = QStringLiteral("FA02");
    const QString c = QStringLiteral("FA03");
    const QString d = QStringLiteral("FA04");
    const QString e = QStringLiteral("FA05");
    m_devices = {
        {QStringLiteral("0C01"), a, 0, true, false},
        {QStringLiteral("0C02"), a, 0, true, true},
        {QStringLiteral("0C13"), a, 1, true, true},
        {QStringLiteral("0C24"), a, 2, true, true},
        {QStringLiteral("0C25"), a, 2, true, true},
        {QStringLiteral("0C26"), a, 2, true, true},
        {QStringLiteral("0B01"), b, 0, true, false},
        {QStringLiteral("0D01"), c, 0, false, false},
        {QStringLiteral("0C02"), d, 0, true, false},
        {QStringLiteral("0D02"), c, 0, false, false},
        {QStringLiteral("0D03"), c, 0, false, false},
        {QStringLiteral("0C01"), e, 0, false, false},
        {QStringLiteral("0D04"), c, 0, false, false},
        {QStringLiteral("0D05"), c, 0, false, false},
        {QStringLiteral("0B02"), b, 0, false, false},
    };
}

QList<ICameraDevice> ICamera::cameraDevices() const
{
    return m_devices;
}

QList<ICameraInfo> ICamera::validCameras()
{
    return IUvcApi::uvcCameraDevices();
}

QList<ICameraInfo> ICamera::validCompanyCameras()
{
    QList<ICameraInfo> result;
    const QList<ICameraInfo> cameras = validCameras();
    for (ICameraInfo info : cameras) {
        for (const ICameraDevice &row : qAsConst(m_devices)) {
            if (info.productId.compare(row.productId, Qt::CaseInsensitive) == 0
                && info.vendorId.compare(row.vendorId, Qt::CaseInsensitive) == 0) {
                info.tableProductId = row.productId;
                info.tableVendorId = row.vendorId;
                info.kind = row.kind;
                info.isScanner = row.isScanner;
                info.hasLaser = row.hasLaser;
                result.append(info);
            }
        }
    }
    return result;
}

bool ICamera::startCamera(QSize const &size, bool scanner)
{
    const QList<ICameraInfo> cameras = validCompanyCameras();
    for (ICameraInfo info : cameras) {
        if (scanner && !info.isScanner)
            continue;
        info.resolution.width = size.width();
        info.resolution.height = size.height();
        // The record is written when the opening starts: after the close that resets it.
        // The open result arrives queued, so the pages see this record with it.
        requestOpen(info, scanner, true);
        return true;
    }
    qDebug() << "no supported camera connected" << (scanner ? "for the scanner" : "");
    return false;
}

bool ICamera::startScannering(QSize const &size)
{
    return startCamera(size, true);
}

bool ICamera::startVisualizer(QSize const &size)
{
    return startCamera(size, false);
}

bool ICamera::openCamera(ICameraInfo info, bool still)
{
    requestOpen(info, still, false);
    return true;
}

void ICamera::requestOpen(const ICameraInfo &info, bool still, bool publish)
{
    m_pendingOpen = PendingOpen{info, still, publish};
    if (m_closing) {
        // A camera made now would be forgotten by the close in progress: it opens when that ends.
        qDebug() << "camera opens once the previous one has closed";
        return;
    }
    closeCamera(); // opens the pending camera when done
}

void ICamera::startPendingOpen()
{
    if (!m_pendingOpen)
        return;
    const PendingOpen open = *m_pendingOpen;
    m_pendingOpen.reset();
    m_camera = createCamera();
    m_camera->setResolution(open.info.resolution);
    m_camera->openCamera(QVariant(open.info.deviceKey), open.still);
    if (open.publish)
        g_camera_info = open.info;
}

IAbstractCamera *ICamera::createCamera()
{
    IAbstractCamera *camera = new IUvcThread;
    // Always queued: the camera emits on its own threads, and a still answered at once on the
    // GUI thread must not reach the page inside its own request.
    connect(camera, &IAbstractCamera::sgResult, this, &ICamera::sgResult, Qt::QueuedConnection);
    connect(camera, &IAbstractCamera::sgStillImage, this, &ICamera::sgStillImage, Qt::QueuedConnection);
    connect(camera, &IAbstractCamera::sgAutoScanner, this, &ICamera::sgAutoScanner, Qt::QueuedConnection);
    connect(camera, &IAbstractCamera::sgCaptureImage, this, &ICamera::sgCaptureImage, Qt::QueuedConnection);
    connect(camera, &IAbstractCamera::sgPreviewImage, this, &ICamera::sgPreviewImage, Qt::QueuedConnection);
    return camera;
}

bool ICamera::closeCamera()
{
    // The closing sequence runs the event loop; a close arriving meanwhile changes nothing but
    // an opening asked for during it.
    if (m_closing) {
        m_pendingOpen.reset();
        return true;
    }
    m_closing = true;
    if (m_camera)
        destroyCamera(m_camera);
    m_camera = nullptr;
    g_camera_info = ICameraInfo();
    m_closing = false;
    startPendingOpen();
    return true;
}

bool ICamera::destroyCamera(IAbstractCamera *camera)
{
    if (!camera)
        return false;
    camera->setPreviewFlag(false);
    // Frames already queued are still delivered.
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    emit sgRunCopyImage();
    camera->closeCamera();
    delete camera;
    return true;
}

bool ICamera::isRuning() const
{
    return m_camera != nullptr || m_closing || m_pendingOpen.has_value();
}

void ICamera::stillCaptureImage()
{
    if (m_camera) {
        m_camera->stillCaptureImage();
        return;
    }
    // Answered all the same, so the page's scan button comes back.
    QMetaObject::invokeMethod(this, [this]() { emit sgStillImage(QImage()); }, Qt::QueuedConnection);
}

QImage ICamera::captureImage(bool const &laser)
{
    return m_camera ? m_camera->captureImage(laser) : QImage();
}

void ICamera::setPreviewFlag(bool const &on)
{
    if (m_camera)
        m_camera->setPreviewFlag(on);
}

bool ICamera::setResolution(CameraResolution const &mode)
{
    return m_camera ? m_camera->setResolution(mode) : false;
}

void ICamera::setAutoEdgeFlag(bool const &autoEdge, bool const &several)
{
    if (m_camera)
        m_camera->setAutoEdgeFlag(autoEdge, several);
}

void ICamera::setAutoScannerFlag(bool const &on)
{
    if (m_camera)
        m_camera->setAutoScannerFlag(on);
}

void ICamera::synDeviceA3A4Info(bool const &on)
{
    if (m_camera)
        m_camera->synDeviceA3A4Info(on);
}

QList<CameraResolution> ICamera::resolutions()
{
    return m_camera ? m_camera->resolutions() : QList<CameraResolution>();
}

QList<AutoEdgeData> ICamera::autoEdgeData()
{
    return m_camera ? m_camera->autoEdgeData() : QList<AutoEdgeData>();
}

QSize ICamera::autoEdgeFrameSize()
{
    return m_camera ? m_camera->autoEdgeFrameSize() : QSize();
}

bool ICamera::hasSupportStillCapture() const
{
    return true;
}

bool ICamera::hasUseAVFoundation() const
{
    return false;
}

bool ICamera::setCameraFrequency(int const &)
{
    // The settings dialog stores the value itself; the camera is not told.
    return false;
}
