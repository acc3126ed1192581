// test-link: fake_wificamera
#include "camera/wifi/iwifirtspthread.h"

#include "camera/iffmpeginput.h"
#include "clipfixture.h"
#include "fakewificamera.h"
#include "opencv/iopencvapi.h"

#include <opencv2/imgproc.hpp>

#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

using ClipFixture::Log;

namespace {

// The frames a link emitted, collected in its streaming thread.
struct Frames : QObject
{
    // Frames are added in the streaming thread and counted in the test thread. Mutable, so that
    // count() can lock it while being const.
    mutable QMutex mutex;
    QList<QSize> sizes;
    QImage last;

    void attach(IWifiRtspThread *link)
    {
        // A direct connection runs the lambda in the thread that emits, so frames are recorded
        // even while the test thread is blocked, for example in closeCamera.
        connect(link, &IWifiRtspThread::sgCameraFrame, this, [this](const QImage &frame) {
            QMutexLocker locker(&mutex);
            sizes << frame.size();
            last = frame;
        }, Qt::DirectConnection);
    }
    int count() const
    {
        QMutexLocker locker(&mutex);
        return sizes.size();
    }
    // The count runs on over restarts and reopened inputs: with a clip of 25 frames, waiting for
    // 50 means a second pass. It is a lower limit, so tests that need an exact number compare the
    // count afterwards.
    bool waitFor(int n, int timeoutMs = 10000) const
    {
        return QTest::qWaitFor([&] { return count() >= n; }, timeoutMs);
    }
};

// A link whose control connection goes to a fake camera on loopback, never to the gateway.
struct Link
{
    FakeWifiCamera camera;
    IWifiRtspThread link;
    Frames frames;

    // Everything is set up before openCamera is called, so that no frame is missed and no
    // connection goes to another address.
    explicit Link(const QString &url)
    {
        link.setControlEndpoint("127.0.0.1", camera.port());
        link.setRtspUrl(url);
        frames.attach(&link);
    }
};

} // namespace

class TestIWifiRtspThreadStream : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString clip(const QString &name) const { return m_dir.filePath(name); }

    // An even loopback UDP port whose odd neighbour is free too (RTP and RTCP).
    static int freePortPair()
    {
        // Starting from the process id keeps parallel runs apart: id 1234 begins at 46000 + 2 *
        // 234 = 46468. The step of 2 keeps the port even.
        for (int port = 46000 + 2 * (QCoreApplication::applicationPid() % 1000); port < 60000; port += 2) {
            QUdpSocket a, b;
            // Both sockets close at the end of the loop body, which frees the ports for the
            // caller. A result of 0 means that no pair was found.
            if (a.bind(QHostAddress::LocalHost, quint16(port)) && b.bind(QHostAddress::LocalHost, quint16(port + 1)))
                return port;
        }
        return 0;
    }

private slots:
    void initTestCase()
    {
        Log::install();
        qRegisterMetaType<QImage>();
        // The clips are local files and not network streams, so the input has to accept the file
        // protocol before any link is opened.
        IFFmpegInput::setFileProtocolAllowed(true);
        QVERIFY(m_dir.isValid());
        const QString pattern = "testsrc=size=320x240:rate=25";
        // "-bf 0" turns B-frames off, so frames leave the decoder in the order they are read. 25
        // frames at 25 per second make one second of video.
        QVERIFY(ClipFixture::makeClip(clip("h264.mp4"), pattern, 25,
                                      {"-c:v", "libx264", "-bf", "0", "-pix_fmt", "yuv420p"}));
        QVERIFY(ClipFixture::makeClip(clip("mjpeg.avi"), pattern, 25, {"-c:v", "mjpeg", "-pix_fmt", "yuvj420p"}));
        // Same number of video frames, but with audio packets in between that the link has to pass
        // over.
        QVERIFY(ClipFixture::ffmpeg({"-f", "lavfi", "-i", pattern, "-f", "lavfi", "-i", "sine=frequency=440",
                                     "-frames:v", "25", "-t", "1", "-c:v", "libx264", "-bf", "0", "-pix_fmt",
                                     "yuv420p", "-c:a", "aac", clip("sound.mkv")}));
        // A white box on a dark ground with edges at 80, 60, 240 and 180. The edge test below
        // relies on these numbers.
        QVERIFY(ClipFixture::makeClip(clip("page.avi"),
                                      "color=c=0x141414:size=320x240:rate=25,drawbox=x=80:y=60:w=160:h=120:color=white:t=fill",
                                      10, {"-c:v", "mjpeg", "-pix_fmt", "yuvj420p"}));
        // Ten frames of 320 x 240, then ten of 160 x 120, in one MJPEG stream.
        QVERIFY(ClipFixture::makeClip(clip("big.mjpeg"), pattern, 10, {"-c:v", "mjpeg", "-pix_fmt", "yuvj420p"}));
        QVERIFY(ClipFixture::makeClip(clip("small.mjpeg"), "testsrc=size=160x120:rate=25", 10,
                                      {"-c:v", "mjpeg", "-pix_fmt", "yuvj420p"}));
        QFile big(clip("big.mjpeg")), small(clip("small.mjpeg")), sizes(clip("sizes.mjpeg"));
        QVERIFY(big.open(QIODevice::ReadOnly) && small.open(QIODevice::ReadOnly) && sizes.open(QIODevice::WriteOnly));
        // A raw MJPEG stream is one JPEG after another, so the two clips can be joined byte by
        // byte and the size changes in mid-stream.
        sizes.write(big.readAll() + small.readAll());
    }
    void init() { Log::clear(); }

    void emptyUrlFailsWithoutControlConnection()
    {
        Link l{QString()};
        QSignalSpy errors(&l.link, &IWifiRtspThread::sgError);
        l.link.openCamera();
        QVERIFY(QTest::qWaitFor([&] { return errors.count() > 0; }));
        // The signal carries 1 for a failure and 0 once the stream runs.
        QCOMPARE(errors.first().first().toInt(), 1);
        QVERIFY(Log::contains("wifi rtsp url is null."));
        // Waits before looking for connections and a second error, as either could come late.
        QTest::qWait(300);
        QCOMPARE(l.camera.connections(), 0);
        QCOMPARE(errors.count(), 1);
    }

    void unopenableInputFails()
    {
        Link l(clip("missing.mp4"));
        QSignalSpy errors(&l.link, &IWifiRtspThread::sgError);
        l.link.openCamera();
        QVERIFY(QTest::qWaitFor([&] { return errors.count() > 0; }));
        QCOMPARE(errors.first().first().toInt(), 1);
        QVERIFY(Log::contains("can't open the rtsp url."));
    }

    void clipStreamsEveryFrame_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withSound");
        QTest::newRow("h264") << "h264.mp4" << false;
        QTest::newRow("mjpeg") << "mjpeg.avi" << false;
        QTest::newRow("h264_with_sound") << "sound.mkv" << true;
    }
    void clipStreamsEveryFrame()
    {
        QFETCH(QString, name);
        QFETCH(bool, withSound);
        Link l(clip(name));
        QSignalSpy errors(&l.link, &IWifiRtspThread::sgError);
        // Nothing has been decoded yet, so there is no frame to take a picture from.
        QVERIFY(l.link.captureImage(IMAGE_TYPE_NONE).isNull());
        // A flush asked for before the start happens at the first key frame and loses nothing.
        l.link.slTimeOut();
        l.link.openCamera();
        QVERIFY(l.frames.waitFor(25));
        QVERIFY(QTest::qWaitFor([&] { return errors.count() > 0; }, 2000));
        QCOMPARE(errors.first().first().toInt(), 0);
        // The control link binds like with the real camera.
        QVERIFY(l.camera.waitForConnections(1));
        // Time for surplus frames to show. It stays well below the 5 s after which the input would
        // be opened again and the clip would add to the count.
        QTest::qWait(200);
        QCOMPARE(l.frames.count(), 25);
        QVERIFY(std::all_of(l.frames.sizes.begin(), l.frames.sizes.end(),
                            [](const QSize &s) { return s == QSize(320, 240); }));
        QCOMPARE(l.frames.last.format(), QImage::Format_RGB32);
        QCOMPARE(Log::count("I frame avformat_flush cache."), 1);
        QCOMPARE(Log::contains("packet->stream_index not video stream"), withSound);

        // Pictures from the stream: filters 1 to 6, null for any other type.
        for (int type : {0, 7})
            QVERIFY(l.link.captureImage(ImageType(type)).isNull());
        for (int type = 1; type <= 6; ++type) {
            const QImage picture = l.link.captureImage(ImageType(type));
            QCOMPARE(picture.size(), QSize(320, 240));
            // Type 1 keeps the colours; types 2 to 6 must come out grey.
            QCOMPARE(picture.isGrayscale(), type != 1);
        }
        l.link.closeCamera();
        QCOMPARE(Log::count("exit rtsp stream"), 1);
        // The count of the exit message stays at 1, which shows that a second close does not go
        // through the shutdown again.
        l.link.closeCamera(); // already closed: returns at once
        QCOMPARE(Log::count("exit rtsp stream"), 1);
    }

    void filtersOfAFrame()
    {
        IWifiRtspThread link;
        // The matrix takes rows before columns, so this is 80 wide and 60 high. The channels are
        // blue, green, red, alpha: (30, 60, 200) is read below as QColor(200, 60, 30).
        cv::Mat frame(60, 80, CV_8UC4, cv::Scalar(30, 60, 200, 255));
        cv::rectangle(frame, cv::Rect(20, 15, 40, 30), cv::Scalar(250, 250, 250, 255), cv::FILLED);
        const QImage copy = link.filterImage(IMAGE_TYPE_NONE, frame);
        QCOMPARE(copy.format(), QImage::Format_RGB32);
        QVERIFY(copy.constBits() != frame.data); // owns its pixels
        QCOMPARE(copy.pixelColor(5, 5), QColor(200, 60, 30));
        const QImage bw = link.filterImage(IMAGE_TYPE_BLACKWHITE, frame);
        // (40, 30) lies inside the bright rectangle and (5, 5) outside it, so the two pixels must
        // fall on opposite sides of the threshold.
        QCOMPARE(qGray(bw.pixel(40, 30)), 255);
        QCOMPARE(qGray(bw.pixel(5, 5)), 0);
        for (int type = 2; type <= 6; ++type)
            QCOMPARE(link.filterImage(ImageType(type), frame).size(), QSize(80, 60));
        QVERIFY(link.filterImage(ImageType(0), frame).isNull());
        QVERIFY(link.filterImage(ImageType(7), frame).isNull());
    }

    void autoEdgeKeepsTheDrawnRectangle()
    {
        Link l(clip("page.avi"));
        // Set before opening, so that edge detection is on from the first frame.
        l.link.setAutoEdgeFlag(true);
        l.link.openCamera();
        QVERIFY(l.frames.waitFor(10));
        // The stream is closed before the outline is read, so it can no longer change between the
        // checks.
        l.link.closeCamera();
        const AutoEdgeData outline = l.link.autoEdgeData();
        QCOMPARE(outline.points.size(), 4);
        // Starts as an empty box on the first point and grows to take in the others, so the order
        // of the corners does not matter.
        QRectF box(outline.points.first(), outline.points.first());
        for (const QPointF &p : outline.points) {
            box.setLeft(qMin(box.left(), p.x()));
            box.setTop(qMin(box.top(), p.y()));
            box.setRight(qMax(box.right(), p.x()));
            box.setBottom(qMax(box.bottom(), p.y()));
        }
        // Compression blurs the edges of the box, hence a tolerance of 3 pixels on each side.
        QVERIFY2(qAbs(box.left() - 80) <= 3 && qAbs(box.top() - 60) <= 3, qPrintable(QString("%1 %2 %3 %4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom())));
        QVERIFY2(qAbs(box.right() - 240) <= 3 && qAbs(box.bottom() - 180) <= 3, qPrintable(QString("%1 %2 %3 %4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom())));
        // The emitted frame shows the rectangle in red.
        QCOMPARE(l.frames.last.pixelColor(int(box.left()), 120), QColor(255, 0, 0));
    }

    void sizeChangeRemakesTheScaler()
    {
        Link l(clip("sizes.mjpeg"));
        l.link.openCamera();
        // Twenty frames go in and 18 come out: 10 large and 8 small. The extra wait lets a surplus
        // frame show before the count is compared.
        QVERIFY(l.frames.waitFor(18));
        QTest::qWait(200);
        l.link.closeCamera();
        // The first frame of the new size comes out while the converter has the old one, and the
        // packet that finds the sizes apart is dropped.
        QCOMPARE(l.frames.count(), 18);
        QCOMPARE(l.frames.sizes.mid(0, 10), QVector<QSize>(10, QSize(320, 240)).toList());
        QCOMPARE(l.frames.sizes.mid(10), QVector<QSize>(8, QSize(160, 120)).toList());
        QCOMPARE(Log::count("rtsp resolution change before size: "), 1);
        QCOMPARE(Log::count("rtsp resolution change after size: "), 1);
        QCOMPARE(Log::count("跳过该帧"), 1);
    }

    void runFlagOffReadsWithoutDecodingOrReopening()
    {
        Link l(clip("mjpeg.avi"));
        l.link.setRunFlag(false);
        l.link.openCamera();
        // Longer than the 5 s after which failing reads would reopen the input, so a link that
        // wrongly did so would be seen in the log.
        QTest::qWait(6000);
        QCOMPARE(l.frames.count(), 0);
        QVERIFY(!Log::contains("av_read_frame: "));
        QVERIFY(!Log::contains("reopen rtsp "));
        l.link.setRunFlag(true);
        l.link.closeCamera();
    }

    void failingReadsReopenTheInput()
    {
        Link l(clip("mjpeg.avi"));
        l.link.openCamera();
        QVERIFY(l.frames.waitFor(25));
        // At the end of the clip reads fail; after 5 s the input is opened again and plays anew.
        QVERIFY(l.frames.waitFor(50, 9000));
        QVERIFY(Log::contains("av_read_frame: "));
        QCOMPARE(Log::count("reopen rtsp "), 1);
        l.link.closeCamera();
    }

    void failedReopenStopsTheLink()
    {
        const QString path = clip("vanishing.avi");
        // A copy of its own, because the test deletes it and the shared clip is needed by others.
        QVERIFY(QFile::copy(clip("mjpeg.avi"), path));
        Link l(path);
        QSignalSpy errors(&l.link, &IWifiRtspThread::sgError);
        l.link.openCamera();
        QVERIFY(l.frames.waitFor(25));
        // Deleted after the clip has played, so that the first opening works and the later one
        // fails.
        QVERIFY(QFile::remove(path));
        // The thread must end by itself here; closeCamera has not been called yet.
        QVERIFY(QTest::qWaitFor([&] { return l.link.isFinished(); }, 9000));
        QVERIFY(Log::contains("reopen rtsp error,exit application"));
        QCOMPARE(errors.last().first().toInt(), 1);
        QVERIFY(Log::contains("exit rtsp stream"));
        l.link.closeCamera(); // stopped already: returns at once
    }

    void restartedLinkStreamsAgain()
    {
        Link l(clip("mjpeg.avi"));
        QSignalSpy errors(&l.link, &IWifiRtspThread::sgError);
        l.link.openCamera();
        QVERIFY(l.frames.waitFor(25));
        l.link.closeCamera();
        l.link.openCamera();
        // 25 frames from the first run and 25 from the second, as the counter is not reset.
        QVERIFY(l.frames.waitFor(50));
        QVERIFY(QTest::qWaitFor([&] { return errors.count() >= 2; }, 2000));
        l.link.closeCamera();
        // A loop that ends at once is not reported as streaming.
        l.link.openCamera();
        l.link.closeCamera();
        // The streaming report can lag behind the start, since the earlier runs wait for it too.
        // 700 ms gives a late one time to arrive, and the count must still be 2.
        QTest::qWait(700);
        QCOMPARE(errors.count(), 2);
        for (const QList<QVariant> &e : qAsConst(errors))
            QCOMPARE(e.first().toInt(), 0);
    }

    // A camera that sends nothing: closing the link ends the blocked read instead of hanging.
    void closingInterruptsASilentStream()
    {
        // No program sends to this port, so the link opens its input and then blocks waiting for
        // data.
        const int port = freePortPair();
        QVERIFY(port > 0);
        const QString sdp = clip("silent.sdp");
        QFile file(sdp);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Minimal session description: payload type 96 is one of the dynamic types, so the rtpmap
        // line has to name it as H264 with a 90000 Hz clock.
        file.write(QString("v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=silent\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                           "m=video %1 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n").arg(port).toLatin1());
        file.close();
        Link l(sdp);
        QSignalSpy errors(&l.link, &IWifiRtspThread::sgError);
        l.link.openCamera();
        QTest::qWait(1000);
        // Makes sure that the thread is still waiting; otherwise closing it would prove nothing.
        QVERIFY(l.link.isRunning());
        l.link.closeCamera();
        QVERIFY(l.link.isFinished());
        QTest::qWait(100);
        // Neither streaming nor an error was reported: no frame came, and ending on request does
        // not count as a failure.
        QCOMPARE(errors.count(), 0);
    }

    // H.264 over RTP on loopback, from FFmpeg's RTP muxer, opened through its session file.
    void rtpStreamOnLoopback()
    {
        const int port = freePortPair();
        QVERIFY(port > 0);
        const QString sdp = clip("stream.sdp");
        QProcess sender;
        // "-re" sends at real speed and not as fast as possible. "-g 10" puts a key frame at least
        // every 10 frames, 0.4 s apart, so a link that joins late can soon start decoding. "-t 20"
        // ends the sender even if the test stops early.
        sender.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-re", "-f", "lavfi", "-i",
                                "testsrc=size=320x240:rate=25", "-t", "20", "-c:v", "libx264", "-g", "10",
                                "-bf", "0", "-tune", "zerolatency", "-pix_fmt", "yuv420p", "-f", "rtp",
                                "-sdp_file", sdp, QString("rtp://127.0.0.1:%1").arg(port)});
        QVERIFY(sender.waitForStarted());
        // ffmpeg writes the session file itself, and the link can open it only once it has
        // content.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(sdp).size() > 0; }, 20000));
        {
            // The inner scope closes and destroys the link while the sender is still running, so
            // the end of the stream plays no part in this test.
            Link l(sdp);
            QSignalSpy errors(&l.link, &IWifiRtspThread::sgError);
            l.link.openCamera();
            QVERIFY(l.frames.waitFor(10, 10000));
            QCOMPARE(l.frames.sizes.last(), QSize(320, 240));
            // The streaming report may not have arrived yet; if it has, it must be 0.
            QVERIFY(errors.count() == 0 || errors.first().first().toInt() == 0);
            l.link.closeCamera();
        }
        sender.kill();
        // Waits for the killed process to be gone, so that QProcess is not destroyed while its
        // program still runs.
        sender.waitForFinished();
    }
};

QTEST_MAIN(TestIWifiRtspThreadStream)
#include "tst_iwifirtspthread_stream.moc"
