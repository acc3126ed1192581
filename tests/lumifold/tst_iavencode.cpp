// The self-contained encoder: synthetic pictures, sound from ALSA's null device (ALSA_CONFIG_PATH
// maps "hw:" to it), files checked with ffprobe.
#include <QtTest>

#include <atomic>
#include <thread>

#include "ffmpeg/iavencode.h"
#include "recorderfixture.h"

using namespace RecorderFixture;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// preset 1 "superfast", tune 7 "zerolatency", profile 2 "high"
constexpr int kX264 = (1 << 16) | (7 << 8) | 2;

// Packets per stream type, counted by ffprobe.
QMap<QString, int> packetCounts(const Probe &probe)
{
    // A type that is not in the file has no entry, and value() then gives 0. A track left out and
    // a track without packets therefore count the same.
    QMap<QString, int> counts;
    for (const auto &value : probe.streams) {
        const QJsonObject stream = value.toObject();
        counts[stream.value("codec_type").toString()] = probe.times(stream.value("index").toInt()).size();
    }
    return counts;
}

// Pictures from this thread (and sound from another when `sound`) while the loop runs.
void record(IAVEncode &encoder, int pictures, bool sound)
{
    // Three threads work together: this one supplies pictures, one reads sound, and one runs the
    // encoding loop until StopAvEncode lets it finish.
    std::thread loop([&] { encoder.StartAvEncode(true); });
    std::atomic<bool> done{false};
    std::thread audio([&] {
        // The device paces the reads.
        while (sound && !done)
            encoder.Add_audio_frame(nullptr, 0);
    });
    for (int k = 0; k < pictures; ++k) {
        AVFrame *frame = movingFrame(kWidth, kHeight, k);
        // The caller keeps ownership of the frame and frees it right after this call, so the
        // encoder must not depend on it afterwards. The stamps run 0, 100000, 200000 and so on.
        QCOMPARE(encoder.Add_video_frame(frame, k * 100000LL), 0);
        av_frame_free(&frame);
        // With sound, 15 pictures spread over about 1.5 seconds, which gives the device time to
        // deliver. Without sound there is nothing to wait for and 5 ms will do.
        QThread::msleep(sound ? 100 : 5);
    }
    // The sound thread is ended before the encoder is told to stop, so no sound is added during
    // the shutdown. Joining the loop last means the file is finished when record returns.
    done = true;
    audio.join();
    encoder.StopAvEncode();
    loop.join();
}

} // namespace

class TestIAVEncode : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        const QString config = m_dir.filePath("alsa.conf");
        QVERIFY(writeAlsaConfig(config, alsaConfig(QString())));
        // Set before any test opens a sound device, so that "hw:0" leads to the null device and
        // not to real hardware.
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(config));
    }

    void x264NamesByIndex()
    {
        QCOMPARE(QString(IAVEncode::presetName(1)), QString("superfast"));
        QCOMPARE(QString(IAVEncode::presetName(9)), QString("placebo"));
        QCOMPARE(QString(IAVEncode::tuneName(7)), QString("zerolatency"));
        QCOMPARE(QString(IAVEncode::profileName(2)), QString("high"));
        // One past the last name in each table gives a null pointer, not a wrong name.
        QVERIFY(!IAVEncode::presetName(10) && !IAVEncode::tuneName(8) && !IAVEncode::profileName(6));
        IAVEncode encoder;
        const QByteArray path = QFile::encodeName(m_dir.filePath("bad.mp4"));
        // The packed value holds the preset from bit 16, the tune from bit 8 and the profile
        // below. Tune 8 has no name, so the open fails with 1 and the encoder stays closed.
        QCOMPARE(encoder.OpenOutputFile(path.constData(), 10, kWidth, kHeight, (1 << 16) | (8 << 8) | 2, 800,
                                        false, 16000, 1, 16),
                 1);
        QVERIFY(!encoder.isOpen());
    }

    void withoutSoundEveryPictureIsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("audioCodec");
        // mp4 and mov leave a track without samples out of the file.
        QTest::newRow("mp4") << "quiet.mp4" << "";
        QTest::newRow("mov") << "quiet.mov" << "";
        // These two containers keep the empty sound stream, so its codec can still be read from
        // the file.
        QTest::newRow("flv") << "quiet.flv" << "aac";
        QTest::newRow("avi") << "quiet.avi" << "mp2";
    }

    void withoutSoundEveryPictureIsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QString, audioCodec);
        IAVEncode encoder;
        const QByteArray path = QFile::encodeName(m_dir.filePath(name));
        QCOMPARE(encoder.OpenOutputFile(path.constData(), 10, kWidth, kHeight, kX264, 800, false, 16000, 1, 16), 0);
        record(encoder, 30, false);
        // The loop closes the file itself when it ends; no call to CloseOutputFile is needed here.
        QVERIFY(!encoder.isOpen());
        const Probe result = probe(m_dir.filePath(name));
        QVERIFY(result.ok);
        const QJsonObject video = result.stream("video");
        QCOMPARE(video.value("codec_name").toString(), QString("h264"));
        QCOMPARE(video.value("profile").toString(), QString("High"));
        QCOMPARE(video.value("width").toInt(), kWidth);
        // The sound stream is there without packets.
        QCOMPARE(result.stream("audio").value("codec_name").toString(), audioCodec);
        const QMap<QString, int> counts = packetCounts(result);
        // All thirty, including pictures still waiting in the queue when the stop was asked for.
        QCOMPARE(counts.value("video"), 30);
        QCOMPARE(counts.value("audio"), 0);
    }

    // The loop is not running while the queue is filled, so nothing is taken out and the limit is
    // reached after exactly kVideoFifoEntries pictures.
    void aFullFifoRefuses()
    {
        IAVEncode encoder;
        const QByteArray path = QFile::encodeName(m_dir.filePath("full.mp4"));
        QCOMPARE(encoder.OpenOutputFile(path.constData(), 10, kWidth, kHeight, kX264, 800, false, 16000, 1, 16), 0);
        // Made 360 by 260 on purpose, so that the pictures have to be scaled on their way to the
        // file.
        AVFrame *frame = movingFrame(kWidth + 40, kHeight + 20, 0);
        for (int k = 0; k < IAVEncode::kVideoFifoEntries; ++k)
            QCOMPARE(encoder.Add_video_frame(frame, k), 0);
        QCOMPARE(encoder.Add_video_frame(frame, 999), 1);
        // A null frame gets the same answer as a full queue.
        QCOMPARE(encoder.Add_video_frame(nullptr, 999), 1);
        av_frame_free(&frame);
        // The stop comes before the start, so the loop writes what is already queued and then
        // returns. That is why it can run on this thread without blocking the test.
        encoder.StopAvEncode();
        encoder.StartAvEncode(true);
        // Pictures of another size were scaled to the encoder's.
        const Probe result = probe(m_dir.filePath("full.mp4"));
        QCOMPARE(result.stream("video").value("width").toInt(), kWidth);
        QCOMPARE(packetCounts(result).value("video"), IAVEncode::kVideoFifoEntries);
    }

    void soundFromTheDevice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("layout");
        QTest::newRow("mp4 mono") << "mono.mp4" << 1 << "aac" << "mono";
        QTest::newRow("flv stereo") << "stereo.flv" << 2 << "aac" << "stereo";
        QTest::newRow("avi mono") << "mono.avi" << 1 << "mp2" << "mono";
    }

    void soundFromTheDevice()
    {
        QFETCH(QString, name);
        QFETCH(int, channels);
        QFETCH(QString, codec);
        QFETCH(QString, layout);
        IAVEncode encoder;
        // The device has to be named before the open, because that is when it is opened.
        encoder.setAudioInputDevice("hw:0");
        const QByteArray path = QFile::encodeName(m_dir.filePath(name));
        QCOMPARE(encoder.OpenOutputFile(path.constData(), 10, kWidth, kHeight, kX264, 800, true, 16000, channels, 16),
                 0);
        // Sound before the first picture is refused.
        QCOMPARE(encoder.Add_audio_frame(nullptr, 0), 0);
        record(encoder, 15, true);
        const Probe result = probe(m_dir.filePath(name));
        QVERIFY(result.ok);
        const QJsonObject audio = result.stream("audio");
        QCOMPARE(audio.value("codec_name").toString(), codec);
        QCOMPARE(audio.value("sample_rate").toString(), QString("16000"));
        QCOMPARE(audio.value("channel_layout").toString(), layout);
        const QMap<QString, int> counts = packetCounts(result);
        // With sound running the exact number of pictures is left open; it may only not be zero or
        // exceed the 15 supplied.
        QVERIFY(counts.value("video") > 0 && counts.value("video") <= 15);
        QVERIFY(counts.value("audio") > 0);
    }

    void aMissingDeviceFailsTheOpen()
    {
        IAVEncode encoder;
        encoder.setAudioInputDevice("no-such-device-here");
        const QByteArray path = QFile::encodeName(m_dir.filePath("nodevice.mp4"));
        // The arguments are those of the mono recording above, so the device name is what makes
        // this open fail.
        QCOMPARE(encoder.OpenOutputFile(path.constData(), 10, kWidth, kHeight, kX264, 800, true, 16000, 1, 16), 1);
        QVERIFY(!encoder.isOpen());
        // Closing after a failed open has to be possible, though no file is open.
        encoder.CloseOutputFile();
    }
};

// Needs no display, as the pictures are synthetic and no widget is created.
QTEST_GUILESS_MAIN(TestIAVEncode)
#include "tst_iavencode.moc"
