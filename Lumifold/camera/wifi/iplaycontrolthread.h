#ifndef IPLAYCONTROLTHREAD_H
#define IPLAYCONTROLTHREAD_H

#include <QImage>
#include <QList>
#include <QMutex>
#include <QThread>

class QTimer;

// A jitter buffer for frames that arrive irregularly: it fills up to ten frames once, then plays
// them out at 25 to 40 frames per second, faster as the backlog grows.
class IPlayControlThread : public QThread
{
    Q_OBJECT
public:
    // Beyond this backlog the oldest frames are dropped: a stalled consumer must not eat memory.
    static constexpr int kMaxQueued = 250;

    explicit IPlayControlThread(QObject *parent = nullptr);
    ~IPlayControlThread() override;

    // Queues a copy of the picture; any thread.
    void addFrame(QImage const &frame);
    // The play-out period set by the last step, in ms.
    int playInterval() const;

    void run() override;

signals:
    void sgCameraFrame(QImage const &frame);

public slots:
    void slPlay();

private:
    static int intervalFor(int queued);

    QTimer *m_timer = nullptr;
    mutable QMutex m_mutex;
    bool m_buffering = true;
    QList<QImage> m_queue;
    int m_interval = 10;
};

#endif // IPLAYCONTROLTHREAD_H
