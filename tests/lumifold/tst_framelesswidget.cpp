/*
 * Drives FramelessWidget with hand-built mouse events and checks the resize zone it picks, the
 * cursor it sets and the geometry it leaves the window with. A typical test attaches the resizer
 * with its own mouse handling switched off, shows the window so that the resize event reaches the
 * resizer, and then goes through press, move and release. Before that resize event there are no
 * zones, so the order of attaching, sizing and showing matters. Data tables give the zones and
 * drags; the later tests cover maximised windows, moving, attaching and a missing window.
 */
#include <QtTest>

#include "customui/framelesswidget.h"

namespace {

// Follows Qt's convention: a move has no causing button but the left one held, a press has both,
// and a release names the left button with none held. The position given is local to the window;
// Qt fills in the global one from the real cursor, so the tests reason in local coordinates.
QMouseEvent mouse(QEvent::Type type, QPoint pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, QPointF(pos), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                       Qt::NoModifier);
}

void press(FramelessWidget &f, QPoint pos)
{
    QMouseEvent e = mouse(QEvent::MouseButtonPress, pos);
    f.addMousePress(&e);
}

void move(FramelessWidget &f, QPoint pos)
{
    QMouseEvent e = mouse(QEvent::MouseMove, pos);
    f.addMouseMove(&e);
}

void release(FramelessWidget &f, QPoint pos)
{
    QMouseEvent e = mouse(QEvent::MouseButtonRelease, pos);
    f.addMouseRelease(&e);
}

} // namespace

class TestFramelessWidget : public QObject
{
    Q_OBJECT
private slots:
    // The points lie three pixels in from the edges of a 1920 x 1080 window: the last column is
    // 1919, so x = 1916 is as far from the right edge as x = 3 is from the left. Zone -1 stands
    // for no zone.
    void zonesAndCursors_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("cursor");
        QTest::newRow("left") << QPoint(3, 500) << int(FramelessWidget::Left) << int(Qt::SizeHorCursor);
        QTest::newRow("right") << QPoint(1916, 500) << int(FramelessWidget::Right) << int(Qt::SizeHorCursor);
        QTest::newRow("top") << QPoint(960, 3) << int(FramelessWidget::Top) << int(Qt::SizeVerCursor);
        QTest::newRow("bottom") << QPoint(960, 1076) << int(FramelessWidget::Bottom) << int(Qt::SizeVerCursor);
        QTest::newRow("top_left") << QPoint(3, 3) << int(FramelessWidget::TopLeft) << int(Qt::SizeFDiagCursor);
        QTest::newRow("top_right") << QPoint(1916, 3) << int(FramelessWidget::TopRight) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom_left") << QPoint(3, 1076) << int(FramelessWidget::BottomLeft)
                                     << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom_right") << QPoint(1916, 1076) << int(FramelessWidget::BottomRight)
                                      << int(Qt::SizeFDiagCursor);
        QTest::newRow("just_inside_padding") << QPoint(8, 8) << -1 << int(Qt::ArrowCursor);
        QTest::newRow("middle") << QPoint(960, 540) << -1 << int(Qt::ArrowCursor);
    }
    void zonesAndCursors()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, zone);
        QFETCH(int, cursor);
        QWidget window;
        FramelessWidget resizer;
        // With false the resizer does not listen to the window itself, so the events sent by the
        // helpers are the ones it sees.
        resizer.setWidget(&window, false);
        window.setGeometry(0, 0, 1920, 1080);
        // Showing the window delivers the resize event from which the zones are laid out.
        window.show();
        QCOMPARE(window.size(), QSize(1920, 1080));

        QCOMPARE(resizer.zoneAt(pos), zone);
        // A move with no press before it just updates the cursor for the place under the pointer.
        move(resizer, pos);
        QCOMPARE(int(window.cursor().shape()), cursor);
        press(resizer, pos);
        QCOMPARE(resizer.pressedZone(), zone);
        // A press ends up in one of two states: in a zone it sets pressedZone and leaves isPressed
        // false; elsewhere pressedZone stays -1 and isPressed becomes true, which is the state for
        // moving the window.
        QCOMPARE(resizer.isPressed(), zone < 0);
        release(resizer, pos);
        QCOMPARE(resizer.pressedZone(), -1);
        QVERIFY(!resizer.isPressed());
        // Release puts the arrow back even though the pointer is still over the zone.
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }

    void noZonesBeforeFirstResize()
    {
        QWidget window;
        window.resize(400, 300); // hidden: the resize event is still pending
        FramelessWidget resizer;
        resizer.setWidget(&window, false);
        // In a window whose size the resizer had seen, x = 2 would be in the left zone. Here it
        // must count as nowhere, and the drag that follows must leave the size alone.
        move(resizer, QPoint(2, 150));
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
        press(resizer, QPoint(2, 150));
        QCOMPARE(resizer.pressedZone(), -1);
        move(resizer, QPoint(50, 150));
        QCOMPARE(window.size(), QSize(400, 300));
    }

    // Drags from a zone of a 300 x 300 window at (100, 100) whose minimum is 250 x 250.
    void dragResizes_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("expected");
        // Dragging the left edge in by 100 would leave a width of 200, below 250. The step is
        // dropped whole and not cut down to the minimum, so neither position nor width changes.
        QTest::newRow("left_inward_past_minimum") << QPoint(3, 150) << QPoint(103, 150) << QRect(100, 100, 300, 300);
        // 40 inwards leaves 260, which is allowed: the left edge goes from 100 to 140 and the
        // right edge stays at 400.
        QTest::newRow("left_inward_40") << QPoint(3, 150) << QPoint(43, 150) << QRect(140, 100, 260, 300);
        QTest::newRow("left_outward") << QPoint(3, 150) << QPoint(-47, 150) << QRect(50, 100, 350, 300);
        QTest::newRow("right_outward") << QPoint(297, 150) << QPoint(337, 150) << QRect(100, 100, 340, 300);
        // The right edge behaves differently from the left: 200 inwards asks for a width of 100
        // and ends at the minimum of 250, with the origin unmoved.
        QTest::newRow("right_inward_bounded") << QPoint(297, 150) << QPoint(97, 150) << QRect(100, 100, 250, 300);
        QTest::newRow("top_inward_past_minimum") << QPoint(150, 3) << QPoint(150, 103) << QRect(100, 100, 300, 300);
        QTest::newRow("top_inward_30") << QPoint(150, 3) << QPoint(150, 33) << QRect(100, 130, 300, 270);
        QTest::newRow("bottom_outward") << QPoint(150, 297) << QPoint(150, 347) << QRect(100, 100, 300, 350);
        // The two axes are judged apart. 100 across would leave a width of 200 and is dropped; 20
        // down leaves a height of 280 and is applied, moving the top to 120.
        QTest::newRow("top_left_width_blocked") << QPoint(3, 3) << QPoint(103, 23) << QRect(100, 120, 300, 280);
        QTest::newRow("top_left_both") << QPoint(3, 3) << QPoint(23, 33) << QRect(120, 130, 280, 270);
        // The same with the axes swapped: the height would fall to 200 and keeps its 300, while
        // the right edge still gains 60.
        QTest::newRow("top_right_height_blocked_still_widens")
            << QPoint(297, 3) << QPoint(357, 103) << QRect(100, 100, 360, 300);
        QTest::newRow("bottom_left") << QPoint(3, 297) << QPoint(-17, 317) << QRect(80, 100, 320, 320);
        // The width asks for 100 and stops at 250, while the height grows by the full 100 to 400.
        QTest::newRow("bottom_right_bounded_by_minimum")
            << QPoint(297, 297) << QPoint(97, 397) << QRect(100, 100, 250, 400);
    }
    void dragResizes()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, expected);
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setMinimumSize(250, 250);
        FramelessWidget resizer;
        resizer.setWidget(&window, false);
        window.setGeometry(100, 100, 300, 300);
        window.show();
        // The expected rectangles assume this starting place, so a platform that puts the window
        // elsewhere fails here and not in the drag.
        QCOMPARE(window.geometry(), QRect(100, 100, 300, 300));

        QSignalSpy adjusted(&resizer, &FramelessWidget::sgAdjustSize);
        press(resizer, from);
        move(resizer, to);
        release(resizer, to);
        QCOMPARE(window.geometry(), expected);
        // The signal goes with a change of size: a drag that was dropped emits nothing, and one
        // that resized emits at least once.
        QCOMPARE(adjusted.isEmpty(), expected.size() == QSize(300, 300));
    }

    void pressInZoneLeavesMaximised()
    {
        QWidget window;
        FramelessWidget resizer;
        resizer.setWidget(&window, false);
        window.showMaximized();
        // The window system may apply the state later, so this waits for it. The next line waits
        // until the resizer has seen the maximised size too, since its zones depend on it.
        QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
        QTRY_VERIFY(resizer.zoneAt(QPoint(2, window.height() / 2)) == FramelessWidget::Left);

        press(resizer, QPoint(window.width() / 2, window.height() / 2));
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        // Ends the press in the middle, so the press at the edge starts from a clean state.
        release(resizer, QPoint());
        press(resizer, QPoint(2, window.height() / 2));
        // Compares the whole state: the maximised bit is gone and the window is still active.
        QCOMPARE(window.windowState(), Qt::WindowStates(Qt::WindowActive));
    }

    void moveOnlyWhenEnabled()
    {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        FramelessWidget resizer;
        resizer.setWidget(&window, false);
        window.setGeometry(100, 100, 300, 300);
        window.show();

        // The centre of the window lies in no zone, so this drag could only move the window, and
        // moving is off until it is enabled.
        press(resizer, QPoint(150, 150));
        move(resizer, QPoint(170, 140));
        release(resizer, QPoint(170, 140));
        QCOMPARE(window.geometry(), QRect(100, 100, 300, 300));

        resizer.setMoveEnable(true);
        press(resizer, QPoint(150, 150));
        move(resizer, QPoint(170, 140));
        release(resizer, QPoint(170, 140));
        // The pointer went 20 right and 10 up, so the origin goes from (100, 100) to (120, 90)
        // with the size unchanged.
        QCOMPARE(window.geometry(), QRect(120, 90, 300, 300));
    }

    void attachesOnce()
    {
        QWidget first;
        QWidget second;
        FramelessWidget resizer;
        resizer.setWidget(&first, false);
        // The second call is ignored as a whole: the first widget stays attached, and the true
        // passed here does not switch on hover for either window.
        resizer.setWidget(&second, true);
        QCOMPARE(resizer.widget(), &first);
        QVERIFY(!first.testAttribute(Qt::WA_Hover));
        QVERIFY(!second.testAttribute(Qt::WA_Hover));

        // A widget parent is attached at once, with the resizer's own mouse handling.
        QWidget parentWindow;
        // The window is the resizer's QObject parent and deletes it, so there is no delete here.
        auto *own = new FramelessWidget(&parentWindow);
        QCOMPARE(own->widget(), &parentWindow);
        QVERIFY(parentWindow.testAttribute(Qt::WA_Hover));
        QVERIFY(parentWindow.testAttribute(Qt::WA_MouseTracking));
    }

    void ownMouseHandlingFollowsTheFlag()
    {
        // These events go through Qt's normal delivery to the window. With the flag on, the
        // resizer picks them up by itself; with it off, the same press must leave no trace.
        for (const bool tracking : {true, false}) {
            QWidget window;
            FramelessWidget resizer;
            resizer.setWidget(&window, tracking);
            window.setGeometry(100, 100, 300, 300);
            window.show();
            QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(3, 150));
            QCOMPARE(resizer.pressedZone(), tracking ? int(FramelessWidget::Left) : -1);
            QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(3, 150));
            QCOMPARE(resizer.pressedZone(), -1);
        }
    }

    void nothingWithoutWindow()
    {
        FramelessWidget resizer;
        // With nothing attached, the handlers must return without touching a window or recording a
        // press.
        press(resizer, QPoint(3, 3));
        move(resizer, QPoint(30, 30));
        release(resizer, QPoint(30, 30));
        QCOMPARE(resizer.pressedZone(), -1);
        QVERIFY(!resizer.isPressed());

        // A window deleted while attached leaves the resizer idle, not dangling.
        auto *window = new QWidget;
        resizer.setWidget(window, false);
        delete window;
        press(resizer, QPoint(3, 3));
        QVERIFY(!resizer.isPressed());
    }
};

QTEST_MAIN(TestFramelessWidget)
#include "tst_framelesswidget.moc"
