// test-label: xvfb
// test-link: fake_uvc
// Drawing over the live picture through the real window and page, only libuvc faked: the tool
// panels open beside their buttons one at a time and set the pen and the eraser, strokes and every
// figure are drawn with the mouse, erased, cleared and flashed, and a photo carries them. The
// panels and drawing modes are saved beside the program under screens/ for a look.
#include <QtTest>
#include <QButtonGroup>

#include "apptestmain.h"
#include "visualizerpagetest.h"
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
#include "customui/visualizer/ireadassistframe.h"
#include "customui/visualizer/iselectpreviewwidget.h"
#include "customui/visualizer/ispotlightwidget.h"
#include "customui/visualizer/ivideorecordframe.h"
#include "customui/visualizer/ivisualizertypeframe.h"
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
using namespace VisualizerPage;

class TestIVisualizerOverlays : public Fixture
{
    Q_OBJECT
public:
    explicit TestIVisualizerOverlays(IApplication *app) : Fixture(app, QStringLiteral("ivisualizer_overlay_")) {}

private:
    QList<IBaseFrame *> panels() const
    {
        return {page()->thicknessFrame(), page()->colorFrame(), page()->transparentFrame(), page()->figureFrame(),
                page()->eraseFrame()};
    }

    // A left-button press, move or release sent straight to the widget.
    static void send(QWidget *w, QEvent::Type type, const QPoint &p)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, p, w->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    static void dragOn(QWidget *w, const QPoint &from, const QPoint &to)
    {
        send(w, QEvent::MouseButtonPress, from);
        send(w, QEvent::MouseMove, (from + to) / 2);
        send(w, QEvent::MouseMove, to);
        send(w, QEvent::MouseButtonRelease, to);
    }

    // The pointer put at a point of the widget and a click or move sent through the window, so
    // the application's button state and the cursor position are real.
    void pointer(QWidget *w, const QPoint &p, Qt::MouseButton button = Qt::NoButton)
    {
        QCursor::setPos(w->mapToGlobal(p));
        const QPoint inWindow = w->mapTo(frame(), p);
        if (button == Qt::NoButton)
            QTest::mouseMove(frame()->windowHandle(), inWindow);
        else
            QTest::mouseClick(frame()->windowHandle(), button, Qt::NoModifier, inWindow);
        QApplication::processEvents();
    }

private slots:
    void initTestCase() { openPage(QStringLiteral("Overlay")); }

    void cleanupTestCase() { closePage(); }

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

        // Dragged by its cover, the events sent straight to it: a QTest move warps the X pointer,
        // which can arrive after the release. A second click while it shows changes nothing; its
        // close button hides it, the next click opens it centred again.
        dragOn(spot, QPoint(30, 30), QPoint(130, 80));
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
        // Escape closes it too, also with the focus on the board beneath.
        click(bar()->button(14));
        QVERIFY(spot->isVisible());
        board()->viewport()->setFocus();
        QTest::keyClick(frame()->windowHandle(), Qt::Key_Escape);
        QVERIFY(!spot->isVisible());
        QTest::keyClick(frame()->windowHandle(), Qt::Key_Escape);
        QVERIFY(!spot->isVisible());
        click(bar()->button(14));
        QVERIFY(spot->isVisible());
        QCOMPARE(spot->shape(), MASK_ELLIPSE);
        QCOMPARE(spot->holePos(), QPoint((board()->width() - side) / 2, (board()->height() - side) / 2));
        spot->closeButton()->click();
        bar()->button(8)->click();
        bar()->button(0)->click();
    }

    void readingAssistStepsLineMaskOff()
    {
        click(bar()->button(11));
        IReadAssistFrame *assist = page()->readAssist();
        QVERIFY(assist && assist->isVisible());
        QCOMPARE(assist->style(), 1);
        QCOMPARE(assist->geometry(), QRect(0, 0, page()->width() - bar()->width(), page()->height()));
        QCOMPARE(assist->lineY(), assist->height() / 2);
        QCOMPARE(assist->bandHeight(), 0);
        QVERIFY(bar()->button(11)->isChecked());

        const int x = assist->width() / 2;
        pointer(assist, QPoint(x, 500));
        QCOMPARE(assist->lineY(), 500);
        QList<int> bands;
        for (int i = 0; i < 4; ++i) {
            pointer(assist, QPoint(x, 500), Qt::RightButton);
            bands << assist->bandHeight();
            if (i == 0) {
                shoot(QStringLiteral("reading_line_band"));
                const QColor band = frame()->grab().toImage().pixelColor(assist->mapTo(frame(), QPoint(x + 200, 455)));
                QVERIFY2(band.blue() < band.red() - 50, qPrintable(band.name()));
            }
        }
        QCOMPARE(bands, QList<int>({90, 120, 150, 0}));
        // Near the top the line is held at the band's height.
        pointer(assist, QPoint(x, 500), Qt::RightButton);
        pointer(assist, QPoint(x, 20));
        assist->grab();
        QCOMPARE(assist->lineY(), 90);

        // The magnifier: twice 200 r x 100 r, 10 r below the pointer, above it near the bottom.
        const int g = int(10 * IGSQUARERATE);
        pointer(assist, QPoint(x, 400), Qt::LeftButton);
        QLabel *zoom = assist->magnifier();
        QVERIFY(zoom && zoom->isVisible());
        QCOMPARE(zoom->size(), QSize(2 * int(200 * IGSQUARERATE), 2 * int(100 * IGSQUARERATE)));
        QCOMPARE(zoom->pos(), QPoint(x - zoom->width() / 2, 400 + g));
        QVERIFY(assist->isNeedZoom());
        QTRY_VERIFY(!zoom->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(zoom->pixmap(Qt::ReturnByValue).size(), QSize(int(200 * IGSQUARERATE), int(100 * IGSQUARERATE)));
        shoot(QStringLiteral("reading_magnifier"));
        const int bottom = assist->height() - 20;
        pointer(assist, QPoint(5, bottom));
        QCOMPARE(zoom->pos(), QPoint(0, bottom - g - zoom->height()));
        pointer(assist, QPoint(x, 400), Qt::LeftButton);
        QVERIFY(!zoom->isVisible());
        pointer(assist, QPoint(x, 400), Qt::LeftButton);
        QVERIFY(zoom->isVisible());

        click(bar()->button(11));
        QCOMPARE(assist->style(), 2);
        QVERIFY(bar()->button(11)->isChecked());
        QVERIFY(!zoom->isVisible());
        QCOMPARE(assist->bandHeight(), 50);
        pointer(assist, QPoint(x, 500));
        shoot(QStringLiteral("reading_mask"));
        const QImage masked = frame()->grab().toImage();
        QCOMPARE(masked.pixelColor(assist->mapTo(frame(), QPoint(x + 200, 300))), QColor(Qt::black));
        QVERIFY(masked.pixelColor(assist->mapTo(frame(), QPoint(x + 200, 475))).red() > 200);
        bands.clear();
        for (int i = 0; i < 3; ++i) {
            pointer(assist, QPoint(x, 500), Qt::RightButton);
            bands << assist->bandHeight();
        }
        QCOMPARE(bands, QList<int>({65, 95, 50}));
        pointer(assist, QPoint(x, 500), Qt::LeftButton);
        QVERIFY(!zoom->isVisible());

        click(bar()->button(11));
        QVERIFY(!assist->isVisible());
        QCOMPARE(assist->style(), 0);
        QVERIFY(!bar()->button(11)->isChecked());
        click(bar()->button(11));
        QCOMPARE(assist->style(), 1);
        QCOMPARE(assist->bandHeight(), 0);
        page()->ResetBoard();
        QVERIFY(!assist->isVisible());
        QVERIFY(!bar()->button(11)->isChecked());
    }

    void choicePopsAboveItsButtonAndDecidesTheLargeButton()
    {
        IVisualizerTypeFrame *choice = page()->typeFrame();
        QVERIFY(choice && !choice->isVisible());
        QCOMPARE(choice->takeType(), 0);
        auto label = [this] { return bar()->button(12)->findChild<QLabel *>()->text(); };

        click(bar()->button(13));
        QVERIFY(choice->isVisible());
        const QPoint p = page()->mapFromGlobal(bar()->buttonGlobslPos(13));
        QCOMPARE(choice->pos(), QPoint(page()->width() - choice->width(), int(p.y() - 5 * IGSQUARERATE - choice->height())));
        shoot(QStringLiteral("choice"));
        click(choice->button(1));
        QVERIFY(!choice->isVisible());
        QCOMPARE(label(), QStringLiteral("录屏"));
        QCOMPARE(choice->takeType(), 1);

        // Recording mode: the large button takes no photo and turns the reading aid off.
        click(bar()->button(11));
        QVERIFY(page()->readAssist()->isVisible());
        const int photos = page()->photoPaths().size();
        click(bar()->button(12));
        QVERIFY(!page()->readAssist()->isVisible());
        QVERIFY(!bar()->button(11)->isChecked());
        QVERIFY(page()->videoRecordFrame() && page()->videoRecordFrame()->isVisible());
        QTest::mouseClick(page()->videoRecordFrame()->quitButton(), Qt::LeftButton);
        QVERIFY(!page()->videoRecordFrame()->isVisible());

        // Neither option checked: the large button does nothing.
        choice->button(1)->group()->setExclusive(false);
        choice->button(1)->setChecked(false);
        QCOMPARE(choice->takeType(), -1);
        click(bar()->button(12));
        choice->button(1)->group()->setExclusive(true);

        click(bar()->button(13));
        click(choice->button(0));
        QCOMPARE(label(), QStringLiteral("拍照"));
        QCOMPARE(choice->takeType(), 0);
        QTest::qWait(300);
        QCOMPARE(page()->photoPaths().size(), photos);

        // A second click on 13 closes it; the reset checks the photo again.
        click(bar()->button(13));
        click(bar()->button(13));
        QVERIFY(!choice->isVisible());
        choice->button(1)->setChecked(true);
        page()->ResetBoard();
        QCOMPARE(choice->takeType(), 0);
    }

    void areaPreviewCutsThePictureToTheDraggedArea()
    {
        click(bar()->button(15));
        ISelectPreviewWidget *preview = page()->selectPreview();
        QVERIFY(preview && preview->isVisible());
        const QRectF video = board()->videoEleGlobalBoundingRect();
        QCOMPARE(preview->geometry(), QRect(page()->mapFromGlobal(video.topLeft().toPoint()), video.size().toSize()));
        for (QToolButton *b : bar()->findChildren<QToolButton *>())
            QCOMPARE(b->isEnabled(), b == bar()->button(15));

        // A click starts nothing.
        send(preview, QEvent::MouseButtonPress, QPoint(300, 300));
        send(preview, QEvent::MouseButtonRelease, QPoint(300, 300));
        QVERIFY(!preview->previewActive());

        // Only the desk at the picture's top-left corner: the board's middle turns to desk grey.
        const QSize area = preview->size();
        dragOn(preview, QPoint(4, 4), QPoint(area.width() / 10, area.height() / 10));
        QVERIFY(preview->previewActive());
        QTRY_VERIFY(near(shown(at(0.5, 0.5)), QColor(70, 70, 75), 20));
        shoot(QStringLiteral("area_preview_active"));
        // A click anywhere gives the whole picture back.
        send(preview, QEvent::MouseButtonPress, QPoint(500, 500));
        send(preview, QEvent::MouseButtonRelease, QPoint(500, 500));
        QVERIFY(!preview->previewActive());
        QVERIFY(preview->selection().isNull());
        QTRY_VERIFY(near(shown(at(0.5, 0.5)), kSheet, 20));
        send(preview, QEvent::MouseButtonPress, QPoint(200, 150));
        send(preview, QEvent::MouseMove, QPoint(700, 450));
        shoot(QStringLiteral("area_preview_selecting"));
        send(preview, QEvent::MouseButtonRelease, QPoint(700, 450));
        send(preview, QEvent::MouseButtonPress, QPoint(5, 5));
        send(preview, QEvent::MouseButtonRelease, QPoint(5, 5));

        // A 1920 x 1080 camera in a 1280 x 800 view fits at 1280 x 720: the cut is in camera pixels,
        // the same for a drag either way.
        QImage frame(kFrame, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgb(x & 255, y & 255, (x / 256) * 16 + y / 256));
        const QSizeF shownSize = board()->cameraShowsize();
        board()->setCameraShowsize(QSizeF(1280, 800));
        const QImage expected = frame.copy(150, 150, 960, 540);
        for (const auto &corners : {qMakePair(QPoint(100, 100), QPoint(739, 459)),
                                    qMakePair(QPoint(739, 459), QPoint(100, 100))}) {
            dragOn(preview, corners.first, corners.second);
            QVERIFY(preview->previewActive());
            QCOMPARE(preview->doSelectPreview(frame), expected);
            send(preview, QEvent::MouseButtonPress, QPoint(5, 5));
            send(preview, QEvent::MouseButtonRelease, QPoint(5, 5));
            QCOMPARE(preview->doSelectPreview(frame), frame);
        }
        // A one-pixel column that scales to nothing shows the whole frame rather than none.
        board()->setCameraShowsize(QSizeF(3840, 2160));
        dragOn(preview, QPoint(10, 10), QPoint(10, 300));
        QVERIFY(preview->previewActive());
        QCOMPARE(preview->doSelectPreview(frame), frame);
        board()->setCameraShowsize(shownSize);

        click(bar()->button(15));
        QVERIFY(!preview->isVisible());
        for (QToolButton *b : bar()->findChildren<QToolButton *>())
            QVERIFY(b->isEnabled());
        QTRY_VERIFY(near(shown(at(0.5, 0.5)), kSheet, 20));
    }

    // The reading aid's button is off while the area preview shows, so the preview switches the
    // aid off first: its mask can never be left over the framed picture.
    void areaPreviewAndReadingAidExcludeEachOther()
    {
        click(bar()->button(11));
        click(bar()->button(11));
        IReadAssistFrame *assist = page()->readAssist();
        QCOMPARE(assist->style(), 2);
        click(bar()->button(15));
        ISelectPreviewWidget *preview = page()->selectPreview();
        QVERIFY(preview->isVisible());
        QVERIFY(!assist->isVisible());
        QCOMPARE(assist->style(), 0);
        QVERIFY(!bar()->button(11)->isChecked());
        QVERIFY(!bar()->button(11)->isEnabled());
        // The window shows the picture, not the aid's black mask.
        const QPoint above = board()->viewport()->mapTo(frame(), at(0.5, 0.2));
        QVERIFY(near(frame()->grab().toImage().pixelColor(above), kSheet, 20));
        shoot(QStringLiteral("area_preview_after_reading_aid"));
        click(bar()->button(15));
        QVERIFY(!preview->isVisible() && !assist->isVisible());
        QVERIFY(bar()->button(11)->isEnabled());
        click(bar()->button(11));
        QCOMPARE(assist->style(), 1);
        page()->ResetBoard();
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIVisualizerOverlays>(app); });
}

#include "tst_ivisualizer_overlays.moc"
