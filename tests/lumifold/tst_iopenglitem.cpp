// test-label: xvfb
#include <QtTest>

#include "board/iboard.h"
#include "board/ifullscreencamera.h"
#include "board/islide.h"
#include "board/item/iopenglitem.h"
#include "board/item/iopenglwidget.h"
#include "board/item/ipixmapitem.h"

namespace {

// Left half red, right half blue.
QImage twoHalves(const QSize &size)
{
    // The seam falls at width / 2: in a 16 pixel wide image columns 0 to 7 stay red and 8 to 15
    // turn blue. The two sides differ, so a mirrored or half-turned picture can be told from an
    // upright one.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}

} // namespace

class TestIOpenglItem : public QObject
{
    Q_OBJECT
private slots:
    void widgetPaintsTheFrameStretched()
    {
        IOpenglWidget widget(QSize(160, 40));
        QCOMPARE(widget.size(), QSize(160, 40));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        const QImage frame = twoHalves(QSize(16, 16));
        widget.setImage(frame);
        // The 16 x 16 frame is stretched by 10 across and 2.5 down. Point (10, 20) comes from
        // source column 1 and (150, 5) from column 15, both far from the seam at x 80, where
        // smoothing could mix the colours.
        QImage shown = widget.grabFramebuffer();
        QCOMPARE(shown.size(), QSize(160, 40));
        QCOMPARE(shown.pixelColor(10, 20), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(150, 5), QColor(Qt::blue));

        widget.runCopyImage();
        // constBits() does not detach a shared image, so two different pointers show that the
        // widget now holds a pixel buffer of its own. The second grab checks that the picture
        // survived the copy.
        QVERIFY(widget.image().constBits() != frame.constBits());
        shown = widget.grabFramebuffer();
        QCOMPARE(shown.pixelColor(10, 20), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(150, 5), QColor(Qt::blue));

        widget.setSize(QSize(80, 80));
        QCOMPARE(widget.size(), QSize(80, 80));
    }

    void itemIsAnOpenGLVideoElement()
    {
        IOpenglItem item(QSize(120, 90));
        QVERIFY(item.hasOpenGL());
        QVERIFY(!IPixmapItem(QSize(10, 10)).hasOpenGL());
        QCOMPARE(item.openglWidget()->size(), QSize(120, 90));

        const QImage frame = twoHalves(QSize(8, 8));
        item.setImage(frame);
        QCOMPARE(item.openglWidget()->image(), frame);

        // The replaced widget is deleted, the picture carried over.
        QPointer<IOpenglWidget> old = item.openglWidget();
        item.setSize(QSize(200, 100));
        // No event loop runs between setSize() and this check, so the old widget must be destroyed
        // inside the call; a deferred deletion would leave the pointer set.
        QVERIFY(old.isNull());
        QCOMPARE(item.openglWidget()->size(), QSize(200, 100));
        QCOMPARE(item.openglWidget()->image(), frame);
        item.runCopyImage();
        QCOMPARE(item.openglWidget()->image(), frame);
    }

    void fullScreenWindowComposesAndCloses()
    {
        IFullScreenCamera window;
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(window.windowType(), Qt::Tool);

        // The board picture is clear except for one green pixel. Finding it again at (1, 1) shows
        // that the overlay is neither turned with the frame nor stretched to its 20 x 10 size.
        QImage board(10, 10, QImage::Format_ARGB32);
        board.fill(Qt::transparent);
        board.setPixelColor(1, 1, Qt::green);
        window.setBoardRenderImg(board);
        window.setPixmapx(twoHalves(QSize(20, 10)), 180);
        const QImage shown = window.pixmap(Qt::ReturnByValue).toImage();
        QCOMPARE(shown.size(), QSize(20, 10));
        QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::green));
        QCOMPARE(shown.pixelColor(2, 5), QColor(Qt::blue)); // turned half round
        QCOMPARE(shown.pixelColor(18, 5), QColor(Qt::red));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy shut(&window, &IFullScreenCamera::sgShutDown);
        // A right double click must neither emit the signal nor hide the window. Checking it first
        // keeps the later count of 1 attributable to the left button.
        QTest::mouseDClick(&window, Qt::RightButton);
        QCOMPARE(shut.count(), 0);
        QVERIFY(window.isVisible());
        QTest::mouseDClick(&window, Qt::LeftButton);
        QCOMPARE(shut.count(), 1);
        QVERIFY(!window.isVisible());
    }

    void fullScreenCameraRoundTrip()
    {
        // A board without a parent widget must ignore the request and emit nothing.
        IBoard loose(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        QSignalSpy looseSpy(&loose, &IBoard::sgIsFullScreen);
        loose.showFullScreenCamera();
        QCOMPARE(looseSpy.count(), 0);

        QWidget page;
        page.resize(1000, 700);
        auto *board = new IBoard(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER, &page);
        board->resize(1000, 700);
        board->insert(new ISlide(board), true);
        auto *video = new IPixmapItem(QSize(960, 540));
        board->setVideoElement(video);
        board->setCameraResolution(QSizeF(1920, 1080));
        board->setCameraPadingMargin(0, 0, 0, 0, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        board->setCameraShowsize(QSizeF(960, 540)); // after the resize that sets it
        // A zoom other than 1 is set before entering, so that returning to a default zoom would
        // not pass for restoring the old one.
        board->scalex(1.5);
        const double scale = board->scaleValue();
        const QPoint videoAt = board->mapFromScene(video->pos());

        QSignalSpy spy(board, &IBoard::sgIsFullScreen);
        board->showFullScreenCamera();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toBool(), true);
        // 960 x 540 fitted to the 1920 x 1080 screen: twice as large.
        QVERIFY2(qAbs(board->scaleValue() - 2.0) < 1e-9, qPrintable(QString::number(board->scaleValue())));

        // The same call leaves full screen again, and has to bring back zoom, rotation and the
        // place of the video in the view.
        board->showFullScreenCamera();
        QCOMPARE(spy.last().at(0).toBool(), false);
        QVERIFY(qAbs(board->scaleValue() - scale) < 1e-9);
        QCOMPARE(board->rotateValue(), 0);
        // View positions are whole pixels, so rounding on the way there and back may shift the
        // point slightly; two pixels in total are allowed.
        QVERIFY((board->mapFromScene(video->pos()) - videoAt).manhattanLength() <= 2);
    }
};

QTEST_MAIN(TestIOpenglItem)
#include "tst_iopenglitem.moc"
