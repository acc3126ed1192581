// test-link: fake_twaindriver
#include "itwain.h"

#include "faketwaindriver.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// The scanner page as the bridge sees it.
struct FakeScannerPage
{
    // One inner list per scan: the first path, then the second of a pair or an empty string.
    QList<QStringList> entries;
    int enables = 0;
    int clears = 0;

    // The callbacks hold a pointer to this page, so it has to outlive the ITwain that uses them;
    // the tests declare it first for that reason.
    ITwainScannerLink link()
    {
        // Returns a copy, so a later clear does not change a list already handed out.
        return {[this] { return entries; },
                [this] {
                    ++clears;
                    entries.clear();
                },
                [this] { ++enables; }};
    }
};

// Port 0 lets the system pick a free port. The probe stops listening when it goes out of scope, so
// the number returned has no listener behind it.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// The bridge sends "0" by itself once connected. waitForPayloads(1) therefore means "connected",
// and a test's own first message is at index 1 of the driver's payloads.
class TestITwain : public QObject
{
    Q_OBJECT
private slots:
    void filesPayload_data();
    void filesPayload();
    void commandOf_data();
    void commandOf();
    void answersTheDriversCommandsOnly();
    void submitSendsThePathsThenEmptiesTheList();
    void filesStayWhenTheyCannotReachTheDriver_data();
    void filesStayWhenTheyCannotReachTheDriver();
    void exitTellsTheDriverThenQuits();
};

void TestITwain::filesPayload_data()
{
    QTest::addColumn<QList<QStringList>>("entries");
    QTest::addColumn<QByteArray>("payload");
    // Without scans the command and its separator are still sent.
    QTest::newRow("no_scans") << QList<QStringList>{} << QByteArray("3;");
    // The empty second field of a single scan is left out, so no ";;" appears between A and B-l.
    QTest::newRow("single_and_pair") << QList<QStringList>{{"/s/A.jpg", ""}, {"/s/B-l.jpg", "/s/B-r.jpg"}}
                                     << QByteArray("3;/s/A.jpg;/s/B-l.jpg;/s/B-r.jpg");
}

void TestITwain::filesPayload()
{
    QFETCH(QList<QStringList>, entries);
    QFETCH(QByteArray, payload);
    QCOMPARE(ITwain::filesPayload(entries), payload);
}

// The command is the whole text before the first ";" or NUL, read as a number. Text that is no
// number gives 0, which is also a real command.
void TestITwain::commandOf_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("command");
    QTest::newRow("plain") << QByteArray("3") << 3;
    QTest::newRow("empty_field_after") << QByteArray("3;") << 3;
    QTest::newRow("text_field_after") << QByteArray("3;x") << 3;
    QTest::newRow("id_after") << QByteArray("2;id") << 2;
    QTest::newRow("leading_zero") << QByteArray("02") << 2;
    // The length is passed because the literal holds a NUL, where a constructor without it would
    // stop; the four bytes are 1, NUL, ; and 3.
    QTest::newRow("after_nul_ignored") << QByteArray("1\0;3", 4) << 1;
    // The number comes back even if no command has it; ignoring it is left to the code that acts
    // on it.
    QTest::newRow("unknown_number") << QByteArray("7;2") << 7;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("not_a_number") << QByteArray("abc;2") << 0;
    QTest::newRow("path") << QByteArray("/tmp/a.jpg") << 0;
    // The field must be a number as a whole: "2x" is not read as 2.
    QTest::newRow("number_then_text") << QByteArray("2x") << 0;
}

void TestITwain::commandOf()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, command);
    QCOMPARE(ITwain::commandOf(payload), command);
}

void TestITwain::answersTheDriversCommandsOnly()
{
    FakeTwainDriver driver;
    FakeScannerPage page;
    ITwain twain(driver.port());
    twain.setScannerLink(page.link());

    // Unasked, on connection.
    QVERIFY(driver.waitForPayloads(1));
    QCOMPARE(driver.payloads(), QList<QByteArray>{"0"});

    driver.send("2");
    QTRY_COMPARE(page.enables, 1);
    driver.send("0");
    QVERIFY(driver.waitForPayloads(2));
    QCOMPARE(driver.payloads().at(1), QByteArray("0"));

    // Fields after the number are ignored; so is text after a NUL.
    driver.send("2;id");
    QTRY_COMPARE(page.enables, 2);
    // Seven bytes: 0, 2, NUL and "junk". What counts is "02", that is command 2.
    driver.send(QByteArray("02\0junk", 7));
    QTRY_COMPARE(page.enables, 3);

    // A number that is no command does nothing; text that is no number is answered like 0.
    driver.send("5");
    // Sent after the 5, so the 5 has had its turn by the time this answer arrives.
    driver.send("abc");
    QVERIFY(driver.waitForPayloads(3));
    QCOMPARE(driver.payloads().at(2), QByteArray("0"));
    // Leaves time for a surplus answer to turn up. Three are right: the one on connection, one for
    // "0" and one for "abc".
    QTest::qWait(100);
    QCOMPARE(driver.payloads().size(), 3);
    QCOMPARE(page.enables, 3);
    QCOMPARE(page.clears, 0);
}

void TestITwain::submitSendsThePathsThenEmptiesTheList()
{
    FakeTwainDriver driver;
    FakeScannerPage page;
    ITwain twain(driver.port());
    twain.setScannerLink(page.link());
    QVERIFY(driver.waitForPayloads(1)); // connected

    page.entries = {{"/scans/A.jpg", ""}, {"/scans/B-l.jpg", "/scans/B-r.jpg"}};
    // Both calls run before control returns to the event loop, so the second one meets a submit
    // that is still under way. Together they must give one message and one clear.
    twain.doTwainCmd(ITwain::CmdSendFiles);
    twain.doTwainCmd(ITwain::CmdSendFiles); // a second click while the first is on its way
    QVERIFY(driver.waitForPayloads(2));
    QCOMPARE(driver.payloads().at(1), QByteArray("3;/scans/A.jpg;/scans/B-l.jpg;/scans/B-r.jpg"));
    QTRY_COMPARE(page.clears, 1);
    QVERIFY(page.entries.isEmpty());

    // The driver may ask for the files itself.
    page.entries = {{"/scans/C.jpg", ""}};
    driver.send("3");
    QVERIFY(driver.waitForPayloads(3));
    QCOMPARE(driver.payloads().at(2), QByteArray("3;/scans/C.jpg"));
    QTRY_COMPARE(page.clears, 2);
    QTest::qWait(100);
    // On connection, for the double click and for the driver's request: one payload each. A
    // repeated submit would make four.
    QCOMPARE(driver.payloads().size(), 3);
}

void TestITwain::filesStayWhenTheyCannotReachTheDriver_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("driver_not_listening") << "absent";
    QTest::newRow("driver_closed_the_connection") << "closed";
    QTest::newRow("connection_lost_as_the_list_goes") << "lost";
    QTest::newRow("list_too_long_for_one_frame") << "too_long";
    // The driver splits at ";": the path would reach it as two wrong ones.
    QTest::newRow("path_holds_the_separator") << "separator";
}

void TestITwain::filesStayWhenTheyCannotReachTheDriver()
{
    QFETCH(QString, situation);

    FakeTwainDriver driver;
    FakeScannerPage page;
    const bool absent = situation == "absent";
    // In the absent case the fake driver still runs but on another port, so it must receive
    // nothing at all.
    ITwain twain(absent ? closedPort() : driver.port());
    twain.setScannerLink(page.link());
    QSignalSpy errors(&twain, &ITwain::sgError);
    QSignalSpy lost(&twain, &ITwain::sgDriverLost);

    if (absent) {
        QTRY_COMPARE(errors.size(), 1); // the failed connection is reported, not only logged
        QCOMPARE(lost.size(), 1);
    } else {
        QVERIFY(driver.waitForPayloads(1));
    }
    // Here the bridge learns of the loss before the submit, since the wait for sgDriverLost runs
    // the event loop.
    if (situation == "closed") {
        driver.closeClient();
        QTRY_COMPARE(lost.size(), 1); // a dropped connection is reported too
        QCOMPARE(errors.size(), 1);
    } else if (situation == "lost") {
        // The client's thread sees the close; the bridge has not heard of it yet.
        driver.closeClient();
        // A plain sleep on purpose: QTest::qWait() would run the event loop and tell the bridge
        // about the close before the submit.
        QThread::msleep(200);
    }

    const QString longPath = "/scans/" + QString(200, 'p') + ".jpg";
    // Each path has 211 characters, so 60 of them with "3;" and the separators make 12721 bytes,
    // against 213 for a single one.
    const int count = situation == "too_long" ? 60 : 1;
    for (int i = 0; i < count; ++i)
        page.entries << QStringList{longPath, ""};
    // Added after a good path: one path with a ";" in it holds back the whole list, not just
    // itself.
    if (situation == "separator")
        page.entries << QStringList{"/data/scans;2026/IMG-1.jpeg", ""};
    const QList<QStringList> before = page.entries;
    // The absent and closed cases have already reported one error by now, so the submit's own
    // error is counted from here.
    const int errorsBefore = errors.size();

    twain.doTwainCmd(ITwain::CmdSendFiles);
    QTRY_COMPARE(errors.size(), errorsBefore + 1);
    QVERIFY(!errors.last().first().toString().isEmpty());
    // A late clear or a late message would show up during this wait.
    QTest::qWait(100);
    QCOMPARE(page.clears, 0);
    QCOMPARE(page.entries, before);
    // The single payload is the "0" sent on connection; nothing of the list may follow it.
    QCOMPARE(driver.payloads().size(), absent ? 0 : 1);
    QVERIFY(driver.garbage().isEmpty());
}

void TestITwain::exitTellsTheDriverThenQuits()
{
    FakeTwainDriver driver;
    ITwain twain(driver.port());
    QVERIFY(driver.waitForPayloads(1));

    // The application's quit ends this loop; the safety timer would end it with 1.
    QEventLoop loop;
    QElapsedTimer clock;
    bool returned = false;
    // Runs from inside the loop, because a quit has no effect while no event loop is running.
    QTimer::singleShot(0, this, [&] {
        clock.start();
        twain.doTwainCmd(ITwain::CmdExit);
        // Reached only if doTwainCmd() comes back, so the delay before the quit must not end the
        // process inside the call.
        returned = true;
    });
    QTimer::singleShot(10000, &loop, [&] { loop.exit(1); });
    QCOMPARE(loop.exec(), 0);
    QVERIFY(returned);
    // The limit is a little under one second because a timer may fire slightly early.
    QVERIFY2(clock.elapsed() >= 900, "the application ends about one second after the message");
    QCOMPARE(driver.payloads(), (QList<QByteArray>{"0", "1"}));
}

// A QCoreApplication is enough for sockets, timers and the quit, so no display is needed.
QTEST_GUILESS_MAIN(TestITwain)
#include "tst_itwain.moc"
