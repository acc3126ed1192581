/*
 * Plays pointer gestures into a board's figure mode and checks the elements they leave on the
 * slide. Each test builds its own FigureBoard, chooses a figure type, and then sends a press,
 * moves and a release in scene coordinates. The press creates the figure, moves reshape it and the
 * release either finishes it or drops it. currentFigure() gives the figure during the gesture, and
 * figures() gives what is on the slide, so the type has to be set before the press that should use
 * it.
 */
#include <QtTest>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/model/ifiguremode.h"
#include "board/model/imodemanage.h"
#include "board/path/icirclefigureelement.h"
#include "board/path/icubefigureelement.h"
#include "board/path/iellipsefigureelement.h"
#include "board/path/iisoscelestrianglefigureelement.h"
#include "board/path/ilinefigureelement.h"
#include "board/path/irectanglefigureelement.h"
#include "board/path/iverticspolygonfigureelement.h"

using namespace IBOARD_ENUM;

namespace {

struct FigureBoard
{
    FigureBoard() : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(800, 600);
        slide = new ISlide(&board);
        board.insert(slide, true);
        // Red, 5 and blue differ from one another and are set before the mode is used, so a test
        // can tell that a new figure took its pen from the board's state.
        board.state()->setInkColor(Qt::red);
        board.state()->setFigureThickness(5);
        board.state()->setFigureBackgroundColor(Qt::blue);
        mode = board.modeManage()->figureMode();
    }

    void send(int what, const QPointF &scenePoint)
    {
        // The point goes through whole view pixels, because mapFromScene() returns a QPoint.
        // Fractional scene points are therefore rounded, and a test that needs an exact fraction
        // builds its event itself.
        IDeviceEventArgs args(ISlidePoint(board.mapFromScene(scenePoint)), nullptr, 175);
        if (what == 0)
            mode->deviceDown(&args);
        else if (what == 1)
            mode->deviceMove(&args);
        else
            mode->deviceUp(&args);
    }

    void drag(const QPointF &from, const QPointF &to)
    {
        // The release repeats the last move's point, so the figure already has its final size when
        // the gesture ends.
        send(0, from);
        send(1, (from + to) / 2);
        send(1, to);
        send(2, to);
    }

    QList<IFigureElement *> figures() const
    {
        // The list follows the slide's element order. Callers read it with value(), which gives
        // null when no figure was made.
        QList<IFigureElement *> list;
        for (IElement *e : slide->elements())
            if (auto *f = dynamic_cast<IFigureElement *>(e))
                list.append(f);
        return list;
    }

    IBoard board;
    ISlide *slide = nullptr;
    IFigureMode *mode = nullptr;
};

} // namespace

class TestIFigureMode : public QObject
{
    Q_OBJECT
private slots:
    void everyKindIsCreatedReshapedAndListedOnce_data()
    {
        // Types 0 and 16, which draw nothing, and 33, which toggles a flag, have tests of their
        // own below.
        QTest::addColumn<int>("type");
        for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                      28, 29, 30, 31, 32})
            QTest::newRow(qPrintable(QStringLiteral("type_%1").arg(t))) << t;
    }
    void everyKindIsCreatedReshapedAndListedOnce()
    {
        QFETCH(int, type);
        FigureBoard b;
        // The spy exists before the press, so its count covers the whole gesture: 0 after the
        // press and 1 after the release.
        QSignalSpy added(b.slide, &ISlide::sgElementsAddedEvent);
        b.mode->setFigureType(FigureType(type));
        const QPointF p(200, 150);
        b.send(0, p);
        IFigureElement *f = b.mode->currentFigure();
        QVERIFY(f);
        QCOMPARE(f->figureType(), type <= 10 ? 1 : type); // every straight line is kind 1
        QCOMPARE(b.figures(), QList<IFigureElement *>{f});
        QCOMPARE(added.count(), 0); // silently on the press
        QCOMPARE(f->pen().color(), QColor(Qt::red));
        QCOMPARE(f->pen().widthF(), 5.0);
        b.send(1, p + QPointF(60, 40));
        // The point (225, 170) lies inside the dragged area from (200, 150) to (260, 190), so the
        // box must already have grown on the move, before the release.
        QVERIFY(f->sceneBoundingRect().contains(p + QPointF(25, 20)));
        b.send(2, p + QPointF(60, 40));
        QVERIFY(!b.mode->currentFigure());
        QCOMPARE(added.count(), 1);
        // The figure entered the slide on the press and is announced on the release. Inserting it
        // again at that moment would make one of these counts 2.
        QCOMPARE(b.slide->elements().count(f), 1);
        QCOMPARE(b.slide->items().count(f), 1);
        QVERIFY(f->sceneBoundingRect().contains(p + QPointF(25, 20)));
        // The outline may reach past the drag, so there are 20 units of slack: the box must stay
        // between x = 180 and x = 280.
        QVERIFY(f->sceneBoundingRect().left() > p.x() - 20);
        QVERIFY(f->sceneBoundingRect().right() < p.x() + 60 + 20);
        QVERIFY(!b.board.state()->isTouchingBoard());
    }

    void linesTakeStyleAndHeadsFromType()
    {
        FigureBoard b;
        b.mode->setFigureType(FIGURE_LINE_DASH_DOT_DOT);
        b.send(0, QPointF(100, 100));
        auto *dots = dynamic_cast<ILineFigureElement *>(b.mode->currentFigure());
        QCOMPARE(dots->pen().style(), Qt::DashDotDotLine);
        // A line released where it was pressed is dropped, which is why only the second line is
        // counted at the end of the test.
        b.send(2, QPointF(100, 100));
        b.mode->setFigureType(FIGURE_LINE_DASH_DOUBLE_ARROW);
        b.send(0, QPointF(100, 100));
        auto *arrows = dynamic_cast<ILineFigureElement *>(b.mode->currentFigure());
        QCOMPARE(arrows->startArrowType(), ILineFigureElement::TriangleArrow);
        QCOMPARE(arrows->endArrowType(), ILineFigureElement::TriangleArrow);
        QCOMPARE(arrows->pen().style(), Qt::SolidLine);
        // Dragged at 44.5 degrees, it ends at exactly 45.
        QLineF dragged(QPointF(100, 100), QPointF(200, 100));
        // setAngle() keeps the start and the length of 100 and turns counter-clockwise, so the end
        // moves up to about (171.3, 29.9). Rounding to view pixels leaves it close enough to 45
        // degrees to snap.
        dragged.setAngle(44.5);
        b.send(1, dragged.p2());
        QCOMPARE(QLineF(arrows->startPoint(), arrows->endPoint()).angle(), 45.0);
        b.send(2, dragged.p2());
        QCOMPARE(b.figures().size(), 1);
    }

    void rectangleStartsAtTruncatedPoint()
    {
        FigureBoard b;
        b.board.scale(3, 3);
        b.mode->setFigureType(FIGURE_RECTANGLE);
        // At scale 3 one view pixel is a third of a scene unit, so the extra 2 pixels give the
        // press a fractional scene position.
        IDeviceEventArgs down(ISlidePoint(b.board.mapFromScene(QPointF(40, 50)) + QPoint(2, 2)), nullptr, 175);
        const QPointF scene = b.board.mapToScene(down.point.toPoint());
        // Guards the premise: with a whole x the truncation checked below would prove nothing.
        QVERIFY(scene.x() != int(scene.x()));
        b.mode->deviceDown(&down);
        auto *r = dynamic_cast<IRectangleFigureElement *>(b.mode->currentFigure());
        QCOMPARE(r->pos(), QPointF(int(scene.x()), int(scene.y())));
        // The type changes while the rectangle is still held. The release ends the rectangle, and
        // the next press at the same point makes a circle, which keeps the fraction the rectangle
        // cut off.
        b.mode->setFigureType(FIGURE_CIRCLE);
        b.mode->deviceUp(&down);
        b.mode->deviceDown(&down);
        QCOMPARE(b.mode->currentFigure()->pos(), scene);
        b.mode->deviceUp(&down);
    }

    void upLeftDragsEndPositive_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("circle") << int(FIGURE_CIRCLE);
        QTest::newRow("ellipse") << int(FIGURE_ELLIPSE);
        QTest::newRow("rectangle") << int(FIGURE_RECTANGLE);
        QTest::newRow("cube") << int(FIGURE_CUBE);
    }
    void upLeftDragsEndPositive()
    {
        QFETCH(int, type);
        FigureBoard b;
        b.mode->setFigureType(FigureType(type));
        b.drag(QPointF(300, 300), QPointF(240, 260));
        IFigureElement *f = b.figures().value(0);
        QVERIFY(f);
        QRectF r;
        // rect() is read through the concrete classes. A kind not listed here leaves r empty and
        // fails the size check below.
        if (auto *c = dynamic_cast<ICircleFigureElement *>(f))
            r = c->rect();
        else if (auto *e = dynamic_cast<IEllipseFigureElement *>(f))
            r = e->rect();
        else if (auto *q = dynamic_cast<IRectangleFigureElement *>(f))
            r = q->rect();
        else if (auto *cube = dynamic_cast<ICubeFigureElement *>(f))
            r = cube->rect();
        QVERIFY2(r.width() > 0 && r.height() > 0, qPrintable(QStringLiteral("%1 %2").arg(r.width()).arg(r.height())));
        QCOMPARE(f->pos(), r.topLeft());
        // The circle uses the larger extent, 60, in both directions, so its top may lie above 260.
        // This is also why the right edge is not checked for it.
        QVERIFY(f->pos().x() <= 240 && f->pos().y() <= 260);
        QVERIFY(qAbs(r.right() - 300) < 1e-9 || type == FIGURE_CIRCLE);
    }

    void zeroWidthKeepsNegativeHeight()
    {
        FigureBoard b;
        b.mode->setFigureType(FIGURE_RECTANGLE);
        b.drag(QPointF(300, 300), QPointF(300, 250));
        auto *r = dynamic_cast<IRectangleFigureElement *>(b.figures().value(0));
        // With no width the rectangle is not turned positive: it stays at the press point with
        // height -50, unlike in upLeftDragsEndPositive().
        QCOMPARE(r->rect(), QRectF(300, 300, 0, -50));
    }

    void triangleDraggedUpPointsDown()
    {
        FigureBoard b;
        b.mode->setFigureType(FIGURE_ISOSCELES_TRIANGLE);
        const QPointF press(300, 300);
        b.send(0, press);
        b.send(1, QPointF(380, 240));
        auto *t = dynamic_cast<IIsoscelesTriangleFigureElement *>(b.mode->currentFigure());
        // While dragged up, the apex stays at the press height, y = 300, and the base moves to
        // 240, so the triangle points down.
        QCOMPARE(t->mapToScene(QPointF(40, 0)), QPointF(340, 300));
        b.send(2, QPointF(380, 240));
        // The release makes the box positive with its top at 240. The apex must not jump there
        // with it, so the same item point is mapped again below.
        QCOMPARE(t->rect(), QRectF(300, 240, 80, 60));
        // The apex (top middle in item coordinates) is now at the press point's height.
        const QPointF apex = t->mapToScene(QPointF(40, 0));
        QVERIFY2(qAbs(apex.y() - 300) < 1e-6 && qAbs(apex.x() - 340) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2").arg(apex.x()).arg(apex.y())));
    }

    void polygonMirroredOnlyHorizontally()
    {
        FigureBoard b;
        b.mode->setFigureType(FIGURE_REGULAR_PENTAGON);
        b.drag(QPointF(300, 300), QPointF(240, 360));
        auto *left = dynamic_cast<IVerticsPolygonFigureElement *>(b.figures().value(0));
        // m11 is the horizontal scale and m22 the vertical one. Only the drag to the left flips
        // the polygon, and the upward drag below leaves the transform untouched.
        QCOMPARE(left->transform().m11(), -1.0);
        QCOMPARE(left->transform().m22(), 1.0);
        // Mirrored in place: the same scene area as drawn.
        QVERIFY(left->sceneBoundingRect().contains(QPointF(270, 330)));
        b.drag(QPointF(500, 300), QPointF(560, 240));
        auto *up = dynamic_cast<IVerticsPolygonFigureElement *>(b.figures().value(1));
        QVERIFY(up->transform().isIdentity());
    }

    void degenerateGesturesLeaveThePageUnchanged()
    {
        FigureBoard b;
        QSignalSpy added(b.slide, &ISlide::sgElementsAddedEvent);
        QSignalSpy removed(b.slide, &ISlide::sgElementsRemovedEvent);
        b.mode->setFigureType(FIGURE_STAR);
        b.send(0, QPointF(100, 100));
        b.send(2, QPointF(100, 100));
        QVERIFY(b.slide->elements().isEmpty());
        QVERIFY(b.slide->items().isEmpty());
        // The star was put on the slide at the press, so dropping it takes exactly one removal
        // signal.
        QCOMPARE(removed.count(), 1);

        added.clear();
        removed.clear();
        b.mode->setFigureType(FIGURE_LINE_SOLID);
        b.send(0, QPointF(100, 100));
        b.send(1, QPointF(180, 100));
        // The line is pulled out to 80 units and brought back. The release judges the final
        // length, not whether the pointer moved.
        b.send(1, QPointF(100, 100));
        b.send(2, QPointF(100, 100));
        QVERIFY(b.slide->elements().isEmpty());
        QCOMPARE(added.count(), 0);
        QCOMPARE(removed.count(), 1);
    }

    void nothingDrawnForTypes16And0()
    {
        FigureBoard b;
        QCOMPARE(int(b.mode->figureType()), 16);
        const Qt::CursorShape before = b.board.viewport()->cursor().shape();
        // Switching on with type 16 must leave the viewport's cursor as it was.
        b.mode->switchOn();
        QCOMPARE(b.board.viewport()->cursor().shape(), before);
        b.drag(QPointF(100, 100), QPointF(200, 200));
        b.mode->setFigureType(FIGURE_NONE);
        b.drag(QPointF(100, 100), QPointF(200, 200));
        QVERIFY(b.slide->elements().isEmpty());
        QVERIFY(!b.mode->currentFigure());
    }

    void vertexCountKeptUntilNextPolygon()
    {
        FigureBoard b;
        QCOMPARE(b.mode->polygonVertexCount(), 3);
        const QList<QPair<ModeType, int>> polygons = {{MODE_FIGURE_TRIANGLE, 3}, {MODE_FIGURE_PENTAGON, 5},
                                                      {MODE_FIGURE_HEXAGON, 6}, {MODE_FIGURE_OCTAGON, 8}};
        for (const auto &pg : polygons) {
            b.board.setMode(pg.first);
            // All four polygon modes lead to the same mode object and differ only in the vertex
            // count they set.
            QCOMPARE(b.board.mode(), static_cast<IModeBase *>(b.mode));
            QCOMPARE(b.mode->polygonVertexCount(), pg.second);
        }
        b.board.setMode(MODE_FIGURE_CUBE);
        // The cube mode sets no count, so the 8 from the last polygon of the loop remains.
        QCOMPARE(b.mode->polygonVertexCount(), 8);
        b.mode->setFigureType(FIGURE_REGULAR_OCTAGON);
        b.drag(QPointF(100, 100), QPointF(200, 200));
        QCOMPARE(dynamic_cast<IVerticsPolygonFigureElement *>(b.figures().value(0))->cornerCount(), 8);
    }

    void type33TogglesKeep()
    {
        FigureBoard b;
        b.mode->setFigureType(FigureType(33));
        QVERIFY(b.mode->keepFlag());
        // A whole gesture flips the flag once, however many moves it has: true, then false, then
        // true again, with no element made.
        b.drag(QPointF(100, 100), QPointF(200, 200));
        QVERIFY(!b.mode->keepFlag());
        b.drag(QPointF(100, 100), QPointF(200, 200));
        QVERIFY(b.mode->keepFlag());
        QVERIFY(b.slide->elements().isEmpty());
    }
};

QTEST_MAIN(TestIFigureMode)
#include "tst_ifiguremode.moc"
