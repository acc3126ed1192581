// The recorder facade with its external route switched on: a stand-in program started by the
// server, whose connection the test speaks through.
#include <QtTest>

#include <QTcpSocket>

#include "ffmpeg/iffmpegapi.h"
#include "ffmpeg/wifirtsp/itcpserver.h"
#include "ffmpeg/wifirtsp/itcpsocket.h"
#include "iglobals.h"
#include "recorderstandin.h"

// The session is one slot because each step needs what the last one left: the server's port before
// the program, its connection before the messages, the dropped connection before the quick end.
class TestIFFmpegApiExternal : public QObject
{
    Q_OBJECT
private slots:
    void externalRouteForwardsToTheProgram()
    {
        QTemporaryDir dir;
        const QString args = dir.filePath("args.txt");

        IFFmpegApi *api = IFFmpegApi::instance();
        api->setUseExternalApp(true, 0);
        QVERIFY(api->initData());
        QVERIFY(api->isUseExternalApp());
        ITcpServer *server = api->externalServer();
        QVERIFY(server && server->isListening());
        QVERIFY(server->serverAddress().isLoopback());
        RecorderStandIn program(dir, args, server->serverPort());
        server->setProgramPath(program.path());
        QSignalSpy messages(api, &IFFmpegApi::recordMessage);
        QSignalSpy finished(api, &IFFmpegApi::sgRecordVideo);

        g_video_format = "mp4";
        const QString folder = dir.filePath("videos");
        // The program reports the progress; the start itself answers false.
        QVERIFY(!api->startRecordVideo(folder, QRect(5, 6, 70, 80)));
        const auto readLines = [&args] {
            QFile argFile(args);
            argFile.open(QIODevice::ReadOnly);
            return QString::fromUtf8(argFile.readAll()).split('\n', Qt::SkipEmptyParts);
        };
        // The program writes its arguments in its own time; while the file does not exist the open
        // fails and the list is empty, so the compare is retried.
        QTRY_COMPARE(readLines().size(), 6);
        const QStringList lines = readLines();
        QCOMPARE(lines.mid(1), (QStringList{"5", "6", "70", "80", "1"}));
        const QString path = lines.first();
        QVERIFY(QRegularExpression("^" + QRegularExpression::escape(QDir(folder).path())
                                   + "/\\d{14}\\.mp4$").match(path).hasMatch());

        QTcpSocket *own = program.waitForProgram();
        QVERIFY(own);
        QTcpSocket &client = *own;
        // Both frames go out in one write and must be cut apart; only the 2 comes out as a
        // message. Taking it leaves the spy empty for the count after the disconnect.
        client.write(ITcpSocket::frame("0") + ITcpSocket::frame("2"));
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.takeFirst().at(0).toInt(), 2);

        QVERIFY(api->pauseRecordVideo(true));
        QVERIFY(api->stopRecordVideo());
        QTest::qWait(300);
        QByteArray received = client.readAll();
        // Pause goes out as 2 and stop as 1, in the order of the calls.
        QCOMPARE(ITcpSocket::cutFrames(received), (QList<QByteArray>{"2", "1"}));

        // canonicalFilePath() is empty for a file that does not exist, so the video is created
        // before its end is reported.
        QFile video(path);
        QVERIFY(video.open(QIODevice::WriteOnly));
        video.close();
        client.write(ITcpSocket::frame("1;" + path.toUtf8()));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), QFileInfo(path).canonicalFilePath());

        client.disconnectFromHost();
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).toInt(), 4);
        // Not recording any more: the program is ended at once.
        QElapsedTimer clock;
        clock.start();
        api->destoryRecord();
        QVERIFY(clock.elapsed() < 2 * ITcpServer::kEndWaitMs);
        QVERIFY(!api->deviceDropped());
    }
};

QTEST_MAIN(TestIFFmpegApiExternal)
#include "tst_iffmpegapiexternal.moc"
