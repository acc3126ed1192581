// test-label: xvfb
// test-link: fake_uvc
// Drawing over the live picture through the real window and page, only libuvc faked: the tool
// panels open beside their buttons one at a time and set the pen and the eraser, strokes and every
// figure are drawn with the mouse, erased, cleared and flashed, and a photo carries them. The
// panels and drawing modes are saved beside the program under screens/ for a look.
#include <QtTest>

#include "apptestmain.h"
#include "visualizerpagetest.h"
#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/isceneelementframe.h"
#include "board/path/ipathelement.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "customui/icustomslider.h"
#include "customui/iicolorbutton.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/icolorframe.h"
#include "customui/visualizer/ieraseframe.h"
#include "customui/visualizer/ifigureframe.h"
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

class TestIVisualizerDrawing : public Fixture
{
    Q_OBJECT
public:
    explicit TestIVisualizerDrawing(IApplication *app) : Fixture(app, QStringLiteral("ivisualizer_")) {}

private:
    QList<IBaseFrame *> panels() const
    {
        return {page()->thicknessFrame(), page()->colorFrame(), page()->transparentFrame(), page()->figureFrame(),
                page()->eraseFrame()};
    }

    // A button's press and release on the board, or the release alone: the end of a press the
    // board kept (on the margin, another button) as it reaches the view.
    void buttonOnBoard(Qt::MouseButton button, const QPoint &p, bool withPress)
    {
        QWidget *view = board()->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, p, view->mapToGlobal(p), button, button, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, p, view->mapToGlobal(p), button, Qt::NoButton,
                            Qt::NoModifier);
        if (withPress)
            QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
        QApplication::processEvents();
    }

private slots:
    void initTestCase() { openPage(QStringLiteral("Drawn")); }

    void cleanupTestCase() { closePage(); }

    void panelsOpenBesideTheirButtonsOneAtATime()
    {
        const QList<int> buttons{2, 3, 4, 6, 7};
        const QStringList names{"thickness", "colour", "transparency", "figure", "eraser"};
        for (int i = 0; i < buttons.size(); ++i) {
            IBaseFrame *panel = panels().at(i);
            QVERIFY(!panel->isVisible());
            click(bar()->button(buttons.at(i)));
            QVERIFY(panel->isVisible());
            for (IBaseFrame *other : panels())
                QCOMPARE(other->isVisible(), other == panel);
            // Left of the button, centred 25 units below its top.
            const QPoint b = page()->mapFromGlobal(bar()->buttonGlobslPos(buttons.at(i)));
            // The button is read again after the click: allow the pixel its pressed look may move.
            const QPoint expected(int(b.x() - panel->width() - 10 * IGSQUARERATE),
                                  int(b.y() + 25 * IGSQUARERATE - panel->height() / 2));
            QVERIFY2((panel->pos() - expected).manhattanLength() <= 1, qPrintable(names.at(i)));
            shoot(QStringLiteral("panel_") + names.at(i));
        }
        // The open panel's own button closes it; a press on the board closes any.
        click(bar()->button(7));
        QVERIFY(!page()->eraseFrame()->isVisible());
        click(bar()->button(3));
        QVERIFY(page()->colorFrame()->isVisible());
        bar()->button(1)->click();
        QVERIFY(!page()->colorFrame()->isVisible());
        click(bar()->button(2));
        drag({at(0.9, 0.9), at(0.9, 0.9)});
        for (IBaseFrame *panel : panels())
            QVERIFY(!panel->isVisible());
        bar()->button(8)->click();
    }

    void panelsSetThePenAndTheEraser()
    {
        bar()->button(1)->click();
        click(bar()->button(3));
        IIColorButton *pink = nullptr;
        for (IIColorButton *b : page()->colorFrame()->findChildren<IIColorButton *>())
            if (b->getButtonColor() == QColor(255, 0, 255))
                pink = b;
        click(pink);
        QCOMPARE(board()->state()->inkColor(), QColor(255, 0, 255));
        click(bar()->button(2));
        click(static_cast<IIToolButton *>(page()->thicknessFrame()->button(20)));
        QCOMPARE(board()->state()->inkThickness(), 20.0);
        click(bar()->button(4));
        page()->transparentFrame()->slider()->setValue(60, true, true);
        // The value reaches the board and the file when the panel hides.
        drag({at(0.95, 0.95), at(0.95, 0.95)});
        QCOMPARE(board()->state()->inkOpacity(), IBoardService::opacityFromPercent(60));
        QSettings file(IConfigureService::settingsFilePath(), QSettings::IniFormat);
        QCOMPARE(file.value("pencil/transparent").toInt(), 60);
        QCOMPARE(file.value("pencil/color").value<QColor>(), QColor(255, 0, 255));
        QCOMPARE(file.value("pencil/thickness").toInt(), 20);
        page()->transparentFrame()->setTransparent(100);
        page()->hideFrames(0);

        // The eraser button starts at 100; the panel's size replaces it at the next hide.
        click(bar()->button(7));
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_PATH_ERASER);
        QCOMPARE(board()->state()->pointEraserSize(), QSizeF(100, 100));
        page()->eraseFrame()->slider()->setValue(60, true, true);
        page()->hideFrames(0);
        QCOMPARE(board()->state()->pointEraserSize(), QSizeF(60, 60));
        bar()->button(8)->click();
    }

    void strokesFiguresEraseAndPhoto()
    {
        bar()->button(8)->click();
        page()->colorFrame()->setColor(QColor(255, 0, 0));
        page()->thicknessFrame()->setThickness(10);
        bar()->button(1)->click();
        const int before = paths().size();
        drag({at(0.2, 0.3), at(0.5, 0.3)});
        drag({at(0.2, 0.4), at(0.35, 0.45), at(0.5, 0.4)});
        QCOMPARE(paths().size(), before + 2);
        QVERIFY(near(shown(at(0.3, 0.3)), Qt::red));

        const struct { int id; IBOARD_ENUM::ModeType mode; } figures[] = {
            {0, IBOARD_ENUM::MODE_PATH_LINE},      {5, IBOARD_ENUM::MODE_PATH_END_ARROW},
            {1, IBOARD_ENUM::MODE_PATH_CIRCLE},    {2, IBOARD_ENUM::MODE_PATH_ELLIPSE},
            {3, IBOARD_ENUM::MODE_PATH_TRIANGLE},  {4, IBOARD_ENUM::MODE_PATH_RECTANGLE},
        };
        page()->colorFrame()->setColor(QColor(0, 0, 255));
        for (int i = 0; i < 6; ++i) {
            click(bar()->button(6));
            click(page()->figureFrame()->button(figures[i].id));
            QCOMPARE(board()->modeType(), figures[i].mode);
            const double x = 0.2 + i * 0.1;
            drag({at(x, 0.55), at(x + 0.07, 0.7)});
        }
        QCOMPARE(paths().size(), before + 8);
        // Reopening the panel picks the last figure again.
        bar()->button(0)->click();
        click(bar()->button(6));
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_PATH_RECTANGLE);
        page()->hideFrames(0);
        shoot(QStringLiteral("strokes_and_figures"));

        // A wipe across the first stroke's left half: the stroke stays, that part shows the
        // document again.
        click(bar()->button(7));
        page()->hideFrames(0);
        drag({at(0.25, 0.2), at(0.25, 0.35)});
        QCOMPARE(paths().size(), before + 8);
        QVERIFY(near(shown(at(0.25, 0.3)), kSheet, 20));
        QVERIFY(near(shown(at(0.4, 0.3)), Qt::red));
        shoot(QStringLiteral("partly_erased"));
        // The circle shows while wiping and is gone after release.
        drag({at(0.8, 0.2), at(0.85, 0.25)}, false);
        shoot(QStringLiteral("eraser_circle"));
        mouse(QEvent::MouseButtonRelease, at(0.85, 0.25));
        QApplication::processEvents();
        QVERIFY(near(shown(at(0.85, 0.25)), kSheet, 20));

        // The photo carries strokes and figures.
        QSignalSpy answers(frame()->imageThread(), &IImageTansformThread::sgVisualizerImage);
        page()->doCaptureImage();
        QVERIFY(answers.wait(15000));
        const QImage photo(page()->photoPaths().last());
        QCOMPARE(photo.size(), kFrame);
        auto pixel = [&](double fx, double fy) { return photo.pixelColor(int(fx * 1920), int(fy * 1080)); };
        QVERIFY(near(pixel(0.4, 0.3), Qt::red));
        QVERIFY(near(pixel(0.25, 0.3), kSheet, 20));
        bool blue = false;
        for (int y = int(0.54 * 1080); y < int(0.71 * 1080) && !blue; ++y)
            blue = near(photo.pixelColor(int(0.2 * 1920) + 2, y), Qt::blue) || near(photo.pixelColor(int(0.6 * 1920) + 2, y), Qt::blue);
        QVERIFY(blue);

        bar()->button(8)->click();
        QVERIFY(paths().isEmpty());
        QVERIFY(near(shown(at(0.4, 0.3)), kSheet, 20));
    }

    // The figures' inside takes the pen's transparency, their outline not: at transparency 0 a
    // rectangle or a circle is an outline over the text beneath.
    void figuresAtNoOpacityAreOutlines()
    {
        bar()->button(8)->click();
        page()->colorFrame()->setColor(QColor(0, 0, 255));
        page()->thicknessFrame()->setThickness(5);
        click(bar()->button(4));
        page()->transparentFrame()->slider()->setValue(0, true, true);
        page()->hideFrames(0);
        for (int figure : {4, 1}) {
            click(bar()->button(6));
            click(page()->figureFrame()->button(figure));
            page()->hideFrames(0);
            drag({at(0.3, 0.3), at(0.6, 0.7)});
            QVERIFY(near(shown(at(0.45, 0.5)), kSheet, 20));
            bar()->button(8)->click();
        }
        click(bar()->button(6));
        click(page()->figureFrame()->button(4));
        page()->hideFrames(0);
        drag({at(0.3, 0.3), at(0.6, 0.7)});
        QVERIFY(near(shown(at(0.45, 0.3)), Qt::blue));
        shoot(QStringLiteral("outline_rectangle"));
        bar()->button(8)->click();
        page()->transparentFrame()->setTransparent(100);
        page()->hideFrames(0);
        bar()->button(0)->click();
    }

    void flashStrokesVanishOthersStay()
    {
        page()->colorFrame()->setColor(QColor(255, 0, 0));
        bar()->button(1)->click();
        drag({at(0.3, 0.8), at(0.6, 0.8)});
        bar()->button(10)->click();
        QVERIFY(g_pencil_flash_mode);
        bar()->button(1)->click();
        drag({at(0.3, 0.85), at(0.6, 0.85)});
        QCOMPARE(paths().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(paths().size(), 1, 8000);
        QVERIFY(near(shown(at(0.45, 0.8)), Qt::red));
        bar()->button(10)->click();
        bar()->button(8)->click();
    }

    // Strokes are deleted under the select tool (by the flash timer, by the eraser) after it was
    // pressed on them. Releases without a press there (the end of a drag begun on the margin, a
    // middle click) still reach it afterwards, and a press held on a stroke ends after the stroke
    // is gone: none may find anything of the stroke.
    void selectToolOutlivesDeletedStrokes_data()
    {
        QTest::addColumn<bool>("flash");
        QTest::addColumn<QString>("ending"); // "release_alone", "middle_click" or "held_press"
        QTest::newRow("flash_then_release_alone") << true << "release_alone";
        QTest::newRow("eraser_then_release_alone") << false << "release_alone";
        QTest::newRow("flash_then_middle_click") << true << "middle_click";
        QTest::newRow("flash_during_held_press") << true << "held_press";
    }

    void selectToolOutlivesDeletedStrokes()
    {
        QFETCH(bool, flash);
        QFETCH(QString, ending);
        bar()->button(8)->click();
        page()->colorFrame()->setColor(QColor(255, 0, 0));
        page()->thicknessFrame()->setThickness(10);
        if (g_pencil_flash_mode != flash)
            bar()->button(10)->click();
        bar()->button(1)->click();
        drag({at(0.3, 0.4), at(0.6, 0.6)});
        QCOMPARE(paths().size(), 1);
        const QPoint onStroke = at(0.45, 0.5);
        QCOMPARE(board()->at(onStroke)->type(), int(IBOARD_ENUM::ITEM_PATH));
        bar()->button(0)->click();
        const bool held = ending == "held_press";
        drag({onStroke, onStroke}, !held);
        if (flash) {
            QTRY_VERIFY_WITH_TIMEOUT(paths().isEmpty(), 8000);
        } else {
            click(bar()->button(7));
            page()->hideFrames(0);
            drag({at(0.25, 0.35), at(0.65, 0.65)});
            QVERIFY(paths().isEmpty());
            bar()->button(0)->click();
        }
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_PATH_SELECTOR);
        if (held) {
            mouse(QEvent::MouseMove, onStroke + QPoint(5, 5));
            mouse(QEvent::MouseButtonRelease, onStroke + QPoint(5, 5));
        } else if (ending == "middle_click") {
            buttonOnBoard(Qt::MiddleButton, onStroke, true);
        } else {
            buttonOnBoard(Qt::LeftButton, onStroke, false);
        }
        QVERIFY(!board()->state()->isTouchingBoard());
        QVERIFY(!board()->sceneElementFrame()->isVisible());
        shoot(QStringLiteral("select_after_") + QLatin1String(QTest::currentDataTag()));
        if (g_pencil_flash_mode)
            bar()->button(10)->click();
        board()->resetTransformx();
    }

    // The select tool pans the picture, however far and often it is dragged, only as far as
    // the board keeps it in view: whole while it is no larger than the board, covering the board
    // while it is larger. A double click on it then sets the view back.
    void pictureStaysOnTheBoard_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("direction");
        QTest::newRow("as_shown_right") << 1.0 << QPoint(1, 0);
        QTest::newRow("as_shown_up_left") << 1.0 << QPoint(-1, -1);
        QTest::newRow("zoomed_in_down_right") << 1.5 << QPoint(1, 1);
        QTest::newRow("zoomed_out_left_down") << 0.6 << QPoint(-1, 1);
    }

    void pictureStaysOnTheBoard()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, direction);
        bar()->button(8)->click();
        bar()->button(0)->click();
        board()->resetTransformx();
        board()->scalex(zoom);
        const QRect view = board()->viewport()->rect();
        const QPoint reach(direction.x() * view.width() * 2 / 5, direction.y() * view.height() * 2 / 5);
        for (int i = 0; i < 2; ++i)
            drag({view.center() - reach, view.center() + reach});
        shoot(QStringLiteral("pan_") + QLatin1String(QTest::currentDataTag()));

        // Along each axis the picture lies within the board or covers it, and has gone as far
        // the drag's way as that allows.
        const QRect shown = board()->mapFromScene(board()->videoEleBoundingRect()).boundingRect();
        const auto misplaced = [](int low, int high, int min, int max, int way, const char *axis) {
            const bool smaller = high - low <= max - min;
            const bool kept = smaller ? low >= min - 1 && high <= max + 1 : low <= min + 1 && high >= max - 1;
            const bool far = way == 0 || qAbs(way > 0 ? (smaller ? high - max : low - min)
                                                      : (smaller ? low - min : high - max)) <= 1;
            return kept && far ? QString()
                               : QStringLiteral("%1: picture %2..%3, board %4..%5")
                                     .arg(QLatin1String(axis)).arg(low).arg(high).arg(min).arg(max);
        };
        for (const QString &wrong : {misplaced(shown.left(), shown.right(), view.left(), view.right(), direction.x(), "x"),
                                     misplaced(shown.top(), shown.bottom(), view.top(), view.bottom(), direction.y(), "y")})
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        const QPoint onPicture = shown.intersected(view).center();
        QMouseEvent twice(QEvent::MouseButtonDblClick, onPicture, board()->viewport()->mapToGlobal(onPicture),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(board()->viewport(), &twice);
        mouse(QEvent::MouseButtonRelease, onPicture);
        QVERIFY(board()->transform().isIdentity());
        const QPoint centre = board()->mapFromScene(board()->videoEleBoundingRect()).boundingRect().center();
        QVERIFY2((centre - view.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIVisualizerDrawing>(app); });
}

#include "tst_ivisualizer_drawing.moc"
