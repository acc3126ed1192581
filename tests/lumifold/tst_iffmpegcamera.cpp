/*
 * Decodes small generated clips, missing files and absent devices through IFFmpegCamera and checks
 * the frames, error codes and log lines that come out. A capture runs in the camera's own thread:
 * startDecode() begins it, the signals reach Planes and the spies from there, and wait() has to
 * return before the results are read. The clips are made once in a shared temporary folder, while
 * the log is cleared before each test and data row so that searches see one run.
 */
#include "camera/iffmpegcamera.h"

#include "camera/iffmpeginput.h"
#include "clipfixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
}

using ClipFixture::Log;

namespace {

// Planes copied in the capture thread, as receivers must.
struct Planes : QObject
{
    // Held by the slots in the capture thread and by count() in the test thread; size, nv12 and
    // lumaOfFirst are read without it, so only after wait() has returned.
    QMutex mutex;
    int frames = 0;
    QSize size;
    int nv12 = 0;
    QByteArray lumaOfFirst;

    void attach(IFFmpegCamera *camera)
    {
        // The test thread sits in wait() without an event loop, so a queued call would not run in
        // time, and the plane pointers need not be valid by then.
        connect(camera, &IFFmpegCamera::yuvData, this,
                [this](unsigned char *y, unsigned char *, unsigned char *, int width, int height) {
                    QMutexLocker locker(&mutex);
                    // Takes the luma as width * height bytes in a row, 320 * 240 = 76800 for the
                    // clip, which needs rows without padding.
                    if (frames++ == 0)
                        lumaOfFirst = QByteArray(reinterpret_cast<const char *>(y), width * height);
                    size = QSize(width, height);
                }, Qt::DirectConnection);
        connect(camera, &IFFmpegCamera::nv12Data, this, [this](unsigned char *, unsigned char *, int, int) {
            QMutexLocker locker(&mutex);
            ++nv12;
        }, Qt::DirectConnection);
    }
    int count()
    {
        QMutexLocker locker(&mutex);
        return frames;
    }
};

} // namespace

class TestIFFmpegCamera : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString clip(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        Log::install();
        IFFmpegInput::setFileProtocolAllowed(true);
        QVERIFY(ClipFixture::makeClip(clip("clip.mp4"), "testsrc=size=320x240:rate=25", 12,
                                      {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
        // A file that opens but holds no video stream, for the audio_only row.
        QVERIFY(ClipFixture::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", clip("sound.wav")}));
    }
    void init() { Log::clear(); }

    void clipGivesPlanarFramesOfItsSize()
    {
        IFFmpegCamera camera;
        Planes planes;
        planes.attach(&camera);
        QSignalSpy errors(&camera, &IFFmpegCamera::error);
        camera.startDecode(clip("clip.mp4"), 0);
        QVERIFY(camera.wait(10000));
        // B-frames still in the decoder come out with the drain.
        QCOMPARE(planes.count(), 12);
        QCOMPARE(planes.size, QSize(320, 240));
        QCOMPARE(planes.nv12, 0);
        QCOMPARE(errors.count(), 0);
        // At least one luma byte must differ from zero, so a blank buffer does not pass as a
        // picture.
        QVERIFY(planes.lumaOfFirst.count('\0') < planes.lumaOfFirst.size());

        // A second start runs its loop again.
        camera.startDecode(clip("clip.mp4"), 0);
        QVERIFY(camera.wait(10000));
        // Planes is not reset between the runs: 12 + 12.
        QCOMPARE(planes.count(), 24);
    }

    void failuresEmitTheirCode_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("log");
        QTest::newRow("unknown_kind") << "clip.mp4" << 4 << -1 << "vformat_open_input cannot open input error code: ";
        QTest::newRow("missing_file") << "missing.mp4" << 0 << -1 << "vformat_open_input cannot open input error code: ";
        QTest::newRow("audio_only") << "sound.wav" << 0 << -3 << "Couldn't find a video stream.";
        // No capture device layer on this platform: the device name is no address either.
        QTest::newRow("device_kind") << "clip.mp4" << 1 << -1 << "vformat_open_input cannot open input error code: ";
    }
    void failuresEmitTheirCode()
    {
        QFETCH(QString, source);
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QString, log);
        IFFmpegCamera camera;
        QSignalSpy errors(&camera, &IFFmpegCamera::error);
        camera.startDecode(clip(source), kind);
        QVERIFY(camera.wait(10000));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toInt(), code);
        QVERIFY(Log::contains(log));
    }

    void stopBeforeTheLoopEmitsNoFrame()
    {
        IFFmpegCamera camera;
        Planes planes;
        planes.attach(&camera);
        QSignalSpy errors(&camera, &IFFmpegCamera::error);
        camera.startDecode(clip("clip.mp4"), 0);
        // A stop made before the loop is reached must not be lost when the thread gets there, and
        // it must not be reported as an error.
        camera.stopDecode();
        QVERIFY(camera.wait(10000));
        QCOMPARE(planes.count(), 0);
        QCOMPARE(errors.count(), 0);
    }

    void deviceSizeOptionOnlyWithBothSides_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("sized");
        QTest::newRow("no_width") << 0 << 240 << false;
        QTest::newRow("no_height") << 320 << 0 << false;
        QTest::newRow("both") << 320 << 240 << true;
    }
    void deviceSizeOptionOnlyWithBothSides()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, sized);
        IFFmpegCamera camera;
        camera.setResolution(width, height);
        camera.startDecode("camera", 1);
        QVERIFY(camera.wait(10000));
        // There is no camera to open, so the options are read from the one log line written at the
        // open.
        const QStringList opened = Log::matching("ffmpeg camera opens");
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().contains("video=camera"));
        QVERIFY(opened.first().contains("input_format=mjpeg"));
        QCOMPARE(opened.first().contains("video_size=320x240"), sized);
        // Catches a half-set size such as 0x240, which the exact text above would miss.
        QCOMPARE(opened.first().contains("video_size"), sized);
    }

    void networkKindUsesTheNewTimeOutName()
    {
        IFFmpegCamera camera;
        camera.startDecode(clip("missing.mp4"), 2);
        QVERIFY(camera.wait(10000));
        const QStringList opened = Log::matching("ffmpeg camera opens");
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().contains("timeout=2000000"));
        // stimeout=2000000 would satisfy the check above as well, since it contains the same text.
        QVERIFY(!opened.first().contains("stimeout"));
        QVERIFY(!opened.first().contains("video="));
    }

    void hardwareSetUpFailsCleanlyWithoutADevice_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("none") << int(AV_HWDEVICE_TYPE_NONE);
        QTest::newRow("vaapi") << int(AV_HWDEVICE_TYPE_VAAPI);
        QTest::newRow("cuda") << int(AV_HWDEVICE_TYPE_CUDA);
    }
    void hardwareSetUpFailsCleanlyWithoutADevice()
    {
        QFETCH(int, type);
        IFFmpegCamera camera;
        INPUT_DEVICE_INFO empty;
        QVERIFY(!camera.try_hw_decode(&empty));

        INPUT_DEVICE_INFO info;
        info.hwDeviceType = type;
        QCOMPARE(avformat_open_input(&info.formatContext, clip("clip.mp4").toUtf8().constData(), nullptr, nullptr), 0);
        QVERIFY(avformat_find_stream_info(info.formatContext, nullptr) >= 0);
        QVERIFY(!camera.try_hw_decode(&info));
        // A failed set-up leaves both contexts null, so the format context opened here is all the
        // test has to close.
        QVERIFY(!info.codecContext);
        QVERIFY(!info.hwDeviceContext);
        // Which line appears depends on the FFmpeg build: the decoder may not list the type, or it
        // does and the device cannot be created.
        QVERIFY(Log::contains("does not support device type") || Log::contains("Failed to create specified HW device."));
        avformat_close_input(&info.formatContext);
        QVERIFY(!camera.hasHWDecode());
    }
};

QTEST_MAIN(TestIFFmpegCamera)
#include "tst_iffmpegcamera.moc"
