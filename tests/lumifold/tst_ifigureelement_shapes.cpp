/*
 * Renders figure elements off screen and checks their shape, fill and stored geometry. A test
 * gives a figure its box, passes it to render() and then asks inkedNear(), inked() or coverage()
 * about the image. Points are written in item coordinates, with the press point at (0, 0) and y
 * growing downward, and are shifted by kOrigin to find the pixel. Negative widths and heights
 * stand for drags to the left or upward, so many expected boxes are checked for both sign and
 * rounding.
 */
#include <QtTest>

#include <QPainter>

#include "board/path/iballfigureelement.h"
#include "board/path/icirclefigureelement.h"
#include "board/path/iconefigureelement.h"
#include "board/path/icubefigureelement.h"
#include "board/path/icylinderfigureelement.h"
#include "board/path/idihedralfigureelement.h"
#include "board/path/iellipsefigureelement.h"
#include "board/path/ifakepainter.h"
#include "board/path/ihemispherefigureelement.h"
#include "board/path/iisoscelestrianglefigureelement.h"
#include "board/path/iparallelquadrilateralfigureelement.h"
#include "board/path/irectanglefigureelement.h"
#include "board/path/istarfigureelement.h"
#include "board/path/itriangularpyramidfigureelement.h"
#include "board/path/iverticspolygonfigureelement.h"

using namespace IBOARD_ENUM;

namespace {

// The middle of the 240 by 240 image, which leaves 120 units on each side. A figure may therefore
// be dragged in either direction, but one larger than that would be clipped and its ink missed.
const QPointF kOrigin(120, 120);

// The figure painted alone with a black 2-unit outline, item origin at kOrigin.
QImage render(IFigureElement *f)
{
    // Overwrites the figure's outline colour and width, while the fill stays as the test set it.
    // Boxes read after this call include the 2-unit outline.
    f->setForeground(Qt::black);
    f->setThicness(2);
    QImage img(240, 240, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this fill the alpha checks would read noise.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(kOrigin);
    f->paint(&p, nullptr, nullptr);
    p.end();
    return img;
}

// Whether anything is painted within one pixel of the item point.
bool inkedNear(const QImage &img, const QPointF &itemPoint)
{
    // Item point (-90, 20) becomes pixel (30, 140), and columns 29 to 31 and rows 139 to 141 are
    // searched. Alpha must exceed 100 of 255, so faint antialiased fringes do not count.
    const QPoint c = (itemPoint + kOrigin).toPoint();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (img.valid(c.x() + dx, c.y() + dy) && qAlpha(img.pixel(c.x() + dx, c.y() + dy)) > 100)
                return true;
    return false;
}

int inked(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 100;
    return n;
}

// Share of inked pixels along a segment: 1 for a solid line, clearly less for a dashed one.
double coverage(const QImage &img, const QPointF &a, const QPointF &b)
{
    // The loop below takes 54 samples, i = 3 to 56, and skips the ends of the segment, where other
    // edges meeting at the corner would add ink.
    const int steps = 60;
    int hit = 0, total = 0;
    for (int i = 3; i < steps - 3; ++i, ++total) {
        const QPoint c = (a + (b - a) * (double(i) / steps) + kOrigin).toPoint();
        // There is no bounds check here, unlike in inkedNear(), so both ends of the segment must
        // map inside the image.
        hit += qAlpha(img.pixel(c)) > 100;
    }
    return double(hit) / total;
}

} // namespace

class TestIFigureElementShapes : public QObject
{
    Q_OBJECT
private slots:
    void cubeDraggedLeftWorksOnWholeUnits()
    {
        ICubeFigureElement cube;
        // Both extents are cut toward zero before the box is normalized: -90.7 becomes -90, not
        // -91, and 60.2 becomes 60.
        cube.setRect(QRectF(0, 0, -90.7, 60.2));
        QCOMPARE(cube.normalizedBox(), QRectF(-90, 0, 90, 60));
        const QImage img = render(&cube);
        // Front face (-90, 20)-(-30, 60) and back face (-60, 0)-(0, 40), solid where visible.
        for (const QPointF &corner : {QPointF(-90, 20), QPointF(-30, 60), QPointF(-90, 60), QPointF(0, 0),
                                      QPointF(0, 40), QPointF(-60, 0)})
            QVERIFY(inkedNear(img, corner));
        QCOMPARE(coverage(img, QPointF(-30, 20), QPointF(-30, 60)), 1.0);
        QCOMPARE(coverage(img, QPointF(-90, 20), QPointF(-30, 20)), 1.0);
        // The three hidden edges are dashed.
        for (const QPointF &end : {QPointF(-60, 0), QPointF(0, 40), QPointF(-90, 60)}) {
            // With 54 samples, the accepted range means 17 to 48 hits: a solid edge gives 54 and a
            // missing one about none.
            const double c = coverage(img, QPointF(-60, 40), end);
            QVERIFY2(c > 0.3 && c < 0.9, qPrintable(QString::number(c)));
        }
        QVERIFY(!inkedNear(img, QPointF(-80, 8))); // above the front face, left of the back face
    }

    void ballIsRedSquareOfTheLargerSide()
    {
        IBallFigureElement ball;
        // The blue background shows that the ball's fill ignores it, since both sampled pixels
        // must be red.
        ball.setBackground(Qt::blue);
        // The larger extent, 100, gives the side of the square, and each sign is kept: right for
        // 40, up for -100. The box therefore starts at (0, -100).
        ball.setRect(QRectF(0, 0, 40, -100));
        QCOMPARE(ball.normalizedBox(), QRectF(0, -100, 100, 100));
        const QImage img = render(&ball);
        QCOMPARE(img.pixelColor((kOrigin + QPointF(50, -80)).toPoint()), QColor(Qt::red));
        QCOMPARE(img.pixelColor((kOrigin + QPointF(90, -50)).toPoint()), QColor(Qt::red));
        // The equator's dashed back and solid front halves meet at the horizontal diameter's ends.
        QVERIFY(inkedNear(img, QPointF(99, -50)) && inkedNear(img, QPointF(1, -50)));
    }

    void arcsStartAtTheDiameterEnds()
    {
        QImage img(240, 240, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 2));
        // Ellipse centred at (120, 120), half-axes 100 and 60: the upper half only.
        IFakePainter::ArcTo(&p, QPointF(20, 120), QSizeF(200, 60), 180, IFakePainter::CounterClockwise);
        p.end();
        // Angles run counter-clockwise from the right, and the sine is subtracted because image y
        // grows downward. 5 degrees gives (220, 115) and 190 degrees gives (22, 130).
        auto onEllipse = [](double degrees) {
            const double a = qDegreesToRadians(degrees);
            return QPoint(qRound(120 + 100 * std::cos(a)), qRound(120 - 60 * std::sin(a)));
        };
        // The first two angles lie just inside the ends of the upper half and the last two just
        // outside, so an arc that starts at a wrong point or runs the wrong way fails.
        QVERIFY(qAlpha(img.pixel(onEllipse(5))) > 100);
        QVERIFY(qAlpha(img.pixel(onEllipse(175))) > 100);
        QCOMPARE(qAlpha(img.pixel(onEllipse(190))), 0);
        QCOMPARE(qAlpha(img.pixel(onEllipse(-10))), 0);
    }

    void pyramidKeepsFractionsOthersTruncate()
    {
        ITriangularPyramidFigureElement pyramid;
        // The position takes (3, 4) and the box is relative to it, so it starts at x = 0. The
        // height -9.5 survives here, while the cylinder below cuts it to -9.
        pyramid.setRect(QRectF(3, 4, 10.5, -9.5));
        QCOMPARE(pyramid.pos(), QPointF(3, 4));
        QCOMPARE(pyramid.normalizedBox(), QRectF(0, -9.5, 10.5, 9.5));
        ICylinderFigureElement cylinder;
        cylinder.setRect(QRectF(0, 0, 10.5, -9.5));
        QCOMPARE(cylinder.normalizedBox(), QRectF(0, -9, 10, 9));
        IConeFigureElement cone;
        QVERIFY(!cone.drawFlagLine());
        // Nothing drawn for an empty box, even with the fill prepared.
        QCOMPARE(inked(render(&cone)), 0);
        // The same cone must leave ink once it has a box, which proves that the zero count before
        // came from the empty box.
        cone.setRect(QRectF(0, 0, 70, 70));
        QVERIFY(inked(render(&cone)) > 100);
        for (IFigureElement *f : QList<IFigureElement *>{new IDihedralFigureElement, new IHemisphereFigureElement}) {
            QVERIFY(IFigureElement::isSolidType(f->figureType()));
            delete f;
        }
    }

    void solidCopyOnlyOntoSameClass()
    {
        ICubeFigureElement cube;
        cube.setRect(QRectF(5, 6, 70, 80));
        IConeFigureElement cone;
        cone.setRect(QRectF(1, 1, 10, 10));
        // Copying a cube onto a cone must change nothing: the cone keeps its 10 by 10 box instead
        // of taking 70 by 80.
        cube.copyItemParameters(&cone);
        QCOMPARE(cone.rect(), QRectF(1, 1, 10, 10));
        // The caller owns the copy. The cast relies on deepCopy() returning an object of the
        // cube's own class.
        auto *copy = static_cast<ICubeFigureElement *>(cube.deepCopy());
        QCOMPARE(copy->rect(), QRectF(5, 6, 70, 80));
        QCOMPARE(copy->pos(), QPointF(5, 6));
        delete copy;
    }

    void triangleApex_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<QPointF>("apex");
        // Half of 101 in whole units is 50, and the apex follows the sign of the width.
        QTest::newRow("right") << 101.0 << QPointF(50, 0);
        QTest::newRow("left") << -101.0 << QPointF(-50, 0);
    }
    void triangleApex()
    {
        QFETCH(double, w);
        QFETCH(QPointF, apex);
        IIsoscelesTriangleFigureElement t;
        t.setRect(QRectF(0, 0, w, 50));
        const QImage img = render(&t);
        QVERIFY(inkedNear(img, apex));
        // These points lie 2 units below the apex and 20 to either side. The sides are only about
        // 2 units from the middle at that depth, so ink here would mean a flat top.
        QVERIFY(!inkedNear(img, apex + QPointF(20, 2)) && !inkedNear(img, apex - QPointF(20, -2)));
        QVERIFY(inkedNear(img, QPointF(0, 50)) && inkedNear(img, QPointF(int(w), 50)));
    }

    void emptyBoxesDrawNothingButTheRectangle()
    {
        IIsoscelesTriangleFigureElement t;
        IParallelQuadrilateralFigureElement q;
        IStarFigureElement s;
        for (IFigureElement *f : QList<IFigureElement *>{&t, &q, &s})
            QCOMPARE(inked(render(f)), 0);
        // A star with one zero side would stretch by 0/0: nothing either.
        s.setRect(QRectF(0, 0, 80, 0.5));
        QCOMPARE(inked(render(&s)), 0);
    }

    void parallelogramCorners()
    {
        IParallelQuadrilateralFigureElement q;
        q.setBackground(Qt::blue);
        // The slant is a third of the width: 90 / 3 = 30, so the top edge runs from 0 to 60 and
        // the bottom edge from 30 to 90.
        q.setRect(QRectF(0, 0, 90, 40));
        const QImage img = render(&q);
        for (const QPointF &c : {QPointF(0, 0), QPointF(60, 0), QPointF(90, 40), QPointF(30, 40)})
            QVERIFY(inkedNear(img, c));
        QCOMPARE(img.pixelColor((kOrigin + QPointF(45, 20)).toPoint()), QColor(Qt::blue));
        // At y = 32 the left edge is at x = 24, so x = 8 is well outside it. The point (82, 8)
        // mirrors this on the right, where the edge is at x = 66.
        QVERIFY(!inkedNear(img, QPointF(8, 32)));
        QVERIFY(!inkedNear(img, QPointF(82, 8)));
    }

    void starCornersFillItsBox()
    {
        const QList<QPointF> p = IStarFigureElement::getVertexPoints(100, 100, 5);
        // Corners run clockwise from the top. On a unit circle they span 1.902 by 1.809, and each
        // axis is stretched separately to 100, so the second corner's height is 0.691 / 1.809 *
        // 100 = 38.197.
        const QList<QPointF> expected = {{50, 0}, {100, 38.197}, {80.902, 100}, {19.098, 100}, {0, 38.197}};
        for (int i = 0; i < 5; ++i)
            QVERIFY2(QLineF(p[i], expected[i]).length() < 0.01, qPrintable(QString::number(i)));
        IStarFigureElement s;
        s.setRect(QRectF(0, 0, 100, 100));
        const QImage img = render(&s);
        QVERIFY(inkedNear(img, QPointF(50, 0)) && inkedNear(img, QPointF(0, 38)));
        QVERIFY(!inkedNear(img, QPointF(50, 95))); // between the two lower points
    }

    void circleAndEllipseWithSignedExtents()
    {
        ICircleFigureElement c;
        // The larger extent, 50, becomes the diameter, and the smaller one grows to match while
        // keeping its sign: 30 turns into 50 and the height stays -50.
        c.setRect(QRectF(10, 20, 30, -50));
        QCOMPARE(c.radius(), 25.0);
        QVERIFY(c.isUp() && !c.isLeft());
        QCOMPARE(c.rect(), QRectF(10, 20, 50, -50));
        const QImage img = render(&c);
        QCOMPARE(c.boundingRect(), QRectF(-1, -51, 52, 52));
        QVERIFY(inkedNear(img, QPointF(25, 0)) && inkedNear(img, QPointF(25, -50)));
        QVERIFY(!inkedNear(img, QPointF(25, 10)));

        IEllipseFigureElement e;
        e.setRadiusX(-20.7);
        e.setRadiusY(10);
        const QImage eimg = render(&e);
        // The radius is cut to 20 before it is doubled, giving a box 40 wide from x = -40. Half
        // the 2-unit outline then adds 1 on each side.
        QCOMPARE(e.boundingRect(), QRectF(-41, -1, 42, 22));
        QVERIFY(inkedNear(eimg, QPointF(-40, 10)) && inkedNear(eimg, QPointF(0, 10)));
        // The ellipse sets its radii after the base copy.
        e.setPos(3, 4);
        auto *copy = static_cast<IEllipseFigureElement *>(e.deepCopy());
        // The stored radius keeps its sign and fraction, although the box above was worked out
        // from 20.
        QCOMPARE(copy->radiusX(), -20.7);
        QCOMPARE(copy->pos(), QPointF(3, 4));
        delete copy;
        IRectangleFigureElement r;
        r.setRect(QRectF(7, 8, -20, 30));
        auto *rcopy = static_cast<IRectangleFigureElement *>(r.deepCopy());
        QCOMPARE(rcopy->rect(), QRectF(7, 8, -20, 30));
        delete rcopy;
    }

    void polygonFitsTheDraggedSquare()
    {
        IVerticsPolygonFigureElement pentagon(5);
        QCOMPARE(pentagon.figureType(), int(FIGURE_REGULAR_PENTAGON));
        pentagon.setStartPoint(QPointF(100, 100));
        // The drag spans 60 units left and 60 down, so the centre is (70, 130), the radius 30 and
        // the corrected start point the square's top left, (40, 100).
        pentagon.updatePath(QPointF(40, 160));
        QCOMPARE(pentagon.center(), QPointF(70, 130));
        QCOMPARE(pentagon.radius(), 30.0);
        QCOMPARE(QPointF(pentagon.outline().elementAt(0)), QPointF(70, 100));
        QCOMPARE(pentagon.correctStartPoint(), QPointF(40, 100));

        IVerticsPolygonFigureElement hexagon(6);
        hexagon.setStartPoint(QPointF(0, 0));
        hexagon.updatePath(QPointF(60, 60));
        const QPointF first = hexagon.outline().elementAt(0);
        // The first corner lies 60 degrees above the horizontal on the left: 15 left of the centre
        // and 25.98 above it, about (15, 4.02). The pentagon instead starts straight above its
        // centre.
        QVERIFY(QLineF(first, QPointF(30 - 15, 30 - 0.8660254 * 30)).length() < 1e-6);
        QVERIFY(qAbs(QPointF(hexagon.outline().elementAt(1)).y() - first.y()) < 1e-9); // flat top

        IVerticsPolygonFigureElement square(4);
        // Four corners have no figure type of their own, so the element reports 0.
        QCOMPARE(square.figureType(), 0);

        auto *copy = static_cast<IVerticsPolygonFigureElement *>(pentagon.deepCopy());
        QCOMPARE(copy->cornerCount(), 5);
        QCOMPARE(copy->outline(), pentagon.outline());
        delete copy;
    }
};

QTEST_MAIN(TestIFigureElementShapes)
#include "tst_ifigureelement_shapes.moc"
