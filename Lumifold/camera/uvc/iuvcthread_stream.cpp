// Streaming: the frame handler, the emulated still, the laser capture and mode changes.
#include "camera/uvc/iuvcthread.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QMutexLocker>

#include <climits>
#include <exception>
#include <memory>

#include <libuvc/libuvc.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <turbojpeg.h>

#include "opencv/iopencvapi.h"

namespace {

// OpenCV's decoder for the four-channel (CMYK) JPEGs TurboJPEG cannot give as colour pixels.
QImage decodeJpegByOpenCv(const uchar *data, int bytes)
{
    try {
        const cv::Mat bgr = cv::imdecode(cv::Mat(1, bytes, CV_8UC1, const_cast<uchar *>(data)),
                                         cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
        if (bgr.empty() || bgr.type() != CV_8UC3)
            return QImage();
        QImage image(bgr.cols, bgr.rows, QImage::Format_RGB32);
        if (image.isNull())
            return QImage();
        cv::Mat view(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
        cv::cvtColor(bgr, view, cv::COLOR_BGR2BGRA);
        return image;
    } catch (const cv::Exception &) {
        return QImage();
    }
}

// TurboJPEG writes the pixels straight into the picture: no three-channel copy, no second pass.
// Qt's JPEG reader widens every row in place and OpenCV's needs a conversion after it.
QImage decodeJpeg(const uchar *data, int bytes)
{
    const std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), &tjDestroy);
    if (!tj)
        return QImage();
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), data, static_cast<unsigned long>(bytes), &width, &height, &subsamp,
                            &colorspace) != 0)
        return QImage();
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK)
        return decodeJpegByOpenCv(data, bytes);
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    // BGRA, not BGRX: only the alpha formats set the fourth byte, and the picture needs it opaque.
    // A warning (stray bytes before a marker, damaged data) still leaves a whole picture, as
    // the other decoders give it; only a fatal error drops the frame.
    if (tjDecompress2(tj.get(), data, static_cast<unsigned long>(bytes), image.bits(), width,
                      int(image.bytesPerLine()), height, TJPF_BGRA, 0) != 0
        && tjGetErrorCode(tj.get()) != TJERR_WARNING)
        return QImage();
    return image;
}

} // namespace

int IUvcThread::startStreamLocked(struct uvc_stream_ctrl *ctrl)
{
    uvc_device_handle_t *devh = m_devh.loadAcquire();
    if (!devh || !m_negotiated)
        return UVC_ERROR_NO_DEVICE;
    if (m_streaming)
        return UVC_SUCCESS;
    const uvc_error_t res = uvc_start_streaming(devh, ctrl, &IUvcThread::uvccallbackfun1, this, 0);
    if (res >= 0)
        m_streaming = true;
    return res;
}

void IUvcThread::stopStreamLocked()
{
    if (uvc_device_handle_t *devh = m_devh.loadAcquire()) {
        if (m_streaming) {
            // Returns once a running frame handler has returned.
            uvc_stop_streaming(devh);
            m_streaming = false;
        }
    }
    QMutexLocker locker(&m_mutex);
    disarmLaserLocked();
}

void IUvcThread::disarmLaserLocked()
{
    if (!m_laserArmed)
        return;
    m_laserArmed = false;
    const int generation = ++m_laserGeneration;
    QMetaObject::invokeMethod(this, [this, generation]() { applyLaser(false, generation); }, Qt::QueuedConnection);
}

void IUvcThread::applyLaser(bool on, int generation)
{
    QMutexLocker stream(&m_streamMutex);
    {
        QMutexLocker locker(&m_mutex);
        if (generation != m_laserGeneration)
            return;
        if (m_devh.loadAcquire())
            m_laserLit = on;
    }
    uvcLineControl(on);
    uvcBridgeControl(on);
}

void IUvcThread::setPreviewFlag(bool const &on)
{
    if (!on) {
        // A still waiting for its frame holds the stream: it gives up rather than hold up the stop.
        QMutexLocker locker(&m_mutex);
        if (m_stillPhase == StillWaiting) {
            m_stillCancel = true;
            m_stillDone.wakeAll();
        }
    }
    QMutexLocker stream(&m_streamMutex);
    if (!m_devh.loadAcquire() || !m_negotiated)
        return;
    if (on) {
        const int res = startStreamLocked(m_ctrl.get());
        if (res < 0)
            uvc_perror(uvc_error_t(res), "start streaming");
    } else {
        stopStreamLocked();
    }
}

bool IUvcThread::setResolution(CameraResolution const &mode)
{
    QMutexLocker stream(&m_streamMutex);
    uvc_device_handle_t *devh = m_devh.loadAcquire();
    CameraResolution previous;
    QList<CameraResolution> modes;
    {
        QMutexLocker locker(&m_mutex);
        if (!devh || !m_negotiated) {
            // Before opening: the mode to ask for.
            m_resolution = mode;
            return false;
        }
        previous = m_resolution;
        modes = m_resolutions;
    }

    // The last listed mode of that size decides the rate.
    CameraResolution target(0, 0, 0);
    for (const CameraResolution &listed : qAsConst(modes))
        if (listed.width == mode.width && listed.height == mode.height)
            target = listed;
    if (target.width == 0) {
        qDebug() << "mode not listed by the camera:" << mode.width << "x" << mode.height;
        return false;
    }

    const bool wasStreaming = m_streaming;
    stopStreamLocked();
    qDebug() << "stop streaming";
    uvc_stream_ctrl_t ctrl{};
    uvc_error_t res = uvc_get_stream_ctrl_format_size(devh, &ctrl, UVC_FRAME_FORMAT_MJPEG, target.width,
                                                      target.height, target.frameRate);
    if (res < 0) {
        uvc_perror(res, "change size");
    } else if (wasStreaming) {
        res = uvc_error_t(startStreamLocked(&ctrl));
        if (res < 0)
            uvc_perror(res, "start streaming");
    }
    if (res >= 0) {
        *m_ctrl = ctrl;
        QMutexLocker locker(&m_mutex);
        m_resolution = target;
        return true;
    }

    // Back to the mode that worked.
    if (wasStreaming) {
        res = uvc_error_t(startStreamLocked(m_ctrl.get()));
        if (res < 0)
            uvc_perror(res, "start streaming");
    }
    qDebug() << "mode change failed, kept" << previous.width << "x" << previous.height;
    return false;
}

QImage IUvcThread::captureImage(bool const &laser)
{
    QMutexLocker locker(&m_mutex);
    if (laser) {
        disarmLaserLocked();
        m_laserCounter = 0;
        m_laserArmed = true;
        return QImage();
    }
    return m_image.copy();
}

void IUvcThread::stillCaptureImage()
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_devh.loadAcquire() && m_stillEnabled) {
            ++m_stillRequests;
            QMetaObject::invokeMethod(this, [this]() { takeStill(); }, Qt::QueuedConnection);
            return;
        }
    }
    // No device or no still channel: a preview frame would pass for a scan at the wrong size,
    // so the answer is a null picture.
    qDebug() << "still capture image error.";
    emit sgStillImage(QImage());
}

void IUvcThread::takeStill()
{
    QMutexLocker stream(&m_streamMutex);
    {
        QMutexLocker locker(&m_mutex);
        if (m_stillRequests == 0)
            return; // answered when the camera closed
    }

    const bool wasStreaming = m_streaming;
    CameraResolution current;
    {
        QMutexLocker locker(&m_mutex);
        current = m_resolution;
    }
    const bool switchMode =
        !(wasStreaming && current.width == m_stillMode.width && current.height == m_stillMode.height);

    int res = UVC_SUCCESS;
    if (switchMode)
        stopStreamLocked();
    {
        QMutexLocker locker(&m_mutex);
        m_stillPhase = StillWaiting;
        m_stillCancel = false;
    }
    if (switchMode)
        res = startStreamLocked(m_stillCtrl.get());

    bool taken = false;
    bool stopped = false;
    {
        QMutexLocker locker(&m_mutex);
        if (res >= 0) {
            qDebug() << "start still image.";
            const QDeadlineTimer deadline(StillTimeoutMs);
            while (m_stillPhase == StillWaiting && !m_stillAbort && !m_stillCancel) {
                if (!m_stillDone.wait(&m_mutex, deadline))
                    break;
            }
        }
        taken = m_stillPhase != StillWaiting;
        stopped = m_stillAbort || m_stillCancel;
        m_stillPhase = switchMode ? StillDraining : StillIdle;
        if (!taken)
            --m_stillRequests;
    }
    if (!taken) {
        if (res < 0)
            uvc_perror(uvc_error_t(res), "still capture image error.");
        else
            qDebug() << "still capture image error:" << (stopped ? "stream stopped" : "no frame");
        emit sgStillImage(QImage());
    }

    if (switchMode) {
        stopStreamLocked();
        {
            QMutexLocker locker(&m_mutex);
            m_stillPhase = StillIdle;
        }
        if (wasStreaming) {
            res = startStreamLocked(m_ctrl.get());
            if (res < 0)
                uvc_perror(uvc_error_t(res), "start streaming");
        }
    }
}

bool IUvcThread::jpegComplete(const uchar *data, int bytes)
{
    // Start of image first; end of image last, before any zero padding the camera appends.
    if (bytes < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    int end = bytes;
    while (end > 2 && data[end - 1] == 0x00)
        --end;
    return end >= 4 && data[end - 2] == 0xFF && data[end - 1] == 0xD9;
}

QImage IUvcThread::decodeFrame(const uchar *data, int bytes)
{
    // A truncated JPEG still decodes, grey below the cut: such a frame must not become a scan.
    const bool jpeg = bytes >= 2 && data[0] == 0xFF && data[1] == 0xD8;
    if (jpeg && !jpegComplete(data, bytes))
        return QImage();
    // The decoded picture owns its pixels; libuvc's buffer is not used after this.
    if (jpeg)
        return decodeJpeg(data, bytes);
    QImage image = QImage::fromData(data, bytes);
    if (!image.isNull() && image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

void IUvcThread::uvccallbackfun1(uvc_frame *frame, void *user)
{
    if (auto *camera = static_cast<IUvcThread *>(user))
        camera->uvccallbackfun2(frame);
}

void IUvcThread::uvccallbackfun2(uvc_frame *frame)
{
    // Nothing may leave libuvc's callback.
    try {
        handleFrame(frame);
    } catch (const std::exception &e) {
        qDebug() << "frame dropped:" << e.what();
    } catch (...) {
        qDebug() << "frame dropped: unknown error";
    }
}

void IUvcThread::handleFrame(uvc_frame *frame)
{
    if (!frame || !frame->data || frame->data_bytes == 0 || frame->data_bytes > size_t(INT_MAX))
        return;
    const int bytes = int(frame->data_bytes);
    QImage image = decodeFrame(static_cast<const uchar *>(frame->data), bytes);
    if (image.isNull()) {
        int dropped = 0;
        {
            QMutexLocker locker(&m_mutex);
            dropped = ++m_droppedFrames;
        }
        // A broken stream would fill the log at the frame rate.
        if (dropped == 1 || dropped % 100 == 0)
            qDebug() << "frame dropped: not a whole picture," << bytes << "bytes;" << dropped << "so far";
        return;
    }

    QImage still;
    QImage preview;
    QImage capture;
    bool isStill = false;
    bool laserOn = false;
    bool laserOff = false;
    int generation = 0;
    {
        QMutexLocker locker(&m_mutex);
        if (m_stillPhase == StillWaiting) {
            m_stillPhase = StillDraining;
            --m_stillRequests;
            still = a3ConvertA4(image);
            isStill = true;
            m_stillDone.wakeAll();
        } else if (m_stillPhase == StillDraining) {
            return; // a frame of the still mode, after the still
        } else {
            if (m_autoEdge) {
                // Drawn into this picture: the preview, the last frame and a capture show them.
                const QList<AutoEdgeData> found = findDOCBorder(IOpencvApi::cvImageView(image));
                // Outlines cut stills, so they share the stills' field of view.
                const QSize still = m_stillEnabled ? QSize(m_stillMode.width, m_stillMode.height) : image.size();
                keepAutoEdgeData(found, image.size(), a3A4Applies(image.size()) || a3A4Applies(still));
            }
            m_image = a3ConvertA4(image);
            preview = m_image;
            if (m_laserArmed) {
                generation = m_laserGeneration;
                laserOn = m_laserCounter == 0;
                if (m_laserCounter == LaserFrames) {
                    laserOff = true;
                    m_laserArmed = false;
                    capture = m_image;
                }
                ++m_laserCounter;
            }
        }
    }

    if (isStill) {
        qDebug() << "still image-->" << still.size();
        emit sgStillImage(still);
        return;
    }
    emit sgPreviewImage(preview);
    // Register writes go to the camera's own thread, never from inside libuvc's callback.
    if (laserOn)
        QMetaObject::invokeMethod(this, [this, generation]() { applyLaser(true, generation); }, Qt::QueuedConnection);
    if (laserOff) {
        QMetaObject::invokeMethod(this, [this, generation]() { applyLaser(false, generation); }, Qt::QueuedConnection);
        emit sgCaptureImage(capture);
    }
}
