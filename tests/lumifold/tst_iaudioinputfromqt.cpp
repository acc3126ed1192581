// Microphone sound through Qt Multimedia, on ALSA null devices named in a test configuration.
#include <QtTest>

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QThread>

#include <atomic>

#include "ffmpeg/iaudioinputfromqt.h"
#include "recorderfixture.h"

using namespace RecorderFixture;

namespace {
// A fresh object per test instead of the process-wide one.
class AudioInput : public IAudioInputFromQt
{
public:
    AudioInput() = default;
};
} // namespace

class TestIAudioInputFromQt : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this once before the tests, and a failure here keeps them from running, so they
    // may rely on the devices set up below.
    void initTestCase();
    void choosesDevice_data();
    void choosesDevice();
    void capturesBlocksAndEndsThread();
    void nothingBeforeInitialising();

private:
    QTemporaryDir m_dir;
};

void TestIAudioInputFromQt::initTestCase()
{
    const QString config = m_dir.filePath("asound.conf");
    // Two named devices with different names, so that choosing by name can be told apart from
    // falling back to the default.
    QString text = alsaConfig("Alpha_Mic") + "pcm.Beta_Mic {\n  type null\n  hint { show on description \"Beta\" }\n}\n"
                   + "pcm.!default { type null }\n";
    QVERIFY(writeAlsaConfig(config, text));
    // Has to be set before the device query below, because ALSA takes its configuration from this
    // path when it is read.
    qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());
    QVERIFY(QAudioDeviceInfo::availableDevices(QAudio::AudioInput).size() >= 2);
}

void TestIAudioInputFromQt::choosesDevice_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("expected");
    // The default input, or the first listed when no sound server names one.
    const QAudioDeviceInfo preferred = QAudioDeviceInfo::defaultInputDevice();
    // first() needs a list that is not empty; initTestCase has already checked for at least two
    // devices.
    const QString fallback = preferred.isNull() ? QAudioDeviceInfo::availableDevices(QAudio::AudioInput).first().deviceName()
                                                : preferred.deviceName();
    QTest::newRow("empty name: default") << QString() << fallback;
    // The device name only has to occur inside the camera name: "ScanCam Beta_Mic" contains
    // "Beta_Mic".
    QTest::newRow("name in the camera's") << QString("ScanCam Beta_Mic") << QString("Beta_Mic");
    QTest::newRow("case matters") << QString("ScanCam beta_mic") << fallback;
}

void TestIAudioInputFromQt::choosesDevice()
{
    QFETCH(QString, camera);
    QFETCH(QString, expected);
    AudioInput input;
    QVERIFY(input.initializeAudioCapture(camera));
    QCOMPARE(input.deviceName(), expected);
    // Zeros to begin with, so values left unwritten would fail the comparisons.
    int format = 0, rate = 0, channels = 0;
    input.audioInputInfo(format, rate, channels);
    QCOMPARE(format, 1);
    QCOMPARE(rate, 8000);
    QCOMPARE(channels, 1);
}

void TestIAudioInputFromQt::capturesBlocksAndEndsThread()
{
    AudioInput input;
    QVERIFY(input.initializeAudioCapture(QString()));
    QList<int> sizes;
    QList<QThread *> threads;
    bool wellFormed = true;
    std::atomic<int> count{0};
    // The direct connection runs the lambda on the thread that emits. While capture runs, the test
    // thread reads only the atomic count; the lists and the flag have no lock and must wait until
    // destroyAudioCapture has returned.
    connect(&input, &IAudioInputFromQt::sgReadAudioData, &input,
            [&](QByteArray data, int size, int channels, int format, int rate) {
                // Only touched on the reading thread until it has ended.
                wellFormed = wellFormed && data.size() == 4096 && channels == 1 && format == 1 && rate == 8000;
                // The array is always 4096 bytes long here, while size says how much of it holds
                // sound, so the two are checked separately.
                sizes << size;
                threads << QThread::currentThread();
                ++count;
            },
            Qt::DirectConnection);

    for (int round = 0; round < 2; ++round) {
        // The second round starts after a destroy: a fresh thread.
        input.startCapture();
        // Starting moves the object itself to the reading thread, so its thread affinity shows
        // whether that thread is in use.
        QVERIFY(input.thread() != QThread::currentThread());
        QVERIFY(!input.isStop());
        // Counted from the current value, because the second round goes on from the blocks of the
        // first.
        const int start = count;
        QTRY_VERIFY_WITH_TIMEOUT(count >= start + 3, 5000);
        input.pauseCapture();
        input.resumeCapture();
        // Taken after the resume, so the wait below needs a further block to arrive once capture
        // is going again.
        const int before = count;
        QTRY_VERIFY_WITH_TIMEOUT(count > before, 5000);
        input.stopCapture();
        QVERIFY(input.isStop());
        input.destroyAudioCapture();
        // Back on this thread: the reader has ended and nothing arrives any more.
        QCOMPARE(input.thread(), QThread::currentThread());
        // With the reader ended the count must stand still; the 300 ms wait gives a late block the
        // chance to show itself.
        const int after = count;
        QTest::qWait(300);
        QCOMPARE(int(count), after);
        QVERIFY(input.isStop());
    }
    QVERIFY(wellFormed);
    // A block may be partly filled: 1600 bytes pass, while 0, 1601 and 4098 fail.
    for (int size : sizes)
        QVERIFY2(size > 0 && size <= 4096 && size % 2 == 0, qPrintable(QString::number(size)));
    // The pointers are only compared. The threads have ended by now, so nothing may be called
    // through them.
    for (QThread *thread : threads)
        QVERIFY(thread != QThread::currentThread());
}

void TestIAudioInputFromQt::nothingBeforeInitialising()
{
    AudioInput input;
    QSignalSpy destroyed(&input, &IAudioInputFromQt::sgDestroy);
    QSignalSpy blocks(&input, &IAudioInputFromQt::sgReadAudioData);
    // With nothing initialised there is nothing to tear down, so sgDestroy must stay silent.
    input.destroyAudioCapture();
    QCOMPARE(destroyed.size(), 0);
    // No device chosen: a start does nothing, a read finds nothing to emit.
    input.startCapture();
    // An unmoved object shows that no reading thread was started.
    QCOMPARE(input.thread(), QThread::currentThread());
    input.readData();
    QCOMPARE(blocks.size(), 0);
    QVERIFY(input.isStop());
}

QTEST_MAIN(TestIAudioInputFromQt)
#include "tst_iaudioinputfromqt.moc"
