/*
 * Drives the spotlight over a white 1280 x 800 board with synthetic mouse events and checks its
 * geometry, its pixels and which widget the pointer would reach. init() builds a new window, board
 * and spotlight for each test and each data row, so no test inherits a moved hole or a changed
 * shape. The shape button leads from circle to rectangle to the two curtain shapes and back, and
 * tests click it as often as they need to reach their shape. Many coordinates follow from the
 * opening hole of 400 x 400 at (440, 200) with a rim of 15.
 */
#include <QtTest>
#include <QApplication>
#include <QScreen>
#include <QToolButton>

#include "customui/visualizer/ispotlightwidget.h"
#include "iglobals.h"

namespace {
// Delivers the event straight to the widget and at once, without hit testing, so positions outside
// the widget or over the hole still arrive. A move names no single button; the held ones travel in
// buttons.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget *w, QPoint from, const QList<QPoint> &steps)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (const QPoint &p : steps)
        sendMouse(w, QEvent::MouseMove, p, Qt::LeftButton);
    // The left button is already up at release, hence no held buttons; with no steps the release
    // falls on the press point.
    sendMouse(w, QEvent::MouseButtonRelease, steps.isEmpty() ? from : steps.last(), Qt::NoButton);
}

QPoint centre(const QRect &r)
{
    return ISpotlightWidget::centerOfRectHelper(r);
}
} // namespace

Q_DECLARE_METATYPE(tagMASK_TYPE)

class TestISpotlightWidget : public QObject
{
    Q_OBJECT

    QWidget *m_window = nullptr;
    QWidget *m_board = nullptr;
    ISpotlightWidget *m_spot = nullptr;

private slots:
    void initTestCase()
    {
        IGSQUARERATE = 1.0;
        qRegisterMetaType<tagMASK_TYPE>("tagMASK_TYPE");
    }

    void init()
    {
        // A white board of 1280 x 800 with the spotlight over it, as the page opens it.
        m_window = new QWidget;
        m_board = new QWidget(m_window);
        m_board->setAutoFillBackground(true);
        QPalette pal = m_board->palette();
        pal.setColor(QPalette::Window, Qt::white);
        m_board->setPalette(pal);
        m_board->resize(1280, 800);
        m_window->resize(1280, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_spot = new ISpotlightWidget(m_board);
        m_spot->InitData();
        m_spot->show();
    }

    void cleanup()
    {
        // Deletes the board and the spotlight too, as they are its child and grandchild.
        delete m_window;
    }

    void opensAsCentredCircleWithRingAndButtons()
    {
        QCOMPARE(m_spot->geometry(), QRect(0, 0, 1280, 800));
        // Centred: (1280 - 400) / 2 = 440 and (800 - 400) / 2 = 200. The rim adds 15 on each side,
        // which gives 425, 185 and 430 for the outer rectangle.
        QCOMPARE(m_spot->holeRect(), QRect(440, 200, 400, 400));
        QCOMPARE(m_spot->outerRect(), QRect(425, 185, 430, 430));
        QCOMPARE(m_spot->maximumHole(), 800);
        const QRect bar = m_spot->toolBar()->geometry();
        // 854 is the right edge of the outer rectangle as QRect counts it, 425 + 430 - 1; the bar
        // stands 20 further right.
        QCOMPARE(bar.x(), 854 + 20);
        QCOMPARE(bar.y(), 185 + (430 - bar.height()) / 2);
        QVERIFY(bar.height() > bar.width());

        const QImage shot = m_board->grab().toImage();
        const QColor cover = shot.pixelColor(20, 20);
        QVERIFY2(cover.red() < 20 && cover.green() < 20, qPrintable(cover.name()));
        QCOMPARE(shot.pixelColor(640, 400), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(640, 200 - 7), QColor(Qt::gray));
        QCOMPARE(m_spot->shapeButton()->icon().isNull(), false);
    }

    void holePassesPointerToTheBoardCoverCatchesIt()
    {
        // childAt() returns null when no child takes the point, so the pointer reaches the board.
        // The corner probe below, (445, 205), is about 276 px from the centre, beyond the radius
        // of 200.
        QVERIFY(m_board->childAt(640, 400) == nullptr);
        // The hole's square corner outside the circle stays covered.
        QCOMPARE(m_board->childAt(445, 205), m_spot);
        QCOMPARE(m_board->childAt(20, 20), m_spot);
        QCOMPARE(m_board->childAt(640, 193), m_spot); // the ring
        // The buttons beside the hole stay clickable.
        QVERIFY(m_board->childAt(m_spot->toolBar()->geometry().center()) != nullptr);
        QVERIFY(m_board->childAt(m_spot->toolBar()->geometry().center()) != m_board);
    }

    void draggingCoverMovesHoleCentreStaysOnScreen()
    {
        drag(m_spot, QPoint(100, 100), {QPoint(130, 120), QPoint(150, 120)});
        // The hole moves by the whole pointer travel, +50 and +20, from (440, 200).
        QCOMPARE(m_spot->holePos(), QPoint(490, 220));
        QCOMPARE(m_board->childAt(20, 20), m_spot);

        const QSize screen = QGuiApplication::primaryScreen()->size();
        drag(m_spot, QPoint(100, 100), {QPoint(20000, 20000)});
        const QPoint c = m_spot->mapToGlobal(m_spot->holeRect().center());
        QCOMPARE(c, QPoint(screen.width(), screen.height()));
        drag(m_spot, QPoint(5, 5), {QPoint(-20000, -20000)});
        // Within the pixel the centre's integer halving loses on negative coordinates.
        const QPoint topLeft = m_spot->mapToGlobal(m_spot->holeRect().center());
        QVERIFY2(qAbs(topLeft.x()) <= 1 && qAbs(topLeft.y()) <= 1, qPrintable(QString("%1,%2").arg(topLeft.x()).arg(topLeft.y())));
    }

    void ringDragFollowsPointerWithinLimits()
    {
        const QPoint c = centre(m_spot->holeRect());
        // 207 from the centre is inside the ring, which spans 200 to 215. The pointer's distance
        // becomes the new radius, so 300 gives a hole of 600.
        drag(m_spot, c + QPoint(207, 0), {c + QPoint(300, 0)});
        QCOMPARE(m_spot->holeSize(), QSize(600, 600));
        QCOMPARE(centre(m_spot->holeRect()), c);
        // Too large for the board, then below the minimum: nothing changes.
        drag(m_spot, c + QPoint(307, 0), {c + QPoint(500, 0), c + QPoint(10, 0)});
        QCOMPARE(m_spot->holeSize(), QSize(600, 600));
        drag(m_spot, c + QPoint(307, 0), {c + QPoint(45, 0)});
        QCOMPARE(m_spot->holeSize(), QSize(90, 90));
        QCOMPARE(centre(m_spot->holeRect()), c);
    }

    void rectangleZonesResizeSymmetrically_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("step");
        // The expected side length after the drag. The hole changes on both sides of its centre:
        // 10 outwards gives 400 + 2 * 10 = 420, 50 inwards gives 300. Steps that would lead to 0
        // or 900 are refused and leave 400.
        QTest::addColumn<int>("width");
        // Hole (440, 200) to (839, 599), rim 15.
        QTest::newRow("1 left") << QPoint(435, 400) << QPoint(-10, 0) << 420;
        QTest::newRow("2 top") << QPoint(640, 195) << QPoint(0, -10) << 420;
        QTest::newRow("3 right") << QPoint(845, 400) << QPoint(10, 0) << 420;
        QTest::newRow("4 bottom") << QPoint(640, 605) << QPoint(0, 10) << 420;
        QTest::newRow("5 top-left") << QPoint(435, 195) << QPoint(-10, -10) << 420;
        QTest::newRow("6 top-right") << QPoint(845, 195) << QPoint(10, -10) << 420;
        QTest::newRow("7 bottom-left") << QPoint(435, 605) << QPoint(-10, 10) << 420;
        QTest::newRow("8 bottom-right") << QPoint(845, 605) << QPoint(10, 10) << 420;
        QTest::newRow("3 shrink") << QPoint(845, 400) << QPoint(-50, 0) << 300;
        QTest::newRow("3 below minimum") << QPoint(845, 400) << QPoint(-200, 0) << 400;
        QTest::newRow("1 above maximum") << QPoint(435, 400) << QPoint(-250, 0) << 400;
    }

    void rectangleZonesResizeSymmetrically()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, step);
        QFETCH(int, width);
        m_spot->shapeButton()->click();
        QCOMPARE(m_spot->shape(), MASK_RECT);
        const QPoint c = centre(m_spot->holeRect());
        drag(m_spot, press, {press + step});
        QCOMPARE(m_spot->holeSize(), QSize(width, width));
        QCOMPARE(centre(m_spot->holeRect()), c);
    }

    void curtainEdgesStopAndBarFollows()
    {
        m_spot->shapeButton()->click();
        m_spot->shapeButton()->click();
        QCOMPARE(m_spot->shape(), MASK_LR);
        QCOMPARE(m_spot->lrEdge(), 80);
        // The press falls in the 15 px strip left of the edge at 80; the edge then takes the
        // pointer's x, not the distance travelled, and y plays no part.
        drag(m_spot, QPoint(70, 400), {QPoint(500, 300)});
        QCOMPARE(m_spot->lrEdge(), 500);
        QWidget *bar = m_spot->toolBar();
        QCOMPARE(bar->x(), 500 - 15 - bar->width() - 10);
        drag(m_spot, QPoint(490, 400), {QPoint(5, 300)});
        // An edge pulled too far stops at its limit, 80 here and the board width of 1280 below,
        // whereas a hole size out of range is refused.
        QCOMPARE(m_spot->lrEdge(), 80);
        drag(m_spot, QPoint(70, 400), {QPoint(5000, 300)});
        QCOMPARE(m_spot->lrEdge(), 1280);
        // A press beside the strip drags nothing.
        drag(m_spot, QPoint(300, 400), {QPoint(600, 300)});
        QCOMPARE(m_spot->lrEdge(), 1280);
        QVERIFY(m_board->childAt(1270, 400) == m_spot);

        m_spot->shapeButton()->click();
        QCOMPARE(m_spot->shape(), MASK_TM);
        QVERIFY(bar->width() > bar->height());
        drag(m_spot, QPoint(640, 70), {QPoint(600, 9000)});
        QCOMPARE(m_spot->tmEdge(), 800);
        drag(m_spot, QPoint(640, 790), {QPoint(600, 300)});
        QCOMPARE(m_spot->tmEdge(), 300);
        QCOMPARE(bar->y(), 300 - 15 - bar->height() - 10);
        QVERIFY(m_board->childAt(640, 400) == nullptr);
    }

    void shapeClicksCycleAndInitResets()
    {
        QSignalSpy shapes(m_spot, &ISpotlightWidget::changeShape);
        for (int i = 0; i < 4; ++i)
            m_spot->shapeButton()->click();
        QCOMPARE(shapes.count(), 4);
        QCOMPARE(shapes.at(0).at(0).value<tagMASK_TYPE>(), MASK_RECT);
        QCOMPARE(m_spot->shape(), MASK_ELLIPSE);

        m_spot->shapeButton()->click();
        drag(m_spot, QPoint(100, 100), {QPoint(200, 200)});
        QSignalSpy closed(m_spot, &ISpotlightWidget::closed);
        m_spot->closeButton()->click();
        QVERIFY(!m_spot->isVisible());
        QCOMPARE(closed.count(), 1);
        // Closing hides the widget without deleting it, so InitData() can bring the same object
        // back to its opening state.
        m_spot->InitData();
        QCOMPARE(m_spot->shape(), MASK_ELLIPSE);
        QCOMPARE(m_spot->holeRect(), QRect(440, 200, 400, 400));
    }

    void pinchGrowsWithinLimitsAndHoldsTheMouse()
    {
        m_spot->pinch(Qt::GestureStarted, 1.0, 1.0);
        // A mouse drag between the start and the end of a pinch is ignored, so the hole stays in
        // place.
        drag(m_spot, QPoint(100, 100), {QPoint(200, 200)});
        QCOMPARE(m_spot->holePos(), QPoint(440, 200));
        m_spot->pinch(Qt::GestureUpdated, 1.5, 1.0);
        // 400 * 1.5 = 600 around the same centre, (640, 400): 640 - 300 = 340 and 400 - 300 = 100.
        QCOMPARE(m_spot->holeRect(), QRect(340, 100, 600, 600));
        m_spot->pinch(Qt::GestureUpdated, 2.0, 1.5);
        // A refused step is dropped, not cut down to the limit: the size stays 600 although the
        // maximum is 800.
        QCOMPARE(m_spot->holeSize(), QSize(600, 600));
        m_spot->pinch(Qt::GestureUpdated, 0.1, 1.0);
        QCOMPARE(m_spot->holeSize(), QSize(600, 600));
        m_spot->pinch(Qt::GestureFinished, 1.0, 1.0);
        drag(m_spot, QPoint(100, 100), {QPoint(110, 100)});
        // With the pinch finished, dragging works again: 340 + 10 = 350.
        QCOMPARE(m_spot->holePos(), QPoint(350, 100));
    }
};

QTEST_MAIN(TestISpotlightWidget)
#include "tst_ispotlightwidget.moc"
