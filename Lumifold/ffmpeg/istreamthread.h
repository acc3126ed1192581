#ifndef ISTREAMTHREAD_H
#define ISTREAMTHREAD_H

#include <QThread>

#include <atomic>

// The recorder's loop thread: emits sgReadStream(), sleeps its sleep time and repeats until
// stopped. Receivers connect directly, so the loop body runs on this thread.
class IStreamThread : public QThread
{
    Q_OBJECT
public:
    IStreamThread();
    ~IStreamThread() override;

    // Arms the run flag before the thread begins, so a stop that comes before run() is kept.
    // Hides QThread::start on purpose: every start goes through here.
    void start(QThread::Priority priority = QThread::InheritPriority);

    bool isRunFlagSet() const { return m_run; }

public slots:
    virtual void setSleepTime(const int &milliseconds);
    // Ends the loop and waits for the thread; returns at once when it was already stopped.
    virtual void destroyThread();
    // Ends the loop after the current pass; nobody waits.
    virtual void stopThread();

signals:
    void sgReadStream();

protected:
    void run() override;

private:
    std::atomic<bool> m_run{true};
    std::atomic<int> m_sleepTime{0};
};

#endif // ISTREAMTHREAD_H
