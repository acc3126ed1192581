/*
 * Watches for one USB device on a thread of its own and reports its coming and going through
 * connectionChanged. start and stop set the wanted ids and m_running under m_mutex; run copies the
 * ids, registers two callbacks with the backend and dispatches events in short waits, looking at
 * m_running between them. Events travel from libusb through dispatch and the callback to
 * onHotplugEvent, on the watcher's thread. A run gives its backend context back before it
 * announces its end, so the next run can open a new one.
 */
#include "ilinuxusbdevice.h"

#include <QDebug>
#include <QMutexLocker>

#include <libusb.h>

#include <cstdio>
#include <vector>

// DeviceArrived and DeviceLeft are handed to libusb as they are and compared with the numbers it
// sends back, so a difference has to stop the build.
static_assert(int(ILinuxUsbDevice::DeviceArrived) == int(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED), "libusb event number");
static_assert(int(ILinuxUsbDevice::DeviceLeft) == int(LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT), "libusb event number");

namespace {

class LibusbHotplug : public IUsbHotplugBackend
{
public:
    // The context is tested first because libusb_exit with a null context acts on libusb's default
    // context, which this object did not open.
    ~LibusbHotplug() override
    {
        if (m_context)
            exit();
    }

    bool hasHotplug() override
    {
        return libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0;
    }

    int init() override
    {
        const int rc = libusb_init(&m_context);
        if (rc < 0)
            m_context = nullptr;
        return rc;
    }

    // libusb keeps the bare pointer to the callback, so each one gets its own heap object:
    // m_callbacks may grow and move its pointers without moving what they point to. If registering
    // fails, holder frees the copy on return. The flags of 0 ask for no report of devices already
    // plugged in.
    int registerCallback(int event, int vendorId, int productId, const Callback &callback) override
    {
        auto holder = std::make_unique<Callback>(callback);
        libusb_hotplug_callback_handle handle = 0;
        const int rc = libusb_hotplug_register_callback(m_context, event, 0, vendorId, productId,
                                                        LIBUSB_HOTPLUG_MATCH_ANY, &LibusbHotplug::dispatch,
                                                        holder.get(), &handle);
        if (rc == LIBUSB_SUCCESS) {
            m_handles.push_back(handle);
            m_callbacks.push_back(std::move(holder));
        }
        return rc;
    }

    int handleEvents(int timeoutUs) override
    {
        // The whole wait goes into the microseconds field, so timeoutUs has to stay below 1000000.
        timeval timeout{0, timeoutUs};
        return libusb_handle_events_timeout(m_context, &timeout);
    }

    void exit() override
    {
        // A callback left registered would outlive the context it belongs to.
        for (libusb_hotplug_callback_handle handle : m_handles)
            libusb_hotplug_deregister_callback(m_context, handle);
        m_handles.clear();
        libusb_exit(m_context);
        m_context = nullptr;
        // Freed last, since registered callbacks point into these objects until they are
        // deregistered above.
        m_callbacks.clear();
    }

    QString errorName(int code) override
    {
        return QString::fromLatin1(libusb_error_name(code));
    }

private:
    // Called by libusb from inside handleEvents, hence on the watcher's thread; userData is the
    // Callback that registerCallback stored.
    static int LIBUSB_CALL dispatch(libusb_context *, libusb_device *device, libusb_hotplug_event event,
                                    void *userData)
    {
        libusb_device_descriptor descriptor{};
        libusb_get_device_descriptor(device, &descriptor);
        (*static_cast<Callback *>(userData))(int(event), descriptor.idVendor, descriptor.idProduct);
        return 0; // stay registered
    }

    libusb_context *m_context = nullptr;
    std::vector<libusb_hotplug_callback_handle> m_handles;
    std::vector<std::unique_ptr<Callback>> m_callbacks;
};

} // namespace

ILinuxUsbDevice *ILinuxUsbDevice::instance()
{
    static ILinuxUsbDevice device;
    return &device;
}

// Takes ownership: the backend passed in is deleted with this object.
ILinuxUsbDevice::ILinuxUsbDevice(IUsbHotplugBackend *backend)
    : m_backend(backend ? backend : new LibusbHotplug)
{
}

// stop returns once run has announced its end, but the thread may still be printing its last line;
// the wait lets it finish before the members go away.
ILinuxUsbDevice::~ILinuxUsbDevice()
{
    stop();
    QThread::wait();
}

// The masks keep each id to four digits: product 0x12 and vendor 0xabcd give "0012:abcd".
QString ILinuxUsbDevice::deviceKey(int productId, int vendorId)
{
    return QString::asprintf("%04x:%04x", productId & 0xffff, vendorId & 0xffff);
}

// Starting again with the ids already watched does nothing while the loop runs; other ids end the
// loop and start a new one. The caller then waits for the old loop, which can take about half a
// second, the longest wait run asks of handleEvents.
void ILinuxUsbDevice::start(int productId, int vendorId)
{
    QMutexLocker locker(&m_mutex);
    if (!m_backend->hasHotplug()) {
        printf("Hotplug capabilites are not supported on this platform\n");
        fflush(stdout);
        return;
    }
    if (vendorId != m_vendorId || productId != m_productId) {
        m_vendorId = vendorId;
        m_productId = productId;
        if (m_running) {
            m_running = false;
            waitForLoopEndLocked();
        }
        startLoopLocked();
    } else if (!m_running) {
        waitForLoopEndLocked();
        startLoopLocked();
    }
}

// When this returns after ending a loop, the callbacks are deregistered, because run calls the
// backend's exit before finish. It must not be called on the watcher's own thread, for example
// from a slot connected directly to connectionChanged: the loop would wait for itself.
void ILinuxUsbDevice::stop()
{
    QMutexLocker locker(&m_mutex);
    if (m_running) {
        m_running = false;
        waitForLoopEndLocked();
    }
    m_vendorId = 0;
    m_productId = 0;
}

int ILinuxUsbDevice::productId() const
{
    QMutexLocker locker(&m_mutex);
    return m_productId;
}

int ILinuxUsbDevice::vendorId() const
{
    QMutexLocker locker(&m_mutex);
    return m_vendorId;
}

// Needs m_mutex held. The wait releases it meanwhile, so finish can lock it and clear
// m_loopActive; the condition is tested again after each wake-up.
void ILinuxUsbDevice::waitForLoopEndLocked()
{
    while (m_loopActive)
        m_loopEnded.wait(&m_mutex);
}

void ILinuxUsbDevice::startLoopLocked()
{
    // The previous run may still be returning after its wake-up, and QThread::start does
    // nothing while it is; run takes the mutex no more once it has woken us.
    QThread::wait();
    // Both flags are set before the thread starts: run would otherwise leave at its first look at
    // m_running, and a stop straight after start would find no loop to wait for.
    m_running = true;
    m_loopActive = true;
    printf("ILinuxUsbDevice::start： %04x %04x\n", m_vendorId, m_productId);
    fflush(stdout);
    QThread::start(QThread::InheritPriority);
}

void ILinuxUsbDevice::run()
{
    int vendorId = 0;
    int productId = 0;
    {
        QMutexLocker locker(&m_mutex);
        vendorId = m_vendorId;
        productId = m_productId;
    }

    // Clears both flags in one locked step. With m_running false after a failed run too, a later
    // start with the same ids tries again instead of taking the loop as running.
    const auto finish = [this] {
        QMutexLocker locker(&m_mutex);
        m_running = false;
        m_loopActive = false;
        m_loopEnded.wakeAll();
    };

    const int rc = m_backend->init();
    if (rc < 0) {
        printf("libusb_init failed: %s\n", qPrintable(m_backend->errorName(rc)));
        printf("ILinuxUsbDevice::run1\n");
        fflush(stdout);
        finish();
        return;
    }

    const IUsbHotplugBackend::Callback callback = [this](int event, int vendor, int product) {
        onHotplugEvent(event, vendor, product);
    };
    if (m_backend->registerCallback(DeviceLeft, vendorId, productId, callback) < 0) {
        fprintf(stderr, "Error registering callback:LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT\n");
        // exit also deregisters whichever callback was already accepted, so either failure can use
        // the same way out.
        m_backend->exit();
        finish();
        return;
    }
    if (m_backend->registerCallback(DeviceArrived, vendorId, productId, callback) < 0) {
        fprintf(stderr, "Error registering callback:LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED\n");
        m_backend->exit();
        finish();
        return;
    }

    printf("ILinuxUsbDevice::run2\n");
    fflush(stdout);
    for (;;) {
        {
            QMutexLocker locker(&m_mutex);
            if (!m_running)
                break;
        }
        const int result = m_backend->handleEvents(500000);
        if (result < 0) {
            printf("libusb_handle_events() failed: %s\n", qPrintable(m_backend->errorName(result)));
            fflush(stdout);
        }
    }

    // The context is released before finish wakes a waiting start, whose new run calls init on
    // this same backend.
    m_backend->exit();
    finish();
    printf("ILinuxUsbDevice::run over~\n");
    fflush(stdout);
}

// The ids arrive vendor first but the key is built product first. Other event numbers are printed
// and emit nothing.
void ILinuxUsbDevice::onHotplugEvent(int event, int vendorId, int productId)
{
    printf("hotplug_callback_detach:%d\n", event);
    fflush(stdout);
    const QString key = deviceKey(productId, vendorId);
    qDebug() << "idVendor  " << QString::asprintf("%04x", vendorId) << "  idProduct "
             << QString::asprintf("%04x", productId) << key;
    if (event == DeviceArrived)
        emit connectionChanged(true, key);
    else if (event == DeviceLeft)
        emit connectionChanged(false, key);
}
