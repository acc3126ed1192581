/*
 * Evens out irregular arrivals: producers append picture copies to a mutex-guarded queue, and a
 * timer in the worker's event loop emits at most one per tick. Each playing tick also sets the
 * next period from the backlog left behind. An empty queue skips a picture without going back to
 * buffering.
 */
#include "iplaycontrolthread.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

namespace {
constexpr int kFillFrames = 10;
constexpr int kFirstInterval = 10;
} // namespace

IPlayControlThread::IPlayControlThread(QObject *parent)
    : QThread(parent)
{
}

IPlayControlThread::~IPlayControlThread()
{
    requestInterruption();
    quit();
    wait();
}

void IPlayControlThread::addFrame(QImage const &frame)
{
    // A deep copy: the producer may reuse its pixels.
    const QImage copy = frame.copy();
    QMutexLocker locker(&m_mutex);
    m_queue.append(copy);
    if (m_queue.size() > kMaxQueued) {
        m_queue.removeFirst();
        qDebug() << "play queue full, oldest frame dropped";
    }
}

int IPlayControlThread::playInterval() const
{
    QMutexLocker locker(&m_mutex);
    return m_interval;
}

// The backlog is counted after the current frame has left: with 20 queued, 19 remain and the next
// period is 33 ms.
int IPlayControlThread::intervalFor(int queued)
{
    if (queued < 10)
        return 40;
    if (queued < 20)
        return 33;
    if (queued < 30)
        return 28;
    return 25;
}

void IPlayControlThread::run()
{
    {
        QMutexLocker locker(&m_mutex);
        m_queue.clear();
        m_interval = kFirstInterval;
    }
    m_timer = new QTimer;
    m_timer->setInterval(kFirstInterval);
    // Direct, because this object belongs to the thread that created it: an automatic connection
    // would queue slPlay there instead of running it in the worker.
    connect(m_timer, &QTimer::timeout, this, &IPlayControlThread::slPlay, Qt::DirectConnection);
    m_timer->start();

    exec();

    m_timer->stop();
    delete m_timer;
    m_timer = nullptr;
    qDebug() << "exit PlayControlThread.";
}

void IPlayControlThread::slPlay()
{
    QMutexLocker locker(&m_mutex);
    if (m_buffering) {
        if (m_queue.size() < kFillFrames)
            return;
        m_buffering = false;
    }
    if (!m_queue.isEmpty())
        emit sgCameraFrame(m_queue.takeFirst());
    m_interval = intervalFor(m_queue.size());
    locker.unlock();
    if (m_timer)
        m_timer->start(m_interval);
}
