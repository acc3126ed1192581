/*
 * Checks the eraser that cuts ink by area, driven with press, move and release events on a real
 * board with one slide. A stroke is a group of polygon pieces. A drag removes the band it sweeps,
 * replaces a cut piece by remnants on either side and drops a piece that is covered whole. The
 * cases follow the stroke's children, its list of remnants and the erase signal, which comes once
 * per gesture at the release. Band edges are worked out as the drag's position plus or minus half
 * the eraser size, converted to scene units.
 */
#include <QtTest>

#include <QGraphicsEllipseItem>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/iinkelement.h"
#include "board/item/ipolygoninkelement.h"
#include "board/model/imodemanage.h"
#include "board/model/ipointerasemode.h"

using namespace IBOARD_ENUM;

namespace {

// Sets up a board, its slide and the eraser for one case. The slide has to be inserted before
// strokes are added and events sent, so the constructor does both steps in order.
struct EraserBoard
{
    explicit EraserBoard(double eraserSize) : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(800, 600);
        slide = new ISlide(&board);
        board.insert(slide, true);
        board.state()->setPointEraserSize(QSizeF(eraserSize, eraserSize));
        eraser = board.modeManage()->pointEraseMode();
    }

    // Builds a stroke with one piece per line. Each piece is added to the group and is also told
    // its stroke, since both links are checked after a cut. The lock is set before the stroke
    // reaches the slide.
    IInkElement *addStroke(const QList<QLineF> &lines, double width, bool locked = false)
    {
        auto *stroke = new IInkElement;
        for (const QLineF &line : lines) {
            auto *piece = new IPolygonInkElement(line, width, false, false);
            piece->setColor(Qt::red);
            stroke->addToGroup(piece);
            piece->setInkElement(stroke);
        }
        stroke->setLocked(locked);
        slide->add(stroke);
        return stroke;
    }

    // Sends 0 as a press, 1 as a move and any other value as a release. Events carry view
    // positions, so the scene point is converted first; that rounds to whole view pixels, which is
    // one reason why the edge checks have tolerances.
    void send(int what, const QPointF &scenePoint)
    {
        IDeviceEventArgs args(ISlidePoint(board.mapFromScene(scenePoint)), nullptr, 1);
        if (what == 0)
            eraser->deviceDown(&args);
        else if (what == 1)
            eraser->deviceMove(&args);
        else
            eraser->deviceUp(&args);
    }

    // Sorted by left edge in the scene, because the order of the children says nothing about where
    // remnants lie. The cast holds only while a stroke has polygon pieces as its sole children.
    static QList<IPolygonInkElement *> piecesOf(IInkElement *stroke)
    {
        QList<IPolygonInkElement *> pieces;
        for (QGraphicsItem *child : stroke->childItems())
            pieces.append(static_cast<IPolygonInkElement *>(child));
        std::sort(pieces.begin(), pieces.end(), [](IPolygonInkElement *a, IPolygonInkElement *b) {
            return a->sceneBoundingRect().left() < b->sceneBoundingRect().left();
        });
        return pieces;
    }

    IBoard board;
    ISlide *slide = nullptr;
    IPointEraseMode *eraser = nullptr;
};

} // namespace

class TestIPointEraseMode : public QObject
{
    Q_OBJECT
private slots:
    void cuttingAPieceLeavesRemnantsOnEitherSide()
    {
        EraserBoard b(20);
        IInkElement *stroke = b.addStroke({QLineF(0, 100, 200, 100)}, 10);
        stroke->setPos(5, 0); // remnants stay where the ink was, also on a moved stroke
        QSignalSpy erased(b.slide, &ISlide::sgElementsEraseredEvent);

        b.send(0, QPointF(105, 50));
        QVERIFY(b.eraser->eraserItem() && b.eraser->eraserItem()->isVisible());
        b.send(1, QPointF(105, 150));
        // The drag has already crossed the ink, but the signal waits for the release, so that one
        // gesture is reported once.
        QCOMPARE(erased.count(), 0);
        b.send(2, QPointF(105, 150));
        QVERIFY(!b.eraser->eraserItem());
        QVERIFY(!b.board.state()->isTouchingBoard());

        QCOMPARE(erased.count(), 1);
        QCOMPARE(erased.first().at(1).value<QList<IElement *>>(), QList<IElement *>{stroke});
        const QList<IPolygonInkElement *> pieces = EraserBoard::piecesOf(stroke);
        QCOMPARE(pieces.size(), 2);
        QCOMPARE(stroke->remnants().size(), 2);
        for (IPolygonInkElement *piece : pieces) {
            QVERIFY(stroke->remnants().contains(piece));
            QCOMPARE(piece->inkElement(), stroke);
            QCOMPARE(piece->brush().color(), QColor(Qt::red)); // still drawn in its ink
            QVERIFY(!piece->polygon().containsPoint(piece->mapFromScene(QPointF(105, 100)), Qt::OddEvenFill));
        }
        // The band is 20 wide around x 105, so the ink ends at 95 on the left and starts again at
        // 115 on the right, measured in the scene.
        QVERIFY(qAbs(pieces.at(0)->sceneBoundingRect().right() - 95) < 0.5);
        QVERIFY(qAbs(pieces.at(1)->sceneBoundingRect().left() - 115) < 0.5);
        QVERIFY(pieces.at(0)->polygon().containsPoint(QPointF(50, 100), Qt::OddEvenFill));

        // The text form keeps what is left and no more: each remnant's segment ends a pen
        // radius short of the cut.
        QCOMPARE(pieces.at(0)->rawLine().p1(), QPointF(0, 100));
        // In the stroke's own coordinates, which are 5 less than the scene's, the left cut is at
        // 90. Minus the pen radius of 5 the segment ends near 85.
        QVERIFY(pieces.at(0)->rawLine().x2() > 80 && pieces.at(0)->rawLine().x2() <= 85.5);
        QCOMPARE(pieces.at(1)->rawLine().p2(), QPointF(200, 100));
        // The right cut is at 110 in the stroke's coordinates, so with the radius the segment
        // starts near 115.
        QVERIFY(pieces.at(1)->rawLine().x1() >= 104.5 && pieces.at(1)->rawLine().x1() < 120);
        // Each piece's text ends in one semicolon, so the count is the number of segments.
        QCOMPARE(stroke->getInkPoints().count(';'), 2);
    }

    void aCoveredPieceIsRemovedWhole()
    {
        EraserBoard b(60);
        IInkElement *stroke = b.addStroke({QLineF(300, 300, 302, 300), QLineF(400, 300, 620, 300)}, 4);
        QSignalSpy erased(b.slide, &ISlide::sgElementsEraseredEvent);
        b.send(0, QPointF(301, 300));
        b.send(2, QPointF(301, 300));
        // The press alone erases: 60 wide around x 301 reaches from 271 to 331, while the short
        // piece with its caps takes up only 298 to 304. Nothing is left of it to become a remnant.
        QCOMPARE(EraserBoard::piecesOf(stroke).size(), 1);
        QVERIFY(stroke->remnants().isEmpty());
        QCOMPARE(erased.count(), 1);

        // Cut pieces are destroyed and leave the remnant list; their remnants replace them.
        b.send(0, QPointF(510, 280));
        b.send(1, QPointF(510, 320));
        b.send(2, QPointF(510, 320));
        QCOMPARE(EraserBoard::piecesOf(stroke).size(), 2);
        QCOMPARE(stroke->remnants().size(), 2);
        // The drag before this one cut the long piece at 480 and 540. This one sweeps 450 to 570,
        // so both remnants are cut again and two new ones take their place.
        b.send(0, QPointF(480, 300));
        b.send(1, QPointF(540, 300));
        b.send(2, QPointF(540, 300));
        QCOMPARE(EraserBoard::piecesOf(stroke).size(), 2);
        QCOMPARE(stroke->remnants().size(), 2);
        for (QGraphicsItem *child : stroke->childItems())
            QVERIFY(stroke->remnants().contains(child));
        // Sweeps 350 to 670, beyond both ends of the ink, so the stroke stays behind without
        // pieces.
        b.send(0, QPointF(380, 300));
        b.send(1, QPointF(640, 300));
        b.send(2, QPointF(640, 300));
        QVERIFY(stroke->childItems().isEmpty());
        QVERIFY(stroke->remnants().isEmpty());
        // Four gestures that changed ink, one signal each.
        QCOMPARE(erased.count(), 4);
    }

    void lockedStrokesAreNeverTouched()
    {
        EraserBoard b(40);
        IInkElement *stroke = b.addStroke({QLineF(0, 100, 200, 100)}, 10, true);
        QSignalSpy erased(b.slide, &ISlide::sgElementsEraseredEvent);
        b.send(0, QPointF(100, 50));
        b.send(1, QPointF(100, 150));
        b.send(2, QPointF(100, 150));
        QCOMPARE(stroke->childItems().size(), 1);
        QCOMPARE(erased.count(), 0);
    }

    void bandWidthFollowsZoom()
    {
        EraserBoard b(100);
        b.board.setTransform(QTransform::fromScale(2, 2));
        IInkElement *stroke = b.addStroke({QLineF(0, 100, 400, 100)}, 4);
        b.send(0, QPointF(200, 100));
        // The eraser size is in view pixels: 100 of them at a zoom of 2 are 50 scene units.
        QVERIFY(qAbs(b.eraser->eraserItem()->rect().width() - 50) < 1e-6);
        QCOMPARE(b.eraser->eraserItem()->zValue(), Z_ERASER_CURSOR);
        b.send(1, QPointF(300, 100));
        b.send(2, QPointF(300, 100));
        const QList<IPolygonInkElement *> pieces = EraserBoard::piecesOf(stroke);
        QCOMPARE(pieces.size(), 2);
        // The drag runs from x 200 to 300 with half a band of 25 on each side, so ink is missing
        // from 175 to 325.
        QVERIFY(qAbs(pieces.at(0)->sceneBoundingRect().right() - 175) < 1.0);
        QVERIFY(qAbs(pieces.at(1)->sceneBoundingRect().left() - 325) < 1.0);
    }

    void secondPressDuringADragErasesNothingNew()
    {
        EraserBoard b(20);
        IInkElement *stroke = b.addStroke({QLineF(0, 100, 200, 100), QLineF(0, 300, 200, 300)}, 10);
        // The eraser reaches from y 40 to 60 here and misses both lines, so any change below could
        // only come from the second press.
        b.send(0, QPointF(100, 50));
        // As a press of its own this would cut the second line, which runs through this very
        // point.
        b.send(0, QPointF(100, 300));
        QCOMPARE(stroke->childItems().size(), 2);
        QVERIFY(b.eraser->isErasing());
        b.send(2, QPointF(100, 50));
        // One release ends the gesture, although two presses were sent.
        QVERIFY(!b.eraser->isErasing());
    }
};

QTEST_MAIN(TestIPointEraseMode)
#include "tst_ipointerasemode.moc"
