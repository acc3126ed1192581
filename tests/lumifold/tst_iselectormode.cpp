/*
 * Drives the selector mode of a shown board with hand-made mouse events and checks which of two
 * frames takes the pressed item: the element frame for ink strokes, the scene frame for rich text.
 * SelectorBoard builds the board, a slide and a picture, and its send() calls the selector's
 * device methods directly, so the board's own event handling plays no part. A press settles the
 * item, and the release brings up the frame. Tests that use the board build a new one, so no
 * selection passes from one to the next.
 */
#include <QtTest>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/ielementframe.h"
#include "board/item/iinkelement.h"
#include "board/item/ipixmapitem.h"
#include "board/item/ipolygoninkelement.h"
#include "board/item/isceneelementframe.h"
#include "board/item/itextelement.h"
#include "board/model/imodemanage.h"
#include "board/model/iselectormode.h"

using namespace IBOARD_ENUM;

namespace {

struct SelectorBoard
{
    SelectorBoard() : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(800, 600);
        slide = new ISlide(&board);
        board.insert(slide, true);
        video = new IPixmapItem(QSize(800, 600));
        video->setZValue(Z_VIDEO);
        board.setVideoElement(video);
        board.show();
        if (!QTest::qWaitForWindowExposed(&board))
            qWarning("board not shown");
        selector = board.modeManage()->selectorMode();
        frame = board.elementFrame();
        sceneFrame = board.sceneElementFrame();
    }

    // Builds a stroke the way the selector meets it: a group with one coloured piece as its child.
    // The piece is linked in both directions, as a child through addToGroup() and back to its
    // stroke through setInkElement(), so that a hit on the piece can lead to the stroke.
    IInkElement *addStroke(const QLineF &line)
    {
        auto *stroke = new IInkElement;
        auto *piece = new IPolygonInkElement(line, 8, false, false);
        piece->setColor(Qt::red);
        stroke->addToGroup(piece);
        piece->setInkElement(stroke);
        slide->add(stroke);
        return stroke;
    }

    QPointF viewOf(const QPointF &scenePoint) const { return board.mapFromScene(scenePoint); }

    // Takes 0 for press, 1 for move and 2 for release. The point is in view coordinates, so scene
    // points have to go through viewOf() first. The event and its arguments live on the stack and
    // are gone when the call returns.
    void send(int what, const QPointF &viewPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QEvent::Type type = what == 0 ? QEvent::MouseButtonPress
                                : what == 1 ? QEvent::MouseMove : QEvent::MouseButtonRelease;
        // In Qt the buttons state of a release no longer holds the button just let go, while
        // button() still names it; hence NoButton only for step 2.
        QMouseEvent mouse(type, viewPoint, Qt::LeftButton, what == 2 ? Qt::NoButton : Qt::LeftButton, modifiers);
        IDeviceEventArgs args(ISlidePoint(viewPoint), &mouse, 175);
        if (what == 0)
            selector->deviceDown(&args);
        else if (what == 1)
            selector->deviceMove(&args);
        else
            selector->deviceUp(&args);
    }

    void click(const QPointF &viewPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(0, viewPoint, modifiers);
        send(2, viewPoint, modifiers);
    }

    // Reaches isVisible() through a run-time cast, so the scene frame object must also be a
    // QGraphicsItem.
    bool sceneFrameShown() const { return dynamic_cast<QGraphicsItem *>(sceneFrame)->isVisible(); }

    IBoard board;
    ISlide *slide = nullptr;
    IPixmapItem *video = nullptr;
    ISelectorMode *selector = nullptr;
    IElementFrame *frame = nullptr;
    ISceneElementFrame *sceneFrame = nullptr;
};

} // namespace

class TestISelectorMode : public QObject
{
    Q_OBJECT
private slots:
    void pressOnAPieceSelectsItsStroke()
    {
        SelectorBoard b;
        QVERIFY(b.sceneFrame);
        IInkElement *stroke = b.addStroke(QLineF(100, 100, 200, 100));
        // The middle of the line lies on the child piece, yet the stroke must be reported as the
        // pressed item.
        const QPointF p = b.viewOf(QPointF(150, 100));
        b.send(0, p);
        QCOMPARE(b.selector->pressedItem(), stroke);
        QCOMPARE(b.frame->eventSource(), QList<QGraphicsItem *>{stroke});
        // The frame already holds the stroke but stays hidden until the button is released.
        QVERIFY(b.frame->isHidden());
        b.send(2, p);
        QVERIFY(!b.frame->isHidden());
        QCOMPARE(b.frame->eventSource(), QList<QGraphicsItem *>{stroke});
        QVERIFY(!b.sceneFrameShown());
        // The frame's event source and the selector's own list are separate: a plain click fills
        // only the first.
        QVERIFY(b.selector->selectedItems().isEmpty());
    }

    void ctrlPressSelectsAndHidesNothing()
    {
        SelectorBoard b;
        IInkElement *first = b.addStroke(QLineF(100, 100, 200, 100));
        IInkElement *second = b.addStroke(QLineF(100, 300, 200, 300));
        b.click(b.viewOf(QPointF(150, 100)));
        QVERIFY(!b.frame->isHidden());
        // With Ctrl held the click on the second stroke is ignored: the frame stays up and still
        // holds the first.
        b.click(b.viewOf(QPointF(150, 300)), Qt::ControlModifier);
        QVERIFY(!b.frame->isHidden());
        QCOMPARE(b.frame->eventSource(), QList<QGraphicsItem *>{first});
        Q_UNUSED(second);
    }

    void pressOnEmptySpaceHidesBothFrames_data()
    {
        QTest::addColumn<QPointF>("where");
        QTest::newRow("on_the_picture") << QPointF(400, 450);
        // Lies beyond the 800x600 picture and window. It still reaches the selector because send()
        // calls it directly.
        QTest::newRow("outside_the_picture") << QPointF(2000, 2000);
    }

    void pressOnEmptySpaceHidesBothFrames()
    {
        QFETCH(QPointF, where);
        SelectorBoard b;
        b.addStroke(QLineF(100, 100, 200, 100));
        auto *text = new ITextElement(QStringLiteral("note"));
        text->setPos(300, 200);
        b.slide->add(text);
        b.click(b.viewOf(QPointF(150, 100)));
        // The click has shown the element frame; the item group and the scene frame are opened by
        // hand, so that the checks after the next click prove a real change.
        b.frame->setItemGroupVisible(true);
        b.sceneFrame->showFrame(true);
        QVERIFY(!b.frame->isHidden() && b.sceneFrameShown());

        b.click(b.viewOf(where));
        QVERIFY(b.frame->isHidden());
        QVERIFY(!b.frame->isItemGroupVisible());
        QVERIFY(!b.sceneFrameShown());
        QVERIFY(!b.sceneFrame->isTextItemEditing());
    }

    void richTextGoesToTheSceneFrame()
    {
        SelectorBoard b;
        auto *text = new ITextElement(QStringLiteral("a note to frame"));
        text->setPos(300, 200);
        b.slide->add(text);
        // The centre is mapped from the text's own coordinates to the scene and then to the view,
        // so the click hits the text whatever its size.
        const QPointF p = b.viewOf(text->mapToScene(text->boundingRect().center()));
        b.click(p);
        QVERIFY(b.selector->isTextLike());
        QCOMPARE(b.sceneFrame->delegated(), static_cast<QGraphicsItem *>(text));
        QVERIFY(b.sceneFrameShown());
        QVERIFY(b.frame->isHidden());
    }

    void helpers()
    {
        SelectorBoard b;
        IInkElement *stroke = b.addStroke(QLineF(0, 0, 10, 0));
        QGraphicsItem *piece = stroke->childItems().first();
        QCOMPARE(b.selector->findInkElement(piece), stroke);
        QCOMPARE(b.selector->deletermineItemToPress(piece), stroke);
        QCOMPARE(b.selector->deletermineItemToPress(nullptr), nullptr);
        IPolygonInkElement loose(QLineF(0, 0, 1, 1), 1);
        // A piece that belongs to no stroke is returned itself, not null.
        QCOMPARE(b.selector->findInkElement(&loose), &loose);
        QVERIFY(b.selector->itemShouldMove(stroke));
        // A piece is not moved on its own; its stroke is the item that moves.
        QVERIFY(!b.selector->itemShouldMove(piece));
        ITextElement text;
        QVERIFY(!b.selector->itemShouldMove(&text));
        QVERIFY(b.selector->itemShouldAcceptMousePressEvent(nullptr));
        QVERIFY(!b.selector->itemShouldAcceptMousePressEvent(stroke));
        QCOMPARE(b.selector->type(), 1);
    }
};

QTEST_MAIN(TestISelectorMode)
#include "tst_iselectormode.moc"
