/*
 * Drives the pencil mode with hand-made device events on a real board and checks what ends up on
 * the slide. While a device is down, its pieces lie loose on the slide; the release gathers them
 * under one stroke element. The tests therefore count loose pieces and strokes separately, and
 * look into a stroke's children for geometry, width and colour.
 */
#include <QtTest>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/iinkelement.h"
#include "board/item/ipolygoninkelement.h"
#include "board/model/imodemanage.h"
#include "board/model/ipencilmode.h"

using namespace IBOARD_ENUM;

namespace {

// Fixture with one inserted slide and a red pen of thickness 6. Events go straight to the mode, so
// drawing works here without switchOn; only the cursor test calls it.
struct PenBoard
{
    PenBoard() : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(800, 600);
        slide = new ISlide(&board);
        board.insert(slide, true);
        pen = board.modeManage()->pencilMode();
        board.state()->setInkColor(Qt::red);
        board.state()->setInkThickness(6);
    }

    // Positions are in view pixels, and the id tells devices apart. The event lives on the stack,
    // so it is valid only during the call.
    void press(double x, double y, int id = 1)
    {
        IDeviceEventArgs args(ISlidePoint(x, y), nullptr, id);
        pen->deviceDown(&args);
    }
    void move(double x, double y, int id = 1)
    {
        IDeviceEventArgs args(ISlidePoint(x, y), nullptr, id);
        pen->deviceMove(&args);
    }
    void release(double x, double y, int id = 1)
    {
        IDeviceEventArgs args(ISlidePoint(x, y), nullptr, id);
        pen->deviceUp(&args);
    }

    // Strokes come in the order of the slide's element list; the two-device test relies on last()
    // being the stroke finished latest.
    QList<IInkElement *> strokes() const
    {
        QList<IInkElement *> found;
        for (IElement *e : slide->elements())
            if (auto *stroke = dynamic_cast<IInkElement *>(e))
                found.append(stroke);
        return found;
    }

    // Pieces lying on the page outside any stroke.
    int loosePieces() const
    {
        int n = 0;
        // The scene lists child items too, so the parent check is what leaves out pieces already
        // gathered into a stroke.
        for (QGraphicsItem *item : slide->items())
            if (item->type() == ITEM_POLYGON_INK && !item->parentItem())
                ++n;
        return n;
    }

    // The unchecked cast holds only while a stroke's children are all ink pieces. They come in
    // drawing order: the dot of the press first, then one segment per move.
    static QList<IPolygonInkElement *> piecesOf(IInkElement *stroke)
    {
        QList<IPolygonInkElement *> pieces;
        for (QGraphicsItem *child : stroke->childItems())
            pieces.append(static_cast<IPolygonInkElement *>(child));
        return pieces;
    }

    IBoard board;
    ISlide *slide = nullptr;
    IPencilMode *pen = nullptr;
};

} // namespace

class TestIPencilMode : public QObject
{
    Q_OBJECT
private slots:
    void drawsAStrokeFromDeviceEvents()
    {
        PenBoard b;
        b.press(100, 100);
        QVERIFY(b.board.state()->isTouchingBoard());
        b.move(130, 100);
        b.move(130, 140);
        QCOMPARE(b.loosePieces(), 3); // a dot and two segments while drawing
        QVERIFY(b.strokes().isEmpty());
        // Releasing where the last move ended adds no piece, so the stroke keeps the three counted
        // above.
        b.release(130, 140);
        QVERIFY(!b.board.state()->isTouchingBoard());

        QCOMPARE(b.strokes().size(), 1);
        QCOMPARE(b.loosePieces(), 0);
        IInkElement *stroke = b.strokes().first();
        const QList<IPolygonInkElement *> pieces = PenBoard::piecesOf(stroke);
        QCOMPARE(pieces.size(), 3);
        // Events carry view pixels but pieces store scene coordinates, so the expected points are
        // mapped first.
        const QPointF start = b.board.mapToScene(QPoint(100, 100));
        const QPointF corner = b.board.mapToScene(QPoint(130, 100));
        QCOMPARE(pieces.at(0)->rawLine(), QLineF(start, start));
        QCOMPARE(pieces.at(1)->rawLine(), QLineF(start, corner));
        for (IPolygonInkElement *piece : pieces) {
            QCOMPARE(piece->inkElement(), stroke);
            QCOMPARE(piece->color(), QColor(Qt::red));
        }
        QCOMPARE(stroke->inkThickness(), 6.0);
        QVERIFY(b.slide->elements().contains(stroke));
        QCOMPARE(stroke->scene(), b.slide);
    }

    void clickLeavesOneDot()
    {
        PenBoard b;
        b.press(50, 60);
        b.release(50, 60);
        QCOMPARE(b.strokes().size(), 1);
        const QList<IPolygonInkElement *> pieces = PenBoard::piecesOf(b.strokes().first());
        QCOMPARE(pieces.size(), 1);
        QCOMPARE(pieces.first()->rawLine().length(), 0.0);
        // With no length, the dot's extent is the pen thickness alone: 6 wide.
        QVERIFY(qAbs(pieces.first()->boundingRect().width() - 6.0) < 1e-6);
    }

    void widthFollowsZoom()
    {
        PenBoard b;
        // At double zoom a pen of 6 view pixels covers 6 / 2 = 3 scene units, so the ink looks
        // equally thick on screen at any zoom.
        b.board.setTransform(QTransform::fromScale(2, 2));
        b.press(100, 100);
        b.move(140, 100);
        b.release(140, 100);
        IPolygonInkElement *segment = PenBoard::piecesOf(b.strokes().first()).at(1);
        QCOMPARE(segment->width(), 3.0);
        QVERIFY(qAbs(segment->boundingRect().height() - 3.0) < 1e-6);
        QCOMPARE(b.strokes().first()->inkThickness(), 3.0);
    }

    void translucentJointsArePaintedOnce_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("overlapKept");
        QTest::newRow("alpha_128") << 128 << false;
        QTest::newRow("alpha_255") << 255 << true;
    }

    // Where two translucent pieces overlap, the colour would be laid on twice and show a darker
    // joint. At alpha 128 the segment therefore leaves out the area of the dot; at 255 the overlap
    // is invisible and is kept.
    void translucentJointsArePaintedOnce()
    {
        QFETCH(int, alpha);
        QFETCH(bool, overlapKept);
        PenBoard b;
        b.board.state()->setInkColor(QColor(255, 0, 0, alpha));
        b.press(100, 100);
        b.move(120, 100);
        b.release(120, 100);
        const QList<IPolygonInkElement *> pieces = PenBoard::piecesOf(b.strokes().first());
        // One unit from the start lies inside the dot, whose radius is 6 / 2 = 3. The point 10
        // units further on is well past it, so the segment must cover that one at either alpha.
        const QPointF nearStart = b.board.mapToScene(QPoint(100, 100)) + QPointF(1, 0);
        QVERIFY(pieces.at(0)->polygon().containsPoint(nearStart, Qt::OddEvenFill));
        QCOMPARE(pieces.at(1)->polygon().containsPoint(nearStart, Qt::OddEvenFill), overlapKept);
        QVERIFY(pieces.at(1)->polygon().containsPoint(nearStart + QPointF(10, 0), Qt::OddEvenFill));
    }

    void devicesDrawSeparateStrokes()
    {
        PenBoard b;
        b.press(100, 100, 1);
        b.press(300, 300, 2);
        b.move(120, 100, 1);
        b.move(320, 300, 2);
        // Finishing device 1 takes only its own dot and segment; the two loose pieces left belong
        // to device 2, which is still drawing.
        b.release(120, 100, 1);
        QCOMPARE(b.strokes().size(), 1);
        QCOMPARE(PenBoard::piecesOf(b.strokes().first()).size(), 2);
        QVERIFY(b.pen->isDrawing(2));
        QCOMPARE(b.loosePieces(), 2);
        b.move(340, 300, 2);
        b.release(340, 300, 2);
        QCOMPARE(b.strokes().size(), 2);
        QCOMPARE(PenBoard::piecesOf(b.strokes().last()).size(), 3);
        QCOMPARE(b.loosePieces(), 0);
    }

    void secondPressOfADeviceFinishesItsStroke()
    {
        PenBoard b;
        b.press(100, 100);
        b.move(150, 100);
        b.press(400, 400); // its release was lost
        QCOMPARE(b.strokes().size(), 1);
        // The dot and one segment from before the second press; the new press starts a stroke of
        // its own instead of joining 150,100 to 400,400.
        QCOMPARE(PenBoard::piecesOf(b.strokes().first()).size(), 2);
        b.move(420, 400);
        b.release(420, 400);
        QCOMPARE(b.strokes().size(), 2);
        QCOMPARE(b.loosePieces(), 0);
    }

    void cursorFollowsTheInkColour()
    {
        PenBoard b;
        b.pen->switchOn();
        QCOMPARE(b.pen->cursorColor(), QColor(Qt::red));
        QVERIFY(!b.pen->cursor().pixmap().isNull());
        QCOMPARE(b.pen->cursor().hotSpot(), QPoint(4, 16));
        b.press(100, 100);
        // Changing the ink colour does not touch the cursor by itself; the next move event picks
        // it up.
        b.board.state()->setInkColor(Qt::blue);
        QCOMPARE(b.pen->cursorColor(), QColor(Qt::red));
        b.move(110, 100);
        QCOMPARE(b.pen->cursorColor(), QColor(Qt::blue));
        const QImage tinted = b.pen->cursor().pixmap().toImage();
        QCOMPARE(tinted.pixelColor(20, 16), QColor(Qt::blue)); // the pencil body
        b.release(110, 100);
        // Switching off gives the plain arrow back.
        b.pen->switchOff();
        QCOMPARE(b.pen->cursor().shape(), Qt::ArrowCursor);
    }
};

QTEST_MAIN(TestIPencilMode)
#include "tst_ipencilmode.moc"
