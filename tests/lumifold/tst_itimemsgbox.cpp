#include <QtTest>
#include <QScreen>

#include "customui/itimemsgbox.h"
#include "iglobals.h"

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
        QTest::newRow("odd_rounds_toward_zero") << QRect(0, 0, 101, 51) << QSize(20, 20) << QPoint(40, 15);
        QTest::newRow("screen_with_offset") << QRect(1920, 30, 1280, 994) << QSize(300, 80) << QPoint(2410, 487);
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
        toast.showMessageBox("Saved", 300, QPoint(-1000, -1000));
        QTest::qWait(700);
        QVERIFY(!toast.fadeAnimation()); // still in its opaque second
        QTRY_VERIFY_WITH_TIMEOUT(toast.fadeAnimation(), 1000);
        QPropertyAnimation *fade = toast.fadeAnimation();
        QCOMPARE(fade->propertyName(), QByteArray("windowOpacity"));
        QCOMPARE(fade->duration(), 300);
        QCOMPARE(fade->startValue().toDouble(), 1.0);
        QCOMPARE(fade->endValue().toDouble(), 0.0);
        QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 2000);
        QVERIFY(!toast.testAttribute(Qt::WA_DeleteOnClose));
    }

    // A notice arriving mid-fade gets its full opaque second and its own fade.
    void newNoticeDuringFadeStaysItsTime()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        ITimeMsgBox toast(&window);
        toast.showMessageBox("first", 400, QPoint(-1000, -1000));
        QTRY_VERIFY_WITH_TIMEOUT(toast.fadeAnimation()
                                     && toast.fadeAnimation()->state() == QAbstractAnimation::Running,
                                 2000);
        QTest::qWait(100);
        toast.showMessageBox("second", 400, QPoint(-1000, -1000));
        QCOMPARE(toast.fadeAnimation()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(toast.windowOpacity(), 1.0);
        QTest::qWait(600); // past the end of the first fade
        QVERIFY(toast.isVisible());
        QCOMPARE(toast.label()->text(), QString("second"));
        QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 2000);
    }

    // A second notice restarts the opaque second.
    void secondNoticeRestartsHold()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        ITimeMsgBox toast(&window);
        toast.showMessageBox("first", 200, QPoint(-1000, -1000));
        QTest::qWait(500);
        toast.showMessageBox("second", 200, QPoint(-1000, -1000));
        QTest::qWait(700); // 1200 ms after the first notice
        QVERIFY(!toast.fadeAnimation() || toast.fadeAnimation()->state() != QAbstractAnimation::Running);
        QVERIFY(toast.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 2000);
    }

    void instanceWithoutMainWindowIsToolWindow()
    {
        ITimeMsgBox *toast = ITimeMsgBox::instance();
        QCOMPARE(ITimeMsgBox::instance(), toast);
        QVERIFY(!toast->parentWidget());
        QVERIFY(toast->windowFlags().testFlag(Qt::Tool));
        QVERIFY(toast->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(toast->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(toast->testAttribute(Qt::WA_TranslucentBackground));
        toast->showMessageBox("x", QPoint(-1000, -1000));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(toast->pos(), ITimeMsgBox::centredIn(screen, toast->size()));
        toast->hide();
    }

    void labelLook()
    {
        ITimeMsgBox toast;
        QCOMPARE(toast.label()->styleSheet(), QString("QLabel{background-color:transparent;color:white;}"));
        QVERIFY(toast.label()->wordWrap());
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
