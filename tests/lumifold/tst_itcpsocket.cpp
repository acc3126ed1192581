// test-link: fake_twaindriver
#include "ffmpeg/wifirtsp/itcpsocket.h"

#include "faketwaindriver.h"

#include <QBuffer>
#include <atomic>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The explicit size keeps the NULs inside a frame: built from the bare literal, a QByteArray would
// stop at the first one, and "KLVO8\0\0\0xEND" would shrink from 12 bytes to 5.
QByteArray bytes(const char *data, int size)
{
    return QByteArray(data, size);
}

// Collects the client's signals in the test's thread. It is the connections' context, so a
// signal still queued when a test ends is dropped with it instead of writing into a gone frame.
struct Recorder : QObject
{
    QList<QByteArray> received;
    // Payload and success flag, in the order the client reported them.
    QList<QPair<QByteArray, bool>> sent;
    int connects = 0;
    int disconnects = 0;
    QStringList connectFailures;

    // Call this before start(), or early signals are missed. The queued slots run when the test's
    // event loop turns, so counts are read through QTRY_ macros, which spin it; the lists then
    // need no lock.
    void attach(ITcpSocket *client)
    {
        connect(client, &ITcpSocket::sgReceivePacket, this,
                [this](const QByteArray &p) { received << p; }, Qt::QueuedConnection);
        connect(client, &ITcpSocket::sgPacketSent, this,
                [this](const QByteArray &p, bool ok) { sent << qMakePair(p, ok); }, Qt::QueuedConnection);
        connect(client, &ITcpSocket::sgConnect, this, [this] { ++connects; }, Qt::QueuedConnection);
        connect(client, &ITcpSocket::sgDisconnect, this, [this] { ++disconnects; }, Qt::QueuedConnection);
        connect(client, &ITcpSocket::sgConnectFailed, this,
                [this](const QString &e) { connectFailures << e; }, Qt::QueuedConnection);
    }
};

QByteArray jpegOf(const QImage &picture)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // The buffer writes straight into `jpeg`, and must be open before the image can be saved to
    // it.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return jpeg;
}

// A small grey JPEG whose header states width x height: the decoder fills the missing rows.
QByteArray jpegStating(int width, int height)
{
    QImage small(16, 16, QImage::Format_Grayscale8);
    small.fill(90);
    QByteArray jpeg = jpegOf(small);
    // Looks for the baseline frame header, marker FF C0. Behind the marker come two length bytes
    // and one precision byte, so height starts at offset 5 and width at 7, high byte first: a
    // width of 400 is 0x0190 and is stored as 01 90.
    const int sof = jpeg.indexOf("\xff\xc0");
    if (sof < 0)
        return QByteArray();
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xff);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xff);
    return jpeg;
}

// A loopback listener whose one-place backlog is taken: further connections hang in the
// handshake, as towards a camera that does not answer.
struct SilentListener
{
    int listener = -1;
    int queued = -1;
    // Stays 0 if a setup step fails; a test checks it before using the listener.
    quint16 port = 0;

    SilentListener()
    {
        // Port 0 in the zeroed address lets the kernel pick a free one; getsockname then writes
        // the chosen port back into `address`, which the connect below needs.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(listener, 0) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        // This connection takes the one place in the backlog. It is not accepted, and must stay
        // open as long as the object lives, or the next client would get through.
        queued = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(queued, reinterpret_cast<sockaddr *>(&address), length) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentListener()
    {
        ::close(queued);
        ::close(listener);
    }
};

} // namespace

class TestITcpSocket : public QObject
{
    Q_OBJECT
private slots:
    void frameLayout_data();
    void frameLayout();
    void cutFrames_data();
    void cutFrames();
    void cutFramesKeepsASplitFrameUntilItIsWhole();
    void cutFramesSkipsJunkInOnePass_data();
    void cutFramesSkipsJunkInOnePass();
    void exchangesFramesWithAPeer();
    void refusesPayloadsTooLongToFrame();
    void reportsAFailedConnection();
    void sendAfterThePeerClosedIsReportedAsNotSent();
    void captureImageReadsRawBytes();
    void captureImageTakesBytesThatCameWithTheReply();
    void aDrippingPictureEndsAtTheDeadline();
    void deletingTheClientEndsAWait_data();
    void deletingTheClientEndsAWait();
    void captureImageRefusesPicturesPastThePixelLimit();
};

// The length field is ASCII digits padded with NULs to four bytes. It counts itself, the payload
// and the end marker, so payload size plus 7: 1 byte gives 8, none gives 7, five give 12. Four
// digits end at 9999, which leaves 9992 bytes for the largest payload; one more gives an empty
// array instead of a frame.
void TestITcpSocket::frameLayout_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("one_byte") << QByteArray("x") << bytes("KLVO8\0\0\0xEND", 12);
    QTest::newRow("empty") << QByteArray() << bytes("KLVO7\0\0\0END", 11);
    QTest::newRow("two_digit_length") << QByteArray(5, 'a') << bytes("KLVO12\0\0aaaaaEND", 16);
    const QByteArray largest(ITcpSocket::kMaxPayload, 'z');
    QTest::newRow("largest") << largest << QByteArray("KLVO9999" + largest + "END");
    QTest::newRow("too_long") << QByteArray(ITcpSocket::kMaxPayload + 1, 'z') << QByteArray();
}

void TestITcpSocket::frameLayout()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    QCOMPARE(ITcpSocket::frame(payload), frame);
}

void TestITcpSocket::cutFrames_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("payloads");
    QTest::addColumn<QByteArray>("leftover");

    const QByteArray a = FakeTwainDriver::frame("alpha");
    const QByteArray b = FakeTwainDriver::frame("b");
    using L = QList<QByteArray>;

    QTest::newRow("two_frames_in_one_read") << a + b << L{"alpha", "b"} << QByteArray();
    // "KLV" may be the start of a magic whose last byte is still on its way, so it has to survive
    // the call. The x's in only_garbage cannot start one and are dropped.
    QTest::newRow("tail_of_next_magic_kept") << a + "KLV" << L{"alpha"} << QByteArray("KLV");
    QTest::newRow("half_a_frame_kept") << a + b.left(9) << L{"alpha"} << b.left(9);
    QTest::newRow("length_12_with_two_nuls") << bytes("KLVO12\0\0helloEND", 16) << L{"hello"} << QByteArray();
    QTest::newRow("garbage_then_frame") << "noise" + a << L{"alpha"} << QByteArray();
    QTest::newRow("only_garbage") << QByteArray("xxxxxx") << L{} << QByteArray();
    // A length of 6 cannot hold even the field and the end marker, which take 7. The header is
    // skipped and the search goes on behind it.
    QTest::newRow("length_below_minimum") << bytes("KLVO6\0\0\0", 8) + a << L{"alpha"} << QByteArray();
    QTest::newRow("length_not_digits") << QByteArray("KLVOabcd") + a << L{"alpha"} << QByteArray();
    // The literal is split because "\02" would be read as a single octal escape. The field is then
    // 1, NUL, 2, NUL: a digit after padding makes it invalid rather than 1 or 12.
    QTest::newRow("digits_after_nul") << bytes("KLVO1\0" "2\0", 8) + a << L{"alpha"} << QByteArray();
    // The header is valid, but the bytes where the end marker belongs are not END, so this frame
    // yields no payload and the next one is still found.
    QTest::newRow("missing_end_marker") << QByteArray(a).replace("END", "XYZ") + b << L{"b"} << QByteArray();
    QTest::newRow("empty_payload") << FakeTwainDriver::frame(QByteArray()) << L{QByteArray()} << QByteArray();
    // A stray header announcing more bytes must not hold back the whole frames behind it.
    QTest::newRow("stray_header_before_frames") << QByteArray("KLVO9999") + a + b << L{"alpha", "b"} << QByteArray();
    // With no whole frame behind it, the stray header may yet prove real, so both it and the half
    // frame stay in the buffer.
    QTest::newRow("stray_header_before_half_a_frame") << QByteArray("KLVO9999") + a.left(9) << L{}
                                                     << QByteArray("KLVO9999") + a.left(9);
}

void TestITcpSocket::cutFrames()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(QByteArray, leftover);

    QByteArray buffer = input;
    QCOMPARE(ITcpSocket::cutFrames(buffer), payloads);
    QCOMPARE(buffer, leftover);
}

// cutFrames takes its buffer by reference and removes what it has used up, so a caller can append
// each read and call again. Chunks of 1 to 64 bytes cut through magic, length, payload and end
// marker, and the 300-byte payload spans several calls at every size.
void TestITcpSocket::cutFramesKeepsASplitFrameUntilItIsWhole()
{
    const QByteArray stream = FakeTwainDriver::frame("first") + FakeTwainDriver::frame(QByteArray(300, 'p'))
                              + FakeTwainDriver::frame("last");
    // Every split point, one byte at a time at the extreme.
    for (int chunk : {1, 3, 7, 64}) {
        QByteArray buffer;
        QList<QByteArray> got;
        for (int i = 0; i < stream.size(); i += chunk) {
            // mid() clips at the end of the stream, so the last chunk may be shorter.
            buffer += stream.mid(i, chunk);
            got += ITcpSocket::cutFrames(buffer);
        }
        QCOMPARE(got, (QList<QByteArray>{"first", QByteArray(300, 'p'), "last"}));
        QVERIFY(buffer.isEmpty());
    }
}

namespace {
// A Qt message handler is a plain function pointer and cannot capture, so the count has to live
// outside the test. It is a plain int: install the handler just around code that logs from one
// thread.
int g_logLines = 0;
void countLogLines(QtMsgType, const QMessageLogContext &, const QString &)
{
    ++g_logLines;
}
} // namespace

// Units that look like a frame at first and fail at different checks: the next magic stands where
// digits belong; the length is below 7; or the end marker is absent. In the last, length 20 puts
// END at offset 21, which falls on three x's of the following unit.
void TestITcpSocket::cutFramesSkipsJunkInOnePass_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::newRow("magic_repeated") << QByteArray("KLVO");
    QTest::newRow("length_too_small") << bytes("KLVO1\0\0\0", 8);
    QTest::newRow("end_marker_missing") << bytes("KLVO20\0\0xxxx", 12);
}

void TestITcpSocket::cutFramesSkipsJunkInOnePass()
{
    QFETCH(QByteArray, unit);
    QByteArray buffer;
    // At 256 KiB the four-byte unit repeats 65536 times, so work or logging done per false start
    // adds up. The real frame at the end shows that the scan gets through all of it.
    while (buffer.size() < 256 * 1024)
        buffer += unit;
    buffer += FakeTwainDriver::frame("after");

    g_logLines = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countLogLines);
    const QList<QByteArray> got = ITcpSocket::cutFrames(buffer);
    // The old handler goes back before the first check, since a failing QCOMPARE returns from the
    // test at once and would leave the counter installed.
    qInstallMessageHandler(previous);
    QCOMPARE(got, QList<QByteArray>{"after"});
    QVERIFY(buffer.isEmpty());
    // One line for the skipped bytes, not one per byte.
    QVERIFY2(g_logLines <= 1, qPrintable(QString::number(g_logLines)));
}

void TestITcpSocket::exchangesFramesWithAPeer()
{
    FakeTwainDriver driver;
    ITcpSocket client("127.0.0.1", driver.port());
    Recorder rec;
    rec.attach(&client);

    // Queued before the connection stands: waits, then goes in order.
    client.sendMessageToServer("one");
    client.sendMessageToServer("two");
    client.start();
    QVERIFY(driver.waitForClient());
    QTRY_COMPARE(rec.connects, 1);
    QVERIFY(driver.waitForPayloads(2));
    QCOMPARE(driver.payloads(), (QList<QByteArray>{"one", "two"}));
    QVERIFY(driver.garbage().isEmpty());
    QTRY_COMPARE(rec.sent.size(), 2);
    QVERIFY(rec.sent.at(0).second && rec.sent.at(1).second);

    // Two frames in one write, then a frame cut in two writes.
    driver.sendRaw(FakeTwainDriver::frame("a") + FakeTwainDriver::frame("bb"));
    QTRY_COMPARE(rec.received, (QList<QByteArray>{"a", "bb"}));
    const QByteArray cut = FakeTwainDriver::frame("whole");
    // The cut falls inside the length field: "whole" makes a length of 12, so the first write is
    // "KLVO12" without its two NULs. The pause lets that piece arrive as a read of its own;
    // without it TCP could join the two writes.
    driver.sendRaw(cut.left(6));
    QTest::qWait(100);
    driver.sendRaw(cut.mid(6));
    QTRY_COMPARE(rec.received, (QList<QByteArray>{"a", "bb", "whole"}));

    // Bad bytes in between: the reader finds the next frame.
    driver.sendRaw("junk" + FakeTwainDriver::frame("after"));
    QTRY_COMPARE(rec.received.size(), 4);
    QCOMPARE(rec.received.last(), QByteArray("after"));
}

// A payload that cannot be framed is reported as not sent, in its turn and in full. Nothing of it
// reaches the peer, and the connection goes on to carry the next message.
void TestITcpSocket::refusesPayloadsTooLongToFrame()
{
    FakeTwainDriver driver;
    ITcpSocket client("127.0.0.1", driver.port());
    Recorder rec;
    rec.attach(&client);
    client.start();
    QVERIFY(driver.waitForClient());

    const QByteArray tooLong(ITcpSocket::kMaxPayload + 1, 'x');
    client.sendMessageToServer(tooLong);
    client.sendMessageToServer("small");
    QVERIFY(driver.waitForPayloads(1));
    QTRY_COMPARE(rec.sent.size(), 2);
    QCOMPARE(rec.sent.at(0), qMakePair(tooLong, false));
    QCOMPARE(rec.sent.at(1), qMakePair(QByteArray("small"), true));
    QCOMPARE(driver.payloads(), QList<QByteArray>{"small"});
    QVERIFY(driver.garbage().isEmpty());
}

void TestITcpSocket::reportsAFailedConnection()
{
    // Listening on port 0 yields a free port number; closing the probe gives a port that refuses
    // connections.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    } // closed again: nothing listens there now

    ITcpSocket client("127.0.0.1", port);
    Recorder rec;
    rec.attach(&client);
    client.sendMessageToServer("lost");
    client.start();
    QTRY_COMPARE(rec.connectFailures.size(), 1);
    QVERIFY(!rec.connectFailures.first().isEmpty());
    // After a failed connection the client's thread ends by itself, with no stop request from the
    // owner.
    QVERIFY(client.wait(5000));
    QCOMPARE(rec.connects, 0);
}

void TestITcpSocket::sendAfterThePeerClosedIsReportedAsNotSent()
{
    FakeTwainDriver driver;
    ITcpSocket client("127.0.0.1", driver.port());
    Recorder rec;
    rec.attach(&client);
    client.start();
    QVERIFY(driver.waitForClient());
    QTRY_COMPARE(rec.connects, 1);

    driver.closeClient();
    // The message is queued after the client has noticed the close. Sent earlier, it could still
    // be accepted by the local TCP stack and count as sent.
    QTRY_COMPARE(rec.disconnects, 1);
    client.sendMessageToServer("late");
    QTRY_COMPARE(rec.sent.size(), 1);
    QCOMPARE(rec.sent.first(), qMakePair(QByteArray("late"), false));
}

void TestITcpSocket::captureImageReadsRawBytes()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "JPG"));

    FakeTwainDriver driver;
    ITcpSocket client("127.0.0.1", driver.port());
    Recorder rec;
    rec.attach(&client);
    QImage captured;
    // Set after `captured` is assigned in the client's thread. The atomic store publishes the
    // image, so the test may read it once it sees true, and not before.
    std::atomic<bool> done{false};
    // Runs in the client's thread, where a capture is made.
    connect(&client, &ITcpSocket::sgConnect, &client, [&] {
        captured = client.captureImage(jpeg.size());
        done = true;
    }, Qt::DirectConnection);
    client.start();
    QVERIFY(driver.waitForClient());
    // Raw picture bytes in two pieces; the frame reader must leave them alone.
    driver.sendRaw(jpeg.left(10));
    QTest::qWait(50);
    driver.sendRaw(jpeg.mid(10));
    QTRY_VERIFY(done);
    // JPEG is lossy, so the size is compared and not the pixels.
    QCOMPARE(captured.size(), QSize(40, 30));
    QVERIFY(rec.received.isEmpty());
}

void TestITcpSocket::captureImageTakesBytesThatCameWithTheReply()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "JPG"));

    FakeTwainDriver driver;
    ITcpSocket client("127.0.0.1", driver.port());
    Recorder rec;
    rec.attach(&client);
    QImage captured;
    std::atomic<bool> done{false};
    // The reply handler reads the picture it announces, in the client's thread.
    connect(&client, &ITcpSocket::sgReceivePacket, &client, [&](const QByteArray &payload) {
        if (payload == "picture") {
            captured = client.captureImage(jpeg.size());
            done = true;
        }
    }, Qt::DirectConnection);
    client.start();
    QVERIFY(driver.waitForClient());
    // Reply, picture and the next reply all in one write.
    driver.sendRaw(FakeTwainDriver::frame("picture") + jpeg + FakeTwainDriver::frame("next"));
    QTRY_VERIFY(done);
    QCOMPARE(captured.size(), QSize(40, 30));
    QTRY_COMPARE(rec.received, (QList<QByteArray>{"picture", "next"}));
}

// One byte at a time, each well within the idle wait: only the deadline ends the read, and the
// payloads queued meanwhile go out after it.
void TestITcpSocket::aDrippingPictureEndsAtTheDeadline()
{
    FakeTwainDriver driver;
    ITcpSocket client("127.0.0.1", driver.port());
    // With a byte every 100 ms, about eight of the million asked for arrive in 800 ms, and no gap
    // comes near the 4 s idle wait.
    client.setCaptureDeadline(800);
    Recorder rec;
    rec.attach(&client);
    std::atomic<bool> done{false};
    // Starts as a valid 1x1 image, so a null image at the end can come only from the capture's
    // result.
    QImage captured(1, 1, QImage::Format_RGB32);
    connect(&client, &ITcpSocket::sgConnect, &client, [&] {
        captured = client.captureImage(1000000);
        done = true;
    }, Qt::DirectConnection);
    client.start();
    QVERIFY(driver.waitForClient());
    // The client's thread is busy in the capture, so this waits in the queue until the deadline
    // frees it.
    client.sendMessageToServer("after");
    QTimer drip;
    connect(&drip, &QTimer::timeout, &driver, [&] { driver.sendRaw("x"); });
    drip.start(100);
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    QVERIFY(captured.isNull());
    QVERIFY(driver.waitForPayloads(1));
    QCOMPARE(driver.payloads(), QList<QByteArray>{"after"});
    drip.stop();
}

void TestITcpSocket::deletingTheClientEndsAWait_data()
{
    // Picks where the client's thread is blocked when the delete comes: inside a capture, or still
    // in the connection attempt.
    QTest::addColumn<bool>("connected");
    QTest::newRow("reading_a_dripping_picture") << true;
    QTest::newRow("connecting_to_a_silent_peer") << false;
}

// The owner deletes the client from its own thread: that must not wait for the peer.
void TestITcpSocket::deletingTheClientEndsAWait()
{
    QFETCH(bool, connected);
    FakeTwainDriver driver;
    SilentListener silent;
    QVERIFY(silent.port != 0);
    auto *client = new ITcpSocket("127.0.0.1", connected ? driver.port() : silent.port);
    std::atomic<bool> reading{false};
    connect(client, &ITcpSocket::sgConnect, client, [&] {
        reading = true;
        client->captureImage(1000000);
    }, Qt::DirectConnection);
    client->start();
    QTimer drip;
    if (connected) {
        QVERIFY(driver.waitForClient());
        QTRY_VERIFY(reading);
        connect(&drip, &QTimer::timeout, &driver, [&] { driver.sendRaw("x"); });
        drip.start(100);
    }
    // Gives the client time to be well inside its wait before it is deleted.
    QTest::qWait(300);
    std::atomic<bool> deleted{false};
    // The delete runs in a thread of its own so that the test's event loop keeps turning. The drip
    // timer needs that loop, and the time limit could not be checked from a thread stuck in the
    // destructor.
    QScopedPointer<QThread> closer(QThread::create([&] {
        delete client;
        deleted = true;
    }));
    closer->start();
    // Well before the 4 s idle wait, the 10 s deadline and the 30 s connection wait.
    const bool prompt = QTest::qWaitFor([&] { return deleted.load(); }, 2000);
    drip.stop();
    // The thread uses locals of this test, so it must be done before a failing check can return.
    // 40 s outlasts the longest wait, the 30 s for a connection.
    QVERIFY(closer->wait(40000));
    QVERIFY(prompt);
}

void TestITcpSocket::captureImageRefusesPicturesPastThePixelLimit()
{
    const QByteArray huge = jpegStating(10001, 10000);
    // jpegStating returns an empty array if it finds no header to patch. Without this check, the
    // null image expected below could come from empty input instead of the limit.
    QVERIFY(!huge.isEmpty());
    const QByteArray fine = jpegStating(400, 300);

    FakeTwainDriver driver;
    ITcpSocket client("127.0.0.1", driver.port());
    QList<QImage> captured;
    std::atomic<int> done{0};
    // The payload is the picture's size in bytes, which tells the capture how much to read. The
    // list is filled in the client's thread and read here after `done` has counted the capture.
    connect(&client, &ITcpSocket::sgReceivePacket, &client, [&](const QByteArray &payload) {
        captured << client.captureImage(payload.toInt());
        ++done;
    }, Qt::DirectConnection);
    client.start();
    QVERIFY(driver.waitForClient());
    driver.sendRaw(FakeTwainDriver::frame(QByteArray::number(huge.size())) + huge);
    QTRY_COMPARE(done.load(), 1);
    driver.sendRaw(FakeTwainDriver::frame(QByteArray::number(fine.size())) + fine);
    QTRY_COMPARE(done.load(), 2);
    // The stated size, 100,010,000 pixels, is refused although the data itself is small; 400 x
    // 300, 120,000 pixels, is decoded over the same connection, so a refusal does not end it.
    QVERIFY(captured.at(0).isNull());
    QCOMPARE(captured.at(1).size(), QSize(400, 300));
}

// QImage and its JPEG support work without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestITcpSocket)
#include "tst_itcpsocket.moc"
