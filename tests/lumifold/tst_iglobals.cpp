#include <QtTest>

#include "iglobals.h"

class TestIGlobals : public QObject
{
    Q_OBJECT
private slots:
    void defaultCameraRecordMeansNoCamera()
    {
        const ICameraInfo info;
        QCOMPARE(info.index, -1);
        QVERIFY(info.deviceKey.isEmpty());
        QVERIFY(info.productId.isEmpty() && info.vendorId.isEmpty() && info.productName.isEmpty());
        QVERIFY(info.tableProductId.isEmpty() && info.tableVendorId.isEmpty());
        QVERIFY(info.videoDevice.isEmpty() && info.audioDevice.isEmpty());
        QCOMPARE(info.resolution, CameraResolution(1920, 1080, 30));
        QVERIFY(info.resolutions.isEmpty());
        QCOMPARE(g_camera_info.index, -1);
    }

    void modesDifferingOnlyInRateAreDifferent()
    {
        QVERIFY(CameraResolution(1920, 1080, 30) != CameraResolution(1920, 1080, 15));
    }

    void captureSizeStartsInvalid() { QCOMPARE(g_scanner_capture_size, QSize(-1, -1)); }
};

QTEST_GUILESS_MAIN(TestIGlobals)
#include "tst_iglobals.moc"
