// The recorder's capture side: area fitting, the throttle and pauses on an injected clock, the
// screen grabber on this test's own X server, ALSA's null device, the screen-grab fallback.
// test-label: xvfb
#include <QtTest>

#include <QGuiApplication>
#include <QMutex>
#include <QScreen>

#include <atomic>

#include "ffmpeg/icavinputstream.h"
#include "recorderfixture.h"

using namespace RecorderFixture;

namespace {

// Records what the capture side hands on, on the reader threads.
struct Receiver
{
    QMutex mutex;
    QList<QSize> sizes;
    QList<int> formats;
    QList<qint64> stamps;
    std::atomic<int> audioFrames{0};
    std::atomic<int> audioChannels{0};

    void attach(ICAVInputStream &input)
    {
        QObject::connect(&input, &ICAVInputStream::sgWriteVideoFrame, &input,
                         [this](AVFrame *frame, qint64 stamp) {
                             QMutexLocker lock(&mutex);
                             sizes << QSize(frame->width, frame->height);
                             formats << frame->format;
                             stamps << stamp;
                         },
                         Qt::DirectConnection);
        QObject::connect(&input, &ICAVInputStream::sgWriteAudioFrame, &input,
                         [this](AVFrame *frame, qint64) {
                             audioChannels = frame->ch_layout.nb_channels;
                             ++audioFrames;
                         },
                         Qt::DirectConnection);
    }
    int videoFrames()
    {
        QMutexLocker lock(&mutex);
        return sizes.size();
    }
};

} // namespace

class TestICAVInputStream : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void normalisedArea_data();
    void normalisedArea();
    void throttleBoundary();
    void throttleKeepsRate_data();
    void throttleKeepsRate();
    void pauseExcludedFromStamps();
    void grabsOddAreaAtEvenSize();
    void stereoWhenMonoRefused();
    void nothingOpen();
    void captureTimeLogged();
    void readErrorSwitchesToScreenGrab();

private:
    QTemporaryDir m_dir;
    int64_t m_clock = 0;
};

void TestICAVInputStream::init()
{
    ICAVInputStream::hooks() = ICAVInputStreamHooks();
    // Each test its own ALSA configuration: ALSA reloads when the file list changes.
    static int serial = 0;
    const QString config = m_dir.filePath(QString("asound%1.conf").arg(++serial));
    QVERIFY(writeAlsaConfig(config, alsaConfig("ScanCam_Mic")));
    qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());
}

void TestICAVInputStream::cleanup()
{
    ICAVInputStream::hooks() = ICAVInputStreamHooks();
}

void TestICAVInputStream::normalisedArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("odd_size_raised") << QRect(100, 50, 801, 601) << QRect(100, 50, 802, 602);
    QTest::newRow("past_right_edge_moved_left") << QRect(1500, 10, 640, 480) << QRect(1280, 10, 640, 480);
    QTest::newRow("past_bottom_moved_up") << QRect(0, 900, 640, 480) << QRect(0, 600, 640, 480);
    QTest::newRow("larger_than_desktop") << QRect(-5, -5, 2000, 1200) << QRect(0, 0, 1920, 1080);
    QTest::newRow("inside_unchanged") << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1080);
}

void TestICAVInputStream::normalisedArea()
{
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    QCOMPARE(ICAVInputStream::normalisedArea(area, QSize(1920, 1080)), expected);
}

void TestICAVInputStream::throttleBoundary()
{
    ICAVInputStream::hooks().clock = [this] { return m_clock; };
    ICAVInputStream input;
    Receiver receiver;
    receiver.attach(input);
    AVFrame *frame = movingFrame(16, 16, 0);
    m_clock = 5000000;
    input.resetTimeBase();
    const struct
    {
        int64_t at;
        bool passed;
    } steps[] = {// a quarter period of slack before each scheduled time (10 fps)
                 {74999, false}, {75000, true}, {174999, false}, {175000, true},
                 // a late picture: the schedule keeps its pace ...
                 {330000, true}, {379999, false}, {380000, true},
                 // ... but after a stall it trails the clock by no more than the slack
                 {2000000, true}, {2049999, false}, {2050000, true}};
    for (const auto &step : steps) {
        m_clock = 5000000 + step.at;
        QCOMPARE(input.throttleVideoFrame(frame), step.passed);
    }
    av_frame_free(&frame);
    QCOMPARE(receiver.stamps, (QList<qint64>{75000, 175000, 330000, 380000, 2000000, 2050000}));
}

void TestICAVInputStream::throttleKeepsRate_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("jitter");
    QTest::addColumn<int>("expected");
    // Pictures over 3 s at 10 fps: a source paced at the very rate, a hair early or late,
    // keeps all of them; a faster source is thinned to the rate.
    QTest::newRow("paced, early") << 100000 << -10 << 30;
    QTest::newRow("paced, alternating") << 100000 << 3000 << 30;
    QTest::newRow("30 fps") << 33333 << 0 << 30;
    QTest::newRow("25 fps") << 40000 << 0 << 30;
}

void TestICAVInputStream::throttleKeepsRate()
{
    QFETCH(int, period);
    QFETCH(int, jitter);
    QFETCH(int, expected);
    ICAVInputStream::hooks().clock = [this] { return m_clock; };
    ICAVInputStream input;
    Receiver receiver;
    receiver.attach(input);
    AVFrame *frame = movingFrame(16, 16, 0);
    m_clock = 0;
    input.resetTimeBase();
    int passed = 0;
    for (int i = 1; int64_t(i) * period <= 3000000; ++i) {
        // Alternating jitter when positive, a constant offset when negative.
        m_clock = int64_t(i) * period + (jitter < 0 ? jitter : (i % 2 ? jitter : -jitter));
        passed += input.throttleVideoFrame(frame) ? 1 : 0;
    }
    av_frame_free(&frame);
    QVERIFY2(qAbs(passed - expected) <= 1, qPrintable(QString::number(passed)));
}

void TestICAVInputStream::pauseExcludedFromStamps()
{
    ICAVInputStream::hooks().clock = [this] { return m_clock; };
    ICAVInputStream input;
    Receiver receiver;
    receiver.attach(input);
    AVFrame *frame = movingFrame(16, 16, 0);
    m_clock = 1000000;
    input.resetTimeBase();
    m_clock += 300000;
    QVERIFY(input.throttleVideoFrame(frame));
    input.PauseInputStream(true);
    m_clock += 5000000;
    input.PauseInputStream(true); // a second pause moves nothing
    input.PauseInputStream(false);
    m_clock += 200000;
    QVERIFY(input.throttleVideoFrame(frame));
    input.PauseInputStream(false); // a lone resume shifts nothing
    m_clock += 200000;
    QVERIFY(input.throttleVideoFrame(frame));
    av_frame_free(&frame);
    QCOMPARE(receiver.stamps, (QList<qint64>{300000, 500000, 700000}));
}

void TestICAVInputStream::grabsOddAreaAtEvenSize()
{
    ICAVInputStream input;
    Receiver receiver;
    receiver.attach(input);
    input.SetVideoCaptureDevice("desktop");
    QVERIFY(input.OpenInputStream(QRect(100, 100, 801, 601)));
    int width = 0, height = 0, rate = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    QVERIFY(input.GetVideoInputInfo(width, height, rate, format));
    QCOMPARE(QSize(width, height), QSize(802, 602));
    QCOMPARE(rate, 10);
    AVSampleFormat sampleFormat;
    int sampleRate = 0, channels = 0;
    QVERIFY(!input.GetAudioInputInfo(sampleFormat, sampleRate, channels));

    // No microphone: the video reader and the encoder thread only.
    QVERIFY(input.StartCapture());
    QVERIFY(input.isVideoReaderRunning());
    QVERIFY(!input.isAudioReaderRunning());
    QTRY_VERIFY_WITH_TIMEOUT(receiver.videoFrames() >= 4, 5000);
    input.CloseInputStream();
    QMutexLocker lock(&receiver.mutex);
    QCOMPARE(receiver.sizes.first(), QSize(802, 602));
    // The capture rate: a picture may come a little before its time, never two at once.
    for (int i = 1; i < receiver.stamps.size(); ++i)
        QVERIFY(receiver.stamps[i] - receiver.stamps[i - 1] >= 50000);
    const double span = receiver.stamps.last() - receiver.stamps.first();
    QVERIFY2(span >= (receiver.stamps.size() - 1) * 90000.0, qPrintable(QString::number(span)));
}

void TestICAVInputStream::stereoWhenMonoRefused()
{
    const QString config = m_dir.filePath("stereo.conf");
    QVERIFY(writeAlsaConfig(config, alsaConfig(QString(), true)));
    qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());
    ICAVInputStream input;
    Receiver receiver;
    receiver.attach(input);
    input.SetAudioCaptureDevice("ScanCam_Mic");
    QVERIFY(input.OpenInputStream(QRect(0, 0, 64, 64)));
    AVSampleFormat sampleFormat;
    int sampleRate = 0, channels = 0;
    QVERIFY(input.GetAudioInputInfo(sampleFormat, sampleRate, channels));
    QCOMPARE(channels, 2);
    QCOMPARE(sampleRate, 16000);
    QVERIFY(input.StartCapture());
    QVERIFY(input.isAudioReaderRunning());
    QVERIFY(!input.isVideoReaderRunning());
    QTRY_VERIFY_WITH_TIMEOUT(receiver.audioFrames > 2, 5000);
    input.CloseInputStream();
    QCOMPARE(receiver.audioChannels.load(), 2);
    QVERIFY(!input.hasAudio());
}

void TestICAVInputStream::nothingOpen()
{
    ICAVInputStream input;
    QVERIFY(!input.OpenInputStream(QRect(0, 0, 64, 64)));
    QVERIFY(!input.StartCapture());
    // A microphone that cannot open is no failure of the opener: sound is just off.
    input.SetAudioCaptureDevice("ScanCam_Mic");
    ICAVInputStream::hooks().openAudioInput = [](AVFormatContext **, const QString &, int) {
        return AVERROR(ENODEV);
    };
    QVERIFY(input.OpenInputStream(QRect(0, 0, 64, 64)));
    QVERIFY(!input.hasAudio());
    QVERIFY(!input.StartCapture());
    QVERIFY(input.isStopped());
}

namespace {

QStringList capturedTimeLines;

void keepCapturedTimeLine(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains(QStringLiteral("采集用时")))
        capturedTimeLines << message;
}

} // namespace

// The closing log line gives the recording's length without its pauses, a pause still running
// at the close included; a close with no capture behind it (a failed open, the second close)
// has no length to give.
void TestICAVInputStream::captureTimeLogged()
{
    std::atomic<int64_t> clock{1000000000000};
    ICAVInputStream::hooks().clock = [&clock] { return clock.load(); };
    capturedTimeLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepCapturedTimeLine);
    {
        ICAVInputStream failed;
        QVERIFY(!failed.OpenInputStream(QRect(0, 0, 64, 64)));
        failed.CloseInputStream();
    }
    const QStringList afterFailedOpen = capturedTimeLines;

    ICAVInputStream input;
    input.SetVideoCaptureDevice("desktop");
    bool opened = input.OpenInputStream(QRect(0, 0, 64, 64));
    bool started = opened && input.StartCapture();
    clock += 3000000;
    input.PauseInputStream(true);
    clock += 5000000;
    input.CloseInputStream();
    input.CloseInputStream();
    qInstallMessageHandler(previous);

    QVERIFY(opened && started);
    QCOMPARE(afterFailedOpen, QStringList());
    QCOMPARE(capturedTimeLines.size(), 1);
    QVERIFY2(capturedTimeLines.first().contains(QStringLiteral("：3 秒")), qPrintable(capturedTimeLines.first()));
}

void TestICAVInputStream::readErrorSwitchesToScreenGrab()
{
    std::atomic<int> reads{0};
    ICAVInputStream::hooks().readVideoPacket = [&](AVFormatContext *, AVPacket *) {
        ++reads;
        return AVERROR(EIO);
    };
    std::atomic<int> grabs{0};
    // A high-DPI screen gives twice the area's pixels, with padded lines.
    ICAVInputStream::hooks().grabScreen = [&](const QRect &area) {
        ++grabs;
        QImage image(area.size() * 2, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        return image;
    };
    ICAVInputStream input;
    Receiver receiver;
    receiver.attach(input);
    input.SetVideoCaptureDevice("desktop");
    QVERIFY(input.OpenInputStream(QRect(10, 10, 200, 100)));
    QVERIFY(input.StartCapture());
    QTRY_VERIFY_WITH_TIMEOUT(receiver.videoFrames() >= 3, 5000);
    input.CloseInputStream();
    QCOMPARE(reads.load(), 1);
    QVERIFY(grabs >= 3);
    QMutexLocker lock(&receiver.mutex);
    QCOMPARE(receiver.sizes.first(), QSize(200, 100));
    QCOMPARE(receiver.formats.first(), int(AV_PIX_FMT_BGRA));
}

QTEST_MAIN(TestICAVInputStream)
#include "tst_icavinputstream.moc"
