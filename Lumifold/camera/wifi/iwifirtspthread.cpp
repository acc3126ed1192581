// The link object: lifetime, flags, pictures from the stream and their filters. The video is in
// iwifirtspthread_stream.cpp, the control protocol in iwifirtspthread_control.cpp and
// iwifirtspthread_settings.cpp.

#include "iwifirtspthread.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

#include "ffmpeg/wifirtsp/itcpsocket.h"
#include "iglobals.h"
#include "opencv/iopencvapi.h"

namespace {

constexpr int kFlushIntervalMs = 240000;
constexpr int kCaptureTimeOutMs = 10000;

} // namespace

// TEST-NET-1: reserved for documentation, never routed.
const char *const IWifiRtspThread::kControlHost = "192.0.2.1";

IWifiRtspThread::IWifiRtspThread(QObject *parent)
    : QThread(parent)
    , m_controlHost(QString::fromLatin1(kControlHost))
{
    for (ParameterData CameraParameterData::*p : {&CameraParameterData::contrast, &CameraParameterData::saturation,
                                                  &CameraParameterData::brightness, &CameraParameterData::exposure,
                                                  &CameraParameterData::focus}) {
        (m_parameters.*p).minValue = 0;
        (m_parameters.*p).maxValue = 100;
    }
    m_resolutions = {QSizeF(320, 240),   QSizeF(480, 272),   QSizeF(640, 480),   QSizeF(800, 600),
                     QSizeF(1024, 768),  QSizeF(1280, 720),  QSizeF(1280, 960),  QSizeF(1600, 1200),
                     QSizeF(1920, 1080), QSizeF(2592, 1944), QSizeF(3264, 2448)};

    // One capture timer in the owner's thread, whose event loop runs its time-out; picture
    // requests from any thread (re)start it there.
    m_captureTimer = new QTimer(this);
    m_captureTimer->setInterval(kCaptureTimeOutMs);
    connect(m_captureTimer, &QTimer::timeout, this, &IWifiRtspThread::captureTimeOut);
}

IWifiRtspThread::~IWifiRtspThread()
{
    ITcpSocket *client = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        // Taken out under the lock, deleted after its release: users of m_client under the mutex
        // then find null, and nothing the deletion triggers can block on a mutex held here.
        std::swap(client, m_client);
    }
    if (client) {
        // Cut first, so a signal sent while the socket is destroyed cannot enter a half-dismantled
        // link.
        disconnect(client, nullptr, this, nullptr);
        delete client;
    }
    if (m_flushTimer)
        m_flushTimer->stop();
    delete m_flushTimer;
    m_flushTimer = nullptr;
    m_captureTimer->stop();
    delete m_captureTimer;
    m_captureTimer = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        m_stopFlag = true;
    }
    requestInterruption();
    quit();
    // Destroying a QThread that is still running aborts the program, so the destructor blocks here
    // until run() has returned.
    wait();
}

QString IWifiRtspThread::rtspUrl() const
{
    return g_rtsp_url;
}

void IWifiRtspThread::setRtspUrl(QString const &url)
{
    g_rtsp_url = url;
}

void IWifiRtspThread::setControlEndpoint(QString const &host, int port)
{
    QMutexLocker locker(&m_mutex);
    m_controlHost = host;
    m_controlPort = port;
}

// Call it from the thread that owns this object, since the flush timer becomes its child. The
// timer is made once and outlives closeCamera(); start() does nothing while the thread is running.
void IWifiRtspThread::openCamera()
{
    {
        // A link closed before streams again.
        QMutexLocker locker(&m_mutex);
        m_stopFlag = false;
    }
    if (!m_flushTimer) {
        m_flushTimer = new QTimer(this);
        m_flushTimer->setInterval(kFlushIntervalMs);
        connect(m_flushTimer, &QTimer::timeout, this, &IWifiRtspThread::slTimeOut);
        m_flushTimer->start();
    }
    start(QThread::InheritPriority);
}

// The first close blocks until run() has returned; a repeated one finds the flag set and returns
// at once. The mutex is released before the wait because stopRequested() takes it, and a worker
// asking there could otherwise never finish.
void IWifiRtspThread::closeCamera()
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_stopFlag)
            return;
        m_stopFlag = true;
    }
    requestInterruption();
    quit();
    wait();
}

QImage IWifiRtspThread::captureImage(ImageType type)
{
    cv::Mat frame;
    {
        QMutexLocker locker(&m_mutex);
        // Copies only the matrix header, which shares the pixels by reference count, so a slow
        // filter runs without holding the mutex. This relies on a new frame replacing
        // m_latestFrame, not being written into the same pixels.
        frame = m_latestFrame;
    }
    if (frame.empty())
        return QImage();
    return filterImage(type, frame);
}

AutoEdgeData IWifiRtspThread::autoEdgeData() const
{
    QMutexLocker locker(&m_mutex);
    return m_autoEdge;
}

void IWifiRtspThread::setVideoStreamFilter(ImageType type)
{
    QMutexLocker locker(&m_mutex);
    m_streamFilter = type;
}

void IWifiRtspThread::setVideoStreamImage(ImageMode mode)
{
    QMutexLocker locker(&m_mutex);
    m_streamMode = mode;
}

void IWifiRtspThread::changeVideoStreamImage()
{
    QMutexLocker locker(&m_mutex);
    const int next = int(m_streamMode) + 1;
    // Cycles through 0, 1 and 2: from 2, next is 3 and wraps to 0.
    m_streamMode = ImageMode(next > 2 ? 0 : next);
}

void IWifiRtspThread::setRunFlag(bool const &run)
{
    QMutexLocker locker(&m_mutex);
    m_runFlag = run;
}

void IWifiRtspThread::setAutoEdgeFlag(bool const &on)
{
    QMutexLocker locker(&m_mutex);
    m_autoEdgeFlag = on;
}

// Only raises a flag; ticks that come before it is cleared merge into one request.
void IWifiRtspThread::slTimeOut()
{
    QMutexLocker locker(&m_mutex);
    m_flushPending = true;
}

bool IWifiRtspThread::stopRequested() const
{
    QMutexLocker locker(&m_mutex);
    return m_stopFlag;
}

// opaque must point to the link object itself; 1 asks the blocked call to give up, 0 lets it go
// on.
int IWifiRtspThread::interruptCallback(void *opaque)
{
    // A blocking read of a silent network stream gives up when the link closes.
    return static_cast<IWifiRtspThread *>(opaque)->isInterruptionRequested() ? 1 : 0;
}

// copy() gives the result its own pixels, so it stays valid after the local matrices are released,
// even if the conversion only wraps their memory. An unlisted type yields a null picture.
QImage IWifiRtspThread::filterImage(ImageType type, cv::Mat frame)
{
    cv::Mat filtered;
    switch (type) {
    case IMAGE_TYPE_NONE:
        return IOpencvApi::cvMat2Image(frame).copy();
    case IMAGE_TYPE_GREY:
        filtered = IOpencvApi::cvGrayscaleImage(frame);
        break;
    case IMAGE_TYPE_BLACKWHITE:
        filtered = IOpencvApi::cvBlackWhiteImage(frame);
        break;
    case IMAGE_TYPE_SHARPEN:
        filtered = IOpencvApi::cvSharpenImage(frame);
        break;
    case IMAGE_TYPE_SKETCH:
        filtered = IOpencvApi::cvSketchImage(frame);
        break;
    case IMAGE_TYPE_EMBOSS:
        filtered = IOpencvApi::cvEmbossImage(frame);
        break;
    default:
        return QImage();
    }
    return IOpencvApi::cvMat2Image(filtered).copy();
}
