/*
 * Feeds scripted USB arrivals and departures to registered callbacks. plug and unplug queue an
 * event and wake handleEvents, which runs the matching callbacks on its caller's thread. One mutex
 * guards the queue and both lists, and init empties the lists but leaves queued events for the new
 * run.
 */
#include "fakeusbhotplug.h"

#include <QMutexLocker>

void FakeUsbHotplug::plug(int vendorId, int productId)
{
    QMutexLocker locker(&m_mutex);
    m_events.append({ILinuxUsbDevice::DeviceArrived, vendorId, productId});
    m_wake.wakeAll();
}

void FakeUsbHotplug::unplug(int vendorId, int productId)
{
    QMutexLocker locker(&m_mutex);
    m_events.append({ILinuxUsbDevice::DeviceLeft, vendorId, productId});
    m_wake.wakeAll();
}

QList<FakeUsbHotplug::Registration> FakeUsbHotplug::registrations() const
{
    QMutexLocker locker(&m_mutex);
    return m_registrations;
}

int FakeUsbHotplug::init()
{
    ++inits;
    QMutexLocker locker(&m_mutex);
    m_registrations.clear();
    m_callbacks.clear();
    return initResult;
}

int FakeUsbHotplug::registerCallback(int event, int vendorId, int productId, const Callback &callback)
{
    if (event == failRegistrationOf)
        return -12; // not supported
    QMutexLocker locker(&m_mutex);
    m_registrations.append({event, vendorId, productId});
    m_callbacks.append(callback);
    return 0;
}

int FakeUsbHotplug::handleEvents(int timeoutUs)
{
    QList<Event> events;
    QList<Registration> registrations;
    QList<Callback> callbacks;
    {
        // Taking copies lets the callbacks run with the mutex free, so they may call plug or
        // registrations themselves.
        QMutexLocker locker(&m_mutex);
        // A timeout of 1500000 us with maxWaitMs at 10 waits 10 ms.
        if (m_events.isEmpty())
            m_wake.wait(&m_mutex, qMin(timeoutUs / 1000, maxWaitMs.load()));
        events.swap(m_events);
        registrations = m_registrations;
        callbacks = m_callbacks;
    }
    for (const Event &e : events) {
        for (int i = 0; i < callbacks.size(); ++i) {
            const Registration &r = registrations.at(i);
            if (r.event == e.event && r.vendorId == e.vendorId && r.productId == e.productId)
                callbacks.at(i)(e.event, e.vendorId, e.productId);
        }
    }
    return 0;
}

void FakeUsbHotplug::exit()
{
    ++exits;
    QMutexLocker locker(&m_mutex);
    // The registrations stay, so a test can still read them after the run.
    m_callbacks.clear();
}
