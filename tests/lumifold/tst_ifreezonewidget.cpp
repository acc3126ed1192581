#include <QtTest>
#include <QScreen>
#include <QApplication>

#include "customui/ifreezonewidget.h"
#include "iglobals.h"

namespace {
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void dragFrom(QWidget *w, QPoint from, const QList<QPoint> &steps)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint &p : steps)
        sendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, steps.isEmpty() ? from : steps.last(), Qt::LeftButton, Qt::NoButton);
}

class KeyCatcher : public QWidget
{
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};
} // namespace

class TestIFreeZoneWidget : public QObject
{
    Q_OBJECT
private:
    QWidget *m_area = nullptr;

private slots:
    void init()
    {
        IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0;
        m_area = new QWidget;
        m_area->resize(1920, 1080);
    }
    void cleanup() { delete m_area; }

    void startsInertWithTheCentredSelection()
    {
        IFreeZoneWidget zone(m_area);
        QCOMPARE(zone.size(), QSize(1920, 1080));
        QCOMPARE(zone.areaSize(), QSize(1920, 1080));
        QCOMPARE(zone.getSelectRect(), QRect(QPoint(560, 240), QPoint(1359, 839)));
        QVERIFY(!zone.painterState());
        QCOMPARE(zone.controlType(), int(IFreeZoneWidget::NOTHING));
        QVERIFY(zone.hasMouseTracking());
        QVERIFY(!zone.isWindow());
    }

    void setSelectRectFallsBackToACentredRectangle_data()
    {
        QTest::addColumn<QSize>("zoneSize");
        QTest::addColumn<QRect>("requested");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("fits") << QSize(1920, 1080) << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1080);
        QTest::newRow("one_pixel_beyond_right") << QSize(1920, 1080) << QRect(1000, 100, 921, 300)
                                                << QRect(560, 240, 800, 600);
        QTest::newRow("negative_top") << QSize(1920, 1080) << QRect(10, -1, 300, 300) << QRect(560, 240, 800, 600);
        QTest::newRow("empty") << QSize(1920, 1080) << QRect(10, 10, 0, 0) << QRect(560, 240, 800, 600);
        QTest::newRow("small_zone") << QSize(640, 480) << QRect(0, 0, 700, 100) << QRect(0, 0, 640, 480);
        QTest::newRow("short_zone") << QSize(1000, 500) << QRect(0, 0, 1001, 100) << QRect(100, 0, 800, 500);
        QTest::newRow("narrow_zone") << QSize(501, 900) << QRect(0, 0, 10, 901) << QRect(0, 150, 501, 600);
    }
    void setSelectRectFallsBackToACentredRectangle()
    {
        QFETCH(QSize, zoneSize);
        QFETCH(QRect, requested);
        QFETCH(QRect, expected);
        IFreeZoneWidget zone(m_area);
        zone.setGeometryx(0, 0, zoneSize.width(), zoneSize.height());
        zone.setSelectRect(requested);
        QCOMPARE(zone.getSelectRect(), expected);
    }

    void smallParentGetsAFittingSelection()
    {
        // 800 x 600 no longer fits: the selection is held inside the zone instead of recursing.
        m_area->resize(640, 400);
        IFreeZoneWidget zone(m_area);
        QCOMPARE(zone.getSelectRect(), QRect(0, 0, 640, 400));
        zone.setSelectMaxSize();
        QCOMPARE(zone.getSelectRect(), QRect(0, 0, 640, 400));
    }

    void handlesAndControlTypes_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("cursor");
        // Selection (560,240)-(1359,839): centres 959 and 539; handles 16 x 16 from centre - 8.
        QTest::newRow("top_left") << QPoint(552, 232) << 0 << int(Qt::SizeFDiagCursor);
        QTest::newRow("top_centre") << QPoint(959, 247) << 1 << int(Qt::SizeVerCursor);
        QTest::newRow("top_right") << QPoint(1366, 240) << 2 << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom_left") << QPoint(560, 839) << 3 << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom_centre") << QPoint(951, 839) << 4 << int(Qt::SizeVerCursor);
        QTest::newRow("bottom_right") << QPoint(1359, 846) << 5 << int(Qt::SizeFDiagCursor);
        QTest::newRow("centre_left") << QPoint(560, 539) << 6 << int(Qt::SizeHorCursor);
        QTest::newRow("centre_right") << QPoint(1360, 539) << 7 << int(Qt::SizeHorCursor);
        QTest::newRow("inside_on_edge") << QPoint(700, 240) << 8 << int(Qt::SizeAllCursor);
        QTest::newRow("outside_past_handle") << QPoint(551, 232) << 9 << int(Qt::ArrowCursor);
        QTest::newRow("outside") << QPoint(100, 100) << 9 << int(Qt::ArrowCursor);
    }
    void handlesAndControlTypes()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, type);
        QFETCH(int, cursor);
        IFreeZoneWidget zone(m_area);
        zone.adjustControlType(pos);
        QCOMPARE(zone.controlType(), type);
        zone.updateMouseCursor(pos);
        QCOMPARE(int(zone.cursor().shape()), cursor);
    }

    void drags_data()
    {
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QPoint>("grab");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("expected");
        const QRect sel(QPoint(560, 240), QPoint(1359, 839));
        QTest::newRow("top_left") << sel << sel.topLeft() << QPoint(-60, 40)
                                  << QRect(QPoint(500, 280), QPoint(1359, 839));
        QTest::newRow("top_centre_moves_only_top") << sel << QPoint(959, 240) << QPoint(-60, 40)
                                                   << QRect(QPoint(560, 280), QPoint(1359, 839));
        QTest::newRow("top_right") << sel << sel.topRight() << QPoint(60, -40)
                                   << QRect(QPoint(560, 200), QPoint(1419, 839));
        QTest::newRow("bottom_left") << sel << sel.bottomLeft() << QPoint(-60, 40)
                                     << QRect(QPoint(500, 240), QPoint(1359, 879));
        QTest::newRow("bottom_right") << sel << sel.bottomRight() << QPoint(60, 40)
                                      << QRect(QPoint(560, 240), QPoint(1419, 879));
        QTest::newRow("centre_right_moves_only_right") << sel << QPoint(1359, 539) << QPoint(60, 40)
                                                       << QRect(QPoint(560, 240), QPoint(1419, 839));
        QTest::newRow("move") << sel << QPoint(900, 500) << QPoint(-60, 40) << sel.translated(-60, 40);
        // Minimum span 200: the step that would go below it is ignored on that axis only.
        QTest::newRow("left_stops_at_span") << QRect(QPoint(100, 100), QPoint(499, 499)) << QPoint(100, 100)
                                            << QPoint(201, 50) << QRect(QPoint(100, 150), QPoint(499, 499));
        QTest::newRow("left_reaches_span") << QRect(QPoint(100, 100), QPoint(499, 499)) << QPoint(100, 100)
                                           << QPoint(199, 0) << QRect(QPoint(299, 100), QPoint(499, 499));
        QTest::newRow("bottom_stops_at_span") << QRect(QPoint(100, 100), QPoint(499, 499)) << QPoint(499, 499)
                                              << QPoint(10, -201) << QRect(QPoint(100, 100), QPoint(509, 499));
        QTest::newRow("too_small_to_resize") << QRect(100, 100, 150, 150) << QPoint(100, 100) << QPoint(-20, -20)
                                             << QRect(100, 100, 150, 150);
        QTest::newRow("too_small_still_moves") << QRect(100, 100, 150, 150) << QPoint(170, 170) << QPoint(-20, -20)
                                               << QRect(80, 80, 150, 150);
        // Edges: a step that would cross one leaves that axis alone; the other axis still moves.
        QTest::newRow("move_against_left_edge") << QRect(5, 100, 300, 300) << QPoint(100, 200) << QPoint(-6, 30)
                                                << QRect(5, 130, 300, 300);
        QTest::newRow("move_to_left_edge") << QRect(5, 100, 300, 300) << QPoint(100, 200) << QPoint(-5, 30)
                                           << QRect(0, 130, 300, 300);
        QTest::newRow("move_to_bottom_right") << QRect(1500, 700, 400, 300) << QPoint(1600, 800) << QPoint(20, 80)
                                              << QRect(1520, 780, 400, 300);
        QTest::newRow("move_past_bottom") << QRect(1500, 700, 400, 300) << QPoint(1600, 800) << QPoint(20, 81)
                                          << QRect(1520, 700, 400, 300);
        QTest::newRow("resize_past_right") << QRect(1500, 700, 400, 300) << QPoint(1899, 850) << QPoint(21, 0)
                                           << QRect(1500, 700, 400, 300);
        QTest::newRow("resize_past_top") << QRect(1500, 0, 400, 300) << QPoint(1500, 0) << QPoint(-10, -1)
                                         << QRect(1490, 0, 410, 300);
    }
    void drags()
    {
        QFETCH(QRect, start);
        QFETCH(QPoint, grab);
        QFETCH(QPoint, delta);
        QFETCH(QRect, expected);
        IFreeZoneWidget zone(m_area);
        zone.setPainterState(true);
        zone.setSelectRect(start);
        QCOMPARE(zone.getSelectRect(), start);
        sendMouse(&zone, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(zone.controlType() != IFreeZoneWidget::NOTHING);
        sendMouse(&zone, QEvent::MouseMove, grab + delta, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(zone.getSelectRect(), expected);
        sendMouse(&zone, QEvent::MouseButtonRelease, grab + delta, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(zone.controlType(), int(IFreeZoneWidget::NOTHING));
        QCOMPARE(zone.cursor().shape(), Qt::ArrowCursor);
    }

    void dragInStepsKeepsFollowing()
    {
        IFreeZoneWidget zone(m_area);
        zone.setPainterState(true);
        const QRect start = zone.getSelectRect();
        dragFrom(&zone, QPoint(900, 500), {QPoint(890, 505), QPoint(870, 520), QPoint(-400, 520)});
        // The last step would cross the left edge: only its vertical part (none) applies.
        QCOMPARE(zone.getSelectRect(), start.translated(-30, 20));
    }

    void inertWithoutPainterStateOrLeftButton()
    {
        IFreeZoneWidget zone(m_area);
        const QRect start = zone.getSelectRect();
        dragFrom(&zone, QPoint(900, 500), {QPoint(800, 400)});
        QCOMPARE(zone.getSelectRect(), start);
        sendMouse(&zone, QEvent::MouseMove, start.topLeft(), Qt::NoButton, Qt::NoButton);
        QCOMPARE(zone.cursor().shape(), Qt::ArrowCursor);

        zone.setPainterState(true);
        sendMouse(&zone, QEvent::MouseButtonPress, QPoint(900, 500), Qt::RightButton, Qt::RightButton);
        QCOMPARE(zone.controlType(), int(IFreeZoneWidget::NOTHING));
        sendMouse(&zone, QEvent::MouseMove, QPoint(800, 400), Qt::NoButton, Qt::RightButton);
        QCOMPARE(zone.getSelectRect(), start);
    }

    void escapeStaysInTheZone()
    {
        KeyCatcher parent;
        parent.resize(800, 600);
        IFreeZoneWidget zone(&parent);
        parent.show();
        zone.show();
        QTest::keyClick(&zone, Qt::Key_Escape);
        QCOMPARE(parent.keys, 0);
        QTest::keyClick(&zone, Qt::Key_A);
        QCOMPARE(parent.keys, 1);
    }

    void paintsDimmingFrameAndHandles()
    {
        IFreeZoneWidget zone(m_area);
        zone.setSelectRect(QRect(100, 100, 400, 300));
        QImage img(zone.size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        zone.render(&img);
        QCOMPARE(qAlpha(img.pixel(20, 20)), 0); // nothing until the painter state is set

        zone.setPainterState(true);
        img.fill(Qt::transparent);
        zone.render(&img);
        QCOMPARE(img.pixelColor(20, 20), QColor(0, 0, 0, 100));
        QCOMPARE(qAlpha(img.pixel(300, 250)), 1);
        const QColor frame = img.pixelColor(300, 100);
        QVERIFY2(frame.red() > 200 && frame.green() > 100 && frame.blue() < 60, qPrintable(frame.name()));
        for (const QPoint &handle : {QPoint(100, 100), QPoint(299, 100), QPoint(499, 249), QPoint(499, 399)})
            QCOMPARE(img.pixelColor(handle + QPoint(3, 3)), QColor(237, 132, 15));
    }

    void globalSelection()
    {
        m_area->move(40, 30);
        m_area->show();
        IFreeZoneWidget zone(m_area);
        zone.setGeometryx(QRect(10, 20, 1200, 900));
        QCOMPARE(zone.pos(), QPoint(10, 20));
        zone.setSelectSize(QSize(800, 600));
        QCOMPARE(zone.getGlobalSelectRect(), QRect(zone.mapToGlobal(QPoint(200, 150)), QSize(800, 600)));
    }

    void parentlessZoneCoversTheScreen()
    {
        IFreeZoneWidget *zone = IFreeZoneWidget::instance();
        QCOMPARE(IFreeZoneWidget::instance(), zone);
        QVERIFY(zone->isWindow());
        QVERIFY(zone->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(zone->areaSize(), QGuiApplication::primaryScreen()->availableGeometry().size());
    }
};

QTEST_MAIN(TestIFreeZoneWidget)
#include "tst_ifreezonewidget.moc"
