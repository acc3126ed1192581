// The recorder's encoder and writer alone: synthetic pictures and sound from two threads, files
// checked with ffprobe.
#include <QtTest>

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/resource.h>

#include "ffmpeg/icavoutputstream.h"
#include "ffmpeg/istreamthread.h"
#include "recorderfixture.h"

using namespace RecorderFixture;

namespace {

// These sizes are even in both directions, as YUV 4:2:0 needs with its chroma planes at half width
// and half height.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Stamped about 0.1 s apart, twenty pictures run from 0 to 1.9 s, so the 2.4 s of sound in feed()
// outlasts them.
constexpr int kFrames = 20;

// Holds one output, the thread that drives it and a spy for each outcome. The spies take the
// address of output, so it must be declared before them. Members are destroyed in reverse order,
// so the thread object goes before the output its loop calls into.
struct Encoder
{
    ICAVOutputStream output;
    IStreamThread thread;
    QSignalSpy finished{&output, &ICAVOutputStream::sgOutputFinished};
    QSignalSpy failed{&output, &ICAVOutputStream::sgOutputFailed};

    explicit Encoder(bool audio)
    {
        // Width and height fix the stored picture size; otherSizeScaledToStoredSize() passes in
        // other sizes and still expects 320 here.
        output.setVideoCodecProp(AV_CODEC_ID_H264, 10, kWidth * kHeight, 100, kWidth, kHeight, AV_PIX_FMT_YUV420P);
        if (audio)
            output.setAudioCodecProp(AV_CODEC_ID_AAC, 16000, 1, 64000);
        thread.setSleepTime(10);
        // The direct connection runs startEncode() in the thread that emits the signal. A queued
        // call would need this test's event loop, which stands still while finish() sits in
        // wait().
        QObject::connect(&thread, &IStreamThread::sgReadStream, &output, [this] { output.startEncode(); },
                         Qt::DirectConnection);
    }
    // Stops the loop as the facade does and waits for the file to be closed.
    bool finish()
    {
        thread.stopThread();
        output.stopEncode();
        // The result is false when the thread has not ended within 30 s, so a stuck encoder fails
        // the calling test instead of hanging it.
        return thread.wait(30000);
    }
};

// Sound from one thread, pictures from another. The sound starts first, so its first chunks
// come before any picture; each dropped chunk is offered again until pictures flow.
void feed(ICAVOutputStream &output, bool audio, int *droppedAudio)
{
    // The sound thread counts here while the calling thread polls the value, hence the atomic.
    std::atomic<int> dropped{0};
    std::thread sound([&] {
        if (!audio)
            return;
        // 2.4 s of sound in 20 ms chunks.
        for (int64_t first = 0; first < 16000 * 12 / 5;) {
            // The 38400 samples make 120 chunks of 320. The position moves on only after a chunk
            // is accepted, so the tone in the file has no gap where chunks were refused.
            AVFrame *frame = toneFrame(320, 16000, first);
            const int written = output.write_audio_frame(frame, 0);
            av_frame_free(&frame);
            if (written == 0) {
                // Gives up on refusal number 2001, after at least 4 s of 2 ms pauses, so that the
                // join below still returns when no picture is ever accepted.
                if (++dropped > 2000)
                    return;
                QThread::msleep(2);
                continue;
            }
            first += 320;
        }
    });
    // Holds the pictures back until one chunk has been refused, which is what lets containers()
    // demand a count above zero. This relies on the output refusing sound that comes before the
    // first picture.
    while (audio && dropped == 0)
        QThread::msleep(1);
    std::thread video([&] {
        for (int k = 0; k < kFrames; ++k) {
            AVFrame *frame = movingFrame(kWidth, kHeight, k);
            // Stamps are in microseconds and start at 100001, not 0. The file is still expected to
            // begin at 0, so the output has to measure time from the first picture.
            output.write_video_frame(frame, (k + 1) * 100001LL);
            av_frame_free(&frame);
            // Pictures arrive about 15 ms apart although their stamps say 100 ms; the spacing in
            // the file must come from the stamps, not from the arrival times.
            QThread::msleep(15);
        }
    });
    // Both threads use locals of this function by reference, so they must be joined before it
    // returns; the count is final only after that.
    video.join();
    sound.join();
    *droppedAudio = dropped;
}

} // namespace

class TestICAVOutputStream : public QObject
{
    Q_OBJECT
private slots:
    void containers_data();
    void containers();
    void audioBeforeFirstPictureDropped();
    void stopBeforeLoopThenStartAgain();
    void hardwareEncoderFailsSoftwareRuns();
    void otherSizeScaledToStoredSize();
    void unwritablePathLeavesNothing();
    void failedWritesReportFailure();
    void loopThreadStops();
    void frameSwitchConvertsAtTheSameSize();
};

void TestICAVOutputStream::containers_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("audio");
    // Four extensions, each with and without sound, give eight rows.
    for (const char *extension : {"mp4", "mov", "flv", "avi"}) {
        QTest::addRow("%s_with_sound", extension) << QString(extension) << true;
        QTest::addRow("%s_without_sound", extension) << QString(extension) << false;
    }
}

void TestICAVOutputStream::containers()
{
    QFETCH(QString, extension);
    QFETCH(bool, audio);
    QTemporaryDir dir;
    const QString path = dir.filePath("clip." + extension);
    Encoder encoder(audio);
    QVERIFY(encoder.output.openOutputStream(path));
    // The loop runs before feeding starts, so pictures and sound are taken out while two other
    // threads are still putting them in.
    encoder.thread.start();
    int dropped = 0;
    feed(encoder.output, audio, &dropped);
    // The file may be probed only after this, because it is closed by the loop thread on its way
    // out.
    QVERIFY(encoder.finish());
    QCOMPARE(encoder.failed.count(), 0);
    QCOMPARE(encoder.finished.count(), 1);
    QCOMPARE(encoder.finished.first().first().toString(), path);

    const Probe file = probe(path);
    QVERIFY2(file.ok, qPrintable(path));
    QCOMPARE(file.streams.size(), audio ? 2 : 1);
    // The picture stream is expected at index 0 and the sound at index 1 in all four containers.
    const QJsonObject video = file.streams.at(0).toObject();
    QCOMPARE(video.value("codec_name").toString(), QString("h264"));
    QCOMPARE(video.value("pix_fmt").toString(), QString("yuv420p"));
    QCOMPARE(video.value("width").toInt(), kWidth);
    QCOMPARE(video.value("height").toInt(), kHeight);
    // Every queued picture is in the file, the first at 0 with the sound, a frame period apart.
    const QList<double> pictures = file.times(0);
    QCOMPARE(pictures.size(), kFrames);
    QCOMPARE(pictures.first(), 0.0);
    // Steps get a margin of 0.011 s, since the stamps are slightly over 0.1 s apart and a
    // container rounds times to its own time base.
    for (int i = 1; i < pictures.size(); ++i)
        QVERIFY2(qAbs(pictures[i] - pictures[i - 1] - 0.1) < 0.011, qPrintable(QString::number(pictures[i - 1]) + " " + QString::number(pictures[i])));
    if (!audio)
        return;
    QVERIFY(dropped > 0);
    const QJsonObject sound = file.streams.at(1).toObject();
    QCOMPARE(sound.value("codec_name").toString(), QString("aac"));
    QCOMPARE(sound.value("sample_rate").toString(), QString("16000"));
    QCOMPARE(sound.value("channels").toInt(), 1);
    // AAC packs 1024 samples to a packet, so the 38400 samples fed give about 37 packets, well
    // over the 20 asked for. The last picture is at about 1.9 s, so the last packet must start
    // after about 1.4 s.
    const QList<double> samples = file.times(1);
    QVERIFY(samples.size() > 20);
    QCOMPARE(samples.first(), 0.0);
    // One packet lasts 1024 / 16000 = 0.064 s. The chunks fed were 320 samples long, so even steps
    // show that the output regroups them without losing any.
    for (int i = 1; i < samples.size(); ++i)
        QVERIFY2(qAbs(samples[i] - samples[i - 1] - 0.064) < 0.0005, qPrintable(QString::number(samples[i])));
    // Sound reaches about as far as the pictures.
    QVERIFY2(samples.last() > pictures.last() - 0.5, qPrintable(QString::number(samples.last())));
}

void TestICAVOutputStream::audioBeforeFirstPictureDropped()
{
    QTemporaryDir dir;
    Encoder encoder(true);
    QVERIFY(encoder.output.openOutputStream(dir.filePath("a.mp4")));
    AVFrame *sound = toneFrame(1024, 16000, 0);
    // A return of 0 means the frame was not taken and 1 means it was queued; feed() relies on the
    // same values.
    QCOMPARE(encoder.output.write_audio_frame(sound, 0), 0);
    AVFrame *picture = movingFrame(kWidth, kHeight, 0);
    QCOMPARE(encoder.output.write_video_frame(picture, 100001), 1);
    QCOMPARE(encoder.output.write_audio_frame(sound, 0), 1);
    // A null picture is turned down with 0 and must not disturb the recording already under way.
    QCOMPARE(encoder.output.write_video_frame(nullptr, 0), 0);
    // The frames stay the caller's to free. They go before the loop has even started, so the queue
    // cannot depend on them staying alive.
    av_frame_free(&sound);
    av_frame_free(&picture);
    encoder.thread.start();
    QVERIFY(encoder.finish());
    QCOMPARE(encoder.finished.count(), 1);
    QVERIFY(probe(dir.filePath("a.mp4")).ok);
}

void TestICAVOutputStream::stopBeforeLoopThenStartAgain()
{
    QTemporaryDir dir;
    Encoder encoder(true);
    QVERIFY(encoder.output.openOutputStream(dir.filePath("first.mp4")));
    // A stop that comes before the loop has begun is kept: the loop closes the file at once.
    encoder.output.stopEncode();
    encoder.thread.start();
    encoder.thread.stopThread();
    QVERIFY(encoder.thread.wait(10000));
    // No picture was queued, so either outcome is accepted, but exactly one of the two signals
    // must come.
    QCOMPARE(encoder.finished.count() + encoder.failed.count(), 1);
    QVERIFY(!encoder.output.isOpen());

    // A new recording right after.
    encoder.output.setAudioCodecProp(AV_CODEC_ID_AAC, 16000, 1, 64000);
    // Only the sound settings were given again; the picture settings from the constructor must
    // still hold for the second file.
    QVERIFY(encoder.output.openOutputStream(dir.filePath("second.mp4")));
    // The same thread object is started again, so neither its earlier stop nor that of the output
    // may carry over. If one did, the file would not hold all twenty pictures.
    encoder.thread.start();
    int dropped = 0;
    feed(encoder.output, true, &dropped);
    QVERIFY(encoder.finish());
    const Probe second = probe(dir.filePath("second.mp4"));
    QVERIFY(second.ok);
    QCOMPARE(second.times(0).size(), kFrames);
}

void TestICAVOutputStream::hardwareEncoderFailsSoftwareRuns()
{
    QTemporaryDir dir;
    Encoder encoder(false);
    // This expects a machine on which no hardware encoder can be opened; the failed attempt must
    // leave the output able to open with the software one.
    QVERIFY(!encoder.output.try_hw_encode());
    QVERIFY(encoder.output.openOutputStream(dir.filePath("x.mp4")));
    QCOMPARE(encoder.output.videoEncoderName(), QString("libx264"));
    encoder.thread.start();
    QVERIFY(encoder.finish());
}

void TestICAVOutputStream::otherSizeScaledToStoredSize()
{
    QTemporaryDir dir;
    Encoder encoder(false);
    QVERIFY(encoder.output.openOutputStream(dir.filePath("sizes.mp4")));
    encoder.thread.start();
    // The same size, a quarter of the area, double width with another aspect ratio, then the first
    // size again, so the scaler has to be changed between pictures and back.
    const QSize sizes[] = {{kWidth, kHeight}, {kWidth / 2, kHeight / 2}, {kWidth * 2, kHeight}, {kWidth, kHeight}};
    int k = 0;
    for (const QSize &size : sizes) {
        AVFrame *frame = movingFrame(size.width(), size.height(), k);
        QCOMPARE(encoder.output.write_video_frame(frame, ++k * 100001LL), 1);
        av_frame_free(&frame);
    }
    QVERIFY(encoder.finish());
    const Probe file = probe(dir.filePath("sizes.mp4"));
    QVERIFY(file.ok);
    QCOMPARE(file.stream("video").value("width").toInt(), kWidth);
    QCOMPARE(file.times(0).size(), 4);
}

void TestICAVOutputStream::unwritablePathLeavesNothing()
{
    QTemporaryDir dir;
    Encoder encoder(true);
    // The parent directory does not exist. The open must fail, leave the output closed and create
    // neither the file nor the directory.
    QVERIFY(!encoder.output.openOutputStream(dir.filePath("missing/x.mp4")));
    QVERIFY(!encoder.output.isOpen());
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestICAVOutputStream::failedWritesReportFailure()
{
    // A file size limit makes the writes past 8 KiB fail, as a full disk would.
    QTemporaryDir dir;
    const QString path = dir.filePath("full.mp4");
    rlimit saved{};
    // The limit applies to the whole process, so the old value is kept for restoring at the end.
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // By default SIGXFSZ ends the process when a write passes the limit; once ignored, the write
    // returns an error that the output can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    small.rlim_cur = 8192;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    Encoder encoder(false);
    // The result is kept and checked after the limit is back, because a failing QVERIFY returns at
    // once and would leave the small limit on the tests that follow.
    const bool opened = encoder.output.openOutputStream(path);
    if (opened) {
        encoder.thread.start();
        for (int k = 0; k < kFrames; ++k) {
            AVFrame *frame = movingFrame(kWidth, kHeight, k);
            encoder.output.write_video_frame(frame, (k + 1) * 100001LL);
            av_frame_free(&frame);
        }
        QVERIFY(encoder.finish());
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(opened);
    // A broken file must give one failure with its path and no success report as well.
    QCOMPARE(encoder.finished.count(), 0);
    QCOMPARE(encoder.failed.count(), 1);
    QCOMPARE(encoder.failed.first().first().toString(), path);
}

void TestICAVOutputStream::loopThreadStops()
{
    // A destroy right after the start is not undone by the thread's own start.
    IStreamThread early;
    early.start();
    early.destroyThread();
    QVERIFY(early.wait(2000));

    // destroyThread after stopThread returns without waiting.
    IStreamThread looping;
    looping.setSleepTime(5);
    // The lambda runs in the loop thread while this thread polls the counter.
    std::atomic<int> passes{0};
    QObject::connect(&looping, &IStreamThread::sgReadStream, &looping, [&] { ++passes; }, Qt::DirectConnection);
    looping.start();
    QTRY_VERIFY(passes > 2);
    looping.stopThread();
    looping.destroyThread();
    // The thread must have ended before the function returns, since its lambda refers to passes,
    // which is destroyed before looping.
    QVERIFY(looping.wait(2000));
}

void TestICAVOutputStream::frameSwitchConvertsAtTheSameSize()
{
    // The width of 322 is not a multiple of 4, so a conversion that rounds the width to an
    // alignment would show in the checks below.
    AVFrame *source = movingFrame(kWidth + 2, kHeight, 3);
    source->pts = 42;
    AVFrame *target = av_frame_alloc();
    // The returned buffer holds the pixels that target points into. The caller owns it and must
    // release it with av_free(), as freeing the frame does not.
    uint8_t *buffer = ICAVOutputStream::AVFrameSwicth(source, target, AV_PIX_FMT_YUV420P);
    QVERIFY(buffer);
    QCOMPARE(target->format, int(AV_PIX_FMT_YUV420P));
    QCOMPARE(target->width, kWidth + 2);
    QCOMPARE(target->height, kHeight);
    QCOMPARE(target->pts, int64_t(42));
    QCOMPARE(target->data[0], buffer);
    // The picture's bars are there: blue-ish bars against red-ish ground differ in luma.
    int low = 255, high = 0;
    // Scans row 10 of the luma plane. Rows are linesize bytes apart, which may be more than the
    // width.
    for (int x = 0; x < kWidth; ++x) {
        low = qMin(low, int(target->data[0][10 * target->linesize[0] + x]));
        high = qMax(high, int(target->data[0][10 * target->linesize[0] + x]));
    }
    QVERIFY(high - low > 20);
    av_free(buffer);
    AVFrame *empty = av_frame_alloc();
    // A frame without a size or pixels gives null, so there is no second buffer to free.
    QVERIFY(!ICAVOutputStream::AVFrameSwicth(empty, target, AV_PIX_FMT_YUV420P));
    av_frame_free(&empty);
    av_frame_free(&target);
    av_frame_free(&source);
}

// A core application is enough here, so these tests run without a display.
QTEST_GUILESS_MAIN(TestICAVOutputStream)
#include "tst_icavoutputstream.moc"
