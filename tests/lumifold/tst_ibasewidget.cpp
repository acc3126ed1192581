/*
 * Checks IBaseWidget, a frameless panel with an optional title strip and close mark, by sending it
 * hand-built mouse events and reading pixels of a transparent render. The helpers deliver a press,
 * a drag and a release straight to the widget, so the tests need no real pointer. Expected
 * positions are taken from closeRect() and titleHeight(), which follow three global factors. Those
 * factors are shared state and are set back to 1.0 before each test.
 */
#include <QtTest>

#include "customui/ibasewidget.h"
#include "iglobals.h"

namespace {
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    // A move reports no changed button; the button being dragged with appears in the held set
    // instead.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    // sendEvent() returns after the widget has handled the event, so a test can check the result
    // on the next line.
    QApplication::sendEvent(w, &e);
}

void press(QWidget *w, QPoint pos) { sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton); }
void drag(QWidget *w, QPoint pos) { sendMouse(w, QEvent::MouseMove, pos, Qt::LeftButton); }
void release(QWidget *w, QPoint pos) { sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton); }

QImage renderOf(QWidget &w)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    // Starting from transparent lets a test tell unpainted corners by an alpha of 0.
    img.fill(Qt::transparent);
    w.render(&img);
    return img;
}
} // namespace

class TestIBaseWidget : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test, because geometryFollowsTheBoardFactors() leaves other values behind,
    // and a failed check leaves a test before its end.
    void init() { GSQUARERATE = GWIDTHRATE = GHEIGHTRATE = 1.0; }
    void cleanupTestCase() { GSQUARERATE = GWIDTHRATE = GHEIGHTRATE = 1.0; }

    void geometryFollowsTheBoardFactors()
    {
        IBaseWidget panel("Title", true);
        panel.resize(400, 200);
        QCOMPARE(panel.titleHeight(), 30.0);
        // At factor 1 the 16-pixel mark ends 10 pixels before the right edge (400 - 374 - 16) and
        // sits centred in the 30-pixel strip: (30 - 16) / 2 = 7.
        QCOMPARE(panel.closeRect(), QRect(374, 7, 16, 16));
        GSQUARERATE = 1.5;
        GWIDTHRATE = 2.0;
        GHEIGHTRATE = 1.25;
        QCOMPARE(panel.titleHeight(), 37.5);
        // The side grows to 16 × 2.0 = 32, the gap on the right is 400 - 353 - 32 = 15, or 10 ×
        // 1.5, and (37.5 - 32) / 2 = 2.75 gives the top of 2.
        QCOMPARE(panel.closeRect(), QRect(353, 2, 32, 32));
    }

    void windowKindFollowsTheParent()
    {
        QWidget board;
        // Declared after its parent so that it is destroyed first; in the other order the parent
        // would delete an object on the stack.
        IBaseWidget child(&board);
        QVERIFY(!child.isWindow());
        QCOMPARE(child.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
        QVERIFY(child.testAttribute(Qt::WA_TranslucentBackground));

        IBaseWidget alone;
        QVERIFY(alone.isWindow());
        QCOMPARE(alone.windowType(), Qt::Tool);
        QCOMPARE(alone.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    }

    void untitledPanelIsAPlainRoundedRectangle()
    {
        IBaseWidget panel(nullptr);
        // Close mark and moving are both switched on, so the checks below show that a panel
        // without a title ignores them.
        panel.setCloseButtonState(true);
        panel.setMoveState(true);
        panel.resize(300, 120);
        panel.move(50, 50);
        panel.show();
        const QImage img = renderOf(panel);
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0); // rounded corner
        QCOMPARE(img.pixelColor(150, 0), QColor(230, 230, 230));
        QCOMPARE(img.pixelColor(150, 10), QColor(250, 250, 250));
        QCOMPARE(img.pixelColor(150, 119), QColor(230, 230, 230));

        // Neither closes nor moves.
        const QPoint start = panel.pos();
        press(&panel, panel.closeRect().center());
        drag(&panel, panel.closeRect().center() + QPoint(-40, 20));
        release(&panel, panel.closeRect().center());
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.pos(), start);
    }

    void titledPanelPaintsStripAndMark()
    {
        IBaseWidget panel("Title", true);
        panel.resize(300, 120);
        const QImage img = renderOf(panel);
        QCOMPARE(img.pixelColor(150, 20), QColor(197, 228, 249)); // lower, squared half of the strip
        QCOMPARE(img.pixelColor(150, 60), QColor(250, 250, 250));
        // Sampled 5 pixels left of the centre, still inside the 16-pixel mark. The loose limits on
        // red and green allow for blending at the edges.
        const QColor mark = img.pixelColor(panel.closeRect().center() + QPoint(-5, 0));
        QVERIFY2(mark.red() > 180 && mark.green() < 120, qPrintable(mark.name())); // red close mark
    }

    void closeMarkClosesOnlyOnReleaseOverIt()
    {
        IBaseWidget panel("Title", true);
        panel.resize(400, 200);
        panel.show();
        QSignalSpy closed(&panel, &IBaseWidget::sgClose);
        const QPoint mark = panel.closeRect().center();

        press(&panel, mark);
        // Letting go away from the mark cancels the close, so a press by mistake can be taken
        // back.
        release(&panel, QPoint(200, 100));
        QVERIFY(panel.isVisible());
        QCOMPARE(closed.count(), 0);

        press(&panel, mark);
        release(&panel, mark);
        QVERIFY(!panel.isVisible());
        QCOMPARE(closed.count(), 1);
    }

    void closeMarkOffOrMoveHintIgnoresPress_data()
    {
        QTest::addColumn<bool>("closable");
        QTest::addColumn<bool>("moveHint");
        QTest::newRow("no_close_mark") << false << false;
        QTest::newRow("move_hint_set") << true << true;
    }
    void closeMarkOffOrMoveHintIgnoresPress()
    {
        QFETCH(bool, closable);
        QFETCH(bool, moveHint);
        IBaseWidget panel("Title", closable);
        panel.setMoveIcon(moveHint);
        panel.resize(400, 200);
        panel.show();
        press(&panel, panel.closeRect().center());
        release(&panel, panel.closeRect().center());
        QVERIFY(panel.isVisible());
    }

    void dragByTitleStrip_data()
    {
        QTest::addColumn<bool>("movable");
        QTest::addColumn<int>("pressY");
        QTest::addColumn<bool>("moves");
        // The strip is 30 pixels high at factor 1 and its lower edge belongs to it: a press at y
        // 30 drags, one at y 31 does not.
        QTest::newRow("strip_bottom_edge") << true << 30 << true;
        QTest::newRow("below_strip") << true << 31 << false;
        QTest::newRow("move_state_off") << false << 15 << false;
    }
    void dragByTitleStrip()
    {
        QFETCH(bool, movable);
        QFETCH(int, pressY);
        QFETCH(bool, moves);
        IBaseWidget panel("Title", true);
        panel.setMoveState(movable);
        panel.setMoveIcon(true);
        panel.resize(400, 200);
        panel.move(100, 100);
        panel.show();
        // Read after show(), since the window system may put a top-level window elsewhere than
        // move() asked.
        const QPoint start = panel.pos();
        press(&panel, QPoint(100, pressY));
        drag(&panel, QPoint(130, pressY + 20));
        // The panel has moved by now, so this local point lies another (30, 20) further on the
        // screen. The position expected below therefore also shows that the release itself moves
        // nothing.
        release(&panel, QPoint(130, pressY + 20));
        QCOMPARE(panel.pos(), moves ? start + QPoint(30, 20) : start);
        QCOMPARE(panel.isMoveIcon(), !moves); // dragging clears the move hint
    }

    void pressOnCloseMarkDoesNotDrag()
    {
        IBaseWidget panel("Title", true);
        panel.setMoveState(true);
        panel.resize(400, 200);
        panel.move(100, 100);
        panel.show();
        const QPoint start = panel.pos();
        const QPoint mark = panel.closeRect().center();
        // The mark lies inside the title strip, so this press could start a drag as well; the mark
        // has to win.
        press(&panel, mark);
        drag(&panel, mark + QPoint(-50, 5));
        QCOMPARE(panel.pos(), start);
        release(&panel, mark + QPoint(-50, 5));
        QVERIFY(panel.isVisible());
    }

    void titleSettersPutTheTitleBackLeft()
    {
        IBaseWidget panel("Title", false);
        QCOMPARE(panel.titleFontSize(), 10);
        panel.setTitlePos(IBaseWidget::TITLE_CENTER);
        QCOMPARE(panel.titlePos(), IBaseWidget::TITLE_CENTER);
        panel.setTitleFontSize(14);
        // Changing the font size or the text resets the position, so a caller who wants another
        // position must set it last.
        QCOMPARE(panel.titlePos(), IBaseWidget::TITLE_LEFT);
        QCOMPARE(panel.titleFontSize(), 14);
        panel.setTitlePos(IBaseWidget::TITLE_RIGHT);
        panel.setTitleTxt("Other");
        QCOMPARE(panel.titlePos(), IBaseWidget::TITLE_LEFT);
        QCOMPARE(panel.title(), QString("Other"));
    }

    void execEndsByTheCloseMark()
    {
        IBaseWidget panel("Title", true);
        panel.resize(400, 200);
        QSignalSpy closed(&panel, &IBaseWidget::sgClose);
        // exec() blocks in its own event loop, so the clicks are queued beforehand and run once
        // that loop has started. If the mark did not end the loop, exec() would not return.
        QTimer::singleShot(0, &panel, [&panel] {
            press(&panel, panel.closeRect().center());
            release(&panel, panel.closeRect().center());
        });
        QCOMPARE(panel.exec(), int(QDialog::Rejected));
        QCOMPARE(closed.count(), 1);
    }
};

QTEST_MAIN(TestIBaseWidget)
#include "tst_ibasewidget.moc"
