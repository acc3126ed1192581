/*
 * Plays press, move and release straight into the board's object eraser and checks what is left on
 * the slide. EraserBoard sets up a board with one slide and fetches the eraser from the mode
 * manager; tests place elements in scene coordinates and convert them to view points for the
 * events. A gesture has to start with a press: that creates the outline and marks the board as
 * touched, moves extend it, and the release removes the elements and the outline. Locked elements
 * and gestures without a press must leave the slide as it was.
 */
#include <QtTest>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/iinkelement.h"
#include "board/item/ipolygoninkelement.h"
#include "board/item/itextelement.h"
#include "board/model/imodemanage.h"
#include "board/model/iobjecterasemode.h"
#include "board/path/ipathelement.h"

using namespace IBOARD_ENUM;

namespace {

// Each test builds its own, so no half-finished gesture or leftover element carries over to the
// next. The eraser belongs to the board's mode manager and is only borrowed here.
struct EraserBoard
{
    EraserBoard() : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(800, 600);
        slide = new ISlide(&board);
        board.insert(slide, true);
        eraser = board.modeManage()->objectEraseMode();
    }

    // Builds a stroke the way the eraser expects to meet it: a group holding one piece 6 wide
    // along the given line. The slide gets the group, not the piece, so slide->elements() lists
    // the stroke.
    IInkElement *addStroke(const QLineF &sceneLine, bool locked = false)
    {
        auto *stroke = new IInkElement;
        auto *piece = new IPolygonInkElement(sceneLine, 6, false, false);
        piece->setColor(Qt::red);
        stroke->addToGroup(piece);
        // Joining the group and knowing the stroke are two separate links, so both are set by
        // hand.
        piece->setInkElement(stroke);
        stroke->setLocked(locked);
        slide->add(stroke);
        return stroke;
    }

    // Events carry view points while elements lie in scene coordinates; without this a test would
    // aim at the wrong place whenever the two differ.
    QPointF viewOf(const QPointF &scenePoint) const { return board.mapFromScene(scenePoint); }

    // 0 presses, 1 moves and any other value releases. The handler is called directly, with no
    // mouse event and no event loop between, so its effects can be checked on the next line.
    void send(int what, const QPointF &viewPoint)
    {
        IDeviceEventArgs args(ISlidePoint(viewPoint), nullptr, 175);
        if (what == 0)
            eraser->deviceDown(&args);
        else if (what == 1)
            eraser->deviceMove(&args);
        else
            eraser->deviceUp(&args);
    }

    IBoard board;
    ISlide *slide = nullptr;
    IObjectEraseMode *eraser = nullptr;
};

} // namespace

class TestIObjectEraseMode : public QObject
{
    Q_OBJECT
private slots:
    void clickOnAPieceRemovesItsWholeStroke()
    {
        EraserBoard b;
        IInkElement *hit = b.addStroke(QLineF(100, 100, 200, 100));
        IInkElement *other = b.addStroke(QLineF(100, 300, 200, 300));
        QSignalSpy removed(b.slide, &ISlide::sgElementsRemovedEvent);
        // The middle of the first stroke; the second lies 200 scene units lower and must survive.
        const QPointF p = b.viewOf(QPointF(150, 100));
        b.send(0, p);
        // The outline and the touching flag exist only between press and release, so they are
        // checked on both sides of the release.
        QVERIFY(b.eraser->outlineItem() && b.eraser->outlineItem()->isVisible());
        QVERIFY(b.board.state()->isTouchingBoard());
        b.send(2, p);
        QVERIFY(!b.board.state()->isTouchingBoard());
        QVERIFY(!b.eraser->outlineItem());
        QCOMPARE(b.slide->elements(), QList<IElement *>{other});
        QCOMPARE(removed.count(), 1);
        // The second signal argument lists what went: the stroke itself and not its piece. Only
        // addresses are compared, so the removed element is not touched.
        QCOMPARE(removed.at(0).at(1).value<QList<IElement *>>(), QList<IElement *>{hit});
    }

    // The same click as on an unlocked stroke, on the same line, so the lock alone makes the
    // difference.
    void lockedElementsStay()
    {
        EraserBoard b;
        b.addStroke(QLineF(100, 100, 200, 100), true);
        const QPointF p = b.viewOf(QPointF(150, 100));
        b.send(0, p);
        b.send(2, p);
        QCOMPARE(b.slide->elements().size(), 1);
    }

    void dragRemovesWhatTheOutlineTouches()
    {
        EraserBoard b;
        QPainterPath square;
        square.addRect(0, 0, 20, 20);
        auto *pathA = new IPathElement(square);
        pathA->setPos(200, 200);
        auto *pathB = new IPathElement(square);
        pathB->setPos(260, 220);
        // A QPointer turns null by itself when its object is destroyed, which lets the end of the
        // test see the deletion.
        QPointer<ITextElement> text = new ITextElement(QStringLiteral("note"));
        text->setPos(230, 260);
        auto *outside = new IPathElement(square);
        outside->setPos(600, 500);
        b.slide->add(QList<IElement *>{pathA, pathB, text.data(), outside});
        b.addStroke(QLineF(210, 240, 280, 240));

        // A loop round all of them but the far square.
        const QList<QPointF> loop{{150, 150}, {350, 150}, {350, 350}, {150, 350}};
        b.send(0, b.viewOf(loop.at(0)));
        for (int i = 1; i < loop.size(); ++i)
            b.send(1, b.viewOf(loop.at(i)));
        // Releasing at (150, 160), close to the start at (150, 150), all but closes the loop. The
        // two squares, the text and the stroke lie within 150 to 350; the far square starts at
        // (600, 500).
        b.send(2, b.viewOf(QPointF(150, 160)));
        QCOMPARE(b.slide->elements(), QList<IElement *>{outside});
        // Nothing brings the erased back: they are freed (the sanitizer build checks the rest).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // deleteLater() takes effect only when deferred deletes are handled, and the test body
        // runs no event loop, hence the explicit flush above.
        QVERIFY(text.isNull());
    }

    // A stray release on top of a stroke must erase nothing, and a move without a press must not
    // start an outline.
    void releaseWithoutPressDoesNothing()
    {
        EraserBoard b;
        b.addStroke(QLineF(100, 100, 200, 100));
        b.send(2, b.viewOf(QPointF(150, 100)));
        QCOMPARE(b.slide->elements().size(), 1);
        b.send(1, b.viewOf(QPointF(150, 100)));
        QVERIFY(!b.eraser->outlineItem());
    }

    void outlineIsThreeAndAHalfPixelsAtAnyZoom()
    {
        EraserBoard b;
        b.board.setTransform(QTransform::fromScale(2, 2));
        b.send(0, QPointF(10, 10));
        // Pen widths are in scene units: 3.5 pixels at a scale of 2 make 3.5 / 2 = 1.75.
        QCOMPARE(b.eraser->outlineItem()->pen().widthF(), 1.75);
        QCOMPARE(b.eraser->outlineItem()->pen().style(), Qt::DotLine);
        QCOMPARE(b.eraser->outlineItem()->zValue(), Z_ERASER_OUTLINE);
        // Finishes the gesture, so the board is not destroyed in the middle of one.
        b.send(2, QPointF(10, 10));
    }
};

QTEST_MAIN(TestIObjectEraseMode)
#include "tst_iobjecterasemode.moc"
