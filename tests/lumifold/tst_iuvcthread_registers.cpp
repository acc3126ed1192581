// test-link: fake_uvc
#include <QtTest>

#include <libuvc/libuvc.h>

#include "camera/uvc/iuvcthread.h"
#include "fakeuvc.h"

namespace {

using FakeUvc::Control;

// Keeps only the control and value of a recorded write, so expected sequences can be written as
// short lists.
struct Write
{
    Control control;
    int value;
    bool operator==(const Write &o) const { return control == o.control && value == o.value; }
};

// The order of the calls is kept, because the tests depend on the address coming before the value.
QList<Write> writes()
{
    QList<Write> result;
    for (const FakeUvc::ControlWrite &w : FakeUvc::controlWrites())
        result.append({w.control, w.value});
    return result;
}

// A camera with an open device, as its opening leaves it.
class OpenedCamera : public IUvcThread
{
public:
    OpenedCamera()
    {
        FakeUvc::Device d;
        d.vendorId = 0x1111;
        d.productId = 0x0001;
        FakeUvc::addDevice(d);
        uvc_device_handle_t *devh = nullptr;
        // Each call needs the result of the one before, and && stops at the first failure, leaving
        // the handle null.
        if (uvc_init(&m_ctx, nullptr) == UVC_SUCCESS && uvc_find_device(m_ctx, &m_dev, 0x1111, 0x0001, nullptr) == UVC_SUCCESS
            && uvc_open(m_dev, &devh) == UVC_SUCCESS)
            m_devh.storeRelease(devh);
    }
    ~OpenedCamera() override
    {
        // Taking the handle out of m_devh first means that nothing running later can use it once
        // it is closed.
        if (uvc_device_handle_t *devh = m_devh.fetchAndStoreAcquire(nullptr))
            uvc_close(devh);
        if (m_dev)
            uvc_unref_device(m_dev);
        if (m_ctx)
            uvc_exit(m_ctx);
    }
    uvc_device_handle_t *handle() const { return m_devh.loadAcquire(); }

private:
    uvc_context_t *m_ctx = nullptr;
    uvc_device_t *m_dev = nullptr;
};

} // namespace


// A vendor register is written with two ordinary UVC controls: Roll carries the address, then
// Focus carries the value. The tests check this order in the fake's log of writes and the outcome
// in its registers.
class TestIUvcThreadRegisters : public QObject
{
    Q_OBJECT
private slots:
    void init() { FakeUvc::reset(); }

    void functionsWriteAddressThenValue_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("address");
        // The switches send 1 or 0 as the value, while the lamp passes its level on unchanged.
        QTest::newRow("line_laser_on") << 0 << 1 << 0x70;
        QTest::newRow("line_laser_off") << 0 << 0 << 0x70;
        QTest::newRow("bridge_on") << 1 << 1 << 0x72;
        QTest::newRow("bridge_off") << 1 << 0 << 0x72;
        QTest::newRow("crossline_on") << 2 << 1 << 0x73;
        QTest::newRow("lamp_level") << 3 << 7 << 0x78;
    }

    void functionsWriteAddressThenValue()
    {
        QFETCH(int, function);
        QFETCH(int, argument);
        QFETCH(int, address);
        OpenedCamera camera;
        QVERIFY(camera.handle());
        const bool on = argument != 0;
        int level = argument;
        switch (function) {
        case 0: camera.uvcLineControl(on); break;
        case 1: camera.uvcBridgeControl(on); break;
        case 2: camera.uvcCrosslineControl(on); break;
        default: camera.uvcLampLightControl(level); break;
        }
        // For lamp_level this expects exactly Roll 0x78 and then Focus 7; a write too many, or the
        // reverse order, fails.
        QCOMPARE(writes(), (QList<Write>{{Control::Roll, address}, {Control::Focus, argument}}));
        QCOMPARE(FakeUvc::registerValue(address), argument);
    }

    void failedRollWriteSkipsFocus()
    {
        OpenedCamera camera;
        // When the address cannot be set, the value must not follow, since it would go to
        // whichever register was addressed before. The Roll error itself is returned.
        FakeUvc::setRollError(UVC_ERROR_PIPE);
        QCOMPARE(IUvcThread::usb_reg_write(camera.handle(), 0x70, 1), int(UVC_ERROR_PIPE));
        QCOMPARE(writes(), (QList<Write>{{Control::Roll, 0x70}}));
        QCOMPARE(FakeUvc::registerValue(0x70), 0);

        // Roll works again, so the second write gets as far as Focus and must return that
        // control's error instead.
        FakeUvc::setRollError(0);
        FakeUvc::setFocusError(UVC_ERROR_IO);
        QCOMPARE(IUvcThread::usb_reg_write(camera.handle(), 0x72, 1), int(UVC_ERROR_IO));
    }

    void readReturnsTheRegisterValue()
    {
        OpenedCamera camera;
        // 0xbeef fills both bytes and has its top bit set, so a lost byte or a sign extension,
        // which would give -16657, shows up in the read below.
        QCOMPARE(IUvcThread::usb_reg_write(camera.handle(), 0x78, 0xbeef), int(UVC_SUCCESS));
        // Leaves 0x70 as the last address written, so the read of 0x78 succeeds only if it selects
        // its own address.
        QCOMPARE(IUvcThread::usb_reg_write(camera.handle(), 0x70, 1), int(UVC_SUCCESS));
        int value = -1;
        QCOMPARE(IUvcThread::usb_reg_read(camera.handle(), 0x78, &value), int(UVC_SUCCESS));
        QCOMPARE(value, 0xbeef);

        FakeUvc::setRollError(UVC_ERROR_PIPE);
        // With -1 set beforehand, the check below shows that a failed read leaves the caller's
        // variable alone.
        value = -1;
        QCOMPARE(IUvcThread::usb_reg_read(camera.handle(), 0x70, &value), int(UVC_ERROR_PIPE));
        QCOMPARE(value, -1);
    }

    void nothingIsWrittenWithoutAnOpenDevice()
    {
        IUvcThread camera;
        int level = 3;
        camera.uvcLineControl(true);
        camera.uvcBridgeControl(false);
        camera.uvcLampLightControl(level);
        // Without a handle the calls must return before reaching libuvc, so not even an address
        // write is logged.
        QVERIFY(FakeUvc::controlWrites().empty());
    }
};

QTEST_GUILESS_MAIN(TestIUvcThreadRegisters)
#include "tst_iuvcthread_registers.moc"
