// test-link: fake_uvc
// The scan road through the real window, page, camera and image worker, with only libuvc
// faked: a drawn document on the desk is scanned by button, Space and hot key, processed by
// mode, saved by the naming rule and listed; scans go to the document workspace when the page
// is left.
#include <QtTest>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "apptestmain.h"
#include "board/iboard.h"
#include "board/item/iscanneritem.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "cardfixture.h"
#include "customui/document/idocument.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/itimemsgbox.h"
#include "customui/scanner/iautopreviewframe.h"
#include "customui/scanner/iscanner.h"
#include "customui/scanner/ireplacebar.h"
#include "customui/scanner/iscannoticebar.h"
#include "customui/scanner/iscannerrightbar.h"
#include "customui/scanner/itimerscannerframe.h"
#include "fakeuvc.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "mainframe.h"
#include "service/iconfigureservice.h"

using namespace CameraFixture;
using namespace CardFixture;

namespace {

const QSize kPreview(1600, 1200);
const QSize kStill(2400, 1800);
// A sheet turned on the desk, in preview pixels.
const cv::RotatedRect kSheet({800, 600}, {900, 640}, 18);

// The desk with these sheets, at preview and still size alike.
void streamDesk(const std::vector<cv::RotatedRect> &sheets)
{
    const QImage preview = cardFrame(kPreview, sheets);
    FakeUvc::setFrames(kPreview.width(), kPreview.height(), {toJpeg(preview, 90)});
    FakeUvc::setFrames(kStill.width(), kStill.height(),
                       {toJpeg(preview.scaled(kStill, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 90)});
}

double meanGrey(const QImage &image, const QRect &area)
{
    const QImage part = image.copy(area).convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            sum += part.constScanLine(y)[x];
    return sum / qMax(1, part.width() * part.height());
}

} // namespace

class TestIScannerScan : public QObject
{
    Q_OBJECT
public:
    explicit TestIScannerScan(IApplication *app) : m_app(app) {}

private:
    IApplication *m_app;
    QTemporaryDir m_photos;
    QStringList m_told;

    MainFrame *frame() const { return m_app->mainFrame(); }
    IScanner *page() const { return frame()->scanner(); }
    QAbstractButton *scanButton() const { return page()->rightBar()->button(10); }
    QString photoFolder() const { return m_photos.path() + QStringLiteral("/"); }

    // Leaves the scanner page (if on it) and comes back with a camera of this device-table row.
    void openCamera(int row)
    {
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(30);
        FakeUvc::addDevice(tableDevice(row, {{1280, 960, {30}}, {1600, 1200, {15}}, {2400, 1800, {5}}}));
        streamDesk({kSheet});
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        frame()->switchPage(IBaseFrame::ISCANNER_TOKEN, true);
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).value<IResult>(), IRESULT_OPENED);
        QCOMPARE(g_scanner_capture_size, kStill);
    }

    void selectMode(int mode)
    {
        page()->rightBar()->button(mode)->click();
        QCOMPARE(int(g_scanner_mode), mode);
        if (mode == ISCANNER_MODE_DOCUMENT || mode == ISCANNER_MODE_CERTIFICATE)
            QTRY_VERIFY(!ICamera::instance()->autoEdgeData().isEmpty());
    }

    // One scan by the button; the answer has come when the button is back.
    void scanOnce()
    {
        QTRY_VERIFY(scanButton()->isEnabled());
        scanButton()->click();
        QVERIFY(!scanButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(scanButton()->isEnabled(), 20000);
    }

    QString lastListedPath() const
    {
        IImgList *list = page()->imgList();
        return list->count() ? list->listItem(list->count() - 1)->filePath() : QString();
    }

    // Presses the hot key this many times as a user at a pedal does, without a look at the
    // screen: each press once the page answered the one before (its strip grew and the button is
    // back), or after 10 s without an answer. A timer presses, so the keys come whatever loop
    // runs; a modal box still open after the last press is closed. Whether there was one.
    bool pressHotKey(int times)
    {
        int pressed = 0;
        int before = 0;
        bool held = false;
        bool done = false;
        QElapsedTimer since;
        QTimer pedal;
        pedal.setInterval(50);
        connect(&pedal, &QTimer::timeout, this, [&] {
            const bool answered = page()->imgList()->count() > before && scanButton()->isEnabled();
            if (pressed > 0 && !answered && since.elapsed() < 10000)
                return;
            if (pressed == times) {
                pedal.stop();
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    held = true;
                    modal->close();
                }
                done = true;
                return;
            }
            before = page()->imgList()->count();
            since.restart();
            ++pressed;
            QTest::keyClick(frame()->windowHandle(), Qt::Key_F8);
        });
        pedal.start();
        return !QTest::qWaitFor([&] { return done; }, 120000) || held;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_photos.isValid());
        IConfigureService::instance()->setPhotoPath(photoFolder());
        g_photo_format = QStringLiteral("jpg");
        g_create_folder_byDate = false;
        g_file_rule = 0;
        g_file_name1 = QStringLiteral("Scan");
        g_scanner_auto_preview = false;
        g_scanner_type = ISCANNER_TYPE_MANUAL;
        g_scanner_certificates_merge = 1;
        g_take_photo_hotkey = QStringLiteral("F8");
        // Lasting messages are counted, not shown: a modal box would wait for a click.
        IDocument::hooks().tell = [this](const QString &message, QWidget *) { m_told << message; };
        openCamera(0);
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
    }

    // The camera closes and the worker ends before the program does: a camera still streaming
    // while the program ends is stopped after the stand-in's state is gone.
    void cleanupTestCase()
    {
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QTRY_VERIFY_WITH_TIMEOUT(!frame()->imageThread()->isRunning(), 20000);
    }

    void init()
    {
        // Every test names its scans from 7 in an empty folder.
        for (const QString &name : QDir(photoFolder()).entryList(QDir::Files))
            QFile::remove(photoFolder() + name);
        IConfigureService::instance()->setFileCurrentName2(QStringLiteral("7"));
        page()->imgList()->deleteAll(true);
        IConfigureService::instance()->setScannerColorMode(ICOLOR_MODE_COLOR);
        m_told.clear();
    }

    void documentScanSavesTheUprightSheet_data()
    {
        QTest::addColumn<int>("colorMode");
        QTest::newRow("colour") << 0;
        QTest::newRow("seal") << 1;
        QTest::newRow("black_and_white") << 2;
        QTest::newRow("grey") << 3;
    }

    void documentScanSavesTheUprightSheet()
    {
        QFETCH(int, colorMode);
        page()->rightBar()->button(colorMode)->click();
        selectMode(ISCANNER_MODE_DOCUMENT);
        ITimeMsgBox::instance()->hide();
        scanOnce();
        QCOMPARE(page()->imgList()->count(), 1);
        const QString path = lastListedPath();
        QCOMPARE(path, photoFolder() + QStringLiteral("Scan-7.jpg"));
        QImage saved(path);
        QVERIFY(!saved.isNull());
        // Upright and cut along the sheet: its size in still pixels, sheet all the way to the edges.
        const double sx = double(kStill.width()) / kPreview.width();
        QVERIFY2(qAbs(saved.width() - kSheet.size.width * sx) < 0.04 * saved.width(),
                 qPrintable(QString::number(saved.width())));
        QVERIFY2(qAbs(saved.height() - kSheet.size.height * sx) < 0.04 * saved.height(),
                 qPrintable(QString::number(saved.height())));
        const int m = 30;
        for (const QRect &edge : {QRect(m, m, saved.width() - 2 * m, 20), QRect(m, saved.height() - m - 20,
                                  saved.width() - 2 * m, 20), QRect(m, m, 20, saved.height() - 2 * m),
                                  QRect(saved.width() - m - 20, m, 20, saved.height() - 2 * m)})
            QVERIFY2(meanGrey(saved, edge) > 150, qPrintable(QString("edge %1,%2").arg(edge.x()).arg(edge.y())));
        QCOMPARE(saved.isGrayscale(), colorMode == ICOLOR_MODE_GRAY || colorMode == ICOLOR_MODE_BLACKWHITE);
    }

    void buttonSpaceAndHotKeyEachTakeOneScan()
    {
        selectMode(ISCANNER_MODE_ORIGINAL);
        scanOnce();
        QCOMPARE(page()->imgList()->count(), 1);
        QCOMPARE(QImage(lastListedPath()).size(), kStill);

        // Space is the button's shortcut (Qt passes no shortcut to a disabled button).
        QCOMPARE(scanButton()->shortcut(), QKeySequence(Qt::Key_Space));
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        QTest::keyClick(frame()->windowHandle(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(page()->imgList()->count(), 2, 20000);
        QTRY_VERIFY(scanButton()->isEnabled());
        QCOMPARE(page()->imgList()->count(), 2);

        QTest::keyClick(frame(), Qt::Key_F8);
        QVERIFY(!scanButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(scanButton()->isEnabled(), 20000);
        QCOMPARE(page()->imgList()->count(), 3);
        QStringList names;
        for (int i = 0; i < 3; ++i)
            names << QFileInfo(page()->imgList()->listItem(i)->filePath()).fileName();
        QCOMPARE(names, QStringList({"Scan-7.jpg", "Scan-8.jpg", "Scan-9.jpg"}));
    }

    void areaScanCutsTheSelection()
    {
        selectMode(ISCANNER_MODE_AREA);
        auto *overlay = static_cast<IScannerItem *>(page()->board()->scannerItem());
        QVERIFY(overlay);
        const QRectF video = page()->board()->videoEleBoundingRect();
        const QRect area(int(video.width() / 4), int(video.height() / 4), int(video.width() / 2),
                         int(video.height() / 2));
        overlay->setScannerArea(area);
        scanOnce();
        const QImage saved(lastListedPath());
        QVERIFY(!saved.isNull());
        // Half the still each way, within a few per cent.
        QVERIFY2(qAbs(saved.width() - kStill.width() / 2) < kStill.width() / 25, qPrintable(QString::number(saved.width())));
        QVERIFY2(qAbs(saved.height() - kStill.height() / 2) < kStill.height() / 25,
                 qPrintable(QString::number(saved.height())));
    }

    void mergedCardTakesTwoScans()
    {
        IConfigureService::instance()->setScannerCertificatesMerge(1);
        selectMode(ISCANNER_MODE_CERTIFICATE);
        QCOMPARE(page()->certificateType(), 0);
        g_scanner_type = ISCANNER_TYPE_TIMER;
        QSignalSpy finished(page(), &IScanner::sgScannerFinished);
        // The timer dialog would open on the button; it asks for manual scans.
        page()->scanner(ISCANNER_TYPE_MANUAL);
        QTRY_VERIFY_WITH_TIMEOUT(scanButton()->isEnabled(), 20000);
        QCOMPARE(page()->imgList()->count(), 0);
        QCOMPARE(page()->certificateType(), 1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);

        page()->scanner(ISCANNER_TYPE_MANUAL);
        QTRY_VERIFY_WITH_TIMEOUT(scanButton()->isEnabled(), 20000);
        g_scanner_type = ISCANNER_TYPE_MANUAL;
        QCOMPARE(page()->certificateType(), 0);
        QCOMPARE(page()->imgList()->count(), 1);
        QCOMPARE(finished.count(), 2);
        const QImage merged(lastListedPath());
        const double sx = double(kStill.width()) / kPreview.width();
        // Both sides one above the other.
        QVERIFY2(qAbs(merged.height() - 2 * kSheet.size.height * sx) < 0.06 * merged.height(),
                 qPrintable(QString::number(merged.height())));
    }

    // The worker keeps no first side when it failed: the page starts the card again.
    void failedFirstSideStartsTheCardAgain()
    {
        IConfigureService::instance()->setScannerCertificatesMerge(1);
        selectMode(ISCANNER_MODE_CERTIFICATE);
        QCOMPARE(page()->certificateType(), 0);
        // A still nobody asked for is dropped.
        page()->slStillImage(QImage());
        QCOMPARE(page()->certificateType(), 0);

        // The still fails (the camera went away): the worker answers "no picture".
        ICamera::instance()->closeCamera();
        ITimeMsgBox::instance()->hide();
        scanOnce();
        QCOMPARE(ITimeMsgBox::instance()->label()->text(), QStringLiteral("处理后未生成图片..."));
        QCOMPARE(page()->certificateType(), 0);
        openCamera(0);
    }

    void stillThatNeverComesIsGivenUp()
    {
        selectMode(ISCANNER_MODE_ORIGINAL);
        g_scanner_type = ISCANNER_TYPE_AUTO;
        QSignalSpy finished(page(), &IScanner::sgScannerFinished);
        page()->captureWatchdog()->setInterval(500);
        FakeUvc::setFrameBudget(0);
        QTest::qWait(100);
        page()->scanner(ISCANNER_TYPE_MANUAL);
        QVERIFY(!scanButton()->isEnabled());
        QTRY_VERIFY(scanButton()->isEnabled());
        QCOMPARE(ITimeMsgBox::instance()->label()->text(), QStringLiteral("本次拍书失败..."));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        g_scanner_type = ISCANNER_TYPE_MANUAL;

        // The stream comes back: a late still makes no scan the user was told had failed.
        FakeUvc::setFrameBudget(-1);
        QTest::qWait(1500);
        QCOMPARE(page()->imgList()->count(), 0);
        page()->captureWatchdog()->setInterval(IScanner::kCaptureTimeoutMs);
        scanOnce();
        QCOMPARE(page()->imgList()->count(), 1);
    }

    void jobFields_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("laser");
        QTest::newRow("document") << 4 << false;
        QTest::newRow("book_plain_camera") << 5 << false;
        QTest::newRow("book_laser_camera") << 5 << true;
        QTest::newRow("area") << 6 << false;
        QTest::newRow("certificate") << 7 << false;
        QTest::newRow("original") << 8 << true;
    }

    void jobFields()
    {
        QFETCH(int, mode);
        QFETCH(bool, laser);
        selectMode(mode);
        IConfigureService *settings = IConfigureService::instance();
        settings->setScannerTrim(true);
        settings->setScannerIsCot(true);
        settings->setScannerRemoveWhitePage(true);
        settings->setScannerLeftRightPage(false);
        settings->setScannerColorMode(ICOLOR_MODE_GRAY);
        const bool hadLaser = g_camera_info.hasLaser;
        g_camera_info.hasLaser = laser;
        QImage still(kStill, QImage::Format_RGB32);
        still.fill(Qt::white);
        const ScannerData data = page()->scannerData(still);
        g_camera_info.hasLaser = hadLaser;
        settings->setScannerTrim(false);
        settings->setScannerIsCot(false);
        settings->setScannerRemoveWhitePage(false);
        settings->setScannerLeftRightPage(true);

        QCOMPARE(int(data.scannerMode), mode);
        QCOMPARE(int(data.colorMode), int(ICOLOR_MODE_GRAY));
        QCOMPARE(data.trim, 2);
        QCOMPARE(data.fingerCot, 1);
        QVERIFY(data.removeBlankPage);
        QVERIFY(!data.splitPages);
        QCOMPARE(data.idMerge, g_scanner_certificates_merge);
        QCOMPARE(data.stillImage.size(), kStill);
        QCOMPARE(data.photoFolder, photoFolder());
        QCOMPARE(data.photoFormat, QStringLiteral("jpg"));
        QCOMPARE(data.captureSize, kStill);
        QCOMPARE(data.idSide, mode == 7 ? page()->certificateType() : -1);
        QVERIFY(data.watermark.text.isEmpty());
        // The laser pictures only for a book on a laser camera (null here: nothing was captured yet
        // with lines, so both stay what the page holds).
        if (mode != 5 || !laser) {
            QVERIFY(data.laserImage.isNull());
            QVERIFY(data.noLaserImage.isNull());
        }
        const double preview = double(g_camera_info.resolution.width);
        switch (mode) {
        case 4:
        case 7:
            QCOMPARE(data.outlines.size(), 1);
            QCOMPARE(data.xScale, 1.0 / (preview / kStill.width()));
            QCOMPARE(data.yScale, 1.0 / (double(g_camera_info.resolution.height) / kStill.height()));
            break;
        case 6: {
            QCOMPARE(data.outlines.size(), 1);
            QCOMPARE(QPolygonF(data.outlines.first().points), page()->board()->scannerArea());
            const QSize s = kStill.scaled(page()->board()->size(), Qt::KeepAspectRatio);
            QCOMPARE(data.xScale, 1.0 / (double(s.width()) / kStill.width()));
            QCOMPARE(data.yScale, 1.0 / (double(s.height()) / kStill.height()));
            break;
        }
        default:
            QVERIFY(data.outlines.isEmpty());
            QCOMPARE(data.xScale, 1.0);
            QCOMPARE(data.yScale, 1.0);
            break;
        }
    }

    void laserBookAsksForThePlainFrameThenTheLinesThenTheStill()
    {
        openCamera(1);
        QVERIFY(g_camera_info.hasLaser);
        selectMode(ISCANNER_MODE_BOOK);
        // The page without lines is the last preview frame: on a loaded machine the first one
        // can come after the scan button is pressed. Counted from here: frames of the camera open
        // before could still be queued when this one opened.
        QSignalSpy previews(ICamera::instance(), &ICamera::sgPreviewImage);
        QTRY_VERIFY_WITH_TIMEOUT(previews.count() > 0, 20000);
        QStringList order;
        connect(ICamera::instance(), &ICamera::sgCaptureImage, this, [&] { order << "lines"; });
        connect(ICamera::instance(), &ICamera::sgStillImage, this, [&] { order << "still"; });
        ITimeMsgBox::instance()->hide();
        scanOnce();
        disconnect(ICamera::instance(), nullptr, this, nullptr);
        QCOMPARE(order, QStringList({"lines", "still"}));
        const ScannerData data = page()->scannerData(QImage());
        QCOMPARE(data.noLaserImage.size(), g_camera_info.resolution.width ? kPreview : QSize());
        QCOMPARE(data.laserImage.size(), kPreview);
        // The stand-in's still shows no book: the engine refuses it and the scan is kept whole.
        QTRY_COMPARE_WITH_TIMEOUT(page()->imgList()->count(), 1, 20000);
        QTRY_COMPARE(page()->noticeBar()->notices().size(), 1);
        page()->noticeBar()->dismiss();
        openCamera(0);
    }

    void leavingHandsTheScansToTheWorkspace()
    {
        selectMode(ISCANNER_MODE_ORIGINAL);
        scanOnce();
        scanOnce();
        QStringList scans;
        for (int i = 0; i < page()->imgList()->count(); ++i)
            scans << page()->imgList()->listItem(i)->filePath();
        QCOMPARE(scans.size(), 2);
        IImgList *documentList = frame()->document()->listWidget();
        documentList->deleteAll(true);
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QCOMPARE(page()->imgList()->count(), 0);
        QVERIFY(!ICamera::instance()->isRuning());
        QTRY_COMPARE(documentList->count(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(documentList->listItem(i)->filePath(), scans.at(i));
            QVERIFY(QFile::exists(scans.at(i)));
        }
        documentList->deleteAll(true);
        openCamera(0);
    }

    void scansJoinOnlyTheirOwnFoldersList_data()
    {
        QTest::addColumn<bool>("scansFolderOpen");
        QTest::newRow("another_folder_open") << false;
        QTest::newRow("the_scans_folder_open") << true;
    }

    // A scan joins the document list only while it shows the folder the scan was saved in.
    void scansJoinOnlyTheirOwnFoldersList()
    {
        QFETCH(bool, scansFolderOpen);
        IDocument *doc = frame()->document();
        IImgList *documentList = doc->listWidget();
        documentList->deleteAll(true);
        const QString other = photoFolder() + QStringLiteral("other");
        QVERIFY(QDir().mkpath(other));
        QImage thumbnail(40, 30, QImage::Format_RGB32);
        thumbnail.fill(Qt::gray);
        QVERIFY(thumbnail.save(other + QStringLiteral("/old.jpg")));
        IFolderListFrame *folders = doc->folderListFrame();
        folders->loadFiles(photoFolder());
        QTRY_VERIFY(folders->listWidget()->count() > 0);
        // As a click on the folder leaves it: its page listed, the folder the loaded one.
        folders->insertItemx(thumbnail, scansFolderOpen ? QDir(photoFolder()).absolutePath() : other, true);
        documentList->insertItemx(thumbnail, other + QStringLiteral("/old.jpg"));

        selectMode(ISCANNER_MODE_ORIGINAL);
        scanOnce();
        const QString scan = lastListedPath();
        QCOMPARE(QFileInfo(scan).absolutePath(), QDir(photoFolder()).absolutePath());
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QStringList expected{other + QStringLiteral("/old.jpg")};
        if (scansFolderOpen)
            expected << scan;
        QTest::qWait(200);
        QTRY_COMPARE(documentList->count(), expected.size());
        QStringList listed;
        for (int i = 0; i < documentList->count(); ++i)
            listed << documentList->listItem(i)->filePath();
        QCOMPARE(listed, expected);

        documentList->deleteAll(true);
        folders->loadFiles(photoFolder());
        QFile::remove(other + QStringLiteral("/old.jpg"));
        QDir().rmdir(other);
        openCamera(0);
    }

    // The preview holds a document scan back from the list; it keeps it by itself, and leaving
    // the page while it shows keeps it too, so the workspace gets it.
    void autoPreviewKeepsTheScan()
    {
        selectMode(ISCANNER_MODE_DOCUMENT);
        g_scanner_auto_preview = true;
        scanButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(page()->autoPreviewFrame() && page()->autoPreviewFrame()->isShown(), 20000);
        IAutoPreviewFrame *preview = page()->autoPreviewFrame();
        const QString first = preview->path();
        QCOMPARE(first, photoFolder() + QStringLiteral("Scan-7.jpg"));
        QCOMPARE(page()->imgList()->count(), 0);
        preview->autoSaveTimer()->setInterval(50);
        QTRY_VERIFY(!preview->isShown());
        QCOMPARE(page()->imgList()->count(), 1);
        QCOMPARE(lastListedPath(), first);
        QTRY_VERIFY(scanButton()->isEnabled());

        // Long enough that a busy machine still sees the second preview before it saves itself.
        preview->autoSaveTimer()->setInterval(3000);
        scanButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(preview->isShown() && preview->path() != first, 20000);
        preview->autoSaveTimer()->stop();
        const QString second = preview->path();
        IImgList *documentList = frame()->document()->listWidget();
        documentList->deleteAll(true);
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QVERIFY(!preview->isShown());
        QTRY_COMPARE(documentList->count(), 2);
        QCOMPARE(documentList->listItem(0)->filePath(), first);
        QCOMPARE(documentList->listItem(1)->filePath(), second);
        QVERIFY(QFile::exists(second));
        documentList->deleteAll(true);
        g_scanner_auto_preview = false;
        preview->autoSaveTimer()->setInterval(3000);
        openCamera(0);
    }

    // The scan button with the timer type runs the timer dialog; each countdown asks the page
    // for one scan and the next one starts only when the page has answered.
    void timerScanningTakesOneScanAtATime()
    {
        selectMode(ISCANNER_MODE_ORIGINAL);
        g_scanner_type = ISCANNER_TYPE_TIMER;
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            ITimerScannerFrame *timer = page()->timerScannerFrame();
            QVERIFY(timer && timer->isModal());
            auto *interval = timer->findChild<QLineEdit *>(QStringLiteral("interval"));
            auto *counter = timer->findChild<QLineEdit *>(QStringLiteral("counter"));
            interval->setText(QStringLiteral("2"));
            timer->timer()->setInterval(10);
            timer->button(0)->click();
            QTRY_VERIFY_WITH_TIMEOUT(counter->text() == QStringLiteral("2"), 30000);
            timer->button(1)->click();
            ran = true;
            timer->close();
        });
        scanButton()->click();
        QVERIFY(ran);
        QTRY_VERIFY(scanButton()->isEnabled());
        QTest::qWait(100);
        // Two answered scans, maybe a third still running when stopped; never two at once.
        QVERIFY(page()->imgList()->count() >= 2);
        page()->timerScannerFrame()->timer()->setInterval(1000);
        g_scanner_type = ISCANNER_TYPE_MANUAL;
    }

    void takePhoto_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("scans");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("replace") << 1 << 2 << false;
        QTest::newRow("insert") << 2 << 1 << false;
        QTest::newRow("replace_cancelled_then_scanned") << 1 << 1 << true;
        QTest::newRow("replace_nothing_scanned") << 1 << 0 << false;
    }

    // A scan asked for by the document workspace replaces its current page or is inserted after
    // it; only the first scan replaces, a later one is a page of its own, and an earlier scan of
    // the same visit joins the list too.
    void takePhoto()
    {
        QFETCH(int, kind);
        QFETCH(int, scans);
        QFETCH(bool, cancelled);
        IImgList *documentList = frame()->document()->listWidget();
        documentList->deleteAll(true);
        QImage thumbnail(40, 30, QImage::Format_RGB32);
        thumbnail.fill(Qt::gray);
        const QString target = photoFolder() + QStringLiteral("page-2.jpg");
        for (const char *name : {"page-1.jpg", "page-2.jpg", "page-3.jpg"})
            documentList->insertItemx(thumbnail, photoFolder() + QLatin1String(name));
        documentList->setCurrentRow(1);

        // The user's own mode, which a replacement changes for its scan and gives back.
        selectMode(ISCANNER_MODE_DOCUMENT);
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        g_take_photo.active = true;
        g_take_photo.mode = kind;
        g_take_photo.isPair = false;
        g_take_photo.path = target;
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        frame()->switchPage(IBaseFrame::ISCANNER_TOKEN, true);
        QTRY_COMPARE(results.count(), 1);
        // The page to be replaced, or inserted after, is named before anything is scanned, with a
        // way back.
        QVERIFY(page()->replaceBar()->isVisible());
        if (kind == 1) {
            QCOMPARE(int(g_scanner_mode), int(ISCANNER_MODE_ORIGINAL));
            QVERIFY2(page()->replaceBar()->label()->text().contains(QStringLiteral("page-2.jpg")),
                     qPrintable(page()->replaceBar()->label()->text()));
        } else {
            selectMode(ISCANNER_MODE_ORIGINAL);
        }
        if (cancelled) {
            page()->replaceBar()->cancelButton()->click();
            QVERIFY(!page()->replaceBar()->isVisible());
            QVERIFY(!g_take_photo.active);
            for (int id : {4, 5, 6, 7, 8, 11})
                QVERIFY(page()->rightBar()->isEnable(id));
            QCOMPARE(int(g_scanner_mode), int(ISCANNER_MODE_DOCUMENT));
            QVERIFY(page()->rightBar()->button(ISCANNER_MODE_DOCUMENT)->isChecked());
            QTRY_VERIFY(!ICamera::instance()->autoEdgeData().isEmpty());
        }
        const QString earlier = photoFolder() + QStringLiteral("earlier.jpg");
        if (scans > 0)
            page()->imgList()->insertItemx(thumbnail, earlier);
        for (int i = 0; i < scans; ++i)
            scanOnce();
        if (kind == 1 && scans > 0)
            QVERIFY(!page()->replaceBar()->isVisible());

        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QVERIFY(!g_take_photo.active);
        for (int id : {4, 5, 6, 7, 8, 11})
            QVERIFY(page()->rightBar()->isEnable(id));
        // The next visit scans in the mode the user had (an insertion chose none).
        QCOMPARE(int(g_scanner_mode), kind == 1 ? int(ISCANNER_MODE_DOCUMENT) : int(ISCANNER_MODE_ORIGINAL));
        if (scans == 0) {
            QTest::qWait(200);
            QCOMPARE(documentList->count(), 3);
            return;
        }
        // The replacing scan takes the page's row; every other scan and the earlier one are added.
        QTRY_COMPARE(documentList->count(), (kind == 1 && !cancelled ? 3 : 4) + scans);
        QStringList paths;
        for (int i = 0; i < documentList->count(); ++i)
            paths << QFileInfo(documentList->listItem(i)->filePath()).fileName();
        QVERIFY2(paths.contains("earlier.jpg"), qPrintable(paths.join(',')));
        QCOMPARE(paths.mid(0, 2), (QStringList{"page-1.jpg", "page-2.jpg"}));
        if (cancelled) {
            QVERIFY(!QFile::exists(target));
            QCOMPARE(paths.size(), 5);
        } else if (kind == 1) {
            QVERIFY(QFile::exists(target));
            // The second scan went to a file of its own, at the end of the list.
            QCOMPARE(paths.size(), 5);
            QVERIFY(paths.last() != "page-2.jpg" && paths.last() != "earlier.jpg");
            QVERIFY(QFile::exists(documentList->listItem(4)->filePath()));
        } else {
            QCOMPARE(paths.at(2), QStringLiteral("page-2-i0.jpg"));
        }
        documentList->deleteAll(true);
        openCamera(0);
    }

    // "Insert a scan" names the page the scans go after and counts them; stopping it makes the
    // scans that follow new pages, and leaving the page says how many went in.
    void insertionShownCountedAndStopped()
    {
        IImgList *documentList = frame()->document()->listWidget();
        documentList->deleteAll(true);
        QImage thumbnail(40, 30, QImage::Format_RGB32);
        thumbnail.fill(Qt::gray);
        for (const char *name : {"page-1.jpg", "page-2.jpg", "page-3.jpg"})
            documentList->insertItemx(thumbnail, photoFolder() + QLatin1String(name));
        documentList->setCurrentRow(1);
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        g_take_photo = TakePhoto{true, 2, false, photoFolder() + QStringLiteral("page-2-i0.jpg")};
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        frame()->switchPage(IBaseFrame::ISCANNER_TOKEN, true);
        QTRY_COMPARE(results.count(), 1);
        IReplaceBar *bar = page()->replaceBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->label()->text(), QStringLiteral("正在插入到 page-2.jpg 之后"));
        QCOMPARE(bar->cancelButton()->text(), QStringLiteral("停止插入"));

        selectMode(ISCANNER_MODE_ORIGINAL);
        scanOnce();
        QCOMPARE(lastListedPath(), photoFolder() + QStringLiteral("page-2-i0.jpg"));
        QCOMPARE(bar->label()->text(), QStringLiteral("正在插入到 page-2.jpg 之后(已插入 1 页)"));
        bar->cancelButton()->click();
        QVERIFY(!bar->isVisible());
        QVERIFY(!g_take_photo.active);
        scanOnce();
        QCOMPARE(lastListedPath(), photoFolder() + QStringLiteral("Scan-7.jpg"));

        ITimeMsgBox::instance()->label()->clear();
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QTRY_COMPARE(ITimeMsgBox::instance()->label()->text(), QStringLiteral("已在 page-2.jpg 之后插入 1 页"));
        QVERIFY(ITimeMsgBox::instance()->isVisible());
        QTRY_COMPARE(documentList->count(), 5);
        QStringList paths;
        for (int i = 0; i < documentList->count(); ++i)
            paths << QFileInfo(documentList->listItem(i)->filePath()).fileName();
        QCOMPARE(paths, (QStringList{"page-1.jpg", "page-2.jpg", "page-2-i0.jpg", "page-3.jpg", "Scan-7.jpg"}));
        documentList->deleteAll(true);
        openCamera(0);
        QVERIFY(!page()->replaceBar()->isVisible());
    }

    void noticeNeverHoldsTheScanning_data()
    {
        QTest::addColumn<bool>("unwritable");
        QTest::newRow("book_photo_kept_whole") << false;
        QTest::newRow("scan_not_saved") << true;
    }

    // A lasting notice (a book photo kept whole, a scan that could not be saved) stays until it
    // is closed but never holds the page: pressed at the hot key as at a pedal, without a look at
    // the screen, every press is a scan. Escape and Enter close the notice.
    void noticeNeverHoldsTheScanning()
    {
        QFETCH(bool, unwritable);
        QVERIFY(!g_camera_info.hasLaser);
        // The program's own message boxes, not the test's recorder: a modal one would take the keys.
        IDocument::resetHooks();
        const auto refuse = [](cv::Mat, cv::Mat &, cv::Mat &, cv::Mat &, int, int *, int, int, int) { return -1; };
        const IImageTansformThread::BookSpreadNoLaserFn engine = IImageTansformThread::s_bookSpreadNoLaser;
        const QString folder = g_photo_savepath;
        if (unwritable) {
            QFile blocker(photoFolder() + QStringLiteral("blocker"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            g_photo_savepath = blocker.fileName() + QStringLiteral("/photo/");
            selectMode(ISCANNER_MODE_ORIGINAL);
        } else {
            IImageTansformThread::s_bookSpreadNoLaser = refuse;
            selectMode(ISCANNER_MODE_BOOK);
        }
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));

        const bool held = pressHotKey(4);
        IImageTansformThread::s_bookSpreadNoLaser = engine;
        g_photo_savepath = folder;
        IDocument::hooks().tell = [this](const QString &message, QWidget *) { m_told << message; };
        QVERIFY2(!held, "a message box held the page");
        QCOMPARE(page()->imgList()->count(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY(QFile::exists(page()->imgList()->listItem(i)->filePath()));
        IScanNoticeBar *notices = page()->noticeBar();
        QVERIFY(notices->isVisible());
        QCOMPARE(notices->notices().size(), 4);
        QCOMPARE(notices->list()->count(), 4);
        const QString first = QDir::toNativeSeparators(page()->imgList()->listItem(0)->filePath());
        QVERIFY2(notices->notices().first().contains(first), qPrintable(notices->notices().first()));
        QVERIFY(m_told.isEmpty());

        QTest::keyClick(frame()->windowHandle(), Qt::Key_Escape);
        QVERIFY(!notices->isVisible());
        QVERIFY(notices->notices().isEmpty());
        notices->addNotice(QStringLiteral("x"));
        QTest::keyClick(frame()->windowHandle(), Qt::Key_Return);
        QVERIFY(!notices->isVisible());
        QFile::remove(photoFolder() + QStringLiteral("blocker"));
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIScannerScan>(app); });
}

#include "tst_iscanner_scan.moc"
