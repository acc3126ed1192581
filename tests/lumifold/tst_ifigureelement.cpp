/*
 * Checks board figures by what they hold, what they paint and what survives a copy or a property
 * written as text. Rectangles, cubes and circles cover the pen, fill and matrix rules; lines and
 * waves cover snapping, arrow heads and arc counts. Figures are painted straight into an image by
 * render() or asked for their style through setStyle(); the matrix and arrow head cases put them
 * in a scene, and the repaint case needs a shown view as well. Arrow heads come into being when a
 * line is painted, so checks on them follow a paint.
 */
#include <QtTest>

#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLinearGradient>
#include <QPainter>

#include "board/path/icirclefigureelement.h"
#include "board/path/icubefigureelement.h"
#include "board/path/ilinefigureelement.h"
#include "board/path/irectanglefigureelement.h"
#include "board/path/iwavelinefigureelement.h"

using namespace IBOARD_ENUM;

namespace {

// The figure painted alone, its item origin at offset in the picture.
QImage render(IFigureElement *f, const QPointF &offset = QPointF(20, 20), QSize size = QSize(200, 200))
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(offset);
    f->paint(&p, nullptr, nullptr);
    p.end();
    return img;
}

// Counts the paint calls and passes each on unchanged, so that a repaint loop shows as a number
// that keeps growing.
class CountingLine : public ILineFigureElement
{
public:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        ++paints;
        ILineFigureElement::paint(painter, option, widget);
    }
    int paints = 0;
};

} // namespace

class TestIFigureElement : public QObject
{
    Q_OBJECT
private slots:
    void thicknessBelowOneBecomesTwo_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("width");
        // One itself is raised too: 1.0 and 0.5 both give 2, while 1.5 passes as it is.
        QTest::newRow("one") << 1.0 << 2.0;
        QTest::newRow("half") << 0.5 << 2.0;
        QTest::newRow("one_and_half") << 1.5 << 1.5;
        QTest::newRow("five") << 5.0 << 5.0;
    }
    void thicknessBelowOneBecomesTwo()
    {
        QFETCH(double, given);
        QFETCH(double, width);
        IRectangleFigureElement r;
        r.setThicness(given);
        QCOMPARE(r.pen().widthF(), width);
        IRectangleFigureElement viaProperty;
        viaProperty.setElementProperty(ELEMENT_FIGURE_PEN_WIDTH, given);
        QCOMPARE(viaProperty.getElementProperty(ELEMENT_FIGURE_PEN_WIDTH).toDouble(), width);
    }

    void solidsKeepTransparentWhiteFillAndClearFillPaintsNothing()
    {
        ICubeFigureElement cube;
        cube.setBackground(Qt::blue);
        // The cube does not take the blue: it stays at white with alpha 0, while the circle below
        // accepts its colour.
        QCOMPARE(cube.backgroundColor(), QColor(255, 255, 255, 0));
        QCOMPARE(cube.brush().color(), QColor(255, 255, 255, 0));
        ICircleFigureElement circle;
        circle.setBackground(Qt::blue);
        QCOMPARE(circle.backgroundColor(), QColor(Qt::blue));

        IRectangleFigureElement r;
        r.setThicness(2);
        r.setForeground(Qt::red);
        r.setRect(QRectF(0, 0, 100, 60));
        r.setBackground(Qt::blue);
        // With the offset of 20, pixel (70, 50) is item point (50, 30), the middle of the 100 x 60
        // box. Pixel (20, 50) is (0, 30) on the left edge, inside the pen that reaches from -1 to
        // 1.
        QCOMPARE(render(&r).pixelColor(70, 50), QColor(Qt::blue));
        QCOMPARE(render(&r).pixelColor(20, 50), QColor(Qt::red)); // outline
        r.setBackground(QColor(0, 0, 255, 0));
        QCOMPARE(qAlpha(render(&r).pixel(70, 50)), 0);
        QCOMPARE(render(&r).pixelColor(20, 50), QColor(Qt::red));
    }

    void gradientDirections_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        // Bounding rectangle of a 100.5 x 50.5 box grown by 1: (-1, -1, 102, 52).
        QTest::newRow("horizontal") << int(Qt::HorPattern) << QPointF(-1, 25) << QPointF(101, 25);
        // The middle is -1 + 102 / 2 = 50 across and -1 + 52 / 2 = 25 down; the far edges are -1 +
        // 102 = 101 and -1 + 52 = 51.
        QTest::newRow("vertical") << int(Qt::VerPattern) << QPointF(50, -1) << QPointF(50, 51);
        QTest::newRow("bdiag") << int(Qt::BDiagPattern) << QPointF(101, -1) << QPointF(-1, 51);
        QTest::newRow("fdiag") << int(Qt::FDiagPattern) << QPointF(-1, -1) << QPointF(101, 51);
    }
    void gradientDirections()
    {
        QFETCH(int, direction);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        IRectangleFigureElement r;
        r.setThicness(2);
        r.setRect(QRectF(0, 0, 100.5, 50.5));
        r.setGradientBackground(Qt::red, Qt::green, Qt::BrushStyle(direction));
        QImage img(10, 10, QImage::Format_ARGB32);
        QPainter p(&img);
        r.setStyle(&p);
        const auto *g = static_cast<const QLinearGradient *>(p.brush().gradient());
        QVERIFY(g);
        QCOMPARE(g->start(), from);
        QCOMPARE(g->finalStop(), to);
        QCOMPARE(g->stops().first().second, QColor(Qt::red));
        QCOMPARE(g->stops().last().second, QColor(Qt::green));
    }

    void unknownGradientDirectionLeavesCallersBrush()
    {
        IRectangleFigureElement r;
        r.setRect(QRectF(0, 0, 50, 50));
        // A cross is none of the four directions, so no gradient can be laid out: the yellow brush
        // must stay, though the pen is still replaced.
        r.setGradientBackground(Qt::red, Qt::green, Qt::CrossPattern);
        QImage img(10, 10, QImage::Format_ARGB32);
        QPainter p(&img);
        p.setBrush(QBrush(Qt::yellow));
        r.setStyle(&p);
        QCOMPARE(p.brush(), QBrush(Qt::yellow));
        QCOMPARE(p.pen(), r.pen());
    }

    void propertyCases()
    {
        IRectangleFigureElement r;
        r.setPos(30, 40);
        r.setElementProperty(ELEMENT_POS_X, 100);
        QCOMPARE(r.pos(), QPointF(100, 40));
        r.setElementProperty(ELEMENT_FIGURE_PEN_COLOR, QStringLiteral("red"));
        QCOMPARE(r.getElementProperty(ELEMENT_FIGURE_PEN_COLOR).toString(), QStringLiteral("#ff0000"));
        QCOMPARE(r.pos(), QPointF(100, 40));
        r.setElementProperty(ELEMENT_FIGURE_PEN_COLOR, QColor(0, 0, 0, 128));
        // 128 / 255 is 0.50196, so alpha is read as a share of one.
        QVERIFY(qAbs(r.getElementProperty(ELEMENT_FIGURE_PEN_ALPHA).toDouble() - 0.502) < 0.001);
        QCOMPARE(r.getElementProperty(ELEMENT_TYPE).toInt(), 65540);
        QCOMPARE(r.getElementProperty(ELEMENT_FIGURE_TYPE).toInt(), int(FIGURE_RECTANGLE));

        r.setPos(0, 0);
        r.setElementProperty(ELEMENT_MATRIX, QStringLiteral("matrix(1, 0, 0, 1, 10, 20)"));
        QCOMPARE(r.mapToScene(QPointF(0, 0)), QPointF(10, 20));
        QCOMPARE(r.getElementProperty(ELEMENT_MATRIX).toString(), QStringLiteral("matrix(1, 0, 0, 1, 10, 20)"));
        r.setElementProperty(ELEMENT_MATRIX, QStringLiteral("matrix(1, 0)"));
        // Two numbers are not a matrix: the shift set before is dropped for the identity instead
        // of being kept.
        QVERIFY(r.transform().isIdentity());
    }

    // Reading the matrix and writing it back leaves a figure where it was: the property is the
    // item's own matrix, its position kept apart.
    void matrixRoundTripKeepsPlacedFigure_data()
    {
        QTest::addColumn<QTransform>("own");
        QTest::addColumn<QString>("read");
        QTest::newRow("placed") << QTransform() << QStringLiteral("matrix(1, 0, 0, 1, 0, 0)");
        QTest::newRow("placed_scaled_and_shifted") << QTransform(2, 0, 0, 3, 5, 6)
                                                   << QStringLiteral("matrix(2, 0, 0, 3, 5, 6)");
    }

    void matrixRoundTripKeepsPlacedFigure()
    {
        QFETCH(QTransform, own);
        QFETCH(QString, read);
        QGraphicsScene scene;
        auto *r = new IRectangleFigureElement;
        r->setRect(QRectF(0, 0, 50, 20));
        scene.addItem(r);
        r->setPos(30, 40);
        r->setTransform(own);
        const QTransform placed = r->sceneTransform();
        // For the second row the origin lies at (30 + 5, 40 + 6) = (35, 46). Were the position
        // part of the text, writing it back would add it twice and move the origin to (65, 86).
        const QString text = r->getElementProperty(ELEMENT_MATRIX).toString();
        QCOMPARE(text, read);
        r->setElementProperty(ELEMENT_MATRIX, text);
        QCOMPARE(r->pos(), QPointF(30, 40));
        QCOMPARE(r->sceneTransform(), placed);
        QCOMPARE(r->mapToScene(QPointF(0, 0)), placed.map(QPointF(0, 0)));
    }

    void copyCarriesStyleAndFill()
    {
        IRectangleFigureElement a;
        a.setRect(QRectF(5, 6, 30, 40));
        a.setForeground(Qt::green);
        a.setThicness(7);
        a.setLineStyle(IFigureElement::Dash);
        a.setBackground(Qt::yellow);
        a.setGradientBackground(Qt::red, Qt::blue, Qt::VerPattern);
        a.setId(QStringLiteral("source"));
        auto *b = static_cast<IRectangleFigureElement *>(a.deepCopy());
        QCOMPARE(b->rect(), QRectF(5, 6, 30, 40));
        QCOMPARE(b->pen().color(), QColor(Qt::green));
        QCOMPARE(b->pen().widthF(), 7.0);
        QCOMPARE(b->pen().style(), Qt::DashLine);
        QCOMPARE(b->fillKind(), int(IFigureElement::GradientFill));
        QCOMPARE(b->gradientDirection(), int(Qt::VerPattern));
        // A copy starts without an id, so that two figures do not share one.
        QVERIFY(b->getId().isEmpty());
        delete b;
        // Another figure class takes nothing.
        ICubeFigureElement cube;
        // A null source is allowed and changes nothing; the compare of the rectangle below shows
        // it.
        a.copyItemParameters(nullptr);
        cube.setRect(QRectF(1, 2, 3, 4));
        ICubeFigureElement().copyItemParameters(&a);
        QCOMPARE(a.rect(), QRectF(5, 6, 30, 40));
    }

    // Lines

    void endSnapsWithinOneDegree_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("drawn");
        QTest::newRow("44_5_snaps") << 44.5 << 45.0;
        QTest::newRow("43_stays") << 43.0 << 43.0;
        QTest::newRow("359_5_snaps") << 359.5 << 0.0;
        // Exactly one degree away still snaps, while 43 is two degrees from 45 and stays.
        QTest::newRow("91_snaps") << 91.0 << 90.0;
    }
    void endSnapsWithinOneDegree()
    {
        QFETCH(double, angle);
        QFETCH(double, drawn);
        ILineFigureElement line;
        const QPointF start(50, 50);
        // Starts as a line without length; the drag is played by setEndPoint() below, which does
        // the snapping.
        line.setLine(start, start);
        QLineF dragged(start, start + QPointF(100, 0));
        dragged.setAngle(angle);
        line.setEndPoint(dragged.p2());
        const QLineF result(line.startPoint(), line.endPoint());
        QCOMPARE(result.p1(), start);
        // An angle of 0 may come back as a hair under 360, so both readings are accepted.
        QVERIFY2(qAbs(result.angle() - drawn) < 1e-6 || qAbs(result.angle() - drawn - 360) < 1e-6,
                 qPrintable(QString::number(result.angle())));
        QVERIFY(qAbs(result.length() - 100) < 1e-6);

        ILineFigureElement plain;
        // setLine() takes both ends as given; the snap belongs to setEndPoint().
        plain.setLine(start, dragged.p2());
        QCOMPARE(plain.endPoint(), dragged.p2());
    }

    void arrowHeadsBySizeAndKind()
    {
        QGraphicsScene scene;
        auto *line = new ILineFigureElement;
        scene.addItem(line);
        line->setThicness(5);
        line->setLine(QPointF(10, 50), QPointF(110, 50));
        line->setStartArrow(ILineFigureElement::TriangleArrow);
        line->setEndArrow(ILineFigureElement::TriangleArrow);
        // Setting a head only notes its kind; the item is made by the next paint.
        QVERIFY(!line->startArrowItem());
        render(line);
        QVERIFY(line->startArrowItem() && line->endArrowItem());
        // Each head has its origin at its line end: the start box runs from -16 to 0 and the end
        // box from 0 to 16, both 16 high around the line.
        QCOMPARE(line->startArrowItem()->path().boundingRect(), QRectF(-16, -8, 16, 16));
        QCOMPARE(line->endArrowItem()->path().boundingRect(), QRectF(0, -8, 16, 16));
        QCOMPARE(line->endArrowItem()->pos(), QPointF(110, 50));
        // The end head points forwards, the start head backwards, in scene coordinates too.
        const double tip = line->endArrowItem()->sceneBoundingRect().right();
        // 110 + 16 = 126, and the pen of the head may add less than 1.
        QVERIFY(tip >= 126 && tip < 127);
        QVERIFY(line->startArrowItem()->sceneBoundingRect().left() < -5);
        QVERIFY(line->boundingRect().right() >= 126);

        line->setEndArrow(ILineFigureElement::RoundArrow);
        // A change of kind drops the old item, so no stale triangle stays until the paint makes
        // the new head.
        QVERIFY(!line->endArrowItem());
        render(line);
        QCOMPARE(line->endArrowItem()->path().boundingRect(), QRectF(-2, -2, 4, 4));

        ILineFigureElement fresh;
        fresh.setEndArrow(ILineFigureElement::TriangleArrow);
        // With no scene and no ends set, even a direct call makes no head.
        fresh.drawArrow();
        QVERIFY(!fresh.endArrowItem());
    }

    void arrowHeadsCauseNoRepaintLoop()
    {
        QGraphicsScene scene(0, 0, 300, 200);
        auto *line = new CountingLine;
        line->setThicness(5);
        line->setLine(QPointF(20, 100), QPointF(220, 60));
        line->setStartArrow(ILineFigureElement::RoundArrow);
        line->setEndArrow(ILineFigureElement::TriangleArrow);
        scene.addItem(line);
        QGraphicsView view(&scene);
        view.resize(320, 220);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Without a first paint the compare at the end would pass with 0 on both sides.
        QTRY_VERIFY(line->paints > 0);
        QTest::qWait(150);
        // Heads are made during paint(), which could ask for another paint. After 150 ms to
        // settle, 400 ms of rest must not add one.
        const int settled = line->paints;
        QTest::qWait(400);
        QCOMPARE(line->paints, settled);
    }

    void lineCopyKeepsEndsAndHeads()
    {
        ILineFigureElement a;
        a.setLine(QPointF(1, 2), QPointF(30, 40));
        a.setEndArrow(ILineFigureElement::RoundArrow);
        auto *b = static_cast<ILineFigureElement *>(a.deepCopy());
        QCOMPARE(b->startPoint(), QPointF(1, 2));
        QCOMPARE(b->endPoint(), QPointF(30, 40));
        QCOMPARE(b->endArrowType(), ILineFigureElement::RoundArrow);
        QCOMPARE(b->startArrowType(), ILineFigureElement::NoArrow);
        delete b;
    }

    // Waves

    void waveCases_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<int>("arcs");
        // The length of 100 holds four whole arcs, and the rest is filled by a fifth cut at the
        // end. Drawn backwards, the same length gives the four whole arcs alone.
        QTest::newRow("four_and_cut_fifth") << QPointF(10, 10) << QPointF(110, 10) << 5;
        QTest::newRow("reversed_four") << QPointF(110, 10) << QPointF(10, 10) << 4;
        QTest::newRow("end_at_origin") << QPointF(10, 10) << QPointF(0, 0) << 0;
        QTest::newRow("shorter_than_period") << QPointF(10, 10) << QPointF(25, 10) << 1;
    }
    void waveCases()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(int, arcs);
        IWaveLineFigureElement wave;
        wave.setLine(start, end);
        QCOMPARE(wave.arcCount(), arcs);
        // An end at (0, 0) gives no arcs, so path and box are both empty and the checks below have
        // nothing to measure.
        if (arcs == 0) {
            QVERIFY(wave.path().isEmpty());
            QCOMPARE(wave.boundingRect(), QRectF(0, 0, 0, 0));
            return;
        }
        const QRectF r = wave.path().boundingRect();
        QVERIFY(r.left() >= qMin(start.x(), end.x()) - 1e-9);
        if (start.x() < end.x())
            QVERIFY(r.right() <= end.x() + 1e-9);
        // Arcs swing 2V = 22.8 to either side of the line at most.
        QVERIFY(r.top() > 10 - 23 && r.bottom() < 10 + 23);
    }

    void thinWaveKeepsAStep()
    {
        IWaveLineFigureElement wave;
        wave.setThicness(0.5);
        QCOMPARE(wave.pen().widthF(), 2.0);
        // The pen is raised to 2 but the wave keeps the 0.5 it was given. The step is 2 all the
        // same, so a length of 20 gives 20 / 2 = 10 arcs.
        QCOMPARE(wave.waveWidth(), 0.5);
        QCOMPARE(wave.getHDistance() * 2, 2.0);
        wave.setLine(QPointF(10, 10), QPointF(30, 10));
        QCOMPARE(wave.arcCount(), 10);
        // A zero width would divide by a zero step.
        wave.setWaveWidth(0.0);
        QVERIFY(wave.arcCount() > 0 && wave.arcCount() <= 20);
        QVERIFY(!wave.canScaleTop() && !wave.canScaleBottomLeft() && wave.canRotation());
    }

    // getNear() rounds up to the next multiple of the second number: 41 goes to 60, though 40 is
    // nearer, and exact multiples stay.
    void getNearTable()
    {
        QCOMPARE(getNear(15, 20), 20);
        QCOMPARE(getNear(40, 20), 40);
        QCOMPARE(getNear(0, 20), 0);
        QCOMPARE(getNear(41, 20), 60);
    }
};

QTEST_MAIN(TestIFigureElement)
#include "tst_ifigureelement.moc"
