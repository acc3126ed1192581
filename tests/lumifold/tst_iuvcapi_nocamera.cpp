// The real libuvc on a machine without a camera: the program finds nothing and fails cleanly.
#include <QtTest>

#include <libuvc/libuvc.h>

#include "camera/uvc/iuvcapi.h"
#include "camera/uvc/iuvcthread.h"

// Runs enumeration, device lookup and the camera object against the real library, where each has
// to end in an empty list, an error code or a zero mode. The tests share only the temporary data
// directory, which is set up before any of them runs.
class TestIUvcApiNoCamera : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    }

    void enumerationIsEmpty()
    {
        const QList<ICameraInfo> cameras = IUvcApi::uvcCameraDevices();
        if (!cameras.isEmpty()) {
            // With a camera plugged in the list cannot be empty, so only the key's form is checked
            // before the test is skipped.
            for (const ICameraInfo &c : cameras)
                QVERIFY(QRegularExpression("^[0-9a-f]{4}:[0-9a-f]{4}$").match(c.deviceKey).hasMatch());
            QSKIP("a camera is attached to this machine");
        }
    }

    void findingADeviceFailsCleanly()
    {
        uvc_context_t *ctx = nullptr;
        const uvc_error_t init = uvc_init(&ctx, nullptr);
        if (init < 0)
            return; // no USB access at all: the program's opening stops here too
        uvc_device_t *dev = nullptr;
        QVERIFY(uvc_find_device(ctx, &dev, 0x1d6b, 0x0102, nullptr) < 0);
        // No device reference was handed out, so only the context is left to release.
        QVERIFY(!dev);
        uvc_exit(ctx);
    }

    void nothingIsWrittenWithoutADevice()
    {
        IUvcThread camera;
        bool on = true;
        camera.uvcLineControl(on);
        // A null handle must come back as a negative error code.
        QVERIFY(IUvcThread::usb_reg_write(nullptr, IUvcThread::REG_LINE_LASER, 1) < 0);
        QVERIFY(!camera.writeCameraInfo());
        QCOMPARE(camera.analysisFile(), CameraResolution(0, 0, 0));
        QVERIFY(camera.resolutions().isEmpty());
    }

private:
    QTemporaryDir m_data;
};

QTEST_GUILESS_MAIN(TestIUvcApiNoCamera)
#include "tst_iuvcapi_nocamera.moc"
