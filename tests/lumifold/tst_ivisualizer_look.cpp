// test-label: xvfb
// test-link: fake_uvc
// The visualizer page streaming a drawn document from the libuvc stand-in, with its tool bar, and
// the page without camera, its tool bar disabled; saved beside the program as
// screens/ivisualizer.png and screens/ivisualizer_nocamera.png for a look.
#include <QtTest>

#include "board/iboard.h"
#include "board/item/ipixmapitem.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/ivisualizer.h"
#include "fakeuvc.h"
#include "iglobals.h"
#include "ilinuxusbdevice.h"

using namespace CameraFixture;

namespace {

// The sheet, its lines and the blue block have fixed sizes about the frame's centre. Only the desk
// colour follows the given size, so a frame much smaller than 1920 x 1080 would crop the sheet.
QImage documentFrame(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(92, 84, 76));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre first, the rotation tilts the sheet about the middle of the
    // frame, not about its corner.
    painter.translate(size.width() / 2, size.height() / 2);
    painter.rotate(-4);
    const QRect sheet(-560, -420, 1120, 840);
    painter.fillRect(sheet, QColor(246, 244, 238));
    painter.setPen(QPen(QColor(50, 50, 60), 5));
    painter.drawLine(-440, -340, 200, -340);
    painter.setPen(QPen(QColor(80, 80, 90), 3));
    for (int y = -260; y <= 360; y += 36)
        painter.drawLine(-460, y, y % 108 == 0 ? 240 : 460, y);
    painter.fillRect(QRect(260, -360, 180, 120), QColor(70, 130, 190));
    return image;
}

// The folder is made here because QImage::save does not create missing directories.
QString shotPath(const char *name)
{
    const QString dir = QCoreApplication::applicationDirPath() + "/screens";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

} // namespace

class TestIVisualizerLook : public QObject
{
    Q_OBJECT
private slots:
    // Runs before both tests. The scale rates are set before any page exists, so the pixel sizes
    // checked later do not vary with the screen.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        IGSQUARERATE = 1.0;
        IGHEIGHTRATE = 1.0;
        g_page_token = IBaseFrame::IVISUALIZER_TOKEN;
    }

    void streamingDocumentWithToolBar()
    {
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(40);
        FakeUvc::addDevice(tableDevice(0, {{1920, 1080, {30}}}));
        FakeUvc::setFrames(0, 0, {toJpeg(documentFrame(QSize(1920, 1080)), 90)});

        IVisualizer page(IBaseFrame::IVISUALIZER_TOKEN, nullptr);
        page.resize(1920, 1010);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *video = static_cast<IPixmapItem *>(page.board()->videoElement());
        // Frames arrive while the event loop runs, so the test polls for the first picture;
        // grabbing at once could save an empty board.
        QTRY_VERIFY_WITH_TIMEOUT(!video->image().isNull(), 10000);
        QTRY_VERIFY(page.toolBar()->isEnabled());
        QTest::qWait(150);
        const QImage shot = page.grab().toImage();
        QVERIFY(shot.save(shotPath("ivisualizer.png")));

        // The bar at the right edge, the board with the sheet left of it.
        const QRect bar = page.toolBar()->geometry();
        // QRect::right() is left + width - 1: on the 1920 wide page the bar spans 1770 to 1919 and
        // the board ends at 1769.
        QCOMPARE(bar.right(), page.width() - 1);
        QCOMPARE(bar.width(), 150);
        QCOMPARE(page.board()->geometry().right() + 1, bar.left());
        const QPoint centre = page.board()->geometry().center();
        // The sheet's colour has a grey value of about 243 and the desk's about 85, so 200 tells
        // them apart with room for JPEG loss.
        QVERIFY(qGray(shot.pixel(centre + QPoint(-100, 60))) > 200);
        // The select tool shows checked.
        QVERIFY(page.toolBar()->isChecked(0));

        // The camera and the device are shared instances that outlive the local page, so they are
        // stopped explicitly.
        ICamera::instance()->closeCamera();
        ILinuxUsbDevice::instance()->stop();
    }

    void withoutCameraTheBarIsDisabled()
    {
        // After the reset no device is added, so the page finds no camera and its retry timer must
        // be running.
        FakeUvc::reset();
        IVisualizer page(IBaseFrame::IVISUALIZER_TOKEN, nullptr);
        page.resize(1920, 1010);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.toolBar()->isEnabled());
        QVERIFY(page.retryTimer()->isActive());
        QTest::qWait(100);
        QVERIFY(page.grab().toImage().save(shotPath("ivisualizer_nocamera.png")));
        page.hide();
    }
};

QTEST_MAIN(TestIVisualizerLook)
#include "tst_ivisualizer_look.moc"
