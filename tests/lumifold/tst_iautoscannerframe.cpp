// test-link: fake_uvc
// Automatic scanning on frames streamed by the libuvc stand-in: every settled page turn asks for
// one scan, the detection is armed again once the scan is answered, and stopping disarms it.
#include <QtTest>
#include <QLineEdit>
#include <QProgressBar>

#include "camera/iabstractcamera.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "cardfixture.h"
#include "customui/scanner/iautoscannerframe.h"
#include "fakeuvc.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

using namespace CameraFixture;
using namespace CardFixture;

namespace {

// Atomic because the test moves the time while the camera code may be reading it on another
// thread. The unit is seconds, as turnPage uses it.
std::atomic<qint64> g_now{5000};

qint64 pinnedClock()
{
    return g_now.load();
}

const QSize kPreview(640, 480);
// The two lying pages have the same size but differ by 10 and 5 pixels in position and 8 degrees
// in angle. The turning page is larger and tilted further, so both the turn and its result differ
// from what lay there before.
const cv::RotatedRect kPageA({320, 240}, {240, 160}, 20);
const cv::RotatedRect kTurning({300, 250}, {280, 190}, 35);
const cv::RotatedRect kPageB({330, 235}, {240, 160}, 12);

// The picture is encoded once and repeated, so the frames of one stretch are identical and the
// page in them lies perfectly still.
void addFrames(std::vector<std::vector<unsigned char>> &frames, const cv::RotatedRect &card, int count)
{
    frames.insert(frames.end(), size_t(count), toJpeg(cardFrame(kPreview, {card})));
}

QVariant stored(const QString &key)
{
    QSettings file(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    return file.value(key);
}

QString counter(IAutoScannerFrame &frame)
{
    return frame.findChild<QLineEdit *>(QStringLiteral("counter"))->text();
}

} // namespace

class TestIAutoScannerFrame : public QObject
{
    Q_OBJECT

    void openCamera()
    {
        ICamera *camera = ICamera::instance();
        QSignalSpy results(camera, &ICamera::sgResult);
        QVERIFY(camera->startScannering(kPreview));
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).value<IResult>(), IRESULT_OPENED);
    }

    // One page turn: frames of the lying page to watch, the turn, the next page lying still,
    // three seconds, and one more frame.
    static void turnPage(int &delivered)
    {
        FakeUvc::addFrameBudget(22);
        delivered += 22;
        QVERIFY(FakeUvc::waitForFrames(delivered, 5000));
        FakeUvc::addFrameBudget(5);
        delivered += 5;
        QVERIFY(FakeUvc::waitForFrames(delivered, 5000));
        // Moved only after the five still frames were delivered, so the last frame finds the new
        // page unchanged for three seconds.
        g_now += 3;
        FakeUvc::addFrameBudget(1);
        delivered += 1;
        QVERIFY(FakeUvc::waitForFrames(delivered, 5000));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0;
        IAbstractCamera::setClock(&pinnedClock);
    }

    void cleanupTestCase() { IAbstractCamera::setClock(nullptr); }

    void init()
    {
        // Settings stored by one test, such as the sensitivity, must not reach the next.
        QFile::remove(IConfigureService::settingsFilePath());
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(5);
        g_scanner_mode = ISCANNER_MODE_DOCUMENT;
        g_scanner_certificates_merge = 1;
        // The frame constructed in a test shows this value in its sensitivity field.
        g_scanner_sensitivity = 9;
        g_now = 5000;
    }

    void cleanup()
    {
        ICamera::instance()->closeCamera();
        QCOMPARE(FakeUvc::counters().handles, 0);
    }

    // No camera is opened here. Page turns are played by emitting the camera's signal by hand,
    // which leaves just the frame's own running state and counter to be checked.
    void startAndStopWithoutACamera()
    {
        IAutoScannerFrame frame(nullptr, QStringLiteral("自动扫描"));
        QSignalSpy scans(&frame, &IAutoScannerFrame::sgAutoScanner);
        auto *sensitivity = frame.findChild<QLineEdit *>(QStringLiteral("sensitivity"));
        QCOMPARE(sensitivity->text(), QStringLiteral("9"));
        QVERIFY(!sensitivity->isVisibleTo(&frame));
        frame.setFrameVisible(false);

        // A turn reported while idle asks for nothing.
        emit ICamera::instance()->sgAutoScanner();
        QCOMPARE(scans.count(), 0);

        sensitivity->setText(QStringLiteral("-1")); // as a hand-edited settings file may hold
        // A negative sensitivity refuses the start, so the frame stays idle until a valid value is
        // entered.
        frame.button(0)->click();
        QVERIFY(!frame.isRunning());

        sensitivity->setText(QStringLiteral("7"));
        frame.button(0)->click();
        QVERIFY(frame.isRunning());
        QCOMPARE(frame.findChild<QProgressBar *>()->maximum(), 0); // busy
        emit ICamera::instance()->sgAutoScanner();
        // The same signal that was ignored while idle now asks for exactly one scan.
        QCOMPARE(scans.count(), 1);
        frame.scannerFinished(false); // a failed scan is not counted
        QCOMPARE(counter(frame), QStringLiteral("0"));

        frame.button(1)->click();
        QVERIFY(!frame.isRunning());
        QCOMPARE(frame.findChild<QProgressBar *>()->maximum(), 100);
        // The value typed before the start has reached the settings file, not only the global.
        QCOMPARE(stored("scanner/sensitivity").toInt(), 7);
        frame.scannerFinished(true); // a late answer still counts
        QCOMPARE(counter(frame), QStringLiteral("1"));
    }

    void everyPageTurnIsScannedOnceAndStoppingDisarms()
    {
        // The stretches fit turnPage. The first call takes 20 of page A, 2 turning and 6 of page
        // B; 20 of B remain, which together with the next 2 turning frames make the 22 that open
        // the second call. Changing a count here means changing turnPage too.
        std::vector<std::vector<unsigned char>> frames;
        addFrames(frames, kPageA, 20);
        addFrames(frames, kTurning, 2);
        addFrames(frames, kPageB, 26);
        addFrames(frames, kTurning, 2);
        addFrames(frames, kPageA, 26);
        addFrames(frames, kTurning, 2);
        addFrames(frames, kPageB, 40);
        FakeUvc::addDevice(tableDevice(0, {{640, 480, {30}}, {1280, 960, {15}}}));
        FakeUvc::setFrames(640, 480, frames);
        // No frame may pass before the frame object is running, or the stretches would no longer
        // line up with the budget.
        FakeUvc::setFrameBudget(0);
        openCamera();

        IAutoScannerFrame frame(nullptr, QStringLiteral("自动扫描"));
        int scans = 0;
        connect(&frame, &IAutoScannerFrame::sgAutoScanner, this, [&] {
            ++scans;
            // The page answers once the worker has finished, later.
            QTimer::singleShot(10, &frame, [&] { frame.scannerFinished(true); });
        });
        frame.setFrameVisible(false);
        frame.button(0)->click();

        int delivered = 0;
        turnPage(delivered);
        QTRY_COMPARE(scans, 1);
        QTRY_COMPARE(counter(frame), QStringLiteral("1"));

        // Armed again by the answer: the next turn is seen.
        turnPage(delivered);
        // Were the detection not armed again by the answer, the count would stay at one.
        QTRY_COMPARE(scans, 2);
        QTRY_COMPARE(counter(frame), QStringLiteral("2"));

        frame.button(1)->click();
        turnPage(delivered);
        FakeUvc::addFrameBudget(5);
        // The third turn ends at frame 84 and five more make 89, well within the 118 in the list,
        // so the turn really was shown after the stop.
        QVERIFY(FakeUvc::waitForFrames(delivered + 5, 5000));
        QTest::qWait(100); // a turn, had it been seen, is queued by now
        QCOMPARE(scans, 2);
        FakeUvc::setFrameBudget(-1);
    }

    // Automatic scanning changes the edge finding while it runs. After closing, a document or
    // separate certificates must be outlined again, and a book must not be.
    void closingGivesTheScanModeItsEdgeFindingBack_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("merge");
        QTest::addColumn<bool>("outlined");
        QTest::newRow("document") << int(ISCANNER_MODE_DOCUMENT) << 1 << true;
        QTest::newRow("certificates_apart") << int(ISCANNER_MODE_CERTIFICATE) << 0 << true;
        QTest::newRow("book") << int(ISCANNER_MODE_BOOK) << 1 << false;
    }

    void closingGivesTheScanModeItsEdgeFindingBack()
    {
        QFETCH(int, mode);
        QFETCH(int, merge);
        QFETCH(bool, outlined);
        g_scanner_mode = IScannerMode(mode);
        g_scanner_certificates_merge = merge;
        FakeUvc::addDevice(tableDevice(0, {{640, 480, {30}}, {1280, 960, {15}}}));
        FakeUvc::setFrames(640, 480, {toJpeg(cardFrame(kPreview, {kPageA}))});
        openCamera();
        ICamera *camera = ICamera::instance();

        IAutoScannerFrame frame(nullptr, QStringLiteral("自动扫描"));
        // Queued before the frame is shown, so that the click and the close run from the event
        // loop while setFrameVisible(true) is still at work.
        QTimer::singleShot(0, &frame, [&] {
            frame.button(0)->click();
            frame.close();
        });
        frame.setFrameVisible(true);
        QVERIFY(!frame.isRunning());
        // Lets those frames pass before the counting starts, since they could carry an outline
        // from the automatic run.
        QTest::qWait(50); // frames of the short run, already queued

        int frames = 0;
        int withOutline = 0;
        connect(camera, &ICamera::sgPreviewImage, this, [&](const QImage &image) {
            ++frames;
            withOutline += outlinePixels(image) > 0 ? 1 : 0;
        });
        if (outlined) {
            QTRY_VERIFY(withOutline > 0);
        } else {
            // That something is absent can only be judged over several frames, so ten previews
            // have to arrive before the outlines are compared with zero.
            QTRY_VERIFY(frames >= 10);
            QCOMPARE(withOutline, 0);
        }
        // The lambda refers to local counters while its context is the test object, which outlives
        // them, so it has to be disconnected before they go out of scope.
        disconnect(camera, &ICamera::sgPreviewImage, this, nullptr);
    }
};

QTEST_MAIN(TestIAutoScannerFrame)
#include "tst_iautoscannerframe.moc"
