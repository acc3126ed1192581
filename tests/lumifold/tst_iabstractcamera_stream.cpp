// test-link: fake_uvc
// The camera base on frames streamed by the libuvc stand-in, through the controller: outlines
// on the preview and not on stills, outlines in the stills' field of view, and a page turn
// that ends in an automatic scan.
#include <QtTest>

#include <atomic>

#include "camera/iabstractcamera.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "cardfixture.h"
#include "fakeuvc.h"
#include "iglobals.h"

using namespace CameraFixture;
using namespace CardFixture;

namespace {

std::atomic<qint64> g_now{5000};

qint64 pinnedClock()
{
    return g_now.load();
}

const QSize kPreview(640, 480);
const cv::RotatedRect kCard({320, 240}, {240, 160}, 20);

// The bounding box of the bright card on a frame.
QRectF brightBox(const QImage &image)
{
    QRectF box;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qRed(image.pixel(x, y)) > 140)
                box |= QRectF(x, y, 1, 1);
    return box;
}

QRectF outlineBox(const AutoEdgeData &outline, double sx, double sy)
{
    QPolygonF polygon;
    for (const QPointF &p : outline.points)
        polygon << QPointF(p.x() * sx, p.y() * sy);
    return polygon.boundingRect();
}

} // namespace

class TestIAbstractCameraStream : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        IAbstractCamera::setClock(&pinnedClock);
    }

    void cleanupTestCase() { IAbstractCamera::setClock(nullptr); }

    void init()
    {
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(5);
        g_scanner_mode = ISCANNER_MODE_DOCUMENT;
        g_now = 5000;
    }

    void cleanup()
    {
        ICamera::instance()->closeCamera();
        QCOMPARE(FakeUvc::counters().handles, 0);
        QCOMPARE(FakeUvc::counters().contexts, 0);
    }

    void outlineOnThePreviewNotOnStills()
    {
        const QImage scene = cardFrame(kPreview, {kCard});
        FakeUvc::addDevice(tableDevice(0, {{640, 480, {30}}, {1280, 960, {15}}}));
        FakeUvc::setFrames(640, 480, {toJpeg(scene)});
        FakeUvc::setFrames(1280, 960, {toJpeg(scene.scaled(1280, 960, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))});
        ICamera *camera = ICamera::instance();
        QSignalSpy results(camera, &ICamera::sgResult);
        QVERIFY(camera->startScannering(kPreview));
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).value<IResult>(), IRESULT_OPENED);

        QImage outlined;
        connect(camera, &ICamera::sgPreviewImage, this, [&](const QImage &image) {
            if (outlined.isNull() && outlinePixels(image) > 0)
                outlined = image;
        });
        camera->setAutoEdgeFlag(true, false);
        QTRY_VERIFY(!outlined.isNull());
        disconnect(camera, &ICamera::sgPreviewImage, this, nullptr);

        const QList<AutoEdgeData> outlines = camera->autoEdgeData();
        QCOMPARE(outlines.size(), 1);
        QVERIFY(matches(outlines.first(), corners(kCard), 8));
        const QVector<QPointF> p = outlines.first().points;
        QVERIFY(outlineNear(outlined, middle(p[0], p[1])));
        QVERIFY(outlineNear(outlined, middle(p[1], p[3])));
        QVERIFY(outlineNear(outlined, middle(p[3], p[2])));
        QVERIFY(outlineNear(outlined, middle(p[2], p[0])));
        // Laid on the picture itself: the last frame shows it too.
        QTRY_VERIFY(outlinePixels(camera->captureImage(false)) > 0);

        QSignalSpy stills(camera, &ICamera::sgStillImage);
        camera->stillCaptureImage();
        QTRY_COMPARE(stills.count(), 1);
        const QImage still = stills.at(0).at(0).value<QImage>();
        QCOMPARE(still.size(), QSize(1280, 960));
        QCOMPARE(outlinePixels(still.convertToFormat(QImage::Format_RGB32)), 0);
    }

    // The preview is too small to crop, the stills are not: the outlines that will cut a still
    // must be in its field of view.
    void outlinesShareTheStillsFieldOfView()
    {
        const QSize stillSize(3280, 2464);
        const QImage scene = cardFrame(kPreview, {kCard});
        FakeUvc::addDevice(tableDevice(0, {{640, 480, {30}}, {3280, 2464, {15}}}));
        FakeUvc::setFrames(640, 480, {toJpeg(scene)});
        FakeUvc::setFrames(3280, 2464, {toJpeg(scene.scaled(stillSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))});
        ICamera *camera = ICamera::instance();
        QSignalSpy results(camera, &ICamera::sgResult);
        QVERIFY(camera->startScannering(kPreview));
        QTRY_COMPARE(results.count(), 1);
        camera->synDeviceA3A4Info(true);
        camera->setAutoEdgeFlag(true, false);
        QTRY_COMPARE(camera->autoEdgeData().size(), 1);

        QSignalSpy stills(camera, &ICamera::sgStillImage);
        camera->stillCaptureImage();
        QTRY_COMPARE_WITH_TIMEOUT(stills.count(), 1, 10000);
        const QImage still = stills.at(0).at(0).value<QImage>();
        QCOMPARE(still.size(), stillSize);

        const QRectF card = brightBox(still);
        const QRectF outline = outlineBox(camera->autoEdgeData().first(), double(stillSize.width()) / kPreview.width(),
                                          double(stillSize.height()) / kPreview.height());
        // The finder's outline lies within a few preview pixels of the card; without the move into
        // the crop it would be off by some 480 still pixels.
        const double tolerance = 0.02 * stillSize.width();
        for (const auto &pair : {qMakePair(card.left(), outline.left()), qMakePair(card.right(), outline.right()),
                                 qMakePair(card.top(), outline.top()), qMakePair(card.bottom(), outline.bottom())})
            QVERIFY2(qAbs(pair.first - pair.second) < tolerance,
                     qPrintable(QString("card %1 outline %2").arg(pair.first).arg(pair.second)));
    }

    void pageTurnEndsInAnAutomaticScan()
    {
        const cv::RotatedRect moved({300, 250}, {280, 190}, 35);
        const cv::RotatedRect next({330, 235}, {240, 160}, 12);
        std::vector<std::vector<unsigned char>> frames(20, toJpeg(cardFrame(kPreview, {kCard})));
        frames.insert(frames.end(), 2, toJpeg(cardFrame(kPreview, {moved})));
        frames.insert(frames.end(), 30, toJpeg(cardFrame(kPreview, {next})));
        FakeUvc::addDevice(tableDevice(0, {{640, 480, {30}}, {1280, 960, {15}}}));
        FakeUvc::setFrames(640, 480, frames);
        FakeUvc::setFrameBudget(0);

        ICamera *camera = ICamera::instance();
        QSignalSpy results(camera, &ICamera::sgResult);
        QVERIFY(camera->startScannering(kPreview));
        QTRY_COMPARE(results.count(), 1);

        QList<QThread *> scanThreads;
        connect(camera, &ICamera::sgAutoScanner, this, [&]() { scanThreads << QThread::currentThread(); });
        camera->setAutoScannerFlag(true);

        // Fifteen to watch, five more still, then the page moves: the turn is seen.
        FakeUvc::addFrameBudget(22);
        QVERIFY(FakeUvc::waitForFrames(22, 5000));
        // The next page lies still, but the first judgement waits for the third second.
        FakeUvc::addFrameBudget(5);
        QVERIFY(FakeUvc::waitForFrames(27, 5000));
        g_now = 5002;
        FakeUvc::addFrameBudget(1);
        QVERIFY(FakeUvc::waitForFrames(28, 5000));
        QTest::qWait(50);
        QVERIFY(scanThreads.isEmpty());

        g_now = 5003;
        FakeUvc::addFrameBudget(1);
        QTRY_COMPARE(scanThreads.size(), 1);
        QCOMPARE(scanThreads.first(), QCoreApplication::instance()->thread());

        // Outline finding stays off until the page arms again.
        QTest::qWait(50); // the preview of the frame that fired is still queued
        QSignalSpy previews(camera, &ICamera::sgPreviewImage);
        FakeUvc::addFrameBudget(3);
        QTRY_COMPARE(previews.count(), 3);
        for (const QList<QVariant> &args : qAsConst(previews))
            QCOMPARE(outlinePixels(args.at(0).value<QImage>()), 0);
        QCOMPARE(scanThreads.size(), 1);
        disconnect(camera, &ICamera::sgAutoScanner, this, nullptr);
        FakeUvc::setFrameBudget(-1);
    }
};

QTEST_GUILESS_MAIN(TestIAbstractCameraStream)
#include "tst_iabstractcamera_stream.moc"
