// test-link: fake_uvc
// The automatic preview: the scan shown over a paused page and camera, kept exactly once, or
// discarded with its file and its running number given back.
#include <QtTest>

#include "camera/icamera.h"
#include "camerafixture.h"
#include "customui/scanner/iautopreviewframe.h"
#include "customui/ibaseframe.h"
#include "fakeuvc.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "service/iconfigureservice.h"

using namespace CameraFixture;

namespace {

QImage scan()
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(230, 230, 220));
    return image;
}

} // namespace

// Each test gets its own widgets from init, all owned by m_host, while the camera is one
// process-wide object opened in initTestCase and shared by every test. A test therefore has to
// leave the camera streaming again, which cleanup waits for.
class TestIAutoPreviewFrame : public QObject
{
    Q_OBJECT

    QWidget *m_host = nullptr;
    QWidget *m_page = nullptr;
    IBaseFrame *m_rightBar = nullptr;
    IAutoPreviewFrame *m_frame = nullptr;
    QTemporaryDir m_dir;
    // Taking 50 pixels off every side leaves 800 by 600 at (90, 80), exactly the size of scan(),
    // so the picture in the preview is expected at its full size.
    const QRect m_video{40, 30, 900, 700};

    QAbstractButton *scanButton() const { return m_rightBar->button(10); }
    // 0 save, 1 rescan.
    QAbstractButton *frameButton(int id) const
    {
        // Buttons are found by the number kept in their flag. An unknown number gives a null
        // pointer, which the callers do not test before clicking.
        for (auto *b : m_frame->findChildren<IIToolButton *>())
            if (b->buttonFlag().toInt() == id)
                return b;
        return nullptr;
    }

    // The content does not matter, only whether the file exists. QFile closes it on leaving the
    // function, so the file is complete when the path is returned.
    QString writeScan(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("scan");
        return path;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Scale factors of one keep the sizes expected below independent of the screen.
        IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0;
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(5);
        FakeUvc::addDevice(tableDevice(0, {{640, 480, {30}}, {1280, 960, {15}}}));
        FakeUvc::setFrames(0, 0, {jpeg({640, 480}, Qt::darkGray)});
        // The spy is set up before the start so that the result cannot be missed.
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        QVERIFY(ICamera::instance()->startScannering({640, 480}));
        QTRY_COMPARE(results.count(), 1);
    }

    void cleanupTestCase()
    {
        ICamera::instance()->closeCamera();
        QCOMPARE(FakeUvc::counters().handles, 0);
    }

    void init()
    {
        m_host = new QWidget;
        m_host->resize(1000, 800);
        m_page = new QWidget(m_host); // the scanner page
        m_rightBar = new IBaseFrame(m_page);
        m_rightBar->CreateButton(10, QStringLiteral("scan"), QSize(40, 40), QColor(Qt::gray), m_rightBar);
        // Only a rescan is expected to enable this button again; after a save it must still be
        // disabled.
        scanButton()->setEnabled(false); // a scan is under way
        m_host->show();
        m_frame = new IAutoPreviewFrame(nullptr, m_video, m_host);
        m_frame->setScannerPage(m_page, m_rightBar);
        m_frame->hide();
        g_file_rule = 0;
        // A known starting number, against which the tests tell whether a rescan changed the
        // counter.
        IConfigureService::instance()->setFileCurrentName2(QStringLiteral("41"));
    }

    void cleanup()
    {
        // Deletes the page, the button bar and the preview along with it. The camera must be
        // streaming again before the next test begins.
        delete m_host;
        QTRY_VERIFY(FakeUvc::counters().streaming);
    }

    void theScanShowsOverAPausedPageAndIsKeptOnceByItself()
    {
        // The real interval is checked before it is shortened, and it is shortened before the
        // preview starts the timer.
        QCOMPARE(m_frame->autoSaveTimer()->interval(), 3000);
        m_frame->autoSaveTimer()->setInterval(30); // three seconds, shortened
        QSignalSpy saved(m_frame, &IAutoPreviewFrame::sgSaveImage);
        const QString path = writeScan(m_dir.filePath("IMG-41.jpg"));

        m_frame->setPreviewImage(scan(), path, QImage(), QString());
        QVERIFY(m_frame->isVisible());
        QVERIFY(!m_page->isEnabled());
        QCOMPARE(m_frame->findChild<QLabel *>()->pixmap(Qt::ReturnByValue).size(), QSize(800, 600));
        // Polled, since the stream need not have stopped by the time setPreviewImage returns.
        QTRY_VERIFY(!FakeUvc::counters().streaming);
        // Shrunk by 50 pixels on every side of the camera picture, whatever the scale.
        QTRY_COMPARE(m_frame->geometry(), m_video.adjusted(50, 50, -50, -50));

        QTRY_COMPARE(saved.count(), 1);
        // More than three times the shortened interval, so a timer that kept repeating would have
        // saved again by now.
        QTest::qWait(100);
        QCOMPARE(saved.count(), 1);
        QVERIFY(!m_frame->isVisible());
        QVERIFY(m_page->isEnabled());
        QTRY_VERIFY(FakeUvc::counters().streaming);
        const QList<QVariant> args = saved.first();
        const QImage thumbnail = args.at(0).value<QImage>();
        // Fitting 800 by 600 into 139 by 90 is limited by the height: 90 * 800 / 600 gives a width
        // of 120, so the thumbnail is 120 by 90.
        QCOMPARE(thumbnail.size(),
                 QSize(800, 600).scaled(int(139 * IGSQUARERATE), int(90 * IGSQUARERATE), Qt::KeepAspectRatio));
        // The signal carries the thumbnail and the path, then a second picture and path, which
        // stay empty for a single scan.
        QCOMPARE(args.at(1).toString(), path);
        QVERIFY(args.at(2).value<QImage>().isNull());
        QVERIFY(args.at(3).toString().isEmpty());
        QVERIFY(QFile::exists(path));
        // The page's list entry enables the scan button, not the preview.
        QVERIFY(!scanButton()->isEnabled());
    }

    void aSaveClickAndTheTimerSaveOnce()
    {
        QSignalSpy saved(m_frame, &IAutoPreviewFrame::sgSaveImage);
        m_frame->setPreviewImage(scan(), writeScan(m_dir.filePath("IMG-42.jpg")), QImage(), QString());
        // The timer still has its three seconds here, so the click comes first and has to stop it.
        frameButton(0)->click();
        QCOMPARE(saved.count(), 1);
        QVERIFY(!m_frame->autoSaveTimer()->isActive());
        // Called directly to play the late timeout. With the scan already saved, this second call
        // must emit nothing.
        m_frame->slSave(); // a timeout already queued
        QCOMPARE(saved.count(), 1);
    }

    void aNewScanWhileOneShowsKeepsTheFirst()
    {
        QSignalSpy saved(m_frame, &IAutoPreviewFrame::sgSaveImage);
        const QString first = writeScan(m_dir.filePath("IMG-43.jpg"));
        m_frame->setPreviewImage(scan(), first, QImage(), QString());
        // The second scan takes over the preview, and the first, still undecided, is saved at that
        // moment instead of being lost.
        m_frame->setPreviewImage(scan(), writeScan(m_dir.filePath("IMG-44.jpg")), QImage(), QString());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.first().at(1).toString(), first);
        QVERIFY(m_frame->isVisible());
        QVERIFY(!m_page->isEnabled());
        // Settles the second scan, so the test does not end with a preview open.
        m_frame->slSave();
    }

    void rescanGivesTheNumberToTheNextScan_data()
    {
        QTest::addColumn<int>("rule");
        QTest::newRow("next_number") << 0;
        QTest::newRow("next_even") << 1;
        QTest::newRow("next_odd") << 2;
    }

    // Numbering is checked as a round trip: savePath hands out a path, the rescan deletes that
    // file and gives its number back, and the next savePath must produce the very same path.
    void rescanGivesTheNumberToTheNextScan()
    {
        QFETCH(int, rule);
        // Used only for savePath; the thread is never started.
        IImageTansformThread worker(nullptr);
        IPhotoSettings s;
        // A folder for each rule keeps the files of one row from affecting the names of the next.
        s.photoFolder = m_dir.path() + "/rule" + QString::number(rule) + "/";
        s.rule = rule;
        s.prefix = QStringLiteral("IMG");
        // The rule is set both in the settings given to savePath and in the global, so that taking
        // a number and giving it back follow the same rule.
        g_file_rule = rule;
        const QString discarded = writeScan(worker.savePath(s, "jpeg", QString(), false));
        // A neighbour in the same folder, to show that the rescan removes just the discarded file.
        const QString other = writeScan(s.photoFolder + "other.jpg");
        QSignalSpy saved(m_frame, &IAutoPreviewFrame::sgSaveImage);

        m_frame->setPreviewImage(scan(), discarded, QImage(), QString());
        frameButton(1)->click();
        QVERIFY(!QFile::exists(discarded));
        QVERIFY(QFile::exists(other));
        QCOMPARE(worker.savePath(s, "jpeg", QString(), false), discarded);
        QCOMPARE(saved.count(), 0);
        QVERIFY(!m_frame->isVisible());
        QVERIFY(m_page->isEnabled());
        QVERIFY(scanButton()->isEnabled());
        QTRY_VERIFY(FakeUvc::counters().streaming);
    }

    // The number goes back only when a file was really removed and the rule puts a number in its
    // name. Each row breaks one of these conditions.
    void aScanNotRemovedOrNotNumberedKeepsTheNumber_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<bool>("exists");
        QTest::newRow("file_already_gone") << 0 << false;
        QTest::newRow("prefix_alone_rule") << 3 << true;
    }

    void aScanNotRemovedOrNotNumberedKeepsTheNumber()
    {
        QFETCH(int, rule);
        QFETCH(bool, exists);
        g_file_rule = rule;
        const QString path = m_dir.filePath("IMG.jpg");
        if (exists)
            writeScan(path);
        m_frame->setPreviewImage(scan(), path, QImage(), QString());
        m_frame->slRescanner();
        // Still the value set in init, so nothing was given back.
        QCOMPARE(IConfigureService::fileCurrentName2(), QStringLiteral("41"));
        QVERIFY(!QFile::exists(path));
        QVERIFY(scanButton()->isEnabled());

        // A kept scan is in the page's list: a late rescan must not delete it.
        const QString kept = writeScan(m_dir.filePath("IMG-45.jpg"));
        m_frame->setPreviewImage(scan(), kept, QImage(), QString());
        // Saving ends the preview's hold on the file, so the rescan that follows has nothing left
        // to delete.
        m_frame->slSave();
        m_frame->slRescanner();
        QVERIFY(QFile::exists(kept));
    }
};

QTEST_MAIN(TestIAutoPreviewFrame)
#include "tst_iautopreviewframe.moc"
