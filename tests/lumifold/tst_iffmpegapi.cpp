// The recorder facade end to end: the screen of this test's own X server with something moving
// on it, the microphone as ALSA's null device (or a paced test tone), files checked with ffprobe.
// test-label: xvfb
#include <QtTest>

#include <QAudioDeviceInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

#include "ffmpeg/iaudioinputfromqt.h"
#include "ffmpeg/iffmpegapi.h"
#include "iglobals.h"
#include "recorderfixture.h"

using namespace RecorderFixture;

namespace {

// Something moving in the recorded area.
class MovingWidget : public QWidget
{
public:
    // Covers every area the tests record, the largest being 1280 by 720 from the corner. A new
    // picture every 40 ms is faster than the 10 pictures a second of the recording, so successive
    // captures differ.
    MovingWidget()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(0, 0, 1920, 1080);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_step;
            update();
        });
        m_timer.start(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(20, 40, 60));
        // The remainders keep the square inside the widget: x stays below 1800 and y below 800, so
        // with its 120 pixels it ends by 1920 and 920. At step 139 x wraps from 1794 to 7.
        painter.fillRect(QRect((m_step * 13) % 1800, 200 + (m_step * 7) % 600, 120, 120), Qt::yellow);
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

// A paced 440 Hz tone in place of the microphone.
int openTone(AVFormatContext **input, const QString &, int)
{
    // arealtime holds the tone to the clock; without it the source would deliver as fast as it is
    // read, and sound and pictures would not cover the same time. The result is negative on
    // failure, as for any avformat_open_input call.
    return avformat_open_input(input, "sine=frequency=440:sample_rate=16000,arealtime",
                               av_find_input_format("lavfi"), nullptr);
}

// Fourteen digits of time, a counter if the name was taken, then the format in the case it was
// given.
const QRegularExpression kFileName("^\\d{14}(_\\d+)?\\.(mp4|avi|AVI)$");

} // namespace

class TestIFFmpegApi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void outputFilePath_data();
    void outputFilePath();
    void deviceChoice_data();
    void deviceChoice();
    void recordsScreenWithSound();
    void videoBitRate_data();
    void videoBitRate();
    void withoutMicrophoneVideoOnly();
    void deviceDropped();
    void unwritableFolder();
    void destroyWhileRecordingLeavesPlayableFile();
    void startRightAfterStop();
    void captureErrorInterrupts();
    void qtAudioSwitchRecordsItsSound();
    void cropSwitchCutsArea();

private:
    void useAlsa(const QString &hinted);
    // One instance serves all tests, so whatever a test switches on has to be reset by itself, by
    // init() or by cleanup().
    IFFmpegApi *api() { return IFFmpegApi::instance(); }

    QTemporaryDir m_dir;
    MovingWidget m_screen;
    QStringList m_messages;
    // Numbers the ALSA configurations, so each call of useAlsa writes a new file and leaves the
    // earlier ones alone.
    int m_config = 0;
};

// Puts another set of sound devices in place for lookups from now on. With an empty name the tests
// expect no microphone to be found, which is how they unplug it in the middle of a recording.
void TestIFFmpegApi::useAlsa(const QString &hinted)
{
    const QString config = m_dir.filePath(QString("asound%1.conf").arg(++m_config));
    // A failed check returns from this helper alone. The test is marked as failed but runs on with
    // the previous configuration.
    QVERIFY(writeAlsaConfig(config, alsaConfig(hinted)));
    qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());
}

void TestIFFmpegApi::initTestCase()
{
    m_screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_screen));
    // Collects the texts the recorder would tell the user, so tests can compare them. Installed
    // before initData so that messages from there are kept too.
    IFFmpegApi::messageHook() = [this](const QString &text) { m_messages << text; };
    QVERIFY(api()->initData());
}

// Every test starts with one microphone and a camera whose name has a prefix and a trailing space,
// so the name has to be cut down before it matches. Replacing the whole structure also clears the
// audio device an earlier test stored.
void TestIFFmpegApi::init()
{
    useAlsa("ScanCam_Mic");
    g_camera_info = ICameraInfo();
    g_camera_info.productName = "USB Camera: ScanCam ";
    g_video_format = "mp4";
    m_messages.clear();
    ICAVInputStream::hooks() = ICAVInputStreamHooks();
}

// Runs after a failed test as well, where an early return may have left a recording going. It is
// ended before the hooks are replaced, so they do not change under it.
void TestIFFmpegApi::cleanup()
{
    api()->destoryRecord();
    ICAVInputStream::hooks() = ICAVInputStreamHooks();
}

void TestIFFmpegApi::outputFilePath_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mp4") << "mp4" << false << "20261214093005.mp4";
    QTest::newRow("avi_upper_case_kept") << "AVI" << false << "20261214093005.AVI";
    QTest::newRow("same_second_gets_suffix") << "mov" << true << "20261214093005_1.mov";
    // A format with path separators must not steer the file out of the folder; it falls back to
    // mp4, as an empty one does.
    QTest::newRow("path_in_format_refused") << "../../x" << false << "20261214093005.mp4";
    QTest::newRow("empty_format") << "" << false << "20261214093005.mp4";
}

void TestIFFmpegApi::outputFilePath()
{
    QFETCH(QString, format);
    QFETCH(bool, taken);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 30, 5));
    // An empty file under the plain name is enough to count as taken, and the function must go on
    // to the suffix _1.
    if (taken) {
        QFile file(dir.filePath("20261214093005." + format));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The folder with or without its separator.
    QCOMPARE(IFFmpegApi::outputFilePath(dir.path(), when, format), dir.filePath(expected));
    // Getting the same name twice also shows that the function creates no file itself, or the
    // second call would return a suffix.
    QCOMPARE(IFFmpegApi::outputFilePath(dir.path() + "/", when, format), dir.filePath(expected));
}

// The camera's name is the text after the last colon, trimmed, and it is looked up within the
// names of the inputs: "A:B: ScanCam" becomes "ScanCam", which is found in "ScanCam_Mic".
void TestIFFmpegApi::deviceChoice_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name_after_last_colon_trimmed") << "USB Camera: ScanCam " << "" << "ScanCam_Mic";
    QTest::newRow("plain_name") << "ScanCam" << "" << "ScanCam_Mic";
    QTest::newRow("match_replaces_stored") << "A:B: ScanCam" << "old" << "ScanCam_Mic";
    QTest::newRow("no_match_keeps_stored") << "Other Camera" << "old" << "old";
    QTest::newRow("case_sensitive") << "scancam" << "old" << "old";
}

void TestIFFmpegApi::deviceChoice()
{
    QFETCH(QString, product);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    g_camera_info.productName = product;
    g_camera_info.audioDevice = stored;
    // Returns true for the rows without a match too; the stored device is then simply kept.
    QVERIFY(api()->ffmpegcmdGetDeviceInfo());
    QCOMPARE(g_camera_info.audioDevice, expected);
    QCOMPARE(g_camera_info.videoDevice, QString("desktop"));
}

void TestIFFmpegApi::recordsScreenWithSound()
{
    // Set before the start, because the start opens the audio input. cleanup() takes the hook away
    // again.
    ICAVInputStream::hooks().openAudioInput = openTone;
    const QString folder = m_dir.filePath("videos");
    QSignalSpy finished(api(), &IFFmpegApi::sgRecordVideo);
    QVERIFY(api()->startRecordVideo(folder, QRect(100, 100, 640, 480)));
    // A second start is refused while recording and must not disturb the first: the file checked
    // below still has 640 by 480 pictures.
    QVERIFY(!api()->startRecordVideo(folder, QRect(0, 0, 320, 240)));
    QTest::qWait(3000);
    // Returns before the file is finished. The file may be read once sgRecordVideo has come.
    QVERIFY(api()->stopRecordVideo());
    // Announced on this thread once the file is complete.
    QVERIFY(finished.wait(10000));
    const QString path = finished.first().first().toString();
    QCOMPARE(path, api()->outputPath());
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder).absolutePath());
    QVERIFY2(kFileName.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
    QVERIFY(m_messages.isEmpty());

    const Probe file = probe(path);
    QVERIFY(file.ok);
    const QJsonObject video = file.stream("video");
    QCOMPARE(video.value("codec_name").toString(), QString("h264"));
    QCOMPARE(video.value("pix_fmt").toString(), QString("yuv420p"));
    QCOMPARE(video.value("width").toInt(), 640);
    QCOMPARE(video.value("height").toInt(), 480);
    // In these files stream 0 holds the pictures and stream 1 the sound.
    const QList<double> pictures = file.times(0);
    QCOMPARE(video.value("r_frame_rate").toString(), QString("10/1"));
    // 10 pictures a second over about 3 s, as the file's rate says: the grabber delivers at that
    // very rate and none of its pictures is dropped for coming a little early.
    QVERIFY2(pictures.size() >= 26 && pictures.size() <= 31, qPrintable(QString::number(pictures.size())));
    // Intervals over time, not pictures over time: 30 pictures spanning 2.9 s have 29 intervals
    // and give 10 a second.
    const double rate = (pictures.size() - 1) / (pictures.last() - pictures.first());
    QVERIFY2(rate > 9.0 && rate < 10.5, qPrintable(QString::number(rate)));
    // Pictures at 10 a second are 0.1 s apart; the limit leaves a little room for rounding. A
    // longer gap is allowed here, and the count and rate above bound how often it can occur.
    for (int i = 1; i < pictures.size(); ++i)
        QVERIFY(pictures[i] - pictures[i - 1] > 0.099);
    const QJsonObject sound = file.stream("audio");
    QCOMPARE(sound.value("codec_name").toString(), QString("aac"));
    // The rate of the test tone, so the sound was encoded at the rate of its input.
    QCOMPARE(sound.value("sample_rate").toString(), QString("16000"));
    QCOMPARE(sound.value("channels").toInt(), 1);
    const double bitRate = sound.value("bit_rate").toString().toDouble();
    QVERIFY2(bitRate > 48000 && bitRate < 80000, qPrintable(QString::number(bitRate)));
    const QList<double> samples = file.times(1);
    // The sound must begin at zero exactly, otherwise it would be shifted against the pictures.
    QCOMPARE(samples.first(), 0.0);
    // Sound and pictures cover the same time.
    QVERIFY2(qAbs(samples.last() - pictures.last()) < 0.3,
             qPrintable(QString("%1 %2").arg(samples.last()).arg(pictures.last())));
    const double duration = file.format.value("duration").toString().toDouble();
    QVERIFY2(duration > 2.4 && duration < 3.6, qPrintable(QString::number(duration)));
}

// The bit rate is one bit per pixel of the area, 1280 * 720 = 921600, and twice that for avi. The
// comparison is case sensitive, so AVI keeps the single rate.
void TestIFFmpegApi::videoBitRate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("bitRate");
    QTest::newRow("mp4") << "mp4" << 921600;
    QTest::newRow("avi_doubles") << "avi" << 1843200;
    QTest::newRow("AVI_does_not") << "AVI" << 921600;
}

void TestIFFmpegApi::videoBitRate()
{
    QFETCH(QString, format);
    QFETCH(int, bitRate);
    g_video_format = format;
    QSignalSpy finished(api(), &IFFmpegApi::sgRecordVideo);
    QVERIFY(api()->startRecordVideo(m_dir.filePath("rates"), QRect(0, 0, 1280, 720)));
    // Asked while the recording runs, when the output stream has been set up for this area and
    // format.
    QCOMPARE(api()->outputStream()->videoBitRate(), bitRate);
    QTest::qWait(500);
    api()->stopRecordVideo();
    QVERIFY(finished.wait(10000));
    QVERIFY(api()->outputPath().endsWith("." + format));
    QVERIFY(probe(api()->outputPath()).ok);
}

void TestIFFmpegApi::withoutMicrophoneVideoOnly()
{
    useAlsa(QString());
    // Checks the precondition: Qt itself must see no named input, or the test would record sound
    // from a real device of the machine.
    for (const QAudioDeviceInfo &device : QAudioDeviceInfo::availableDevices(QAudio::AudioInput))
        QVERIFY2(device.deviceName().isEmpty(), qPrintable(device.deviceName()));
    QSignalSpy finished(api(), &IFFmpegApi::sgRecordVideo);
    QVERIFY(api()->startRecordVideo(m_dir.filePath("mute"), QRect(0, 0, 320, 240)));
    QVERIFY(g_camera_info.audioDevice.isEmpty());
    // No microphone at all while recording: it counts as dropped.
    QVERIFY(api()->deviceDropped());
    QTest::qWait(800);
    api()->stopRecordVideo();
    QVERIFY(finished.wait(10000));
    const Probe file = probe(finished.first().first().toString());
    QVERIFY(file.ok);
    // One stream and no more: without a microphone the file gets no empty sound track.
    QCOMPARE(file.streams.size(), 1);
    QCOMPARE(file.stream("video").value("codec_name").toString(), QString("h264"));
}

// The answer depends on the recording as well as on the device. It is false when idle, false with
// the microphone present and true once that is gone.
void TestIFFmpegApi::deviceDropped()
{
    QVERIFY(!api()->deviceDropped());
    QSignalSpy finished(api(), &IFFmpegApi::sgRecordVideo);
    QVERIFY(api()->startRecordVideo(m_dir.filePath("dropped"), QRect(0, 0, 320, 240)));
    QCOMPARE(g_camera_info.audioDevice, QString("ScanCam_Mic"));
    QVERIFY(api()->inputStream()->hasAudio());
    QVERIFY(!api()->deviceDropped());
    // The camera and its microphone leave.
    useAlsa(QString());
    // The devices are looked up again at each call, so the answer changes without a new start.
    QVERIFY(api()->deviceDropped());
    api()->stopRecordVideo();
    // False as soon as the recording is stopped, though the microphone is still missing and the
    // file may not be finished yet.
    QVERIFY(!api()->deviceDropped());
    QVERIFY(finished.wait(10000));
}

void TestIFFmpegApi::unwritableFolder()
{
    // A folder that cannot exist: its parent is a file.
    QFile blocker(m_dir.filePath("blocker"));
    // A file in place of the parent folder makes creation fail for every user, even one whom
    // missing write permission would not stop.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSignalSpy finished(api(), &IFFmpegApi::sgRecordVideo);
    QSignalSpy failed(api(), &IFFmpegApi::sgRecordFailed);
    QVERIFY(!api()->startRecordVideo(m_dir.filePath("blocker/videos"), QRect(0, 0, 320, 240)));
    // The failure is told through the return value and this one message. Neither of the two
    // signals is sent, which the wait below gives time to show.
    QCOMPARE(m_messages, QStringList{"Initialization output failed"});
    QVERIFY(!api()->isRecording());
    QVERIFY(!api()->outputStream()->isOpen());
    QVERIFY(!QFileInfo::exists(m_dir.filePath("blocker/videos")));
    QTest::qWait(200);
    QCOMPARE(finished.count() + failed.count(), 0);
    // Nothing left behind: a later recording works.
    QVERIFY(api()->startRecordVideo(m_dir.filePath("after"), QRect(0, 0, 320, 240)));
    api()->stopRecordVideo();
    QVERIFY(finished.wait(10000));
}

void TestIFFmpegApi::destroyWhileRecordingLeavesPlayableFile()
{
    QSignalSpy finished(api(), &IFFmpegApi::sgRecordVideo);
    QVERIFY(api()->startRecordVideo(m_dir.filePath("closing"), QRect(0, 0, 640, 360)));
    QTest::qWait(1000);
    api()->destoryRecord();
    QVERIFY(!api()->isRecording());
    // The trailer is written before destoryRecord returns.
    const Probe file = probe(api()->outputPath());
    QVERIFY(file.ok);
    // One second at 10 pictures a second gives about 10; half of that is enough to show that the
    // file is not cut off.
    QVERIFY(file.times(0).size() >= 5);
    // The signal reaches this thread through the event loop, so it can come later than the
    // finished file that was read above.
    QTRY_COMPARE(finished.count(), 1);
    // Nothing happens when idle.
    api()->destoryRecord();
    // Stopping when nothing runs counts as success, and the count below shows that it announces
    // nothing again.
    QVERIFY(api()->stopRecordVideo());
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
}

void TestIFFmpegApi::startRightAfterStop()
{
    const QString folder = m_dir.filePath("again");
    QSignalSpy finished(api(), &IFFmpegApi::sgRecordVideo);
    QVERIFY(api()->startRecordVideo(folder, QRect(0, 0, 640, 360)));
    QTest::qWait(600);
    api()->stopRecordVideo();
    // The previous file is being finished: the new start waits for it.
    QVERIFY(api()->startRecordVideo(folder, QRect(0, 0, 640, 360)));
    QTest::qWait(600);
    api()->stopRecordVideo();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
    const QString first = finished.at(0).first().toString();
    const QString second = finished.at(1).first().toString();
    // Both recordings can start within the same second, in which case the suffix in the name keeps
    // the second from overwriting the first.
    QVERIFY(first != second);
    QVERIFY(probe(first).ok);
    QVERIFY(probe(second).ok);
}

// The error signal is sent by hand in place of a real capture failure, first when idle and then
// during a recording.
void TestIFFmpegApi::captureErrorInterrupts()
{
    QSignalSpy finished(api(), &IFFmpegApi::sgRecordVideo);
    QSignalSpy messages(api(), &IFFmpegApi::recordMessage);
    // Idle: nothing happens.
    emit api()->inputStream()->sgAVError();
    QTest::qWait(50);
    QCOMPARE(messages.count(), 0);
    QVERIFY(api()->startRecordVideo(m_dir.filePath("broken"), QRect(0, 0, 320, 240)));
    QTest::qWait(500);
    emit api()->inputStream()->sgAVError();
    QTRY_COMPARE(messages.count(), 1);
    // The listener is told the reason as a number, and an interruption by a capture error is 4.
    QCOMPARE(messages.first().first().toInt(), 4);
    QVERIFY(!api()->isRecording());
    // Closed as by a stop, announced only as interrupted.
    QVERIFY(api()->inputStream()->waitForEncoder(10000));
    // Gives a late sgRecordVideo the time to arrive before its absence is checked. As that signal
    // does not come here, the end of the file was awaited on the encoder instead.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 0);
    QVERIFY(probe(api()->outputPath()).ok);
}

void TestIFFmpegApi::qtAudioSwitchRecordsItsSound()
{
    // Qt's default input must open: a null device stands behind ALSA's default.
    const QString config = m_dir.filePath("asound-qt.conf");
    // The exclamation mark makes ALSA replace an earlier definition of default instead of merging
    // with it.
    QVERIFY(writeAlsaConfig(config, alsaConfig("ScanCam_Mic") + "pcm.!default { type null }\n"));
    qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());
    ICAVInputStream *input = api()->inputStream();
    // Switched on before initData is called again, since that call has to set up the Qt input
    // checked in the next line.
    input->setQtAudioEnabled(true);
    input->initData();
    QVERIFY(IAudioInputFromQt::instance()->isInitialised());
    QSignalSpy finished(api(), &IFFmpegApi::sgRecordVideo);
    QVERIFY(api()->startRecordVideo(m_dir.filePath("qtaudio"), QRect(0, 0, 320, 240)));
    QTest::qWait(1500);
    QVERIFY(api()->stopRecordVideo());
    QVERIFY(finished.wait(10000));
    // Ends what the recording still has running, so that the input's thread can be checked below.
    // The switch is then set back for the tests that follow.
    api()->destoryRecord();
    input->setQtAudioEnabled(false);
    // The reading thread has ended: the input is back on this thread.
    QCOMPARE(IAudioInputFromQt::instance()->thread(), QThread::currentThread());

    const Probe file = probe(finished.first().first().toString());
    QVERIFY(file.ok);
    const QJsonObject sound = file.stream("audio");
    QCOMPARE(sound.value("codec_name").toString(), QString("aac"));
    // 8000 here against 16000 for the tone in recordsScreenWithSound shows that the sound takes
    // its rate from the Qt input.
    QCOMPARE(sound.value("sample_rate").toString(), QString("8000"));
    QCOMPARE(sound.value("channels").toInt(), 1);
    QVERIFY(!file.times(1).isEmpty());
}

void TestIFFmpegApi::cropSwitchCutsArea()
{
    ICAVInputStream *input = api()->inputStream();
    input->setCropEnabled(true);
    QSignalSpy finished(api(), &IFFmpegApi::sgRecordVideo);
    // The results are kept and checked after the crop switch is off again. A failed QVERIFY
    // returns at once and would leave cropping on for the later users of the shared recorder.
    const bool started = api()->startRecordVideo(m_dir.filePath("crop"), QRect(300, 200, 400, 300));
    QTest::qWait(started ? 1200 : 0);
    const bool stopped = api()->stopRecordVideo();
    input->setCropEnabled(false);
    QVERIFY(started && stopped);
    QVERIFY(finished.wait(10000));

    const Probe file = probe(finished.first().first().toString());
    QVERIFY(file.ok);
    const QJsonObject video = file.stream("video");
    // The file has the size of the requested area, not that of the whole screen.
    QCOMPARE(video.value("width").toInt(), 400);
    QCOMPARE(video.value("height").toInt(), 300);
    QVERIFY(!file.times(0).isEmpty()); // the frame rate is checked by the throttle test
}

QTEST_MAIN(TestIFFmpegApi)
#include "tst_iffmpegapi.moc"
