/*
 * Drives the text mode of a shown board with hand-built mouse events and checks the text element
 * that a click leaves on the slide. A fixture builds the board with one slide and takes the mode
 * from the board's mode manager; a test then switches the mode on, clicks, and reads the slide's
 * elements and the board state. Which element is being edited follows the keyboard focus, so the
 * window is activated and exposed before a mode is used. One test builds its own mode on a board
 * without a slide.
 */
#include <QtTest>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/itextelement.h"
#include "board/model/imodemanage.h"
#include "board/model/itextmode.h"

using namespace IBOARD_ENUM;

namespace {

struct TextBoard
{
    TextBoard() : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(1000, 800);
        slide = new ISlide(&board);
        board.insert(slide, true);
        board.show();
        // hasFocus() on a scene item needs an active window, so this must come before the clicks.
        QApplication::setActiveWindow(&board);
        if (!QTest::qWaitForWindowExposed(&board))
            qWarning("board not shown");
        mode = board.modeManage()->textMode();
    }

    // Calls the mode's handlers directly instead of posting events to the board. The release
    // reports no held buttons, as Qt does once the last button is up.
    void click(const QPoint &viewPoint)
    {
        QMouseEvent press(QEvent::MouseButtonPress, viewPoint, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        IDeviceEventArgs down(ISlidePoint(viewPoint), &press, 175);
        mode->deviceDown(&down);
        QMouseEvent release(QEvent::MouseButtonRelease, viewPoint, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        IDeviceEventArgs up(ISlidePoint(viewPoint), &release, 175);
        mode->deviceUp(&up);
    }

    // Keeps the order of slide->elements(), which lets a test take at(0) as the earlier click.
    QList<ITextElement *> texts() const
    {
        QList<ITextElement *> list;
        for (IElement *e : slide->elements())
            if (auto *t = dynamic_cast<ITextElement *>(e))
                list.append(t);
        return list;
    }

    IBoard board;
    ISlide *slide = nullptr;
    ITextMode *mode = nullptr;
};

} // namespace

class TestITextMode : public QObject
{
    Q_OBJECT
private slots:
    void cursorRestoredExactly()
    {
        TextBoard t;
        // Set a cursor other than the default arrow, so that merely resetting the cursor would not
        // pass.
        t.board.setCursor(QCursor(Qt::PointingHandCursor));
        t.mode->switchOn();
        QCOMPARE(t.board.cursor().shape(), Qt::IBeamCursor);
        t.mode->switchOff();
        QCOMPARE(t.board.cursor().shape(), Qt::PointingHandCursor);
    }

    void clickPlacesEditingElement_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<double>("expectedRotation");
        QTest::newRow("upright") << 0 << 0.0;
        // The element turns against the board: 90 and -90 add up to 0, so the text reads upright.
        QTest::newRow("turned 90") << 90 << -90.0;
    }

    void clickPlacesEditingElement()
    {
        QFETCH(int, rotation);
        QFETCH(double, expectedRotation);
        TextBoard t;
        // Turn the board before the click, because mapToScene() below has to use the turned view.
        if (rotation)
            t.board.rotatex(rotation);
        t.board.state()->setInkColor(QColor(200, 10, 20));
        t.board.state()->setInkOpacity(128);
        t.mode->switchOn();
        const QPoint at(300, 200);
        t.click(at);

        QCOMPARE(t.texts().size(), 1);
        ITextElement *text = t.texts().first();
        QCOMPARE(text->pos(), t.board.mapToScene(at));
        QCOMPARE(text->font().pointSize(), 24);
        QCOMPARE(text->font().family(), ITextElement::defaultFontFamily());
        QCOMPARE(text->textWidth(), 500.0);
        // The ink opacity of 128 arrives as the alpha of the text colour.
        QCOMPARE(text->defaultTextColor(), QColor(200, 10, 20, 128));
        QCOMPARE(text->rotation(), expectedRotation);
        QVERIFY(text->isEditable());
        QVERIFY(text->hasFocus());
        QVERIFY(text->canFocusOut());
        QCOMPARE(t.board.state()->textElement(), text);
        // The cast gives both sides the same type, which QCOMPARE requires.
        QCOMPARE(t.board.sceneElementFrame()->delegated(), static_cast<QGraphicsItem *>(text));
        QVERIFY(!t.board.state()->isTouchingBoard());
        t.mode->switchOff();
    }

    void twoClicksTwoElementsEmptyStays()
    {
        TextBoard t;
        t.mode->switchOn();
        t.click(QPoint(100, 100));
        // The frame drops an emptied text when it moves on, so the first one gets a letter.
        t.texts().first()->setPlainText(QStringLiteral("a"));
        t.click(QPoint(300, 400));
        const QList<ITextElement *> texts = t.texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(!texts.at(0)->isEditable()); // left editing as the second took focus
        QVERIFY(texts.at(1)->isEditable());
        t.mode->switchOff();
        QVERIFY(!texts.at(1)->isEditable());
        // Switching off ends the edit and also hides the frame.
        QVERIFY(!dynamic_cast<QGraphicsItem *>(t.board.sceneElementFrame())->isVisible());
        QCOMPARE(t.texts().size(), 2); // empty elements stay
    }

    void pageWithoutViewCreatesNothing()
    {
        IBoard board(SCENE_DISPLAY_VISUALIZER);
        ITextMode mode(&board); // no current page at all
        mode.switchOn();
        const QPoint at(10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        IDeviceEventArgs args(ISlidePoint(at), &press, 175);
        mode.deviceDown(&args);
        mode.deviceUp(&args);
        mode.switchOff();
        // Without a page, press and release must pass without registering a text element.
        QVERIFY(!board.state()->textElement());
    }
};

QTEST_MAIN(TestITextMode)
#include "tst_itextmode.moc"
