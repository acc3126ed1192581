// Timer scanning: the countdown, one scan at zero, the next countdown only once the page has
// answered the scan, and the interval kept in the settings.
#include <QtTest>
#include <QLineEdit>
#include <QProgressBar>

#include "customui/scanner/itimerscannerframe.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

namespace {

// Reads the settings file by its path and not through the frame, so a check sees what was really
// stored.
QVariant stored(const QString &key)
{
    QSettings file(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    return file.value(key);
}

} // namespace

// Most checks play both partners of the frame themselves: onTick() stands for a passed second and
// scannerFinished() for the page's answer. The modal test lets the real timer and a delayed answer
// do this instead.
class TestITimerScannerFrame : public QObject
{
    Q_OBJECT

    template <typename T> static T *part(ITimerScannerFrame &frame, const char *name)
    {
        // Looks a child up by type and object name and gives null if there is none. The helpers
        // below use the result unchecked, so the frame has to keep these names.
        return frame.findChild<T *>(QString::fromLatin1(name));
    }
    static QString counter(ITimerScannerFrame &f) { return part<QLineEdit>(f, "counter")->text(); }
    static QProgressBar *progress(ITimerScannerFrame &f) { return part<QProgressBar>(f, "progress"); }
    static QLineEdit *interval(ITimerScannerFrame &f) { return part<QLineEdit>(f, "interval"); }

private slots:
    void initTestCase()
    {
        // Comes before the first use of the settings path, so that QStandardPaths gives test
        // locations instead of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0;
    }

    // Runs before each test function and each data row. Without it, an interval stored by one row
    // would show up in the next, which expects to start from 5.
    void init()
    {
        QFile::remove(IConfigureService::settingsFilePath());
        g_scanner_timer_time = 5;
    }

    void startTakesTheIntervalOrTwoSeconds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("seconds");
        QTest::newRow("as_typed") << "12" << true << "12" << 12;
        QTest::newRow("one_digit_as_typed") << "3" << true << "3" << 3;
        QTest::newRow("zero_becomes_two") << "0" << true << "2" << 2;
        QTest::newRow("empty_becomes_two") << "" << true << "2" << 2;
        // setText() is not held back by a validator, so a negative value can get in. The start is
        // then refused and the progress bar keeps its maximum of 100.
        QTest::newRow("negative_from_the_file_does_nothing") << "-4" << false << "-4" << 100;
    }

    void startTakesTheIntervalOrTwoSeconds()
    {
        QFETCH(QString, typed);
        QFETCH(bool, runs);
        QFETCH(QString, shown);
        QFETCH(int, seconds);
        ITimerScannerFrame frame(nullptr, QStringLiteral("定时扫描"));
        QCOMPARE(interval(frame)->text(), QStringLiteral("5"));
        // With false the call returns at once; with true, as in the modal test, it returns after
        // the frame is closed.
        frame.setFrameVisible(false);
        interval(frame)->setText(typed);
        frame.button(0)->click();
        QCOMPARE(frame.isRunning(), runs);
        QCOMPARE(frame.timer()->isActive(), runs);
        QCOMPARE(interval(frame)->text(), shown);
        // The interval can't be edited while the countdown runs.
        QCOMPARE(interval(frame)->isEnabled(), !runs);
        QCOMPARE(progress(frame)->maximum(), seconds);
    }

    void theCountdownWaitsForEachScan()
    {
        ITimerScannerFrame frame(nullptr, QStringLiteral("定时扫描"));
        QSignalSpy timeouts(&frame, &ITimerScannerFrame::sgTimeout);
        frame.setFrameVisible(false);
        interval(frame)->setText(QStringLiteral("3"));
        frame.button(0)->click();
        QCOMPARE(frame.findChild<QLabel *>("status")->text(), QStringLiteral("启动"));
        QCOMPARE(frame.timer()->interval(), 1000);

        // Ticks are called by hand. The test doesn't enter an event loop, so the active timer adds
        // none of its own.
        frame.onTick();
        frame.onTick();
        QCOMPARE(progress(frame)->value(), 2);
        QCOMPARE(timeouts.count(), 0);
        // The third tick reaches the interval of 3 and asks for exactly one scan.
        frame.onTick();
        QCOMPARE(timeouts.count(), 1);
        // Stands still while the scan is under way.
        QVERIFY(!frame.timer()->isActive());

        // A successful answer adds one to the counter, clears the progress and starts the next
        // countdown.
        frame.scannerFinished(true);
        QCOMPARE(counter(frame), QStringLiteral("1"));
        QCOMPARE(progress(frame)->value(), 0);
        QVERIFY(frame.timer()->isActive());

        // A failed scan keeps the count and the scanning goes on.
        for (int i = 0; i < 3; ++i)
            frame.onTick();
        QCOMPARE(timeouts.count(), 2);
        frame.scannerFinished(false);
        QCOMPARE(counter(frame), QStringLiteral("1"));
        QVERIFY(frame.timer()->isActive());

        // Stopped while a scan is processed: its late answer is counted, no countdown follows.
        for (int i = 0; i < 3; ++i)
            frame.onTick();
        // Button 1 stops the scanning, here between the request and its answer.
        frame.button(1)->click();
        frame.scannerFinished(true);
        QCOMPARE(counter(frame), QStringLiteral("2"));
        QVERIFY(!frame.timer()->isActive());
        // Stopping writes the interval both to the file and to the global value.
        QCOMPARE(stored("scanner/timer_time").toInt(), 3);
        QCOMPARE(g_scanner_timer_time, 3);
    }

    // The dialog's own loop, its own timer and the scans arriving from the page asynchronously.
    void runningModallyScansUntilClosed()
    {
        ITimerScannerFrame frame(nullptr, QStringLiteral("定时扫描"));
        // With an interval of 2 a countdown lasts about 2 ms, far less than the 20 ms an answer
        // takes. A countdown that did not wait would therefore request a scan during another one.
        frame.timer()->setInterval(1); // the second, shortened
        bool scanning = false;
        bool overtaken = false;
        int scans = 0;
        connect(&frame, &ITimerScannerFrame::sgTimeout, this, [&] {
            // Once set, the flag stays set, so a single overlap is still seen after the loop.
            overtaken = overtaken || scanning;
            scanning = true;
            ++scans;
            // The page answers later, as the worker does.
            QTimer::singleShot(20, &frame, [&] {
                scanning = false;
                frame.scannerFinished(true);
                if (scans == 3)
                    frame.close();
            });
        });
        // Queued beforehand, because setFrameVisible(true) blocks; the call then fires inside the
        // dialog's own loop.
        QTimer::singleShot(0, &frame, [&] {
            interval(frame)->setText(QStringLiteral("2"));
            frame.button(0)->click();
        });
        frame.setFrameVisible(true);

        // The third answer closes the frame, so the countdown it has just restarted must not lead
        // to a fourth scan.
        QCOMPARE(scans, 3);
        QVERIFY(!overtaken);
        QCOMPARE(counter(frame), QStringLiteral("3"));
        // Closing stopped it and kept the interval.
        QVERIFY(!frame.isRunning());
        QVERIFY(!frame.timer()->isActive());
        QCOMPARE(stored("scanner/timer_time").toInt(), 2);

        // Shown again: counter back to 0, idle, the interval as left.
        QTimer::singleShot(0, &frame, [&] {
            QCOMPARE(counter(frame), QStringLiteral("0"));
            // Start enabled and stop disabled is the idle state.
            QVERIFY(frame.isEnable(0) && !frame.isEnable(1));
            QCOMPARE(interval(frame)->text(), QStringLiteral("2"));
            frame.close();
        });
        frame.setFrameVisible(true);
    }
};

QTEST_MAIN(TestITimerScannerFrame)
#include "tst_itimerscannerframe.moc"
