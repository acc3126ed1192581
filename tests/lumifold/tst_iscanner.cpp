// test-link: fake_uvc
// The scanner page on the libuvc stand-in: looking for a camera again while none is there, the
// open result, the live picture with its outlines, the right bar's clicks and the scan-type
// pop-up.
#include <QtTest>
#include <QButtonGroup>
#include <QAbstractButton>

#include <memory>

#include "board/iboard.h"
#include "board/item/ipixmapitem.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "cardfixture.h"
#include "customui/iimglist.h"
#include "customui/itimemsgbox.h"
#include "customui/scanner/iscanner.h"
#include "customui/scanner/iscannerrightbar.h"
#include "customui/scanner/iscannertypeframe.h"
#include "fakeuvc.h"
#include "iglobals.h"
#include "ilinuxusbdevice.h"
#include "service/iconfigureservice.h"

using namespace CameraFixture;
using namespace CardFixture;

namespace {

// The size of the streamed frames. The card positions below are pixels in a picture of this size.
const QSize kPreview(1600, 1200);
// Centre, size and angle in degrees. The tilted cards reach from about x 241 to 719 and from 919
// to 1381, so their boxes stay apart and an outline on one is not counted for the other.
const cv::RotatedRect kLeftCard({480, 600}, {420, 280}, 15);
const cv::RotatedRect kRightCard({1150, 620}, {420, 280}, -10);

// Widens the card's upright box by 6 pixels on each side, so that an outline drawn on or just
// outside the edge still falls within it.
QRect cardBox(const cv::RotatedRect &card)
{
    const cv::Rect r = card.boundingRect();
    return QRect(r.x - 6, r.y - 6, r.width + 12, r.height + 12);
}

// How many of the two cards carry an outline on the picture.
int outlinedCards(const QImage &picture)
{
    // -1 tells "no picture yet" from "picture without outlines". Otherwise a wait for 0 would
    // succeed before the first frame arrived.
    if (picture.isNull())
        return -1;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    // More than 50 outline pixels are needed, so that a few stray ones from JPEG compression do
    // not count as an outline.
    for (const cv::RotatedRect &card : {kLeftCard, kRightCard})
        n += outlinePixels(image.copy(cardBox(card))) > 50 ? 1 : 0;
    return n;
}

} // namespace

class TestIScanner : public QObject
{
    Q_OBJECT
private:
    // Empty between cases. Opening assigns a new page and cleanup() destroys it.
    std::unique_ptr<IScanner> m_page;

    // The page takes over the global settings when it is created and shown, so they have to be set
    // before this call. A failed check in here returns from this helper only, not from the case
    // that called it.
    void openPage()
    {
        m_page.reset(new IScanner(IBaseFrame::ISCANNER_TOKEN, nullptr));
        m_page->resize(1400, 900);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    // A camera of a device-table row streaming the two cards, opened by showing the page.
    void openWithCamera(int row, const std::vector<FakeUvc::FrameSize> &modes)
    {
        // The device and its frames have to be in place before the page is shown, because showing
        // it opens the camera at once.
        FakeUvc::addDevice(tableDevice(row, modes));
        FakeUvc::setFrames(0, 0, {toJpeg(cardFrame(kPreview, {kLeftCard, kRightCard}), 90)});
        // Set up before the page exists, so that the open result cannot slip by unseen.
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        openPage();
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).value<IResult>(), IRESULT_OPENED);
    }

    // The cast relies on the board's video element being a pixmap item.
    QImage boardPicture() const
    {
        return static_cast<IPixmapItem *>(m_page->board()->videoElement())->image();
    }

    // Colour modes have the ids 0 to 3 and scan modes 4 to 8; 11 opens the scan-type pop-up and 12
    // submits. The pop-up has buttons of its own with the ids 9 to 11, so 11 means something else
    // there.
    QAbstractButton *barButton(int id) const { return m_page->rightBar()->button(id); }

private slots:
    void initTestCase()
    {
        // Switched on before any path is asked for, because from then on QStandardPaths answers
        // with separate test locations instead of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QDir(IDataPath(QString())).removeRecursively();
    }

    void init()
    {
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(30);
        // Showing the page opens a camera only while this token names the scanner page.
        g_page_token = IBaseFrame::ISCANNER_TOKEN;
        g_twain_app = false;
        g_ui_style = 0;
        g_take_photo = TakePhoto();
        g_scanner_color_mode = ICOLOR_MODE_COLOR;
        g_scanner_mode = ISCANNER_MODE_DOCUMENT;
        g_scanner_type = ISCANNER_TYPE_MANUAL;
        g_scanner_certificates_merge = 1;
        // Equal to the mode that most cases stream, so the size is found in the camera's list and
        // stays as it is.
        g_scanner_capture_size = QSize(1600, 1200);
    }

    void cleanup()
    {
        // The page opens cameras by itself, so it goes first and the camera is closed after it.
        // The handle count then shows that the case leaves no device open for the next one.
        m_page.reset();
        ICamera::instance()->closeCamera();
        ILinuxUsbDevice::instance()->stop();
        QCOMPARE(FakeUvc::counters().handles, 0);
    }

    void withoutCameraTheBarIsOffAndTheOpenIsRetried()
    {
        openPage();
        QVERIFY(!m_page->rightBar()->isEnabled());
        QTRY_VERIFY(ITimeMsgBox::instance()->isVisible());
        QCOMPARE(ITimeMsgBox::instance()->label()->text(), QStringLiteral("未发现设备，请检查设备连接..."));
        QVERIFY(m_page->retryTimer()->isActive());
        QCOMPARE(m_page->retryTimer()->interval(), 3000);

        // Several failed opens leave one retry waiting, never one each.
        m_page->retryTimer()->setInterval(100);
        // Counted over 150 ms with an interval of 100 ms, a single waiting retry fires once. If
        // each of the three failed opens had started its own, there would be more.
        QSignalSpy retries(m_page->retryTimer(), &QTimer::timeout);
        m_page->openCamera();
        m_page->openCamera();
        m_page->openCamera();
        QTest::qWait(150);
        QCOMPARE(retries.count(), 1);

        // The camera comes: the next retry opens it and the retries end.
        FakeUvc::addDevice(tableDevice(0, {{1600, 1200, {15}}}));
        FakeUvc::setFrames(0, 0, {toJpeg(cardFrame(kPreview, {kLeftCard}), 90)});
        // Nothing here calls openCamera() again, so only the retry can have found the new device.
        QTRY_VERIFY(ICamera::instance()->isRuning());
        QVERIFY(m_page->rightBar()->isEnabled());
        QVERIFY(m_page->rightBar()->isEnable(10));
        QVERIFY(!m_page->retryTimer()->isActive());
    }

    void hiddenOrMinimisedPageStopsLooking()
    {
        openPage();
        QVERIFY(m_page->retryTimer()->isActive());
        m_page->retryTimer()->setInterval(50);
        m_page->hide();
        // Longer than two intervals of 50 ms, so a retry that had kept going would have come round
        // again by now.
        QTest::qWait(120);
        QVERIFY(!m_page->retryTimer()->isActive());

        m_page->show();
        // Checked without running the event loop: the open is tried while the page is being shown,
        // and its failure has already started the timer.
        QVERIFY(m_page->retryTimer()->isActive());
        // Stopped by hand, so that an active timer after the next call could only have been
        // started by that call.
        m_page->retryTimer()->stop();
        m_page->setWindowState(Qt::WindowMinimized);
        m_page->openCamera();
        QVERIFY(!m_page->retryTimer()->isActive());

        // Back from the task bar the page looks again.
        m_page->setWindowState(Qt::WindowNoState);
        // The change of window state may reach the page through the event loop, so this one has to
        // be waited for.
        QTRY_VERIFY(m_page->retryTimer()->isActive());

        // Another page on view: showing does not open.
        m_page->retryTimer()->stop();
        m_page->hide();
        // Changed while the page is hidden, so that the next show is the one that finds another
        // page's token.
        g_page_token = IBaseFrame::IDOCUMENT_TOKEN;
        m_page->show();
        QVERIFY(!m_page->retryTimer()->isActive());
    }

    void openResultTakesTheCamerasRecord()
    {
        g_scanner_capture_size = QSize(1600, 1200);
        // Row 2 of the device table is the camera that switches the page's style. The capture size
        // set above is among its modes and is kept, although a larger one is on offer.
        openWithCamera(2, {{1280, 960, {15}}, {1600, 1200, {15}}, {2592, 1944, {5}}});
        const ICameraDevice row = ICamera::instance()->cameraDevices().at(2);
        QCOMPARE(QString::fromLatin1(IScanner::kStyleCameraProductId), row.productId);
        QCOMPARE(g_ui_style, 1);
        QCOMPARE(g_camera_info.resolutions.size(), 3);
        QCOMPARE(g_scanner_capture_size, QSize(1600, 1200));
        // The table holds the ids as hexadecimal text, while the USB device takes them as numbers,
        // hence base 16.
        QCOMPARE(ILinuxUsbDevice::instance()->productId(), row.productId.toInt(nullptr, 16));
        QCOMPARE(ILinuxUsbDevice::instance()->vendorId(), row.vendorId.toInt(nullptr, 16));
        QVERIFY(m_page->rightBar()->isEnabled());
        QVERIFY(m_page->rightBar()->isEnable(10));

        // Document mode finds the outline: the board shows it on the live picture.
        QTRY_COMPARE(outlinedCards(boardPicture()), 1);
        // The picture on the board keeps the full size of the frame, which the card boxes rely on.
        QCOMPARE(boardPicture().size(), kPreview);
    }

    void anotherCameraKeepsTheStyleAndPicksTheLargestMode()
    {
        // Not among the camera's modes, so opening has to replace it with the largest one, 2592 x
        // 1944.
        g_scanner_capture_size = QSize(4000, 3000);
        openWithCamera(0, {{640, 480, {30}}, {1600, 1200, {15}}, {2592, 1944, {5}}});
        QCOMPARE(g_ui_style, 0);
        QCOMPARE(g_scanner_capture_size, QSize(2592, 1944));
    }

    void captureSize_data()
    {
        QTest::addColumn<QList<CameraResolution>>("modes");
        QTest::addColumn<QSize>("current");
        QTest::addColumn<QSize>("expected");
        const QList<CameraResolution> modes{{640, 480, 30}, {1600, 1200, 15}, {2592, 1944, 5}};
        QTest::newRow("listed_kept") << modes << QSize(1600, 1200) << QSize(1600, 1200);
        QTest::newRow("unlisted_largest") << modes << QSize(1920, 1080) << QSize(2592, 1944);
        // The width 1600 is listed, but with the height 1200. Both have to match, so the size
        // counts as unlisted and the largest is taken.
        QTest::newRow("width_only_matches") << modes << QSize(1600, 900) << QSize(2592, 1944);
        // With no modes to choose from, the current size is the only answer left.
        QTest::newRow("empty_list_keeps") << QList<CameraResolution>() << QSize(1600, 1200) << QSize(1600, 1200);
    }

    void captureSize()
    {
        QFETCH(QList<CameraResolution>, modes);
        QFETCH(QSize, current);
        QFETCH(QSize, expected);
        QCOMPARE(IScanner::captureSizeFor(modes, current), expected);
    }

    void styleCameraIgnoresCase()
    {
        QVERIFY(IScanner::isStyleCamera(QString::fromLatin1(IScanner::kStyleCameraProductId).toLower(),
                                        QString::fromLatin1(IScanner::kStyleCameraVendorId).toLower()));
        // The product id alone is not enough: the vendor has to match as well.
        QVERIFY(!IScanner::isStyleCamera(QString::fromLatin1(IScanner::kStyleCameraProductId), QStringLiteral("FA02")));
        QVERIFY(!IScanner::isStyleCamera(QString(), QString()));
    }

    void rightBarClicks_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("merge");
        QTest::addColumn<int>("outlined");
        // The expected certificateType(), or -1 for modes in which it is not checked.
        QTest::addColumn<int>("side");
        QTest::newRow("document") << 4 << 1 << 1 << -1;
        QTest::newRow("book") << 5 << 1 << 0 << -1;
        QTest::newRow("area") << 6 << 1 << 0 << -1;
        // A merge setting of 2 gives card type 0 and one outline, while 0 in the next row gives
        // type 2 and an outline on both cards.
        QTest::newRow("certificate_merged") << 7 << 2 << 1 << 0;
        QTest::newRow("certificate_apart") << 7 << 0 << 2 << 2;
        QTest::newRow("original") << 8 << 1 << 0 << -1;
    }

    // A mode click stores the mode and sets the camera's edge finding: outlines on the live
    // picture for documents, for every card when card sides stay apart, none otherwise.
    void rightBarClicks()
    {
        QFETCH(int, id);
        QFETCH(int, merge);
        QFETCH(int, outlined);
        QFETCH(int, side);
        g_scanner_certificates_merge = merge;
        openWithCamera(0, {{1600, 1200, {15}}});
        // Opened in document mode: one outline to start from.
        QTRY_COMPARE(outlinedCards(boardPicture()), 1);

        barButton(id)->click();
        QCOMPARE(int(g_scanner_mode), id);
        QCOMPARE(IConfigureService::instance()->readValue(QStringLiteral("scanner/mode")).toInt(), id);
        QVERIFY(barButton(id)->isChecked());
        // The board may still show a frame from before the click, so the new count is waited for.
        QTRY_COMPARE(outlinedCards(boardPicture()), outlined);
        // Still so some frames later.
        QTest::qWait(200);
        QCOMPARE(outlinedCards(boardPicture()), outlined);
        if (side >= 0)
            QCOMPARE(m_page->certificateType(), side);
    }

    void colourClicksStoreTheColourMode()
    {
        openWithCamera(0, {{1600, 1200, {15}}});
        // No id follows itself, so each click after the first really changes the mode.
        for (int id : {2, 0, 3, 1}) {
            barButton(id)->click();
            QCOMPARE(int(g_scanner_color_mode), id);
            QCOMPARE(IConfigureService::instance()->readValue(QStringLiteral("scanner/color_mode")).toInt(), id);
            QCOMPARE(m_page->rightBar()->colorGroup()->checkedId(), id);
        }
    }

    void mergeChangeActsInCertificateModeOnly()
    {
        g_scanner_mode = ISCANNER_MODE_CERTIFICATE;
        g_scanner_certificates_merge = 1;
        openWithCamera(0, {{1600, 1200, {15}}});
        // A merge setting of 1 gives type 0, as 2 does in the click table. Only 0 keeps the card
        // sides apart.
        QCOMPARE(m_page->certificateType(), 0);
        QTRY_COMPARE(outlinedCards(boardPicture()), 1);
        m_page->setCertificatesMerge(0);
        QCOMPARE(m_page->certificateType(), 2);
        QTRY_COMPARE(outlinedCards(boardPicture()), 2);

        barButton(ISCANNER_MODE_ORIGINAL)->click();
        QTRY_COMPARE(outlinedCards(boardPicture()), 0);
        m_page->setCertificatesMerge(1);
        // Still the type from before: outside certificate mode the new merge setting does not
        // touch it.
        QCOMPARE(m_page->certificateType(), 2);
        // A wait for 0 outlines would succeed at once, since none are there already. Letting
        // frames pass first gives a wrongly switched edge finding time to show.
        QTest::qWait(200);
        QCOMPARE(outlinedCards(boardPicture()), 0);
    }

    void scanTypePopupSitsAboveItsButton()
    {
        openWithCamera(0, {{1600, 1200, {15}}});
        IScannerTypeFrame *popup = m_page->scannerTypeFrame();
        QVERIFY(!popup->isVisible());
        barButton(11)->click();
        QVERIFY(popup->isVisible());
        const QPoint button = m_page->mapFromGlobal(m_page->rightBar()->buttonGlobslPos(11));
        // QRect::bottom() is the last row inside the panel, so one more is the row on which the
        // button starts.
        QCOMPARE(popup->geometry().bottom() + 1, button.y());
        // Centred 24 pixels right of the button's edge, as far as the page reaches.
        const int centred = button.x() + int(24 * IGSQUARERATE) - popup->width() / 2;
        // Scaling and halving both round to whole pixels, hence the tolerance of one.
        QVERIFY(qAbs(popup->x() - qMin(centred, m_page->width() - popup->width())) <= 1);
        QVERIFY(popup->geometry().right() < m_page->width());
        barButton(11)->click();
        QVERIFY(!popup->isVisible());

        // A panel wider than the room right of its button (longer translations) stays on the page.
        const int narrow = popup->width();
        // Twice the room right of the button is too wide by design: centred, the panel would reach
        // past the page by the 24 scaled pixels, so it has to be moved left.
        popup->resize(2 * (m_page->width() - button.x()), popup->height());
        barButton(11)->click();
        QVERIFY(popup->isVisible());
        // The last pixel column of the panel is the last one of the page.
        QCOMPARE(popup->geometry().right(), m_page->width() - 1);
        barButton(11)->click();
        popup->resize(narrow, popup->height());

        // Any other click, and a press on the board, hide it.
        barButton(11)->click();
        barButton(1)->click();
        QVERIFY(!popup->isVisible());
        barButton(11)->click();
        // Sent to the viewport, because that is the widget of a graphics view that receives the
        // mouse.
        QTest::mousePress(m_page->board()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QTest::mouseRelease(m_page->board()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QVERIFY(!popup->isVisible());

        // A choice is stored and closes the panel; the same choice again writes it again.
        for (int type : {10, 11, 11, 9}) {
            barButton(11)->click();
            // Deleted before each choice, so that the second 11 cannot pass on the file that the
            // first one wrote.
            QFile::remove(IConfigureService::settingsFilePath());
            popup->button(type)->click();
            QVERIFY(!popup->isVisible());
            QCOMPARE(int(g_scanner_type), type);
            QCOMPARE(IConfigureService::instance()->readValue(QStringLiteral("scanner/type")).toInt(), type);
        }
    }

    void outOfRangeSettingsCheckNothing()
    {
        // Each value lies outside its own group, though 2 is a colour id and 4 a mode id. The
        // groups must not mix them up, and a QButtonGroup answers -1 when nothing is checked.
        g_scanner_color_mode = IColorMode(7);
        g_scanner_mode = IScannerMode(2);
        g_scanner_type = IScannerType(4);
        openPage();
        QCOMPARE(m_page->rightBar()->colorGroup()->checkedId(), -1);
        QCOMPARE(m_page->rightBar()->modeGroup()->checkedId(), -1);
        QCOMPARE(m_page->scannerTypeFrame()->group()->checkedId(), -1);
    }

    void submitButtonOnlyInTwainMode_data()
    {
        QTest::addColumn<bool>("twain");
        QTest::newRow("twain") << true;
        QTest::newRow("plain") << false;
    }

    void submitButtonOnlyInTwainMode()
    {
        QFETCH(bool, twain);
        g_twain_app = twain;
        openPage();
        QAbstractButton *submit = barButton(12);
        QCOMPARE(submit->isVisible(), twain);
        // Without a camera the whole bar is off: the button's own state is what counts here.
        QVERIFY(!submit->isEnabledTo(m_page->rightBar()));
        QImage thumbnail(40, 30, QImage::Format_RGB32);
        thumbnail.fill(Qt::white);
        // The thumbnail is passed in directly and the path does not exist, so no picture file is
        // needed to fill the list.
        m_page->imgList()->insertItemx(thumbnail, QStringLiteral("/nowhere/a.jpg"));
        // A picture in the list enables the button in twain mode. Otherwise it stays off, however
        // many pictures there are.
        QCOMPARE(submit->isEnabledTo(m_page->rightBar()), twain);
        m_page->imgList()->deleteAll(true);
        // Emptying the list takes the button back to off.
        QVERIFY(!submit->isEnabledTo(m_page->rightBar()));
    }

    void takePhotoReplaceLocksTheModes_data()
    {
        QTest::addColumn<bool>("pair");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("locked");
        // Replacing a single page starts in mode 8 and rules out book mode (5) and the scan type
        // (11).
        QTest::newRow("single_page") << false << 8 << QList<int>{5, 11};
        // Replacing a spread fixes book mode: all modes are locked, even the chosen one, and the
        // scan type with them.
        QTest::newRow("spread") << true << 5 << QList<int>{4, 5, 6, 7, 8, 11};
    }

    void takePhotoReplaceLocksTheModes()
    {
        QFETCH(bool, pair);
        QFETCH(int, mode);
        QFETCH(QList<int>, locked);
        // Set to something other than manual, so that the reset to manual below is seen to happen.
        g_scanner_type = ISCANNER_TYPE_TIMER;
        g_take_photo.active = true;
        g_take_photo.mode = 1;
        g_take_photo.isPair = pair;
        openWithCamera(0, {{1600, 1200, {15}}});
        QCOMPARE(int(g_scanner_mode), mode);
        QCOMPARE(int(g_scanner_type), int(ISCANNER_TYPE_MANUAL));
        QVERIFY(!m_page->scannerTypeFrame()->isVisible());
        // Checks both directions: ids in the list are off and the others from 4 to 11 are on,
        // among them 9 and 10, which neither row locks.
        for (int id = 4; id <= 11; ++id)
            QCOMPARE(m_page->rightBar()->isEnable(id), !locked.contains(id));
    }
};

QTEST_MAIN(TestIScanner)
#include "tst_iscanner.moc"
