// test-label: xvfb
// test-link: fake_uvc
// The visualizer road through the real window, page, camera and image worker on a 1920 x 1080
// screen, with only libuvc faked: the camera opens when the page comes on view (and is looked
// for again while none is there), its frames show on the board, the tool bar switches the board's
// tools, photos of the annotated picture are saved by the naming rule and listed, and go to the
// document workspace when the page is left.
#include <QtTest>
#include <QAbstractButton>
#include <QListWidget>

#include "apptestmain.h"
#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/ipolygoninkelement.h"
#include "board/item/itextelement.h"
#include "board/path/ipathelement.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "customui/document/idocument.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/itexticonbutton.h"
#include "customui/itimemsgbox.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/itransparentframe.h"
#include "customui/visualizer/ivisualizer.h"
#include "fakeuvc.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "ilinuxusbdevice.h"
#include "mainframe.h"
#include "service/iboardservice.h"
#include "service/iconfigureservice.h"

using namespace CameraFixture;

namespace {

// The frame size that the fake camera delivers and that saved photos are compared with. It equals
// the screen size, so points in a photo can be given in plain frame pixels.
const QSize kFrame(1920, 1080);
// The toast expected when the page looks for a camera and finds none. It is compared as a whole,
// so it must match the page's text exactly.
const QString kNoCamera = QStringLiteral("未发现设备，请检查设备连接...");

// A white sheet with dark lines on a grey desk, a green square at the top left of the sheet.
QImage documentFrame(const QSize &size)
{
    // For a 1920 x 1080 frame the sheet is 1440 x 810 with its corner at (240, 135), and the lines
    // run from y = 255 to y = 855 in steps of 50. The sample points of the tests rely on this: row
    // 324 (0.3 of the height) falls between the lines at 305 and 355, so it reads as plain sheet.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(70, 70, 75));
    QPainter painter(&image);
    const QRect sheet(size.width() / 8, size.height() / 8, size.width() * 3 / 4, size.height() * 3 / 4);
    painter.fillRect(sheet, QColor(245, 245, 240));
    painter.setPen(QPen(QColor(40, 40, 50), 6));
    for (int y = sheet.top() + 120; y < sheet.bottom() - 60; y += 50)
        painter.drawLine(sheet.left() + 100, y, sheet.right() - (y % 100 ? 100 : 300), y);
    // The square covers x 280 to 339 and y 165 to 224 in a 1920 x 1080 frame. Being off centre, it
    // shows whether the picture is shifted, mirrored or turned.
    painter.fillRect(QRect(sheet.topLeft() + QPoint(40, 30), QSize(60, 60)), QColor(0, 170, 0));
    return image;
}

// Compares channel by channel; a difference equal to the tolerance already fails. The slack is
// needed because the frames go through JPEG and scaling, which change colours slightly.
bool near(const QColor &c, const QColor &e, int tolerance = 40)
{
    return qAbs(c.red() - e.red()) < tolerance && qAbs(c.green() - e.green()) < tolerance
           && qAbs(c.blue() - e.blue()) < tolerance;
}

} // namespace

// The tests share one window, one camera and one photo list, and Qt Test runs the slots in the
// order they are declared. Up to the hand-over test each one starts with the visualizer page on
// view and the camera streaming, and must leave it so; the tests after that enter the page
// themselves.
class TestIVisualizer : public QObject
{
    Q_OBJECT
public:
    explicit TestIVisualizer(IApplication *app) : m_app(app) {}

private:
    IApplication *m_app;
    // Removed with its content when the test object is destroyed, so no photos remain after the
    // run.
    QTemporaryDir m_photos;

    MainFrame *frame() const { return m_app->mainFrame(); }
    IVisualizer *page() const { return frame()->visualizer(); }
    IBoard *board() const { return page()->board(); }
    IBoardToolBar *bar() const { return page()->toolBar(); }
    // Ends with a slash because file and folder names are appended to it directly.
    QString photoFolder() const { return m_photos.path() + QStringLiteral("/"); }
    // Reads the text last put on the message box, whether or not the box is still showing. A test
    // must therefore empty the label first if it wants to tell a new message from an old one.
    QString toast() const { return ITimeMsgBox::instance()->label()->text(); }

    // Starts from an empty device list, so calling it again replaces the camera rather than adding
    // a second one. The three sizes matter: the page picks 1920 x 1080 on opening, and 1600 x 1200
    // is the size it falls back to when setting the parameters fails.
    void plugCamera()
    {
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(30);
        FakeUvc::addDevice(tableDevice(0, {{1280, 960, {30}}, {1600, 1200, {15}}, {1920, 1080, {30}}}));
        FakeUvc::setFrames(0, 0, {toJpeg(documentFrame(kFrame), 90)});
    }

    // Leaves the page (if on it) and comes back to it with the camera streaming.
    void enterWithCamera()
    {
        // Leaving first makes the switch below a real page entry even when the page is already on
        // view, so the camera is opened anew.
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        plugCamera();
        // The spy must exist before the switch, or a result given during the switch would be
        // missed.
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        frame()->switchPage(IBaseFrame::IVISUALIZER_TOKEN, true);
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).value<IResult>(), IRESULT_OPENED);
        // An opened camera has not necessarily delivered a picture yet. Waiting for the first one
        // lets callers take photos or read the board at once. A failed check in here ends only
        // this helper, not the test that called it.
        QTRY_VERIFY(!ICamera::instance()->captureImage(false).isNull());
    }

    // The board's viewport as the user sees it, at a point given in the video rectangle's
    // fractions.
    QColor shownAt(double fx, double fy) const
    {
        // Fractions keep the sample points independent of how far the board scales the picture.
        // For example (0.5, 0.3) is frame pixel (960, 324), wherever that lands on the viewport.
        const QRectF video = board()->videoEleBoundingRect();
        const QPoint view = board()->mapFromScene(video.topLeft() + QPointF(fx * video.width(), fy * video.height()));
        return board()->viewport()->grab().toImage().pixelColor(view);
    }

    // Takes one photo with this trigger and returns the saved path.
    QString photoBy(const std::function<void()> &trigger)
    {
        QSignalSpy answers(frame()->imageThread(), &IImageTansformThread::sgVisualizerImage);
        const int listed = page()->photoPaths().size();
        trigger();
        // The spy's wait counts only signals that arrive after it has started, so the answer has
        // to come through the event loop and not from within the trigger itself.
        if (!answers.wait(15000))
            return QString();
        QTest::qWait(300); // a second answer would come now
        if (answers.count() != 1 || page()->photoPaths().size() != listed + 1)
            return QString();
        return page()->photoPaths().last();
    }

    // Adds a blue bar to the current slide, 12 long and 30 thick, centred on a point given in
    // fractions of the video rectangle. The place is in scene coordinates, so zooming the view
    // later does not move it on the picture. The caller takes it off the slide and deletes it.
    IPolygonInkElement *inkAt(double fx, double fy)
    {
        const QRectF video = board()->videoEleBoundingRect();
        const QPointF p = video.topLeft() + QPointF(fx * video.width(), fy * video.height());
        auto *ink = new IPolygonInkElement(QLineF(p - QPointF(6, 0), p + QPointF(6, 0)), 30);
        ink->setBrush(QColor(0, 0, 255));
        ink->setPen(Qt::NoPen);
        board()->currentSlide()->add(ink);
        return ink;
    }

private slots:
    void initTestCase()
    {
        // Must come before any test that counts log messages, as the retry test does.
        Log::install();
        QVERIFY(m_photos.isValid());
        // The globals below fix everything the file name is built from. Rule 0 with the name Photo
        // and the number 7 gives Photo-7.jpg, and the number goes up with each photo.
        IConfigureService::instance()->setPhotoPath(photoFolder());
        g_photo_format = QStringLiteral("jpg");
        g_create_folder_byDate = false;
        g_file_rule = 0;
        g_file_name1 = QStringLiteral("Photo");
        g_watermark_enable = false;
        g_take_photo_hotkey = QStringLiteral("F8");
        // The window gets its final size through the event loop, and the geometry checks only hold
        // at the full screen size.
        QTRY_COMPARE(frame()->size(), QSize(1920, 1080));
        enterWithCamera();
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
    }

    // Runs before every test and every data row. The number goes back to 7, so the first photo of
    // each test is Photo-7 whatever ran before. The page's photo list is not emptied here, which
    // is why tests compare it with its size at their start.
    void init()
    {
        for (const QString &name : QDir(photoFolder()).entryList(QDir::Files))
            QFile::remove(photoFolder() + name);
        IConfigureService::instance()->setFileCurrentName2(QStringLiteral("7"));
        g_file_rule = 0;
        g_watermark_enable = false;
    }

    void openingStreamsOnTheBoard()
    {
        QCOMPARE(g_camera_info.resolution.width, 1920);
        QCOMPARE(g_camera_info.resolution.height, 1080);
        QVERIFY(bar()->isEnabled());
        QCOMPARE(g_camera_info.resolutions.size(), 3);
        QCOMPARE(g_camera_info.resolutions.size(), ICamera::instance()->resolutions().size());
        QCOMPARE(g_camera_info.resolutions.last().width, 1920);
        // The watcher is given the ids read as hexadecimal.
        QCOMPARE(ILinuxUsbDevice::instance()->productId(), g_camera_info.productId.toInt(nullptr, 16));
        QCOMPARE(ILinuxUsbDevice::instance()->vendorId(), g_camera_info.vendorId.toInt(nullptr, 16));
        QVERIFY(ILinuxUsbDevice::instance()->productId() > 0);

        // The frame fills the board's width or height, left of the tool bar.
        const QRectF video = board()->videoEleBoundingRect();
        // The picture keeps its proportions, so only one side has to meet the viewport. One pixel
        // of difference is allowed for rounding.
        QVERIFY(qAbs(video.width() - board()->viewport()->width()) <= 1
                || qAbs(video.height() - board()->viewport()->height()) <= 1);
        QVERIFY(board()->geometry().right() < bar()->geometry().left());
        QTRY_VERIFY(near(shownAt(0.5, 0.3), QColor(245, 245, 240)));
        // Fraction 0.03 is frame column 57, well left of the sheet's edge at 240, so the desk
        // colour must show there.
        QVERIFY(near(shownAt(0.03, 0.5), QColor(70, 70, 75)));
        // The point is (310, 195) in the frame, the middle of the green square.
        QVERIFY(near(shownAt((1920 / 8 + 70) / 1920.0, (1080 / 8 + 60) / 1080.0), QColor(0, 170, 0)));
    }

    void outcomes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // A plain literal streamed into a row is stored as a QString read from UTF-8, which
        // matches the type of the message column.
        QTest::newRow("open_failed") << 1 << "打开设备失败，请检查设备...";
        QTest::newRow("parameters") << 2 << "设备参数设置失败，请检查设备...";
        QTest::newRow("preview_failed") << 3 << "设备开启预览失败，请检查设备...";
    }

    void outcomes()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        // Outcome 2 at another size than 1920 x 1080 gives its toast.
        g_camera_info.resolution = CameraResolution{1600, 1200, 15};
        ITimeMsgBox::instance()->label()->setText(QString());
        // The signal is emitted by the test in place of the camera. The toast is read on the next
        // line, so the page has to handle the result within the emit.
        emit ICamera::instance()->sgResult(IResult(code));
        QCOMPARE(toast(), message);

        // Another page on view: outcomes and frames change nothing.
        ITimeMsgBox::instance()->label()->setText(QString());
        const int token = g_page_token;
        // Only the token changes; the visualizer page itself stays visible, so its board can still
        // be grabbed to see whether the red frame was drawn.
        g_page_token = IBaseFrame::IDOCUMENT_TOKEN;
        emit ICamera::instance()->sgResult(IResult(code));
        emit ICamera::instance()->sgResult(IRESULT_OPENED);
        QImage red(kFrame, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The camera's own frames come every 30 ms and could paint over the red one. They are held
        // back and given time to run out before the red frame is sent.
        ICamera::instance()->setPreviewFlag(false);
        QTest::qWait(200);
        emit ICamera::instance()->sgPreviewImage(red);
        QVERIFY(!near(shownAt(0.5, 0.5), Qt::red));
        g_page_token = token;
        ICamera::instance()->setPreviewFlag(true);
        // The label was emptied before the failure and the opened result were sent, so this covers
        // both.
        QCOMPARE(toast(), QString());
        g_camera_info.resolution = CameraResolution{1920, 1080, 30};
    }

    void parameterFailureAtTheWideSizeTriesOnceMore()
    {
        // Needs the current size to be 1920 x 1080, the only case in which the page tries again.
        // An empty toast at the end shows that the user is told nothing when the second attempt
        // succeeds.
        ITimeMsgBox::instance()->label()->setText(QString());
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        emit ICamera::instance()->sgResult(IRESULT_PARAM_FAILED);
        // The spy also records the result emitted by the test, so the answer of the second attempt
        // is entry 1.
        QTRY_COMPARE(results.count(), 2);
        QCOMPARE(results.at(1).at(0).value<IResult>(), IRESULT_OPENED);
        QCOMPARE(g_camera_info.resolution.width, 1600);
        QCOMPARE(g_camera_info.resolution.height, 1200);
        QCOMPARE(toast(), QString());
        // Goes back to 1920 x 1080, which later tests expect of their photos.
        enterWithCamera();
    }

    void withoutCameraTheBarWaitsAndTheRetryNeverDoubles()
    {
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        FakeUvc::reset();
        Log::clear();
        frame()->switchPage(IBaseFrame::IVISUALIZER_TOKEN, true);
        QCOMPARE(toast(), kNoCamera);
        QVERIFY(!bar()->isEnabled());
        QVERIFY(page()->retryTimer()->isActive());
        QCOMPARE(page()->retryTimer()->interval(), 3000);
        // Further looks while one waits restart the one timer.
        // One look every 3000 ms, never two at once. The times are taken when the timer fires, not
        // when the test sees the look, so a busy machine cannot make a look seem early.
        QElapsedTimer clock;
        QVector<qint64> fired;
        // The slot runs in the test's own thread, so the list needs no lock. It is disconnected
        // before the test goes on because it refers to local variables.
        const QMetaObject::Connection onFire = connect(page()->retryTimer(), &QTimer::timeout, this,
                                                       [&] { fired.append(clock.elapsed()); });
        page()->openCamera();
        // Started just before the last look, which restarts the timer, so the first recorded time
        // is a full interval and not the rest of an earlier one.
        clock.start();
        page()->openCamera();
        // One look came from entering the page and two from the direct calls.
        QCOMPARE(Log::count("--->未找到展台设备"), 3);
        for (int looks = 4; looks <= 5; ++looks) {
            QTRY_COMPARE_WITH_TIMEOUT(Log::count("--->未找到展台设备"), looks, 6000);
            // A second timer started by the calls above would fire within moments of the first, so
            // its extra look would be counted during this half second.
            QTest::qWait(500);
            QCOMPARE(Log::count("--->未找到展台设备"), looks);
        }
        disconnect(onFire);
        QCOMPARE(fired.size(), 2);
        // Qt's coarse timers may fire up to 5 % early.
        QVERIFY2(fired.at(0) >= 2850, "a look came early");
        QVERIFY2(fired.at(1) - fired.at(0) >= 2850, "a look came early");

        // Minimised: no look and no retry.
        page()->retryTimer()->stop();
        frame()->setWindowState(frame()->windowState() | Qt::WindowMinimized);
        page()->openCamera();
        QVERIFY(!page()->retryTimer()->isActive());
        QCOMPARE(Log::count("--->未找到展台设备"), 5);
        frame()->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(!(frame()->windowState() & Qt::WindowMinimized));

        // Plugged in: the next look opens it.
        plugCamera();
        // Looks at once rather than waiting up to 3000 ms for the timer.
        page()->openCamera();
        QTRY_VERIFY_WITH_TIMEOUT(bar()->isEnabled(), 5000);
        QVERIFY(!page()->retryTimer()->isActive());
        QTRY_VERIFY(!ICamera::instance()->captureImage(false).isNull());
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
    }

    void toolBarSwitchesTheBoard()
    {
        IConfigureService *settings = IConfigureService::instance();
        // Set before the pen button is clicked, since the click has to carry colour, thickness and
        // opacity to the board. The values are unusual ones, so a default cannot pass for them.
        settings->setPencilColor(QColor(10, 200, 30));
        settings->setPenciThickness(9);
        // The transparency panel stores its value on every tool-bar click: set it there.
        page()->transparentFrame()->setTransparent(40);
        bar()->button(1)->click();
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_PATH_PEN);
        QCOMPARE(board()->state()->inkColor().rgb(), QColor(10, 200, 30).rgb());
        QCOMPARE(board()->state()->inkThickness(), 9.0);
        QCOMPARE(board()->state()->inkOpacity(), IBoardService::opacityFromPercent(40));
        // The settings reach the board's ink from now on.
        settings->setPencilColor(QColor(0, 0, 250));
        QCOMPARE(board()->state()->inkColor().rgb(), QColor(0, 0, 250).rgb());

        bar()->button(5)->click();
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_TEXT);
        bar()->button(7)->click();
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_PATH_ERASER);
        QCOMPARE(board()->state()->pointEraserSize(), QSizeF(100, 100));
        bar()->button(0)->click();
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_PATH_SELECTOR);
        // A second click on the chosen selector must not switch it off, or the board would be left
        // without a tool.
        bar()->button(0)->click();
        QVERIFY(bar()->isChecked(0));
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_PATH_SELECTOR);

        // This button works as a switch: the first click turns the mode on, the second turns it
        // off, independently of the chosen tool.
        bar()->button(10)->click();
        QVERIFY(g_pencil_flash_mode);
        bar()->button(10)->click();
        QVERIFY(!g_pencil_flash_mode);

        // Clear takes the path and text elements; ink of other kinds stays.
        ISlide *slide = board()->currentSlide();
        auto *path = new IPathElement(QPainterPath(QPointF(10, 10)));
        // The guarded pointer becomes null when the element is destroyed, which lets the test see
        // that it was really freed. The path has no such guard and is used after the clear only as
        // an address to look for.
        QPointer<ITextElement> text = new ITextElement(QStringLiteral("note"));
        IPolygonInkElement *ink = inkAt(0.5, 0.5);
        slide->add(path);
        slide->add(text);
        bar()->button(8)->click();
        // Cleared elements are freed: nothing brings them back.
        QVERIFY(!slide->contains(path));
        QVERIFY(!slide->contains(text));
        // Objects released with deleteLater are destroyed only when their deferred delete event is
        // handled. The test function does not return to the event loop here, so those events are
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(text.isNull());
        QCOMPARE(ink->scene(), static_cast<QGraphicsScene *>(slide));
        // The ink outlived the clear, so the test takes it off the slide and frees it, leaving
        // nothing for later photos to pick up.
        slide->remove(ink);
        delete ink;
    }

    void resetBoardPutsTheToolsBack()
    {
        bar()->button(1)->click();
        // Each click turns one switch on, which assumes that they are off at the start. The check
        // of the flash mode below confirms it for button 10.
        for (int id : {10, 11, 15})
            bar()->button(id)->click();
        // Puts another label on the photo button by hand, so that the reset has something to
        // change back.
        static_cast<ITextIconButton *>(bar()->button(12))->setTextx(QStringLiteral("录屏"));
        auto *path = new IPathElement(QPainterPath(QPointF(10, 10)));
        board()->currentSlide()->add(path);
        QVERIFY(g_pencil_flash_mode);

        page()->ResetBoard();
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_PATH_SELECTOR);
        QVERIFY(!g_pencil_flash_mode);
        // The pointer is only compared, never followed, because the reset has already freed the
        // element.
        QVERIFY(!board()->currentSlide()->contains(path)); // and freed
        QVERIFY(bar()->isChecked(0));
        QVERIFY(!bar()->isChecked(1));
        for (int id : {10, 11, 15})
            QVERIFY(!bar()->isChecked(id));
        QCOMPARE(bar()->button(12)->findChild<QLabel *>()->text(), QStringLiteral("拍照"));
    }

    void buttonSpaceAndHotKeyEachTakeOnePhoto()
    {
        ITimeMsgBox::instance()->label()->setText(QString());
        // The photo button was just clicked and Space also presses a focused button in Qt, so a
        // single press could count twice. The helper accepts exactly one answer, which rules that
        // out for each of the three triggers.
        QCOMPARE(photoBy([this] { bar()->button(12)->click(); }), photoFolder() + QStringLiteral("Photo-7.jpg"));
        QCOMPARE(toast(), QStringLiteral("拍照成功"));
        QCOMPARE(QImage(photoFolder() + QStringLiteral("Photo-7.jpg")).size(), kFrame);

        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        // Space is sent to the native window and takes the usual way to the focus, hence the
        // activation above. F8 is the hot key set in initTestCase and goes straight to the main
        // frame.
        QCOMPARE(photoBy([this] { QTest::keyClick(frame()->windowHandle(), Qt::Key_Space); }),
                 photoFolder() + QStringLiteral("Photo-8.jpg"));
        QCOMPARE(photoBy([this] { QTest::keyClick(frame(), Qt::Key_F8); }),
                 photoFolder() + QStringLiteral("Photo-9.jpg"));
        // The two lists run in parallel, so an index must mean the same photo in both.
        QCOMPARE(page()->photoImages().size(), page()->photoPaths().size());
    }

    void inkLandsWhereItWasDrawn_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("unzoomed") << 1.0;
        QTest::newRow("zoomed") << 1.6;
    }

    void inkLandsWhereItWasDrawn()
    {
        QFETCH(double, zoom);
        IPolygonInkElement *centre = inkAt(0.5, 0.5);
        IPolygonInkElement *corner = inkAt(0.25, 0.75);
        // The zoom is applied after the ink is placed and stays on while the photo is taken. The
        // photo must still show the whole frame with the ink at its unzoomed place.
        board()->scalex(zoom);
        const QString path = photoBy([this] { page()->doCaptureImage(); });
        // Done before the checks, so a failing one does not leave the board zoomed or marked for
        // the tests that follow.
        board()->resetScalex();
        for (IPolygonInkElement *ink : {centre, corner}) {
            board()->currentSlide()->remove(ink);
            delete ink;
        }
        const QImage photo(path);
        QCOMPARE(photo.size(), kFrame);
        // The fractions turn into frame pixels: 0.5 of 1920 x 1080 is (960, 540), and 0.25 and
        // 0.75 give (480, 810). The wider tolerance allows for JPEG, which blurs strong colours.
        QVERIFY(near(photo.pixelColor(960, 540), QColor(0, 0, 255), 60));
        QVERIFY(near(photo.pixelColor(480, 810), QColor(0, 0, 255), 60));
        // Beside the ink the document shows through.
        QVERIFY(near(photo.pixelColor(960, 600), QColor(245, 245, 240)));
    }

    void recordCarriesScalesRotationAndWatermark()
    {
        // A 3264 x 2448 picture fills 1440 x 1080 of the 1920 x 1080 screen.
        QCOMPARE(board()->screenSize(), QSizeF(1920, 1080));
        // The pixels are left unset, since only the size of the picture is checked.
        const QImage picture(3264, 2448, QImage::Format_RGB32);
        board()->rotatex(90);
        VisualizerData data = page()->captureData(picture);
        board()->resetTransformx();
        // Scale means picture pixels per screen pixel of the fitted picture: 3264 / 1440 and 2448
        // / 1080 are both about 2.267. The board is turned by 90 degrees here, yet the scales are
        // those of the upright picture; the turn travels separately in the rotation.
        QVERIFY(qAbs(data.xScale - 3264.0 / 1440) < 1e-9);
        QVERIFY(qAbs(data.yScale - 2448.0 / 1080) < 1e-9);
        QCOMPARE(data.rotation, 90);
        QCOMPARE(data.photoFolder, photoFolder());
        QCOMPARE(data.photoFormat, QStringLiteral("jpg"));
        QVERIFY(data.crop.isNull());
        QCOMPARE(data.polygonAngle, -1.0);
        QVERIFY(data.polygon.isEmpty());
        QCOMPARE(data.cameraImage.size(), picture.size());
        // The overlay covers the picture.
        QCOMPARE(data.overlay.size(), picture.size());
        QCOMPARE(data.overlay.format(), QImage::Format_ARGB32);
        // With the watermark off the text is empty, while font, colour and position still hold
        // usable values.
        QVERIFY(data.watermark.text.isEmpty());
        QCOMPARE(data.watermark.font.family(), QStringLiteral("Arial"));
        QCOMPARE(data.watermark.font.pointSize(), 12);
        QCOMPARE(data.watermark.color, QColor(Qt::red));
        QCOMPARE(data.watermark.x, 10);
        QCOMPARE(data.watermark.y, 10);

        // With words on and the date off, the text has to be the content alone, without anything
        // added.
        g_watermark_enable = true;
        g_watermark_words_enable = true;
        g_watermark_date_enable = false;
        g_watermark_content = QStringLiteral("Lumifold");
        g_watermark_content_x = 30;
        g_watermark_content_y = 60;
        data = page()->captureData(picture);
        QCOMPARE(data.watermark.text, QStringLiteral("Lumifold"));
        QCOMPARE(data.watermark.x, 30);
        QCOMPARE(data.watermark.y, 60);
        g_watermark_enable = false;
    }

    void fixedNameKeepsOneEntry()
    {
        // The answers as the worker gives them for a fixed name written twice.
        g_file_rule = 3;
        const int listed = page()->photoPaths().size();
        const QString path = photoFolder() + QStringLiteral("Photo.jpg");
        QImage first(40, 30, QImage::Format_RGB32);
        first.fill(Qt::white);
        QImage second(40, 30, QImage::Format_RGB32);
        second.fill(Qt::black);
        ITimeMsgBox::instance()->label()->setText(QString());
        // The slot is called directly, so no file is written and the worker takes no part. The
        // second call with the same path replaces the picture of the last entry, adds nothing and
        // shows no toast.
        page()->slVisualizerImage(first, path);
        QCOMPARE(toast(), QStringLiteral("拍照成功"));
        ITimeMsgBox::instance()->label()->setText(QString());
        page()->slVisualizerImage(second, path);
        QCOMPARE(page()->photoPaths().size(), listed + 1);
        QCOMPARE(page()->photoPaths().last(), path);
        QCOMPARE(page()->photoImages().last(), second);
        QCOMPARE(toast(), QString());

        // Off the page the answer is listed like any other.
        g_page_token = IBaseFrame::IDOCUMENT_TOKEN;
        // With another page on view the same path is not merged with the last entry but added
        // again, hence two more than at the start. The toast was empty before this call, so it
        // must come from here.
        page()->slVisualizerImage(first, path);
        g_page_token = IBaseFrame::IVISUALIZER_TOKEN;
        QCOMPARE(page()->photoPaths().size(), listed + 2);
        QCOMPARE(toast(), QStringLiteral("拍照成功"));
    }

    void noPictureTakesNoPhoto()
    {
        QSignalSpy answers(frame()->imageThread(), &IImageTansformThread::sgVisualizerImage);
        const int listed = page()->photoPaths().size();
        page()->convertCaptureImage(QImage());
        // There is no signal to wait for when nothing should happen, so a fixed time is left in
        // which a wrong answer could still arrive.
        QTest::qWait(300);
        QCOMPARE(answers.count(), 0);
        QCOMPARE(page()->photoPaths().size(), listed);
    }

    void leavingHandsThePhotosOverAndClosesTheCamera()
    {
        // The photos of the earlier tests go first; this visit starts with an empty list.
        IImgList *documentList = frame()->document()->listWidget();
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QVERIFY(page()->photoPaths().isEmpty());
        QVERIFY(page()->photoImages().isEmpty());
        QVERIFY(!ICamera::instance()->isRuning());
        // The worker has to finish the hand-over before the document list is emptied; an entry
        // arriving later would spoil the count of three below.
        QTRY_VERIFY(!frame()->imageThread()->isRunning());
        documentList->deleteAll(true);

        enterWithCamera();
        QStringList photos;
        for (int i = 0; i < 3; ++i)
            photos << photoBy([this] { bar()->button(12)->click(); });
        QCOMPARE(photos, (QStringList{photoFolder() + "Photo-7.jpg", photoFolder() + "Photo-8.jpg",
                                      photoFolder() + "Photo-9.jpg"}));
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QVERIFY(page()->photoPaths().isEmpty());
        QVERIFY(!ICamera::instance()->isRuning());
        QTRY_COMPARE(documentList->count(), 3);
        // The document workspace must list the photos in the order they were taken, not merely the
        // same set.
        for (int i = 0; i < photos.size(); ++i)
            QCOMPARE(documentList->listItem(i)->filePath(), photos.at(i));
        QTRY_VERIFY(!frame()->imageThread()->isRunning());

        // An empty hand-over: the camera closes all the same.
        documentList->deleteAll(true);
        enterWithCamera();
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QVERIFY(!ICamera::instance()->isRuning());
        // Gives a wrongly handed-over entry time to appear before the list is found empty.
        QTest::qWait(300);
        QCOMPARE(documentList->count(), 0);
    }

    // A photo that makes today's folder while the program runs: the folder list shows that
    // folder once, chosen, as after a restart.
    void aPhotoMakingTodaysFolderListsItOnce()
    {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The folder must not exist yet, or the test would show nothing about a folder made while
        // the program runs. That holds because the tests before this one save without dated
        // folders.
        QVERIFY(!QDir(photoFolder() + today).exists());
        g_create_folder_byDate = true;
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        // Loads the list while the folder is still missing, so an entry for today can only come
        // from the photo.
        frame()->loadFolderList(photoFolder());
        QTRY_VERIFY(!frame()->imageThread()->isRunning());
        IFolderListFrame *folders = frame()->document()->folderListFrame();
        // Collects every entry with today's name instead of stopping at the first, so a folder
        // listed twice gives a size of 2.
        const auto entries = [folders, today] {
            QStringList found;
            for (int i = 0; i < folders->listWidget()->count(); ++i)
                if (folders->listWidget()->item(i)->text() == today)
                    found << folders->listWidget()->item(i)->data(Qt::WhatsThisRole).toString();
            return found;
        };
        QVERIFY(entries().isEmpty());

        enterWithCamera();
        const QString photo = photoBy([this] { bar()->button(12)->click(); });
        // Switched off right after the photo, so a failing check below does not send later photos
        // to the dated folder.
        g_create_folder_byDate = false;
        QCOMPARE(QFileInfo(photo).dir(), QDir(photoFolder() + today));
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QTRY_COMPARE(frame()->document()->listWidget()->count(), 1);
        QTRY_VERIFY(!frame()->imageThread()->isRunning());
        QTest::qWait(300); // a second entry would come now
        QCOMPARE(entries().size(), 1);
        // Without a chosen item the comparison is made with an empty string, which fails the test
        // instead of following a null pointer.
        QCOMPARE(folders->loadedItem() ? folders->loadedItem()->text() : QString(), today);
        frame()->document()->listWidget()->deleteAll(true);
    }

    void unplugReopensWithoutARecordingFrame()
    {
        enterWithCamera();
        // States the case under test: an unplug has to be handled while no recording frame exists.
        QVERIFY(!page()->videoRecordFrame());
        const QString key = g_camera_info.deviceKey;
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        // Choosing the pen first makes the return to the selector visible, which shows that the
        // unplug resets the board.
        bar()->button(1)->click();
        // Only the message says that the camera has gone; the fake device is still there, so the
        // page's new attempt can open it and deliver frames again.
        emit ILinuxUsbDevice::instance()->connectionChanged(false, key);
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_PATH_SELECTOR);
        QTRY_VERIFY(!ICamera::instance()->captureImage(false).isNull());
        // Closes the camera and stops the USB watcher, so neither is still at work when the
        // application shuts down.
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        ILinuxUsbDevice::instance()->stop();
    }
};

int main(int argc, char **argv)
{
    // The test object needs the running application, so it is made by a function that receives it
    // rather than up front.
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIVisualizer>(app); });
}

#include "tst_ivisualizer.moc"
