#include "ffmpeg/wifirtsp/itcpserver.h"
#include "ffmpeg/wifirtsp/itcpsocket.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "recorderstandin.h"

namespace {

QList<QPair<int, QString>> messages(const QSignalSpy &spy)
{
    QList<QPair<int, QString>> out;
    for (const QList<QVariant> &call : spy)
        out << qMakePair(call.at(0).toInt(), call.at(1).toString());
    return out;
}

} // namespace

class TestITcpServer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_args;

    // A server on a free loopback port with `m_dir` as video folder and a program that never
    // connects.
    ITcpServer *makeServer()
    {
        auto *server = new ITcpServer(nullptr, 0);
        server->setProgramPath(RecorderStandIn(m_dir, m_args).path());
        server->setVideoFolder(m_dir.path());
        return server;
    }

    // Starts a program that connects; its connection as the test speaks through it.
    QTcpSocket *startConnectingProgram(ITcpServer &server, RecorderStandIn &program)
    {
        server.setProgramPath(program.path());
        if (!server.startRecordVideo(m_dir.filePath("a.mp4"), QRect(0, 0, 10, 10)))
            return nullptr;
        return program.waitForProgram();
    }

    // Payloads the client received within `ms`.
    QList<QByteArray> clientReads(QTcpSocket &client, int ms = 300)
    {
        QTest::qWait(ms);
        QByteArray buffer = client.readAll();
        return ITcpSocket::cutFrames(buffer);
    }

private slots:
    void init()
    {
        m_args = m_dir.filePath("args.txt");
        QFile::remove(m_args);
    }

    void listensOnLoopbackOnly()
    {
        QScopedPointer<ITcpServer> server(makeServer());
        QVERIFY(server->isListening());
        QVERIFY(server->serverAddress().isLoopback());
        QVERIFY(!server->setSocketIP("0.0.0.0"));
        QVERIFY(!server->setSocketIP("192.168.1.2"));
        QVERIFY(server->setSocketIP("127.0.0.1"));
        // A second listen leaves the running listener as it is.
        QSignalSpy errors(server.data(), &ITcpServer::error);
        QVERIFY(!server->starSocketListen());
        QCOMPARE(errors.count(), 1);
        QVERIFY(server->isListening());
    }

    void startsTheProgramWithFileAreaAndFirstFlag()
    {
        QScopedPointer<ITcpServer> server(makeServer());
        const QString file = m_dir.filePath("20260101120000.mp4; rm -rf x");
        const auto lines = [this] {
            QFile args(m_args);
            args.open(QIODevice::ReadOnly);
            return QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
        };
        QVERIFY(server->startRecordVideo(file, QRect(10, 20, 640, 480)));
        QTRY_COMPARE(lines().size(), 6);
        QVERIFY(server->startRecordVideo(file, QRect(1, 2, 3, 4)));
        QTRY_COMPARE(lines().size(), 12);
        // The name reaches the program as one argument, shell characters and all.
        QCOMPARE(lines(), (QStringList{file, "10", "20", "640", "480", "1", file, "1", "2", "3", "4", "0"}));
    }

    void aMissingProgramIsAFailedStart()
    {
        QScopedPointer<ITcpServer> server(makeServer());
        QSignalSpy spy(server.data(), &ITcpServer::recordMessage);
        const QString notExecutable = m_dir.filePath("plain");
        QFile plain(notExecutable);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        for (const QString &path : {m_dir.filePath("absent"), notExecutable, m_dir.path()}) {
            server->setProgramPath(path);
            QVERIFY(!server->startRecordVideo(m_dir.filePath("a.mp4"), QRect(0, 0, 10, 10)));
        }
        QCOMPARE(messages(spy), (QList<QPair<int, QString>>{{3, ""}, {3, ""}, {3, ""}}));
    }

    // Any local process can reach the port: only the program the server started is served,
    // and only its first connection.
    void connectionsFromAnyoneButTheProgramAreClosed()
    {
        QScopedPointer<ITcpServer> server(makeServer());
        QSignalSpy spy(server.data(), &ITcpServer::recordMessage);
        QTcpSocket early;
        early.connectToHost(QHostAddress::LocalHost, server->serverPort());
        QVERIFY(early.waitForConnected(3000));
        QTRY_COMPARE(early.state(), QAbstractSocket::UnconnectedState);

        // The program runs but has not connected: another process comes first.
        QVERIFY(server->startRecordVideo(m_dir.filePath("a.mp4"), QRect(0, 0, 10, 10)));
        QTcpSocket other;
        other.connectToHost(QHostAddress::LocalHost, server->serverPort());
        QVERIFY(other.waitForConnected(3000));
        other.write(ITcpSocket::frame("0"));
        QTRY_COMPARE(other.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(!server->isRecord());

        RecorderStandIn program(m_dir, m_args, server->serverPort());
        QTcpSocket *own = startConnectingProgram(*server, program);
        QVERIFY(own);
        QTcpSocket second;
        second.connectToHost(QHostAddress::LocalHost, server->serverPort());
        QVERIFY(second.waitForConnected(3000));
        QTRY_COMPARE(second.state(), QAbstractSocket::UnconnectedState);
        own->write(ITcpSocket::frame("0"));
        QTRY_VERIFY(server->isRecord());
        QCOMPARE(own->state(), QAbstractSocket::ConnectedState);
        QCOMPARE(messages(spy), (QList<QPair<int, QString>>{{0, ""}}));
    }

    // A launcher may leave the talking to a process of its own: that connection is the program's,
    // and it ends with the program even where that process outlives it.
    void theProgramMayTalkThroughAChildProcess()
    {
        QScopedPointer<ITcpServer> server(makeServer());
        QSignalSpy spy(server.data(), &ITcpServer::recordMessage);
        RecorderStandIn program(m_dir, m_args, server->serverPort(), RecorderStandIn::Talker::Child);
        QTcpSocket *own = startConnectingProgram(*server, program);
        QVERIFY(own);
        own->write(ITcpSocket::frame("0"));
        QTRY_VERIFY(server->isRecord());
        QCOMPARE(own->state(), QAbstractSocket::ConnectedState);

        QVERIFY(server->destoryRecord());
        QTRY_COMPARE(own->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(!server->isRecord());
        QCOMPARE(messages(spy), (QList<QPair<int, QString>>{{0, ""}, {4, ""}}));
        // The next program is served.
        QTemporaryDir nextDir;
        RecorderStandIn next(nextDir, m_args, server->serverPort());
        QTcpSocket *again = startConnectingProgram(*server, next);
        QVERIFY(again);
        again->write(ITcpSocket::frame("0"));
        QTRY_VERIFY(server->isRecord());
    }

    // Whoever listened may be gone by then: the server's end is no lost connection.
    void deletingTheServerReportsNothing()
    {
        QScopedPointer<ITcpServer> server(makeServer());
        QSignalSpy spy(server.data(), &ITcpServer::recordMessage);
        RecorderStandIn program(m_dir, m_args, server->serverPort());
        QTcpSocket *own = startConnectingProgram(*server, program);
        QVERIFY(own);
        own->write(ITcpSocket::frame("0"));
        QTRY_VERIFY(server->isRecord());
        spy.clear();
        server.reset();
        QCOMPARE(spy.count(), 0);
    }

    void repliesBecomeMessagesAndRequestsFollowCodeZero()
    {
        QScopedPointer<ITcpServer> server(makeServer());
        QSignalSpy spy(server.data(), &ITcpServer::recordMessage);
        RecorderStandIn program(m_dir, m_args, server->serverPort());
        QTcpSocket *own = startConnectingProgram(*server, program);
        QVERIFY(own);
        QTcpSocket &client = *own;

        // Before code 0 nothing reaches the program.
        server->stopRecordVideo();
        server->pauseRecordVideo(true);
        QVERIFY(clientReads(client).isEmpty());
        QVERIFY(!server->isRecord());

        // Several frames in one write, handled in order; extra fields are ignored.
        client.write(ITcpSocket::frame("0") + ITcpSocket::frame("2;x") + ITcpSocket::frame("3;y;z"));
        QTRY_COMPARE(spy.count(), 3);
        QCOMPARE(messages(spy), (QList<QPair<int, QString>>{{0, ""}, {2, ""}, {3, ""}}));
        QVERIFY(server->isRecord());

        server->pauseRecordVideo(true);
        server->pauseRecordVideo(false);
        server->stopRecordVideo();
        QCOMPARE(clientReads(client), (QList<QByteArray>{"2", "3", "1"}));

        // A finished file counts only when it is a recording inside the video folder.
        const QString good = m_dir.filePath("good.mp4");
        QFile goodFile(good);
        QVERIFY(goodFile.open(QIODevice::WriteOnly));
        goodFile.close();
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath("outside.mp4");
        QFile outsideFile(outside);
        QVERIFY(outsideFile.open(QIODevice::WriteOnly));
        outsideFile.close();
        spy.clear();
        for (const QByteArray &payload :
             {QByteArray("1"), QByteArray("1;") + outside.toUtf8(), QByteArray("1;") + m_args.toUtf8(),
              QByteArray("1;") + m_dir.filePath("missing.mp4").toUtf8(),
              QByteArray("1;") + m_dir.path().toUtf8() + "/./good.mp4",
              QByteArray("9"), QByteArray("-1"), QByteArray("1;") + good.toUtf8(), QByteArray("junk")})
            client.write(ITcpSocket::frame(payload));
        QTRY_COMPARE(spy.count(), 3);
        QTest::qWait(100);
        // The same file by another spelling counts once resolved; a non-number reads as code 0.
        const QString canonical = QFileInfo(good).canonicalFilePath();
        QCOMPARE(messages(spy), (QList<QPair<int, QString>>{{1, canonical}, {1, canonical}, {0, ""}}));

        spy.clear();
        client.disconnectFromHost();
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(messages(spy), (QList<QPair<int, QString>>{{4, ""}}));
        QVERIFY(!server->isRecord());
    }

    void teardownEndsOnlyItsProgram()
    {
        QScopedPointer<ITcpServer> server(makeServer());
        QVERIFY(server->startRecordVideo(m_dir.filePath("a.mp4"), QRect(0, 0, 10, 10)));
        QTRY_VERIFY(QFile::exists(m_args));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(server->destoryRecord());
        QVERIFY(clock.elapsed() < ITcpServer::kEndWaitMs * 2 + 1000);
        // A later connection finds no program to belong to.
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, server->serverPort());
        QVERIFY(late.waitForConnected(3000));
        QTRY_COMPARE(late.state(), QAbstractSocket::UnconnectedState);
    }
};

QTEST_MAIN(TestITcpServer)
#include "tst_itcpserver.moc"
