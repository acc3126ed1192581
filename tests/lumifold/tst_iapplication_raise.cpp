// test-label: xvfb
// test-link: Qt5::X11Extras
// The running program's answer to a second start, on a real X server: its request to come
// forward carries the time it was asked, not the time of the last event the program saw, which
// a window manager would take for an old request and refuse.
#include <QtTest>
#include <QWidget>
#include <QX11Info>

#include "iapplication.h"

class TestIApplicationRaise : public QObject
{
    Q_OBJECT

private slots:
    void raiseIsStampedWithTheTimeItWasAsked()
    {
        QVERIFY(QX11Info::isPlatformX11());
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget cover;
        cover.resize(300, 200);
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        cover.activateWindow();
        QTRY_VERIFY(cover.isActiveWindow());
        // The program left idle in the background for a while.
        QTest::qWait(300);

        const unsigned long asked = QX11Info::getTimestamp();
        raiseWindow(&window);
        QVERIFY(QX11Info::appTime() >= asked);
        QTRY_VERIFY(window.isActiveWindow());
    }
};

QTEST_MAIN(TestIApplicationRaise)
#include "tst_iapplication_raise.moc"
