#ifndef FAKEUSBHOTPLUG_H
#define FAKEUSBHOTPLUG_H

#include "ilinuxusbdevice.h"

#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>

// Stands in for libusb: devices arrive and leave when a test says so, and the callbacks the
// watcher registered are called from the watcher's thread, filtered on ids as libusb does.
class FakeUsbHotplug : public IUsbHotplugBackend
{
public:
    struct Registration
    {
        int event;
        int vendorId;
        int productId;
    };

    // Set before the watcher starts.
    bool hotplug = true;
    int initResult = 0;
    int failRegistrationOf = 0; // an event number whose registration fails

    // Caps each event wait, so a test can restart the loop many times quickly.
    std::atomic<int> maxWaitMs{1 << 30};

    std::atomic<int> inits{0};
    std::atomic<int> exits{0};

    void plug(int vendorId, int productId);
    void unplug(int vendorId, int productId);
    QList<Registration> registrations() const; // of the current (or last) run

    bool hasHotplug() override { return hotplug; }
    int init() override;
    int registerCallback(int event, int vendorId, int productId, const Callback &callback) override;
    int handleEvents(int timeoutUs) override;
    void exit() override;
    QString errorName(int code) override { return QStringLiteral("FAKE_ERROR_%1").arg(-code); }

private:
    struct Event
    {
        int event;
        int vendorId;
        int productId;
    };

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QList<Event> m_events;
    QList<Registration> m_registrations;
    QList<Callback> m_callbacks;
};

#endif // FAKEUSBHOTPLUG_H
