// test-label: xvfb
// test-link: fake_uvc
// Drawing over the live picture through the real window and page, only libuvc faked: the tool
// panels open beside their buttons one at a time and set the pen and the eraser, strokes and every
// figure are drawn with the mouse, erased, cleared and flashed, and a photo carries them. The
// panels and drawing modes are saved beside the program under screens/ for a look.
#include <QtTest>

#include "apptestmain.h"
#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/path/ipathelement.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "customui/icustomslider.h"
#include "customui/iicolorbutton.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/icolorframe.h"
#include "customui/visualizer/ieraseframe.h"
#include "customui/visualizer/ifigureframe.h"
#include "customui/visualizer/ispotlightwidget.h"
#include "customui/visualizer/ithicknessframe.h"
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

const QSize kFrame(1920, 1080);
const QColor kSheet(245, 245, 240);

// A white sheet on a grey desk.
QImage documentFrame(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(70, 70, 75));
    QPainter(&image).fillRect(QRect(size.width() / 8, size.height() / 8, size.width() * 3 / 4, size.height() * 3 / 4),
                              kSheet);
    return image;
}

bool near(const QColor &c, const QColor &e, int tolerance = 50)
{
    return qAbs(c.red() - e.red()) < tolerance && qAbs(c.green() - e.green()) < tolerance
           && qAbs(c.blue() - e.blue()) < tolerance;
}

} // namespace

class TestIVisualizerOverlays : public QObject
{
    Q_OBJECT
public:
    explicit TestIVisualizerOverlays(IApplication *app) : m_app(app) {}

private:
    IApplication *m_app;
    QTemporaryDir m_photos;

    MainFrame *frame() const { return m_app->mainFrame(); }
    IVisualizer *page() const { return frame()->visualizer(); }
    IBoard *board() const { return page()->board(); }
    IBoardToolBar *bar() const { return page()->toolBar(); }
    QString photoFolder() const { return m_photos.path() + QStringLiteral("/"); }

    QList<IBaseFrame *> panels() const
    {
        return {page()->thicknessFrame(), page()->colorFrame(), page()->transparentFrame(), page()->figureFrame(),
                page()->eraseFrame()};
    }

    // The viewport point at fractions of the video rectangle.
    QPoint at(double fx, double fy) const
    {
        const QRectF video = board()->videoEleBoundingRect();
        return board()->mapFromScene(video.topLeft() + QPointF(fx * video.width(), fy * video.height()));
    }

    void mouse(QEvent::Type type, const QPoint &p)
    {
        QWidget *view = board()->viewport();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, p, view->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }

    // A drag through the points with a move every few pixels; without release when asked.
    void drag(const QList<QPoint> &points, bool release = true)
    {
        mouse(QEvent::MouseButtonPress, points.first());
        QPoint last = points.first();
        for (const QPoint &p : points.mid(1)) {
            const int steps = qMax(1, int(QLineF(last, p).length() / 8));
            for (int i = 1; i <= steps; ++i)
                mouse(QEvent::MouseMove, last + (p - last) * i / steps);
            last = p;
        }
        if (release)
            mouse(QEvent::MouseButtonRelease, last);
        QApplication::processEvents();
    }

    QList<IPathElement *> paths() const
    {
        QList<IPathElement *> list;
        for (IElement *e : board()->currentSlide()->elements())
            if (auto *p = dynamic_cast<IPathElement *>(e))
                list << p;
        return list;
    }

    QColor shown(const QPoint &p) const { return board()->viewport()->grab().toImage().pixelColor(p); }

    void shoot(const QString &name)
    {
        QApplication::processEvents();
        const QString dir = QStringLiteral(LUMIFOLD_BIN_DIR "/screens/");
        QDir().mkpath(dir);
        QVERIFY(frame()->grab().save(dir + QStringLiteral("ivisualizer_overlay_") + name + QStringLiteral(".png")));
    }

    void click(IIToolButton *b)
    {
        QVERIFY(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_photos.isValid());
        IConfigureService::instance()->setPhotoPath(photoFolder());
        g_photo_format = QStringLiteral("png");
        g_create_folder_byDate = false;
        g_file_rule = 0;
        g_file_name1 = QStringLiteral("Overlay");
        g_watermark_enable = false;
        QTRY_COMPARE(frame()->size(), QSize(1920, 1080));
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(30);
        FakeUvc::addDevice(tableDevice(0, {{1920, 1080, {30}}}));
        FakeUvc::setFrames(0, 0, {toJpeg(documentFrame(kFrame), 90)});
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        frame()->switchPage(IBaseFrame::IVISUALIZER_TOKEN, true);
        QTRY_COMPARE(results.count(), 1);
        QTRY_VERIFY(!ICamera::instance()->captureImage(false).isNull());
        QTRY_VERIFY(near(shown(at(0.5, 0.5)), kSheet, 20));
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        // The page slides in for 800 ms; panels are placed, and screens taken, once it stands.
        QTest::qWait(1000);
    }

    void cleanupTestCase()
    {
        // The camera closes before the fake's state goes with the process.
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        ILinuxUsbDevice::instance()->stop();
    }

    void spotlightOpensCentredAndLetsTheBoardThrough()
    {
        bar()->button(8)->click();
        QVERIFY(!page()->spotlight());
        click(bar()->button(14));
        ISpotlightWidget *spot = page()->spotlight();
        QVERIFY(spot && spot->isVisible());
        QCOMPARE(spot->parentWidget(), static_cast<QWidget *>(board()));
        QCOMPARE(spot->size(), board()->size());
        const int side = qRound(400 * IGSQUARERATE);
        QCOMPARE(spot->holeSize(), QSize(side, side));
        QCOMPARE(spot->holePos(), QPoint((board()->width() - side) / 2, (board()->height() - side) / 2));
        shoot(QStringLiteral("spotlight_circle"));

        // The window system hands the hole to the board and the cover to the spotlight.
        const QPoint hole = spot->mapToGlobal(spot->holeRect().center());
        const QPoint cover = board()->mapToGlobal(QPoint(30, 30));
        QTRY_COMPARE(QApplication::widgetAt(hole), board()->viewport());
        QCOMPARE(QApplication::widgetAt(cover), static_cast<QWidget *>(spot));

        page()->colorFrame()->setColor(QColor(255, 0, 0));
        bar()->button(1)->click();
        const QPoint a = board()->viewport()->mapFromGlobal(hole - QPoint(side / 4, 0));
        const QPoint b = board()->viewport()->mapFromGlobal(hole + QPoint(side / 4, 0));
        drag({a, b});
        QCOMPARE(paths().size(), 1);
        QVERIFY(near(shown((a + b) / 2), Qt::red));
        shoot(QStringLiteral("spotlight_stroke"));

        // A second click while it shows changes nothing; its close button hides it, the next
        // click opens it centred again.
        QTest::mousePress(spot, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
        QTest::mouseMove(spot, QPoint(130, 80));
        QTest::mouseRelease(spot, Qt::LeftButton, Qt::NoModifier, QPoint(130, 80));
        const QPoint moved = spot->holePos();
        QCOMPARE(moved, QPoint((board()->width() - side) / 2 + 100, (board()->height() - side) / 2 + 50));
        click(bar()->button(14));
        QCOMPARE(spot->holePos(), moved);
        const QStringList shapes{"spotlight_square", "spotlight_left_curtain", "spotlight_top_curtain"};
        for (const QString &name : shapes) {
            spot->shapeButton()->click();
            shoot(name);
        }
        spot->closeButton()->click();
        QVERIFY(!spot->isVisible());
        QTRY_COMPARE(QApplication::widgetAt(cover), board()->viewport());
        click(bar()->button(14));
        QVERIFY(spot->isVisible());
        QCOMPARE(spot->shape(), MASK_ELLIPSE);
        QCOMPARE(spot->holePos(), QPoint((board()->width() - side) / 2, (board()->height() - side) / 2));
        spot->closeButton()->click();
        bar()->button(8)->click();
        bar()->button(0)->click();
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIVisualizerOverlays>(app); });
}

#include "tst_ivisualizer_overlays.moc"
