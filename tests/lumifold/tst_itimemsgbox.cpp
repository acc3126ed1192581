/*
 * Checks a message box that shows a notice at full opacity for one second, then fades its window
 * opacity to zero and hides. The point (-1000, -1000) asks for centring, in the parent if there is
 * one and otherwise in the primary screen's available area; other points are used as given. A new
 * notice restarts the whole sequence, whether it arrives during the hold or during the fade. The
 * timing tests start a clock just before a notice and compare the elapsed time with the shortest
 * allowed one.
 */
#include <QtTest>
#include <QScreen>

#include "customui/itimemsgbox.h"
#include "iglobals.h"

namespace {
// Times are checked from below only: a loaded machine makes every step later, never earlier,
// so these checks never fail for lack of speed. Qt's timers may fire up to 5% early.
constexpr int kHold = 1000;
// 1000 * 95 / 100 = 950 ms, the earliest moment at which the hold may end.
constexpr int kEarliestHold = kHold * 95 / 100;
// Upper limit for the polling waits. They return as soon as their condition holds, so a large
// value does not slow a passing run.
constexpr int kGenerous = 10000;
} // namespace

class TestITimeMsgBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { GSQUARERATE = GWIDTHRATE = GHEIGHTRATE = 1.0; }

    void centring_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("main_window") << QRect(0, 0, 1920, 1080) << QSize(300, 80) << QPoint(810, 500);
        // (101 - 20) / 2 = 40.5 becomes 40, and (51 - 20) / 2 = 15.5 becomes 15.
        QTest::newRow("odd_rounds_toward_zero") << QRect(0, 0, 101, 51) << QSize(20, 20) << QPoint(40, 15);
        // The area's origin is added: 1920 + (1280 - 300) / 2 = 2410 and 30 + (994 - 80) / 2 =
        // 487.
        QTest::newRow("screen_with_offset") << QRect(1920, 30, 1280, 994) << QSize(300, 80) << QPoint(2410, 487);
        // (100 - 301) / 2 = -100.5 becomes -100; rounding down would give -101.
        QTest::newRow("wider_than_area") << QRect(0, 0, 100, 100) << QSize(301, 20) << QPoint(-100, 40);
    }
    void centring()
    {
        QFETCH(QRect, area);
        QFETCH(QSize, size);
        QFETCH(QPoint, point);
        QCOMPARE(ITimeMsgBox::centredIn(area, size), point);
    }

    void placedInParent()
    {
        QWidget window;
        window.resize(1200, 800);
        window.show();
        ITimeMsgBox toast(&window);
        toast.showMessageBox(QString::fromUtf8("未检测到设备"), 1000, QPoint(-1000, -1000));
        QVERIFY(toast.isVisible());
        QCOMPARE(toast.label()->text(), QString::fromUtf8("未检测到设备"));
        // A child is placed in its parent's coordinates, so the area starts at (0, 0) wherever the
        // window stands. The size is read after the call, once the box has taken its text.
        QCOMPARE(toast.pos(), ITimeMsgBox::centredIn(QRect(0, 0, 1200, 800), toast.size()));
        QCOMPARE(toast.windowOpacity(), 1.0);

        // Any other point is taken as it is, even partly outside.
        toast.showMessageBox("x", 1000, QPoint(1150, -10));
        QCOMPARE(toast.pos(), QPoint(1150, -10));
    }

    void opaqueThenFadesThenHides()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        ITimeMsgBox toast(&window);
        QElapsedTimer clock;
        clock.start();
        toast.showMessageBox("Saved", 300, QPoint(-1000, -1000));
        // fadeAnimation() stays null until the first hold is over, so its appearance marks the
        // start of the fade.
        QTRY_VERIFY_WITH_TIMEOUT(toast.fadeAnimation(), kGenerous);
        QVERIFY(clock.elapsed() >= kEarliestHold); // opaque for its whole second first
        QPropertyAnimation *fade = toast.fadeAnimation();
        QCOMPARE(fade->propertyName(), QByteArray("windowOpacity"));
        QCOMPARE(fade->duration(), 300);
        QCOMPARE(fade->startValue().toDouble(), 1.0);
        QCOMPARE(fade->endValue().toDouble(), 0.0);
        QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), kGenerous);
        // Hold and fade add up: 950 + 300 = 1250 ms at the earliest.
        QVERIFY(clock.elapsed() >= kEarliestHold + 300);
        // Hiding must not delete the box, because it is used again for later notices.
        QVERIFY(!toast.testAttribute(Qt::WA_DeleteOnClose));
    }

    // A notice arriving mid-fade gets its full opaque second and its own fade: the earlier
    // fade, stopped, never closes it.
    void newNoticeDuringFadeStaysItsTime()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        ITimeMsgBox toast(&window);
        toast.showMessageBox("first", 400, QPoint(-1000, -1000));
        QTRY_VERIFY_WITH_TIMEOUT(toast.fadeAnimation()
                                     && toast.fadeAnimation()->state() == QAbstractAnimation::Running,
                                 kGenerous);
        // The spy stays on this one animation object, so the second fade has to reuse it to be
        // counted.
        QSignalSpy fadesEnded(toast.fadeAnimation(), &QAbstractAnimation::finished);
        QElapsedTimer clock;
        clock.start();
        toast.showMessageBox("second", 400, QPoint(-1000, -1000));
        // Checked without returning to the event loop: the call itself has to stop the old fade
        // and restore the opacity.
        QCOMPARE(toast.fadeAnimation()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(toast.windowOpacity(), 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), kGenerous);
        QVERIFY(clock.elapsed() >= kEarliestHold + 400);
        // A fade stopped midway does not emit finished(), so the single signal belongs to the
        // second notice.
        QCOMPARE(fadesEnded.count(), 1);
        QCOMPARE(toast.label()->text(), QString("second"));
    }

    // A second notice restarts the opaque second.
    void secondNoticeRestartsHold()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        ITimeMsgBox toast(&window);
        toast.showMessageBox("first", 200, QPoint(-1000, -1000));
        // Half of the first hold. If that hold ran on, the box would vanish about 700 ms after the
        // clock starts, below the 1150 ms required.
        QTest::qWait(500);
        QElapsedTimer clock;
        clock.start();
        toast.showMessageBox("second", 200, QPoint(-1000, -1000));
        QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), kGenerous);
        QVERIFY(clock.elapsed() >= kEarliestHold + 200);
    }

    void instanceWithoutMainWindowIsToolWindow()
    {
        ITimeMsgBox *toast = ITimeMsgBox::instance();
        // Repeated calls must hand out the same box.
        QCOMPARE(ITimeMsgBox::instance(), toast);
        QVERIFY(!toast->parentWidget());
        QVERIFY(toast->windowFlags().testFlag(Qt::Tool));
        QVERIFY(toast->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(toast->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(toast->testAttribute(Qt::WA_TranslucentBackground));
        toast->showMessageBox("x", QPoint(-1000, -1000));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(toast->pos(), ITimeMsgBox::centredIn(screen, toast->size()));
        // The shared box outlives this test, so it is hidden by hand.
        toast->hide();
    }

    void labelLook()
    {
        ITimeMsgBox toast;
        QCOMPARE(toast.label()->styleSheet(), QString("QLabel{background-color:transparent;color:white;}"));
        QVERIFY(toast.label()->wordWrap());
        // The cast matches the int that weight() returns, since QCOMPARE needs equal types.
        QCOMPARE(toast.label()->font().weight(), int(QFont::Bold));
        QCOMPARE(toast.label()->font().family(), QString::fromUtf8("微软雅黑"));
        toast.setFont(QFont("Arial", 10), QColor(10, 20, 30));
        QCOMPARE(toast.label()->styleSheet(),
                 QString("QLabel{background-color:transparent;color:rgb(10,20,30);}"));
        QCOMPARE(toast.label()->font().family(), QString("Arial"));
    }
};

QTEST_MAIN(TestITimeMsgBox)
#include "tst_itimemsgbox.moc"
