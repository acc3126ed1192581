#include "istreamthread.h"

#include <QDebug>

IStreamThread::IStreamThread() = default;

IStreamThread::~IStreamThread()
{
    destroyThread();
    // After a stopThread the loop may still be in its last pass: a running QThread must not die.
    wait();
}

void IStreamThread::start(QThread::Priority priority)
{
    m_run = true;
    QThread::start(priority);
}

void IStreamThread::setSleepTime(const int &milliseconds)
{
    m_sleepTime = milliseconds;
}

void IStreamThread::destroyThread()
{
    if (!m_run)
        return;
    m_run = false;
    quit();
    wait();
    qDebug() << "thread exit: " << QThread::currentThreadId();
}

void IStreamThread::stopThread()
{
    m_run = false;
}

void IStreamThread::run()
{
    // At least one pass even when stopped before it began: the encoder's pass closes the file.
    do {
        emit sgReadStream();
        const int sleepTime = m_sleepTime;
        if (sleepTime > 0)
            msleep(static_cast<unsigned long>(sleepTime));
    } while (m_run);
    qDebug() << "stop encode thread";
}
