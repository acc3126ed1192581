// Opening and closing: the private thread opens the device, negotiates the streams and starts
// the preview; its end releases everything.
#include "camera/uvc/iuvcthread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

#include <cstdio>

#include <libuvc/libuvc.h>

IUvcThread::IUvcThread(QObject *parent)
    : IAbstractCamera(parent), m_ctrl(new uvc_stream_ctrl_t()), m_stillCtrl(new uvc_stream_ctrl_t())
{
}

IUvcThread::~IUvcThread()
{
    closeCamera();
}

void IUvcThread::openCamera(QVariant const &key, bool still)
{
    // A set thread pointer stands for "opening or open"; it is cleared only after closeuvc has
    // finished.
    if (m_thread.loadAcquire()) {
        qDebug() << "camera already opening or open:" << m_deviceKey;
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        m_stillEnabled = still;
        // Set by the last close; this opening takes stills again.
        m_stillAbort = false;
    }
    m_deviceKey = key.toString();

    auto *thread = new QThread;
    // Slots invoked through the event loop now run on the private thread, startCapture first. Qt
    // refuses this move for an object that has a parent.
    moveToThread(thread);
    connect(thread, &QThread::started, this, &IUvcThread::startCapture);
    // The direct connection runs this on the private thread as it ends, so the wait in closeCamera
    // returns only after the device is released.
    connect(thread, &QThread::finished, this, [this, thread]() {
        closeuvc();
        thread->deleteLater();
        m_thread.storeRelease(nullptr);
        // The thread is gone: the owner deletes the camera from its own thread.
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
    }, Qt::DirectConnection);
    // Stored before the start, so closeCamera can already find the thread when startCapture
    // begins.
    m_thread.storeRelease(thread);
    thread->start();
}

void IUvcThread::closeCamera()
{
    QThread *thread = m_thread.loadAcquire();
    if (!thread)
        return;
    {
        // A still waiting for its frame gives up now.
        QMutexLocker locker(&m_mutex);
        m_stillAbort = true;
        m_stillDone.wakeAll();
    }
    // The event loop ends only when control returns to it, so an opening in progress completes
    // first.
    thread->quit();
    // A thread cannot wait for itself. On the private thread the release follows after this call,
    // once the event loop has ended.
    if (thread != QThread::currentThread())
        thread->wait();
}

// Failure exit of startCapture once libuvc is running. It releases nothing itself: ending the
// event loop triggers the finished handler, and closeuvc there frees whatever had been acquired.
void IUvcThread::giveUp()
{
    emit sgResult(IRESULT_OPEN_FAILED);
    thread()->quit();
}

void IUvcThread::startCapture()
{
    m_ctx = nullptr;
    m_dev = nullptr;
    m_devh.storeRelease(nullptr);

    uvc_error_t res = uvc_init(&m_ctx, nullptr);
    if (res < 0) {
        m_ctx = nullptr;
        uvc_perror(res, "uvc_init");
        qDebug() << "uvc_init error.";
        emit sgResult(IRESULT_OPEN_FAILED);
        closeuvc();
        return;
    }
    qDebug() << "uvc initialized";

    // The key is product id, then vendor id, both hexadecimal: "00a1:1b2c" gives 161 and 6956.
    // Splitting yields at least one part even for an empty key, so first and last are valid.
    const QStringList ids = m_deviceKey.split(QLatin1Char(':'));
    bool pidOk = false;
    bool vidOk = false;
    const int pid = ids.first().toInt(&pidOk, 16);
    const int vid = ids.last().toInt(&vidOk, 16);
    // libuvc reads an id of 0 as "any": a malformed key must not open some other camera.
    res = (pidOk && vidOk && pid > 0 && vid > 0) ? uvc_find_device(m_ctx, &m_dev, vid, pid, nullptr)
                                                 : UVC_ERROR_INVALID_PARAM;
    if (res < 0) {
        m_dev = nullptr;
        uvc_perror(res, "uvc_find_device");
        qDebug() << "not find camera device: pid=" << ids.first() << "vid=" << ids.last();
        giveUp();
        return;
    }
    qDebug() << "Device found";

    // Kept local until the opening succeeds, so m_devh never points to a device that failed to
    // open.
    uvc_device_handle_t *devh = nullptr;
    res = uvc_open(m_dev, &devh);
    if (res < 0) {
        uvc_perror(res, "uvc_open");
        qDebug() << "uvc_open error: " << res;
        giveUp();
        return;
    }
    {
        QMutexLocker stream(&m_streamMutex);
        m_devh.storeRelease(devh);
    }
    qDebug() << "Device opened";

    // The dump has to be written before analysisFile can take the modes from it.
    writeCameraInfo();
    const CameraResolution mode = analysisFile();
    QList<CameraResolution> modes;
    bool still = false;
    {
        // Copied out under the lock, so the slow negotiation below runs without holding it.
        QMutexLocker locker(&m_mutex);
        m_resolution = mode;
        modes = m_resolutions;
        still = m_stillEnabled;
    }
    qDebug() << "默认分辨率：" << mode.width << "x" << mode.height << mode.frameRate << m_deviceKey;

    uvc_stream_ctrl_t ctrl{};
    const uvc_error_t negotiated =
        uvc_get_stream_ctrl_format_size(devh, &ctrl, UVC_FRAME_FORMAT_MJPEG, mode.width, mode.height, mode.frameRate);
    if (negotiated >= 0)
        uvc_print_stream_ctrl(&ctrl, stderr);

    uvc_stream_ctrl_t stillCtrl{};
    CameraResolution stillMode;
    if (still) {
        if (modes.isEmpty()) {
            still = false;
        } else {
            // The still is a frame of the widest mode.
            stillMode = modes.last();
            // This only negotiates and starts no stream. With widths 640, 1280 and 1920 in the
            // list, the 1920 mode is asked for.
            const uvc_error_t r = uvc_get_stream_ctrl_format_size(devh, &stillCtrl, UVC_FRAME_FORMAT_MJPEG,
                                                                  stillMode.width, stillMode.height, stillMode.frameRate);
            if (r < 0) {
                uvc_perror(r, "still image error info.");
                qDebug() << "uvc camera not support still capture image.";
                still = false;
            } else {
                qDebug() << "uvc camera support still capture image." << stillMode.width << "x" << stillMode.height
                         << "at" << stillMode.frameRate << "format" << stillCtrl.bFormatIndex << "frame"
                         << stillCtrl.bFrameIndex << "interval" << stillCtrl.dwFrameInterval;
            }
        }
        // Records the outcome: a camera that cannot deliver the still mode opens all the same,
        // just without stills.
        QMutexLocker locker(&m_mutex);
        m_stillEnabled = still;
    }

    // Unlike the still mode, the preview mode is required, so its failure ends the opening.
    if (negotiated < 0) {
        uvc_perror(negotiated, "get_mode");
        giveUp();
        return;
    }

    uvc_error_t started = UVC_SUCCESS;
    {
        // Controls, still mode, flag and stream start change under one lock, so another holder of
        // this mutex never finds them half set.
        QMutexLocker stream(&m_streamMutex);
        *m_ctrl = ctrl;
        *m_stillCtrl = stillCtrl;
        m_stillMode = stillMode;
        m_negotiated = true;
        started = uvc_error_t(startStreamLocked(m_ctrl.get()));
    }
    if (started < 0) {
        uvc_perror(started, "start_streaming");
        giveUp();
        return;
    }
    emit sgResult(IRESULT_OPENED);
}

// Undoes the opening in reverse: stream, handle, device reference, context. Each stage tests its
// pointer and clears it, so a partial opening or a second call is handled too.
void IUvcThread::closeuvc()
{
    {
        // The camera mutex is taken inside this one below. Code needing both must keep that order,
        // or two threads can block each other.
        QMutexLocker stream(&m_streamMutex);
        if (uvc_device_handle_t *devh = m_devh.loadAcquire()) {
            stopStreamLocked();
            qDebug() << "stop streaming.";
            bool lit = false;
            {
                QMutexLocker locker(&m_mutex);
                lit = m_laserLit;
                m_laserLit = false;
                // Once the handle is gone, still requests are answered at once.
                m_devh.storeRelease(nullptr);
            }
            // The stream has stopped, so no frame handler runs: switch the lasers off here.
            if (lit) {
                // Uses the local handle, since m_devh is already null; the writes must come before
                // uvc_close.
                usb_reg_write(devh, REG_LINE_LASER, 0);
                usb_reg_write(devh, REG_BRIDGE, 0);
            }
            uvc_close(devh);
            qDebug() << "device closed";
        }
        m_negotiated = false;
    }
    if (m_dev) {
        uvc_unref_device(m_dev);
        qDebug() << "uvc unref";
        m_dev = nullptr;
    }
    if (m_ctx) {
        uvc_exit(m_ctx);
        qDebug() << "uvc exited";
        m_ctx = nullptr;
    }
    m_deviceKey.clear();
    m_cameraInfoWritten = false;

    int unanswered = 0;
    {
        QMutexLocker locker(&m_mutex);
        m_laserCounter = 0;
        m_laserArmed = false;
        // A new number makes laser switches requested for an earlier capture outdated.
        ++m_laserGeneration;
        m_stillEnabled = false;
        m_stillPhase = StillIdle;
        // Taken and zeroed under the lock but answered after it, because a directly connected
        // receiver may call back into the camera and this mutex is not recursive. Two open
        // requests give two null pictures.
        unanswered = m_stillRequests;
        m_stillRequests = 0;
    }
    for (int i = 0; i < unanswered; ++i)
        emit sgStillImage(QImage());
}
