/*
 * Drives the path selector mode with hand-made mouse events and checks how a press is shared out:
 * text goes to the text frame with its menu, path elements go to the element frame, and a press
 * elsewhere hides both and ends editing. PathBoard makes the mode current on a shown board and
 * puts one text on the slide. Its send() calls the mode's device methods directly, in the order
 * press, move, release, and the tests compare the text's position, the frame's visibility and the
 * selection signals.
 */
#include <QtTest>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/ielementframe.h"
#include "board/item/ipixmapitem.h"
#include "board/item/itextelement.h"
#include "board/item/itextframebutton.h"
#include "board/model/imodemanage.h"
#include "board/path/ipathelement.h"
#include "board/path/iselectorpathmode.h"

using namespace IBOARD_ENUM;

namespace {

struct PathBoard
{
    PathBoard() : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(1000, 800);
        slide = new ISlide(&board);
        board.insert(slide, true);
        video = new IPixmapItem(QSize(1000, 800));
        video->setZValue(Z_VIDEO);
        board.setVideoElement(video);
        board.show();
        // Qt gives keyboard focus within the active window, and one test opens the text for
        // editing.
        QApplication::setActiveWindow(&board);
        if (!QTest::qWaitForWindowExposed(&board))
            qWarning("board not shown");
        mode = board.modeManage()->selectorPathMode();
        board.setMode(MODE_PATH_SELECTOR);
        frame = dynamic_cast<ICommonTextElementFrame *>(board.sceneElementFrame());
        text = new ITextElement(QStringLiteral("select me"));
        // Placed by a view pixel, so the text appears at (200, 200) in the window wherever the
        // scene's origin lies.
        text->setPos(board.mapToScene(QPoint(200, 200)));
        slide->add(text);
    }

    // Takes 0 for press, 1 for move and 2 for release, at a point in view coordinates. A release
    // carries no button in its buttons state, as Qt itself reports it.
    void send(int what, const QPointF &viewPoint)
    {
        const QEvent::Type type = what == 0 ? QEvent::MouseButtonPress
                                : what == 1 ? QEvent::MouseMove : QEvent::MouseButtonRelease;
        QMouseEvent mouse(type, viewPoint, Qt::LeftButton, what == 2 ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        IDeviceEventArgs args(ISlidePoint(viewPoint), &mouse, 175);
        if (what == 0)
            mode->deviceDown(&args);
        else if (what == 1)
            mode->deviceMove(&args);
        else
            mode->deviceUp(&args);
    }

    // Worked out anew on each call, so it follows the text when it moves. A drag has to keep its
    // start point in a variable, since a second call after a move gives another point.
    QPointF textCentre() const { return board.mapFromScene(text->sceneBoundingRect().center()); }

    IBoard board;
    ISlide *slide = nullptr;
    IPixmapItem *video = nullptr;
    ISelectorPathMode *mode = nullptr;
    ICommonTextElementFrame *frame = nullptr;
    ITextElement *text = nullptr;
};

} // namespace

class TestISelectorPathMode : public QObject
{
    Q_OBJECT
private slots:
    void pressDragReleaseSelectsAndMoves()
    {
        PathBoard b;
        QCOMPARE(b.mode->type(), 1);
        QCOMPARE(b.mode->cursor().shape(), Qt::ArrowCursor);
        QSignalSpy selection(b.frame, &ITextElementFrame::sgSelectionChanged);
        const QPointF start = b.textCentre();
        const QPointF before = b.text->pos();
        b.send(0, start);
        QCOMPARE(b.frame->delegated(), static_cast<QGraphicsItem *>(b.text));
        // The touching state spans the gesture: set by the press and cleared by the release below.
        QVERIFY(b.board.state()->isTouchingBoard());
        b.send(1, start + QPointF(30, 20));
        b.send(2, start + QPointF(30, 20));
        QVERIFY(!b.board.state()->isTouchingBoard());
        // The view is not zoomed, so 30 by 20 pixels in the window move the text by 30 by 20 scene
        // units.
        QCOMPARE(b.text->pos(), before + QPointF(30, 20));
        QVERIFY(b.frame->isVisible());
        QVERIFY(!selection.isEmpty());
        // More than one signal may come during the gesture; only the last has to report a
        // selection.
        QCOMPARE(selection.last().at(0).toBool(), true);
        QVERIFY(b.frame->menuWidget()->isVisible());
    }

    void pressOnFrameStartsItsOwnMove()
    {
        PathBoard b;
        // This first click selects the text and brings up its frame; without it there would be no
        // frame to press on.
        b.send(0, b.textCentre());
        b.send(2, b.textCentre());
        // A point on the frame's own item, between the drawn line and the text.
        const QPointF onFrame = b.board.mapFromScene(b.frame->mapToScene(b.frame->getTopMidArea().center()
                                                                         + QPointF(30, 0)));
        QGraphicsItem *hit = b.board.at(onFrame);
        // If the text were hit instead, the drag below would only repeat the ordinary text move
        // and prove nothing about the frame.
        QCOMPARE(hit, static_cast<QGraphicsItem *>(b.frame));
        const QPointF before = b.text->pos();
        b.send(0, onFrame);
        b.send(1, onFrame + QPointF(-20, 10));
        b.send(2, onFrame + QPointF(-20, 10));
        QCOMPARE(b.text->pos(), before + QPointF(-20, 10));
    }

    void pressElsewhereHidesBothAndEndsEditing_data()
    {
        QTest::addColumn<int>("target"); // 0 empty picture, 1 video, 2 path element
        QTest::newRow("empty picture") << 0;
        QTest::newRow("video") << 1;
        QTest::newRow("path element") << 2;
    }

    void pressElsewhereHidesBothAndEndsEditing()
    {
        QFETCH(int, target);
        PathBoard b;
        // Far from the text at (200, 200) but still inside the 1000x800 window, so the press lands
        // on whichever target the row sets up.
        QPointF at(800, 600);
        // The board lets go of the video before the slide does. After removeItem() the slide no
        // longer deletes it, so the test does that in its last lines.
        if (target == 0)
            b.board.setVideoElement(nullptr), b.slide->removeItem(b.video);
        if (target == 2) {
            QPainterPath path;
            // The 40x40 rectangle starts at (780, 580) in the window and so surrounds the press
            // point (800, 600).
            path.addRect(QRectF(b.board.mapToScene(QPoint(780, 580)), QSizeF(40, 40)));
            auto *pathElement = new IPathElement(path);
            b.slide->add(pathElement);
            QCOMPARE(b.board.at(at)->type(), int(ITEM_PATH));
        }
        b.frame->setSelect({b.text}, true);
        // Focus loss may not end the editing while it is being started. It is allowed again below,
        // before the press that has to end it.
        b.text->setCanFocusOut(false);
        b.frame->textItemBeginEdit();
        b.text->setCanFocusOut(true);
        b.text->setPlainText(QStringLiteral("typed"));
        QVERIFY(b.text->isEditable());
        b.send(0, at);
        b.send(2, at);
        QVERIFY(!b.frame->isVisible());
        QVERIFY(!b.text->isEditable());
        QVERIFY(!b.board.elementFrame()->isVisible());
        if (target == 0)
            delete b.video;
    }

    void switchingToolsHidesAndReportsEmpty()
    {
        PathBoard b;
        b.send(0, b.textCentre());
        b.send(2, b.textCentre());
        QVERIFY(b.frame->isVisible());
        // Created after the text was selected, so it counts only what the change of tool sends:
        // exactly one signal, with false.
        QSignalSpy selection(b.frame, &ITextElementFrame::sgSelectionChanged);
        b.board.setMode(MODE_TEXT);
        QVERIFY(!b.frame->isVisible());
        QVERIFY(!b.frame->menuWidget()->isVisible());
        QCOMPARE(selection.size(), 1);
        QCOMPARE(selection.first().at(0).toBool(), false);
    }

    void pathElementRoutingReachesElementFrame()
    {
        PathBoard b;
        QPainterPath path;
        path.addRect(QRectF(0, 0, 50, 50));
        auto *pathElement = new IPathElement(path);
        b.slide->add(pathElement);
        QVERIFY(!ISelectorPathMode::isSelectableText(pathElement));
        QVERIFY(ISelectorPathMode::isSelectableText(b.text));
        const QPoint at(20, 20);
        QMouseEvent mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        IDeviceEventArgs args(ISlidePoint(at), &mouse, 175);
        // The item is handed over directly, with no search under the pointer. The same press event
        // serves all three calls, since the phase argument tells the mode which step is meant.
        b.mode->routeToElementFrame(ISelectorPathMode::Phase::Press, pathElement, &args);
        QVERIFY(b.board.elementFrame()->eventSource().contains(pathElement));
        b.mode->routeToElementFrame(ISelectorPathMode::Phase::Move, pathElement, &args);
        b.mode->routeToElementFrame(ISelectorPathMode::Phase::Release, pathElement, &args);
        QVERIFY(!b.frame->isVisible());
    }
};

QTEST_MAIN(TestISelectorPathMode)
#include "tst_iselectorpathmode.moc"
