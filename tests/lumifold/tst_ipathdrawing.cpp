/*
 * Drives the pen, eraser and figure modes of a board with made-up device events and checks the
 * path elements they leave on the slide. Points are given in scene coordinates, mapped to the view
 * and sent to a mode as down, move and up; the resulting elements are then read back from the
 * slide. Other cases build elements directly and check their geometry, covered area and erase
 * region. Flash mode is a global switch shared by the cases, so the fixture turns it off again
 * when it is destroyed.
 */
#include <QtTest>

#include <QGraphicsEllipseItem>
#include <QPainter>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/model/imodemanage.h"
#include "board/path/icirclepathelement.h"
#include "board/path/iellipsepathelement.h"
#include "board/path/iendarrowpathelement.h"
#include "board/path/ifigurepathmode.h"
#include "board/path/iisoscelestrianglepathelement.h"
#include "board/path/ilinepathelement.h"
#include "board/path/ipatherasemode.h"
#include "board/path/ipathrenderwidget.h"
#include "board/path/ipencilpathelement.h"
#include "board/path/ipencilpathmode.h"
#include "board/path/irectanglepathelement.h"
#include "iglobals.h"

using namespace IBOARD_ENUM;

namespace {

// Red pixels of an element painted alone on a transparent 200x200 picture.
int paintedPixels(IPathElement *e)
{
    // Pixels are counted by alpha alone, whatever their colour. The limit of 128 leaves out edge
    // pixels that are less than about half covered. The element is painted without style option or
    // widget, so its paint() has to work with both null.
    QImage img(200, 200, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    e->paint(&p, nullptr, nullptr);
    p.end();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 128)
                ++n;
    return n;
}

// A board with one slide, blue ink 6 thick, a 20 x 20 eraser and the three drawing modes at hand.
// The expected numbers in the cases below follow from these settings.
struct DrawBoard
{
    DrawBoard() : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(800, 600);
        slide = new ISlide(&board);
        board.insert(slide, true);
        board.state()->setInkColor(Qt::blue);
        board.state()->setInkThickness(6);
        board.state()->setInkOpacity(255);
        board.state()->setPointEraserSize(QSizeF(20, 20));
        pen = board.modeManage()->pencilPathMode();
        eraser = board.modeManage()->pathEraseMode();
        figure = board.modeManage()->figurePathMode();
        // The short delay, in milliseconds, keeps the flash cases quick; a case that needs strokes
        // to leave apart sets a longer one.
        pen->setFlashDelay(60);
    }

    // The flag is global and would otherwise carry over into the next case. A failed QVERIFY
    // returns from the slot, and the destructor still runs then.
    ~DrawBoard() { g_pencil_flash_mode = false; }

    QPointF viewOf(const QPointF &scenePoint) const { return board.mapFromScene(scenePoint); }

    // The value of what selects the call: 0 is down, 1 is move and anything else is up. The
    // arguments live on the stack and end with this call.
    void send(IModeBase *mode, int what, const QPointF &scenePoint)
    {
        IDeviceEventArgs args(ISlidePoint(viewOf(scenePoint)), nullptr, 175);
        if (what == 0)
            mode->deviceDown(&args);
        else if (what == 1)
            mode->deviceMove(&args);
        else
            mode->deviceUp(&args);
    }

    // The first point goes down, the last goes up and those between are moves. Two points
    // therefore give a press and a release with no move at all. The list must not be empty.
    void stroke(IModeBase *mode, const QVector<QPointF> &points)
    {
        send(mode, 0, points.first());
        for (int i = 1; i < points.size() - 1; ++i)
            send(mode, 1, points.at(i));
        send(mode, 2, points.last());
    }

    // Keeps the order of the slide's element list, which the cases rely on when they take first()
    // or last() as the oldest or newest stroke.
    QList<IPathElement *> paths() const
    {
        QList<IPathElement *> out;
        for (IElement *e : slide->elements())
            if (auto *p = dynamic_cast<IPathElement *>(e))
                out.append(p);
        return out;
    }

    IBoard board;
    ISlide *slide = nullptr;
    IPencilPathMode *pen = nullptr;
    IPathEraseMode *eraser = nullptr;
    IFigurePathMode *figure = nullptr;
};

bool near(const QPointF &a, const QPointF &b, double tol = 0.01)
{
    return qAbs(a.x() - b.x()) <= tol && qAbs(a.y() - b.y()) <= tol;
}

} // namespace

class TestIPathDrawing : public QObject
{
    Q_OBJECT
private slots:
    void pathElementBoundsClipAndEraseTest()
    {
        QPainterPath line;
        line.moveTo(10, 10);
        line.lineTo(110, 60);
        IPathElement e(line);
        e.setThickness(5);
        // The bounds grow by the full thickness on every side: 10 - 5 = 5 at the left and 100 + 2
        // * 5 = 110 in width. The shape stays the bare path, without that margin.
        QCOMPARE(e.boundingRect(), QRectF(5, 5, 110, 60));
        QCOMPARE(e.shape().boundingRect(), QRectF(10, 10, 100, 50));

        // A filled rectangle path shows the clip directly.
        QPainterPath box;
        box.addRect(20, 20, 100, 100);
        IPathElement f(box);
        const int full = paintedPixels(&f);
        QCOMPARE(f.sourceRegion(), QRegion(20, 20, 100, 100));
        QVERIFY(qAbs(full - 10000) < 300);
        QVERIFY(!f.addEraseRegion(QRegion(150, 150, 20, 20))); // outside: nothing visible changes
        QCOMPARE(paintedPixels(&f), full);
        // The return value tells whether the element is now wholly erased. Columns 20 to 69 go
        // first and leave something visible, hence false; columns 70 to 119 complete the square,
        // hence true. Erased regions must add up for this to work.
        QVERIFY(!f.addEraseRegion(QRegion(20, 20, 50, 100)));
        const int half = paintedPixels(&f);
        QVERIFY2(qAbs(half - full / 2) < 200, qPrintable(QString::number(half)));
        QVERIFY(f.addEraseRegion(QRegion(70, 20, 50, 100)));
        QCOMPARE(paintedPixels(&f), 0);

        // The second call leaves only its own two points; the five given before must be gone.
        QVector<QPointF> five(5, QPointF(1, 1));
        f.addErasePoints(five);
        f.addErasePoints({QPointF(2, 2), QPointF(3, 3)});
        QCOMPARE(f.erasePoints(), QVector<QPointF>({QPointF(2, 2), QPointF(3, 3)}));

        // A never-given source region is the bounding rectangle, also for the erase test.
        IPathElement g(line);
        g.setThickness(5);
        // The bounding rectangle spans columns 5 to 114 and rows 5 to 64. The first region stops
        // at column 49, and the second takes the rest, so only the second call reports the element
        // as gone.
        QVERIFY(!g.addEraseRegion(QRegion(0, 0, 50, 80)));
        QVERIFY(g.addEraseRegion(QRegion(50, 0, 80, 80)));
        QCOMPARE(g.sourceRegion(), QRegion(5, 5, 110, 60));

        // Copying parameters onto another item type changes nothing.
        QGraphicsRectItem other;
        ILinePathElement lineEl;
        // A null target must be accepted without a crash. A plain path does pass its erase region
        // on to a line, whereas a line leaves the colour of a circle unset.
        e.copyItemParameters(nullptr);
        f.copyItemParameters(&lineEl);
        QCOMPARE(lineEl.eraseRegion(), f.eraseRegion());
        ICirclePathElement circle;
        lineEl.setColor(Qt::green);
        lineEl.copyItemParameters(&circle);
        QVERIFY(!circle.color().isValid());
    }

    // Erase regions are kept in the element's own coordinates. With the stroke moved down by 100,
    // an eraser at scene y 200 has to mark y 100 in the element; storing the scene position would
    // put the hole beside the ink.
    void regionsAreMappedIntoAMovedElement()
    {
        DrawBoard b;
        b.stroke(b.pen, {QPointF(100, 100), QPointF(200, 100), QPointF(300, 100)});
        IPathElement *s = b.paths().first();
        s->setPos(0, 100); // the stroke now lies at scene y 200
        b.stroke(b.eraser, {QPointF(150, 200), QPointF(150, 200)});
        QVERIFY(s->eraseRegion().contains(QPoint(150, 100)));
        QVERIFY(!s->eraseRegion().contains(QPoint(150, 200)));
    }

    void penDotPolylinePreviewAndRegion()
    {
        DrawBoard b;
        b.pen->switchOn();
        // Press and release on one spot make a dot: an ellipse as wide as the ink, from 50 - 3 =
        // 47 to 53 on both axes.
        b.stroke(b.pen, {QPointF(50, 50), QPointF(50, 50)});
        QCOMPARE(b.paths().size(), 1);
        auto *dot = dynamic_cast<IPencilPathElement *>(b.paths().first());
        QVERIFY(dot && dot->isDot());
        QCOMPARE(dot->path().boundingRect(), QRectF(47, 47, 6, 6));
        QCOMPARE(dot->zValue(), LAYER_PATH + 0.01);

        // The preview widget is shown only between press and release. Pixel (150, 100) lies
        // halfway along the first segment, so the move itself must have drawn ink there, not just
        // at its end points.
        b.send(b.pen, 0, QPointF(100, 100));
        QVERIFY(b.pen->renderWidget()->isVisible());
        QCOMPARE(b.pen->renderWidget()->scene(), b.slide);
        b.send(b.pen, 1, QPointF(200, 100));
        QVERIFY(qAlpha(b.pen->renderWidget()->raster().pixel(150, 100)) > 0);
        b.send(b.pen, 2, QPointF(200, 150));
        QVERIFY(!b.pen->renderWidget()->isVisible());
        auto *line = dynamic_cast<IPencilPathElement *>(b.paths().last());
        QVERIFY(line && !line->isDot());
        // Down, move and up each contribute a point, so the release at (200, 150) belongs to the
        // line.
        QCOMPARE(line->drawPoints().size(), 3);
        QCOMPARE(line->thickness(), 6);
        QCOMPARE(line->color(), QColor(Qt::blue));
        // Covered area: capsules 16 wide (8 to each side of the path).
        const QRegion src = line->sourceRegion();
        QVERIFY(src.contains(QPoint(150, 107)));
        QVERIFY(!src.contains(QPoint(150, 110)));
        QVERIFY(src.contains(QPoint(207, 150)));
        QVERIFY(src.contains(QPoint(100, 93)));
        QVERIFY(!src.contains(QPoint(90, 100)));
        QImage img(300, 300, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        line->paint(&p, nullptr, nullptr);
        p.end();
        QCOMPARE(line->penx().capStyle(), Qt::RoundCap);
        QCOMPARE(line->penx().joinStyle(), Qt::RoundJoin);
        QVERIFY(qAlpha(img.pixel(150, 100)) > 200);
        // The ink reaches only 3 from the path at thickness 6, so row 106 stays clear although the
        // covered area extends to 8. The wider area keeps the clip from cutting the edge of the
        // stroke.
        QVERIFY(qAlpha(img.pixel(150, 106)) == 0);
    }

    void penCursorFollowsInkColour()
    {
        DrawBoard b;
        // The cursor is compared after a new switchOn(), which is when a changed ink colour has to
        // show. The hot spot must stay at (4, 16), or drawing would start beside the tip.
        b.board.state()->setInkColor(Qt::green);
        b.pen->switchOn();
        const QImage green = b.board.viewport()->cursor().pixmap().toImage();
        b.board.state()->setInkColor(Qt::blue);
        b.pen->switchOn();
        const QImage blue = b.board.viewport()->cursor().pixmap().toImage();
        QVERIFY(!green.isNull());
        QVERIFY(green != blue);
        QCOMPARE(b.board.viewport()->cursor().hotSpot(), QPoint(4, 16));
    }

    void flashStrokesLeaveOnTheirOwnTimers()
    {
        DrawBoard b;
        // Far enough apart that a busy machine still sees them leave one after the other.
        b.pen->setFlashDelay(300);
        // This stroke is drawn before flash mode is turned on and so must never time out.
        b.stroke(b.pen, {QPointF(10, 10), QPointF(60, 10), QPointF(90, 10)});
        const QList<IPathElement *> kept = b.paths();
        g_pencil_flash_mode = true;
        b.stroke(b.pen, {QPointF(10, 50), QPointF(60, 50), QPointF(90, 50)});
        QTest::qWait(200);
        // Drawn about 200 ms after the first flash stroke, so with a delay of 300 ms that one is
        // due at about 300 and this one at about 500. A single shared timer would remove both
        // together or restart the wait for the first.
        b.stroke(b.pen, {QPointF(10, 90), QPointF(60, 90), QPointF(90, 90)});
        QCOMPARE(b.paths().size(), 3);
        IPathElement *last = b.paths().last();
        QTRY_VERIFY_WITH_TIMEOUT(b.paths().size() < 3, 2000);
        QCOMPARE(b.paths().size(), 2);
        QVERIFY(b.paths().contains(last));
        QTRY_COMPARE_WITH_TIMEOUT(b.paths().size(), 1, 2000);
        // Waits longer than one delay, so that a stray timer would have time to take the kept
        // stroke as well.
        QTest::qWait(400);
        QCOMPARE(b.paths(), kept);
    }

    // Under AddressSanitizer a wrong delete here shows as a use after free or a double free.
    void flashTimerSurvivesEraseLockAndClear()
    {
        // Three flash strokes meet three fates before their timers fire: one is erased, one
        // locked, one cleared. Each timer must then cope with an element that is already gone or
        // may not be removed.
        DrawBoard b;
        g_pencil_flash_mode = true;
        b.stroke(b.pen, {QPointF(100, 100), QPointF(120, 100), QPointF(140, 100)}); // erased
        b.stroke(b.pen, {QPointF(100, 300), QPointF(120, 300), QPointF(140, 300)}); // locked
        b.stroke(b.pen, {QPointF(400, 300), QPointF(420, 300), QPointF(440, 300)}); // cleared
        QList<IPathElement *> all = b.paths();
        all.at(1)->setLocked(true);
        // A disc 120 wide around (120, 100) reaches from x 60 to 180 and covers the whole stroke
        // from 100 to 140, so one press removes it.
        b.board.state()->setPointEraserSize(QSizeF(120, 120));
        b.stroke(b.eraser, {QPointF(120, 100), QPointF(120, 100)});
        QCOMPARE(b.paths().size(), 2);
        // The locked stroke is skipped, so the set holds only the third one.
        const QSet<QGraphicsItem *> cleared = b.slide->clearPathItems();
        QCOMPARE(cleared.size(), 1);
        // Well past the 60 ms delay: every timer has fired by now, and the locked stroke must
        // still be there.
        QTest::qWait(200);
        QCOMPARE(b.paths().size(), 1);
        QCOMPARE(b.paths().first(), all.at(1));
        QVERIFY(!b.paths().first()->hasFocus());
    }

    void eraserDiscWipesAndAccumulation()
    {
        DrawBoard b;
        b.stroke(b.pen, {QPointF(100, 100), QPointF(200, 100), QPointF(300, 100)});
        IPathElement *s = b.paths().first();
        QSignalSpy removed(b.slide, &ISlide::sgElementsRemovedEvent);
        // The disc has radius 10 around (150, 100). Row 91 is 9 away and inside, while row 111 and
        // column 139 are 11 away and outside.
        b.stroke(b.eraser, {QPointF(150, 100), QPointF(150, 100)});
        QVERIFY(s->eraseRegion().contains(QPoint(150, 100)));
        QVERIFY(s->eraseRegion().contains(QPoint(150, 91)));
        QVERIFY(!s->eraseRegion().contains(QPoint(150, 111)));
        QVERIFY(!s->eraseRegion().contains(QPoint(139, 100)));
        QVERIFY(!b.eraser->eraserCircle());

        // Left half now, right half later.
        b.board.state()->setPointEraserSize(QSizeF(40, 40));
        // With radius 20 this wipe clears the stroke up to about x 220 and leaves the right end.
        // The next wipe, from 160 to 320, passes the end at 300 and its margin of 8; only both
        // wipes together cover the stroke.
        b.stroke(b.eraser, {QPointF(80, 100), QPointF(150, 100), QPointF(200, 100)});
        QCOMPARE(b.paths().size(), 1);
        b.send(b.eraser, 0, QPointF(160, 100));
        b.send(b.eraser, 1, QPointF(320, 100));
        // Removal must not wait for the release, and it must be announced exactly once. The eraser
        // circle stays on the slide until the device goes up.
        QCOMPARE(b.paths().size(), 0); // gone during the wipe
        QCOMPARE(removed.count(), 1);
        QVERIFY(b.eraser->eraserCircle());
        b.send(b.eraser, 2, QPointF(320, 100));
        QVERIFY(!b.eraser->eraserCircle());
    }

    void eraserKeepsScreenSizeAndLockedElements()
    {
        DrawBoard b;
        b.stroke(b.pen, {QPointF(100, 100), QPointF(200, 100), QPointF(300, 100)});
        b.paths().first()->setLocked(true);
        b.board.scale(2, 2);
        b.send(b.eraser, 0, QPointF(150, 100));
        // The eraser size is meant in screen pixels: at a zoom of 2, 20 pixels are 10 scene units.
        // The circle also appears over a locked element, although nothing there may be erased.
        QCOMPARE(b.eraser->eraserCircle()->rect().width(), 10.0);
        QVERIFY(b.eraser->eraserCircle()->isVisible());
        b.send(b.eraser, 2, QPointF(150, 100));
        QVERIFY(b.paths().first()->eraseRegion().isEmpty());
        b.paths().first()->setLocked(false);
        b.stroke(b.eraser, {QPointF(150, 100), QPointF(150, 100)});
        const QRect r = b.paths().first()->eraseRegion().boundingRect();
        // Regions consist of whole pixels, so the width may be off by one from 10.
        QVERIFY2(qAbs(r.width() - 10) <= 1, qPrintable(QString::number(r.width())));
    }

    void figureGeometryTables()
    {
        ILinePathElement line;
        line.setThickness(5);
        line.setLine(QPointF(0, 0), QPointF(100, 0));
        // The path is the outline of the thick line, not its centre line: it extends 2.5 past the
        // start and is 5 high. The covered area reaches further, 8 to each side, so y 7 is in and
        // y 9 is out.
        QVERIFY(qAbs(line.path().boundingRect().left() + 2.5) < 0.01);
        QVERIFY(qAbs(line.path().boundingRect().height() - 5) < 0.01);
        QVERIFY(line.sourceRegion().contains(QPoint(50, 7)));
        QVERIFY(!line.sourceRegion().contains(QPoint(50, 9)));
        const QRegion before = line.sourceRegion();
        // Moving the start point alone leaves the covered area as it was; setLine() is what
        // computes it anew.
        line.setStartPos(QPointF(0, 50));
        QCOMPARE(line.sourceRegion(), before);
        line.setLine(QPointF(0, 50), QPointF(100, 50));
        QVERIFY(line.sourceRegion().contains(QPoint(50, 50)));

        // Expected head for a line from the origin to stop: c1 and c2 are the two base corners,
        // tip is the point. At thickness 5 the corners lie 17 to either side of the stop and the
        // tip 22 beyond it.
        struct ArrowCase { QPointF stop; QPointF c1, c2, tip; };
        const QList<ArrowCase> arrows = {
            {QPointF(100, 0), QPointF(100, -17), QPointF(100, 17), QPointF(122, 0)},
            {QPointF(0, -100), QPointF(-17, -100), QPointF(17, -100), QPointF(0, -122)},
        };
        for (const ArrowCase &c : arrows) {
            IEndArrowPathElement a;
            a.setThickness(5);
            a.setLine(QPointF(0, 0), c.stop);
            const QPolygonF head = a.path().toSubpathPolygons().last();
            // The corners may come in either order, since that depends on the drawing direction;
            // the tip must be the middle point.
            QVERIFY(near(head.at(0), c.c1) || near(head.at(0), c.c2));
            QVERIFY(near(head.at(1), c.tip));
            QVERIFY(near(head.at(2), c.c1) || near(head.at(2), c.c2));
            QVERIFY(a.sourceRegion().contains(c.tip.toPoint()));
        }
        IEndArrowPathElement a;
        a.setThickness(5);
        a.setLine(QPointF(0, 0), QPointF(100, 0));
        // At x 60, well before the head begins at x 100, the covered area is already as wide as
        // the head needs: 16 is inside and 19 is outside.
        QVERIFY(a.sourceRegion().contains(QPoint(60, 16)));
        QVERIFY(!a.sourceRegion().contains(QPoint(60, 19)));

        // The start is always (10, 10) and b is the second corner. The longer of the two distances
        // becomes the side of the square, and each axis keeps its own sign. For (40, 20) the
        // distances are 30 and 10, giving 30 x 30; for (-10, 40) they are -20 and 30, giving -30 x
        // 30.
        struct BoxCase { QPointF b; QRectF box; };
        const QList<BoxCase> circles = {
            {QPointF(40, 20), QRectF(10, 10, 30, 30)},
            {QPointF(-10, 40), QRectF(10, 10, -30, 30)},
            {QPointF(60, 10), QRectF(10, 10, 50, 50)},  // straight right: zero counts as positive
            {QPointF(-40, 10), QRectF(10, 10, -50, 50)},
            {QPointF(10, -20), QRectF(10, 10, 30, -30)},
            {QPointF(0, 0), QRectF(10, 10, -10, -10)},
        };
        for (const BoxCase &c : circles) {
            ICirclePathElement e;
            e.setRect(QPointF(10, 10), c.b);
            QCOMPARE(e.rect(), c.box);
            QCOMPARE(e.bottomRightPos(), c.box.bottomRight());
        }
        IIsoscelesTrianglePathElement t;
        // The apex sits at half the width cut down to a whole number: 101 / 2 gives 50, not 50.5.
        // mid(0, 3) drops the point that closes the polygon.
        t.setRect(QPointF(0, 0), QPointF(101, 50));
        QCOMPARE(t.path().toSubpathPolygons().first().mid(0, 3),
                 QPolygonF({QPointF(50, 0), QPointF(101, 50), QPointF(0, 50)}));
        // A negative height is kept: the apex stays on the starting edge at y 0 and the base lies
        // at y -30, so the triangle stands on its head.
        t.setRect(QPointF(0, 0), QPointF(60, -30));
        QCOMPARE(t.path().toSubpathPolygons().first().mid(0, 3),
                 QPolygonF({QPointF(30, 0), QPointF(60, -30), QPointF(0, -30)}));
        IRectanglePathElement r;
        r.setThickness(2);
        // The corners are given in reverse order. The covered area must still be the whole
        // bounding rectangle, inside included, and not just the outline.
        r.setRect(QPointF(50, 50), QPointF(10, 20));
        QCOMPARE(r.sourceRegion(), QRegion(r.boundingRect().toRect()));
    }

    void reverseRectCases()
    {
        DrawBoard b;
        // A width of zero leaves the rectangle alone even though its height is negative. With both
        // negative the origin moves to the opposite corner: 10 - 5 = 5 and 10 - 20 = -10, with the
        // size turned positive.
        QCOMPARE(b.figure->reverseRect(QRectF(10, 10, 0, -20)), QRectF(10, 10, 0, -20));
        QCOMPARE(b.figure->reverseRect(QRectF(10, 10, -5, -20)), QRectF(5, -10, 5, 20));
        QCOMPARE(b.figure->reverseRect(QRectF(1, 2, 3, 4)), QRectF(1, 2, 3, 4));
    }

    void figureModeDrawsNormalisesClipsAndDropsZeroLines()
    {
        DrawBoard b;
        auto *video0 = new QGraphicsRectItem(0, 0, 400, 300);
        video0->setPos(20, 30);
        b.board.setVideoElement(video0);
        const QRectF video = b.board.videoEleBoundingRect();
        QVERIFY(!video.isEmpty());
        QSignalSpy added(b.slide, &ISlide::sgElementsAddedEvent);
        QSignalSpy removed(b.slide, &ISlide::sgElementsRemovedEvent);
        // Points below are given relative to the video's corner as the board reports it, so they
        // do not depend on where the item was placed.
        const QPointF o = video.topLeft();

        b.figure->setFigureType(FIGURE_LINE_SOLID);
        // A line with no length is taken back on release: one removal is announced and no
        // addition.
        b.stroke(b.figure, {o + QPointF(50, 50), o + QPointF(50, 50)});
        QCOMPARE(b.paths().size(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(added.count(), 0);

        b.figure->setFigureType(FIGURE_RECTANGLE);
        b.stroke(b.figure, {o + QPointF(200, 200), o + QPointF(150, 180), o + QPointF(100, 120), o + QPointF(100, 120)});
        auto *rect = dynamic_cast<IRectanglePathElement *>(b.paths().last());
        QVERIFY(rect);
        // Dragged up and to the left from (200, 200) to (100, 120), the rectangle is stored from
        // its top left corner with a size of 100 x 80.
        QCOMPARE(rect->rect(), QRectF(o + QPointF(100, 120), QSizeF(100, 80)));

        b.figure->setFigureType(FIGURE_ISOSCELES_TRIANGLE);
        b.stroke(b.figure, {o + QPointF(200, 200), o + QPointF(260, 150), o + QPointF(260, 150)});
        auto *tri = dynamic_cast<IIsoscelesTrianglePathElement *>(b.paths().last());
        // The triangle is not normalised, because a positive height would turn it upright again.
        QVERIFY(tri && tri->rect().height() < 0);

        b.figure->setFigureType(FIGURE_CIRCLE);
        // The drag runs from 40 inside the video's corner to 40 beyond it, so the circle is
        // centred on the corner with a diameter of 80. The part outside the video has to be marked
        // as erased: 20 to the right of the corner is clipped, while a point 10 left and 40 up
        // stays.
        b.stroke(b.figure, {video.bottomRight() - QPointF(40, 40), video.bottomRight() + QPointF(40, 40),
                           video.bottomRight() + QPointF(40, 40)});
        // The release point itself is not used.
        auto *circle = dynamic_cast<ICirclePathElement *>(b.paths().last());
        QVERIFY(circle);
        QCOMPARE(b.paths().size(), 3);
        QVERIFY(!circle->eraseRegion().isEmpty());
        QVERIFY(circle->eraseRegion().contains((video.bottomRight() + QPointF(20, 0)).toPoint()));
        QVERIFY(!circle->eraseRegion().contains((video.bottomRight() - QPointF(10, 40)).toPoint()));
        QCOMPARE(added.count(), 0);
    }

    void figureCursorPerKind()
    {
        QCOMPARE(IFigurePathMode::cursorFile(FIGURE_ELLIPSE), QStringLiteral(":/cursors/cursors/fe_2d_circl.png"));
        QCOMPARE(IFigurePathMode::cursorFile(FIGURE_LINE_DASH_END_ARROW),
                 QStringLiteral(":/cursors/cursors/fe_line_startarrowline.png"));
        QCOMPARE(IFigurePathMode::cursorFile(FIGURE_ISOSCELES_TRIANGLE), QStringLiteral(":/cursors/cursors/fe_2d_tri.png"));
        // Kinds without a cursor, here 0 and 27, give an empty name. The loop after them loads a
        // sample of the others, which fails if a named picture is absent from the resources.
        QVERIFY(IFigurePathMode::cursorFile(0).isEmpty());
        QVERIFY(IFigurePathMode::cursorFile(27).isEmpty());
        for (int k : {1, 5, 13, 15, 18})
            QVERIFY2(!QImage(IFigurePathMode::cursorFile(k)).isNull(), qPrintable(IFigurePathMode::cursorFile(k)));
    }
};

// Creates a full QApplication, which the boards and cursors need, and whose event loop lets the
// flash timers fire during the waits.
QTEST_MAIN(TestIPathDrawing)
#include "tst_ipathdrawing.moc"
