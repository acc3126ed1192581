#ifndef ILINUXUSBDEVICE_H
#define ILINUXUSBDEVICE_H

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <memory>

// The libusb calls the watcher makes. The watcher's thread is the only caller, except
// hasHotplug, which start() asks in the GUI thread.
class IUsbHotplugBackend
{
public:
    // event: ILinuxUsbDevice::DeviceArrived or DeviceLeft; ids from the device descriptor.
    using Callback = std::function<void(int event, int vendorId, int productId)>;

    virtual ~IUsbHotplugBackend() = default;
    virtual bool hasHotplug() = 0;
    // 0 or a libusb error code.
    virtual int init() = 0;
    // Reports `event` for devices with these ids only, not for devices already present.
    virtual int registerCallback(int event, int vendorId, int productId, const Callback &callback) = 0;
    // Dispatches pending events, waiting at most timeoutUs; negative on error.
    virtual int handleEvents(int timeoutUs) = 0;
    // Deregisters every callback, then releases the context.
    virtual void exit() = 0;
    virtual QString errorName(int code) = 0;
};

// Watches the USB bus for the arrival and removal of one device, the camera in use.
class ILinuxUsbDevice : public QThread
{
    Q_OBJECT
public:
    // libusb's hot-plug event numbers.
    enum HotplugEvent { DeviceArrived = 1, DeviceLeft = 2 };

    static ILinuxUsbDevice *instance();

    // Takes the backend; null means libusb.
    explicit ILinuxUsbDevice(IUsbHotplugBackend *backend = nullptr);
    ~ILinuxUsbDevice() override;

    void start(int productId, int vendorId);
    void stop();
    // The ids last given to start (0 after stop).
    int productId() const;
    int vendorId() const;

    // "pppp:vvvv", lower-case hexadecimal, product id first.
    static QString deviceKey(int productId, int vendorId);

signals:
    void connectionChanged(bool bConnected, QString strName);

protected:
    void run() override;

private:
    void startLoopLocked();
    void waitForLoopEndLocked();
    void onHotplugEvent(int event, int vendorId, int productId);

    bool m_running = false;
    int m_vendorId = 0;
    int m_productId = 0;
    mutable QMutex m_mutex;
    QWaitCondition m_loopEnded;
    bool m_loopActive = false; // from a start until run has left its loop
    std::unique_ptr<IUsbHotplugBackend> m_backend;
};

#endif // ILINUXUSBDEVICE_H
