#ifndef VISUALIZERPAGETEST_H
#define VISUALIZERPAGETEST_H

// What the tests driving the real visualizer page share: the page opened on a faked camera
// showing a white sheet on a grey desk, pointer events on the board, and screens for a look.
#include <QtTest>
#include <QPainter>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/path/ipathelement.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "customui/iitoolbutton.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/ivisualizer.h"
#include "fakeuvc.h"
#include "iapplication.h"
#include "iglobals.h"
#include "ilinuxusbdevice.h"
#include "mainframe.h"
#include "service/iconfigureservice.h"

namespace VisualizerPage {

const QSize kFrame(1920, 1080);
const QColor kSheet(245, 245, 240);

// A white sheet on a grey desk.
inline QImage documentFrame(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(70, 70, 75));
    QPainter(&image).fillRect(QRect(size.width() / 8, size.height() / 8, size.width() * 3 / 4, size.height() * 3 / 4),
                              kSheet);
    return image;
}

inline bool near(const QColor &c, const QColor &e, int tolerance = 50)
{
    return qAbs(c.red() - e.red()) < tolerance && qAbs(c.green() - e.green()) < tolerance
           && qAbs(c.blue() - e.blue()) < tolerance;
}

// Base of such a test class (which adds Q_OBJECT and its slots).
class Fixture : public QObject
{
public:
    Fixture(IApplication *app, const QString &screenPrefix) : m_app(app), m_screenPrefix(screenPrefix) {}

protected:
    IApplication *m_app;
    QTemporaryDir m_photos;
    QString m_screenPrefix;

    MainFrame *frame() const { return m_app->mainFrame(); }
    IVisualizer *page() const { return frame()->visualizer(); }
    IBoard *board() const { return page()->board(); }
    IBoardToolBar *bar() const { return page()->toolBar(); }
    QString photoFolder() const { return m_photos.path() + QStringLiteral("/"); }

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
        QVERIFY(frame()->grab().save(dir + m_screenPrefix + name + QStringLiteral(".png")));
    }

    void click(IIToolButton *b)
    {
        QVERIFY(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Photos go to a temporary folder as PNG named after the test; the page opens on the camera
    // and stands still (it slides in for 800 ms) before panels are placed or screens taken.
    void openPage(const QString &photoName)
    {
        QVERIFY(m_photos.isValid());
        IConfigureService::instance()->setPhotoPath(photoFolder());
        g_photo_format = QStringLiteral("png");
        g_create_folder_byDate = false;
        g_file_rule = 0;
        g_file_name1 = photoName;
        g_watermark_enable = false;
        QTRY_COMPARE(frame()->size(), QSize(1920, 1080));
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(30);
        FakeUvc::addDevice(CameraFixture::tableDevice(0, {{1920, 1080, {30}}}));
        FakeUvc::setFrames(0, 0, {CameraFixture::toJpeg(documentFrame(kFrame), 90)});
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        frame()->switchPage(IBaseFrame::IVISUALIZER_TOKEN, true);
        QTRY_COMPARE(results.count(), 1);
        QTRY_VERIFY(!ICamera::instance()->captureImage(false).isNull());
        QTRY_VERIFY(near(shown(at(0.5, 0.5)), kSheet, 20));
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        QTest::qWait(1000);
    }

    // The camera closes before the fake's state goes with the process.
    void closePage()
    {
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        ILinuxUsbDevice::instance()->stop();
    }
};

} // namespace VisualizerPage

#endif // VISUALIZERPAGETEST_H
