// test-link: fake_uvc
// The camera controller over the libuvc stand-in: the device table, which camera a page opens,
// failed openings, and the closing order.
#include <QtTest>

#include <libuvc/libuvc.h>

#include "camera/icamera.h"
#include "camerafixture.h"
#include "fakeuvc.h"
#include "iglobals.h"

using namespace CameraFixture;

Q_DECLARE_METATYPE(FakeUvc::Device)

namespace {

const std::vector<FakeUvc::FrameSize> kModes = {{640, 480, {30}}, {1600, 1200, {30, 15}}, {2592, 1944, {15}}};

} // namespace

class TestICamera : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Log::install();
    }

    void init()
    {
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(5);
        FakeUvc::setFrames(0, 0, {jpeg({64, 48}, Qt::red)});
        Log::clear();
    }

    void cleanup()
    {
        ICamera::instance()->closeCamera();
        const FakeUvc::Counters c = FakeUvc::counters();
        QCOMPARE(c.handles, 0);
        QCOMPARE(c.devices, 0);
        QCOMPARE(c.contexts, 0);
    }

    void deviceTableHoldsTheFifteenModels()
    {
        struct Row { QChar vendor; int kind; bool scanner; bool laser; };
        const QVector<Row> expected = {
            {'A', 0, true, false}, {'A', 0, true, true}, {'A', 1, true, true}, {'A', 2, true, true},
            {'A', 2, true, true}, {'A', 2, true, true}, {'B', 0, true, false}, {'C', 0, false, false},
            {'D', 0, true, false}, {'C', 0, false, false}, {'C', 0, false, false}, {'E', 0, false, false},
            {'C', 0, false, false}, {'C', 0, false, false}, {'B', 0, false, false}};
        const QList<ICameraDevice> table = ICamera::instance()->cameraDevices();
        QCOMPARE(table.size(), expected.size());

        const QRegularExpression hex4("^[0-9A-F]{4}$");
        QMap<QChar, QString> vendorOf;
        QSet<QString> pairs;
        for (int i = 0; i < table.size(); ++i) {
            const ICameraDevice &d = table.at(i);
            const Row &e = expected.at(i);
            QVERIFY2(hex4.match(d.productId).hasMatch() && hex4.match(d.vendorId).hasMatch(), qPrintable(QString::number(i)));
            QCOMPARE(d.kind, e.kind);
            QCOMPARE(d.isScanner, e.scanner);
            QCOMPARE(d.hasLaser, e.laser);
            if (!vendorOf.contains(e.vendor))
                vendorOf.insert(e.vendor, d.vendorId);
            QCOMPARE(d.vendorId, vendorOf.value(e.vendor));
            pairs.insert(d.productId + ":" + d.vendorId);
        }
        QCOMPARE(QSet<QString>(vendorOf.begin(), vendorOf.end()).size(), 5);
        QCOMPARE(pairs.size(), 15);
        QCOMPARE(table.at(8).productId, table.at(1).productId);
        QCOMPARE(table.at(11).productId, table.at(0).productId);
    }

    // The enumeration writes ids in lower case; the table's hold letters in upper case.
    void pageOpensTheFirstMatchingCamera()
    {
        FakeUvc::addDevice(tableDevice(7, kModes)); // no scanner flag
        FakeUvc::addDevice(tableDevice(1, kModes)); // scanner with laser
        FakeUvc::Device stranger = tableDevice(0, kModes);
        stranger.productId = 0x9999;
        FakeUvc::addDevice(stranger);
        ICamera *camera = ICamera::instance();

        const QList<ICameraInfo> matching = camera->validCompanyCameras();
        QCOMPARE(matching.size(), 2);
        QCOMPARE(matching.at(0).deviceKey, deviceKey(7));
        QCOMPARE(matching.at(1).tableProductId, camera->cameraDevices().at(1).productId);
        QVERIFY(matching.at(1).hasLaser);

        QSignalSpy results(camera, &ICamera::sgResult);
        QVERIFY(camera->startScannering(QSize(1600, 1200)));
        QCOMPARE(g_camera_info.deviceKey, deviceKey(1));
        QVERIFY(g_camera_info.isScanner && g_camera_info.hasLaser);
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).value<IResult>(), IRESULT_OPENED);

        QVERIFY(camera->startVisualizer(QSize(1920, 1080)));
        QCOMPARE(g_camera_info.deviceKey, deviceKey(7));
        QTRY_COMPARE(results.count(), 2);
        QCOMPARE(results.at(1).at(0).value<IResult>(), IRESULT_OPENED);
    }

    void noMatchingCameraOpensNothing()
    {
        FakeUvc::Device stranger = tableDevice(0, kModes);
        stranger.vendorId = 0x9999;
        FakeUvc::addDevice(stranger);
        FakeUvc::addDevice(tableDevice(7, kModes)); // visualizer only
        ICamera *camera = ICamera::instance();
        QVERIFY(!camera->startScannering(QSize(1600, 1200)));
        QVERIFY(!camera->isRuning());
        QCOMPARE(g_camera_info.index, -1);
        QCOMPARE(FakeUvc::counters().handles, 0);
    }

    void scannerOpeningStreamsIntoTheGuiThread_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("streamed");
        QTest::newRow("listed_size") << QSize(1600, 1200) << QSize(1600, 1200);
        QTest::newRow("unlisted_size_takes_the_narrowest") << QSize(1280, 720) << QSize(640, 480);
    }

    void scannerOpeningStreamsIntoTheGuiThread()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, streamed);
        FakeUvc::addDevice(tableDevice(2, kModes));
        FakeUvc::setFrames(640, 480, {jpeg({640, 480}, Qt::green)});
        FakeUvc::setFrames(1600, 1200, {jpeg({1600, 1200}, Qt::blue)});
        ICamera *camera = ICamera::instance();

        QList<QThread *> threads;
        QList<QSize> sizes;
        auto onResult = connect(camera, &ICamera::sgResult, this, [&]() { threads.append(QThread::currentThread()); });
        auto onPreview = connect(camera, &ICamera::sgPreviewImage, this, [&](const QImage &image) {
            threads.append(QThread::currentThread());
            sizes.append(image.size());
        });
        QVERIFY(camera->startScannering(requested));
        QTRY_VERIFY(sizes.size() >= 3);
        disconnect(onResult);
        disconnect(onPreview);

        for (QThread *t : qAsConst(threads))
            QCOMPARE(t, QCoreApplication::instance()->thread());
        QCOMPARE(sizes.first(), streamed);
        // The record says what was asked for, whatever mode the camera opened.
        QCOMPARE(g_camera_info.resolution, CameraResolution(requested.width(), requested.height(), 30));
        QCOMPARE(g_camera_info.kind, 1);
        QCOMPARE(camera->resolutions(),
                 (QList<CameraResolution>{{640, 480, 30}, {1600, 1200, 30}, {1600, 1200, 15}, {2592, 1944, 15}}));
        // Preview at a listed rate, then the still channel at the widest mode.
        const std::vector<FakeUvc::Negotiation> n = FakeUvc::negotiations();
        QCOMPARE(int(n.size()), 2);
        QCOMPARE(QSize(n[0].width, n[0].height), streamed);
        QVERIFY(n[0].fps > 0);
        QCOMPARE(QSize(n[1].width, n[1].height), QSize(2592, 1944));
        QVERIFY(QFile::exists(IDataPath("other") + "/camerainfo"));
    }

    void failedOpeningReportsAndReleases_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("logText");
        QTest::addColumn<QString>("label");
        QTest::newRow("uvc_init_fails") << 0 << "uvc_init error." << "uvc_init";
        QTest::newRow("device_not_connected") << 1 << "not find camera device: pid=" << "uvc_find_device";
        QTest::newRow("open_fails") << 2 << "uvc_open error: " << "uvc_open";
        QTest::newRow("no_mjpeg_mode") << 3 << "默认分辨率：" << "get_mode";
        QTest::newRow("stream_does_not_start") << 4 << "Device opened" << "start_streaming";
    }

    void failedOpeningReportsAndReleases()
    {
        QFETCH(int, failure);
        QFETCH(QString, logText);
        QFETCH(QString, label);
        FakeUvc::Device device = tableDevice(0, kModes);
        if (failure == 2)
            device.openError = UVC_ERROR_ACCESS;
        if (failure == 3)
            device.formats.front().kind = FakeUvc::Format::Yuy2;
        if (failure != 1)
            FakeUvc::addDevice(device);
        if (failure == 0)
            FakeUvc::setInitError(UVC_ERROR_NO_MEM);
        if (failure == 4)
            FakeUvc::setStartStreamingError(UVC_ERROR_BUSY);

        ICameraInfo info;
        info.deviceKey = deviceKey(0);
        ICamera *camera = ICamera::instance();
        QSignalSpy results(camera, &ICamera::sgResult);
        QSignalSpy previews(camera, &ICamera::sgPreviewImage);
        QVERIFY(camera->openCamera(info, true));
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).value<IResult>(), IRESULT_OPEN_FAILED);
        QVERIFY(Log::contains(logText));
        const std::vector<std::string> labels = FakeUvc::errorLabels();
        QCOMPARE(int(std::count(labels.begin(), labels.end(), label.toStdString())), 1);
        // Released by the camera itself; the controller still holds the camera until it closes it.
        QTRY_COMPARE(FakeUvc::counters().handles, 0);
        QTRY_COMPARE(FakeUvc::counters().devices, 0);
        QTRY_COMPARE(FakeUvc::counters().contexts, 0);
        QVERIFY(camera->isRuning());
        QTest::qWait(50);
        QCOMPARE(results.count(), 1);
        QCOMPARE(previews.count(), 0);
        if (failure == 1)
            QVERIFY(Log::contains("vid="));
    }

    void closingStopsTheStreamBeforeReleasing()
    {
        FakeUvc::addDevice(tableDevice(0, kModes));
        ICamera *camera = ICamera::instance();
        QSignalSpy results(camera, &ICamera::sgResult);
        QSignalSpy previews(camera, &ICamera::sgPreviewImage);
        QSignalSpy copies(camera, &ICamera::sgRunCopyImage);
        QVERIFY(camera->startScannering(QSize(1600, 1200)));
        QTRY_VERIFY(previews.count() >= 2);
        const ICameraInfo opened = g_camera_info;

        bool streamingAtCopy = true;
        int handlesAtCopy = -1;
        connect(camera, &ICamera::sgRunCopyImage, this, [&]() {
            streamingAtCopy = FakeUvc::counters().streaming;
            handlesAtCopy = FakeUvc::counters().handles;
        }, Qt::DirectConnection);
        // A close arriving from the event loop while the first one runs changes nothing.
        bool nestedResult = false;
        bool runningDuringClose = false;
        QString keyDuringClose;
        QTimer::singleShot(60, this, [&]() {
            nestedResult = camera->closeCamera();
            runningDuringClose = camera->isRuning();
            keyDuringClose = g_camera_info.deviceKey;
        });

        QVERIFY(camera->closeCamera());
        disconnect(camera, &ICamera::sgRunCopyImage, this, nullptr);

        QVERIFY(nestedResult);
        QVERIFY(runningDuringClose);
        QCOMPARE(keyDuringClose, opened.deviceKey);
        QCOMPARE(copies.count(), 1);
        QVERIFY(!streamingAtCopy);
        QCOMPARE(handlesAtCopy, 1); // the device is released only after the copy signal
        QVERIFY(!camera->isRuning());
        const FakeUvc::Counters c = FakeUvc::counters();
        QCOMPARE(c.handles, 0);
        QCOMPARE(c.contexts, 0);
        QVERIFY(!c.streaming);

        // No frame after closing, and the record is the no-camera one.
        const int delivered = c.framesDelivered;
        const int previewCount = previews.count();
        QTest::qWait(100);
        QCOMPARE(FakeUvc::counters().framesDelivered, delivered);
        QCOMPARE(previews.count(), previewCount);
        QCOMPARE(g_camera_info.index, -1);
        QVERIFY(g_camera_info.deviceKey.isEmpty() && g_camera_info.productId.isEmpty());
        QCOMPARE(g_camera_info.resolution, CameraResolution(1920, 1080, 30));
        QVERIFY(g_camera_info.resolutions.isEmpty());
    }

    // An opening asked for while a close runs (the page coming back during the close) is kept
    // and made once the close has ended; a close asked for after it drops it again.
    void openingDuringACloseOpensWhenTheCloseEnds_data()
    {
        QTest::addColumn<bool>("closedAgain");
        QTest::newRow("opened_after_the_close") << false;
        QTest::newRow("dropped_by_a_later_close") << true;
    }
    void openingDuringACloseOpensWhenTheCloseEnds()
    {
        QFETCH(bool, closedAgain);
        FakeUvc::addDevice(tableDevice(1, kModes));
        ICamera *camera = ICamera::instance();
        QSignalSpy results(camera, &ICamera::sgResult);
        QVERIFY(camera->startVisualizer(QSize(1920, 1080)));
        QTRY_COMPARE(results.count(), 1);

        bool startedDuringClose = false;
        int handlesDuringClose = -1;
        QTimer::singleShot(60, this, [&]() {
            startedDuringClose = camera->startScannering(QSize(1600, 1200));
            handlesDuringClose = FakeUvc::counters().handles;
            if (closedAgain)
                camera->closeCamera();
        });
        QVERIFY(camera->closeCamera());
        QVERIFY(startedDuringClose);
        QCOMPARE(handlesDuringClose, 1); // only the closing camera

        if (closedAgain) {
            QVERIFY(!camera->isRuning());
            QTest::qWait(100);
            QCOMPARE(results.count(), 1);
            QCOMPARE(g_camera_info.index, -1);
            QCOMPARE(FakeUvc::counters().handles, 0);
            return;
        }
        QVERIFY(camera->isRuning());
        QTRY_COMPARE(results.count(), 2);
        QCOMPARE(results.at(1).at(0).value<IResult>(), IRESULT_OPENED);
        QCOMPARE(g_camera_info.deviceKey, deviceKey(1));
        QCOMPARE(g_camera_info.resolution.width, 1600);
        QCOMPARE(FakeUvc::counters().handles, 1);
    }

    void reopeningClosesTheOldCameraFirst()
    {
        FakeUvc::addDevice(tableDevice(0, kModes));
        ICamera *camera = ICamera::instance();
        QStringList order;
        connect(camera, &ICamera::sgRunCopyImage, this, [&]() { order << "copy"; });
        connect(camera, &ICamera::sgResult, this, [&](IResult r) { order << QString("result%1").arg(int(r)); });
        QVERIFY(camera->startVisualizer(QSize(1920, 1080)));
        QTRY_COMPARE(order, QStringList({"result0"}));
        QVERIFY(camera->startVisualizer(QSize(1920, 1080)));
        QTRY_COMPARE(order, QStringList({"result0", "copy", "result0"}));
        QCOMPARE(FakeUvc::counters().handles, 1);
        disconnect(camera, nullptr, this, nullptr);
    }

    void withoutCameraEverythingIsNeutral()
    {
        ICamera *camera = ICamera::instance();
        g_camera_info.index = 3;
        g_camera_info.deviceKey = "stale";
        QSignalSpy copies(camera, &ICamera::sgRunCopyImage);
        QSignalSpy stills(camera, &ICamera::sgStillImage);
        QVERIFY(camera->closeCamera());
        QCOMPARE(g_camera_info.index, -1);
        QVERIFY(g_camera_info.deviceKey.isEmpty());
        QCOMPARE(copies.count(), 0);

        QVERIFY(camera->captureImage(false).isNull());
        QVERIFY(camera->resolutions().isEmpty());
        QVERIFY(camera->autoEdgeData().isEmpty());
        QVERIFY(!camera->setResolution({640, 480, 30}));
        QVERIFY(!camera->setCameraFrequency(2));
        // Even without a camera, a still request gets its (null) answer, later.
        camera->stillCaptureImage();
        QCOMPARE(stills.count(), 0);
        QTRY_COMPARE(stills.count(), 1);
        QVERIFY(stills.at(0).at(0).value<QImage>().isNull());
    }
};

QTEST_GUILESS_MAIN(TestICamera)
#include "tst_icamera.moc"
