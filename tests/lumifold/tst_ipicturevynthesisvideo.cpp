// Pictures to video, and the facade's picture-video operations: files checked with ffprobe.
#include <QtTest>

#include <QPainter>

#include "ffmpeg/iffmpegapi.h"
#include "ffmpeg/ipicturevynthesisvideo.h"
#include "recorderfixture.h"

using namespace RecorderFixture;

namespace {

// The hue moves on by 13 degrees and the black square by 8 pixels per index, both wrapping, so
// neighbouring pictures differ and the encoder gets moving content. At index 28 the hue is 364 %
// 360 = 4, and at index 40 a picture 320 wide has its square back at x 0.
QImage picture(int index, const QSize &size = QSize(320, 240), QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(size, format);
    image.fill(QColor::fromHsv(index * 13 % 360, 200, 200));
    QPainter painter(&image);
    painter.fillRect(index * 8 % size.width(), 20, 40, 40, Qt::black);
    return image;
}

// Counts the timestamps of stream 0, so the result is a picture count only for files whose first
// stream is the video.
int videoFrames(const Probe &probe)
{
    return probe.times(0).size();
}

} // namespace

class TestIPictureVynthesisVideo : public QObject
{
    Q_OBJECT
private slots:
    void picturesBecomeFrames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::newRow("argb32 mp4") << "a.mp4" << QSize(320, 240) << int(QImage::Format_ARGB32);
        // Another size and format are converted and scaled to the configured size.
        QTest::newRow("rgb888 larger") << "b.mp4" << QSize(641, 479) << int(QImage::Format_RGB888);
        QTest::newRow("flv") << "c.flv" << QSize(320, 240) << int(QImage::Format_ARGB32);
    }

    void picturesBecomeFrames()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(int, format);
        QTemporaryDir dir;
        IPictureVynthesisVideo job;
        // The last argument is the number of pictures per second. The 25 pictures added below
        // therefore make 2.5 seconds of video, and the time checks rest on that.
        job.setConfigures(dir.filePath(name), 320, 240, 10);
        job.start();
        for (int i = 0; i < 25; ++i)
            job.addPicture(picture(i, size, QImage::Format(format)));
        // Starts at a value that no length can have, so an output that stop() left unset fails the
        // compare.
        int seconds = -1;
        QCOMPARE(job.stop(seconds), dir.filePath(name));
        // 25 / 10 = 2.5 is reported in whole seconds with the fraction dropped.
        QCOMPARE(seconds, 2);
        // stop() returns the path while the thread may still be encoding. The file is probed only
        // after the thread has ended.
        QVERIFY(job.wait(60000));
        const Probe result = probe(dir.filePath(name));
        QVERIFY(result.ok);
        const QJsonObject video = result.stream("video");
        QCOMPARE(video.value("codec_name").toString(), QString("h264"));
        QCOMPARE(video.value("pix_fmt").toString(), QString("yuv420p"));
        QCOMPARE(video.value("width").toInt(), 320);
        QCOMPARE(video.value("height").toInt(), 240);
        QCOMPARE(videoFrames(result), 25);
        // The container's own duration may be off by about one picture time (0.1 s), hence the
        // wide tolerance.
        QVERIFY(qAbs(result.format.value("duration").toString().toDouble() - 2.5) < 0.15);
        const QList<double> times = result.times(0);
        QCOMPARE(times.first(), 0.0);
        // The first picture is at 0, so the 25th starts at 24 / 10 = 2.4, one picture time before
        // the end.
        QVERIFY(qAbs(times.last() - 2.4) < 0.01);
    }

    void stopWithoutPicturesGivesAnEmptyFile()
    {
        QTemporaryDir dir;
        IPictureVynthesisVideo job;
        job.setConfigures(dir.filePath("empty.mp4"), 320, 240, 10);
        job.start();
        int seconds = -1;
        job.stop(seconds);
        QCOMPARE(seconds, 0);
        QVERIFY(job.wait(10000));
        QVERIFY(QFileInfo(dir.filePath("empty.mp4")).size() > 0);
        // A complete file without pictures (mp4 leaves out a track that has no samples).
        QProcess probeProcess;
        probeProcess.start("ffprobe", {"-v", "error", "-show_packets", "-show_format", "-of", "json",
                                       dir.filePath("empty.mp4")});
        QVERIFY(probeProcess.waitForFinished(30000));
        QCOMPARE(probeProcess.exitCode(), 0);
        const QJsonObject root = QJsonDocument::fromJson(probeProcess.readAllStandardOutput()).object();
        // Output that does not parse gives an empty object, whose packet list would read as empty
        // too. Matching the format name first shows that ffprobe really described the file.
        QCOMPARE(root.value("format").toObject().value("format_name").toString(), QString("mov,mp4,m4a,3gp,3g2,mj2"));
        QVERIFY(root.value("packets").toArray().isEmpty());
    }

    // stop() marks the end without closing the queue: the job ends once it finds the queue empty
    // after a stop. Calling stop() before start() makes that order certain instead of a race with
    // the thread.
    void picturesAfterStopBeforeTheQueueRanEmptyAreEncoded()
    {
        QTemporaryDir dir;
        IPictureVynthesisVideo job;
        job.setConfigures(dir.filePath("late.mp4"), 320, 240, 10);
        for (int i = 0; i < 10; ++i)
            job.addPicture(picture(i));
        int seconds = 0;
        job.stop(seconds);
        // The queue cannot have run empty: the thread starts only now.
        for (int i = 10; i < 15; ++i)
            job.addPicture(picture(i));
        job.start();
        QVERIFY(job.wait(60000));
        // Ten pictures were queued before stop() and five after it.
        QCOMPARE(videoFrames(probe(dir.filePath("late.mp4"))), 15);
    }

    void mp4CarriesParameterSetsInItsHeader()
    {
        // Declared outside the inner block so that the folder outlives the job and the file is
        // still there for ffprobe.
        QTemporaryDir dir;
        {
            IPictureVynthesisVideo job;
            job.setConfigures(dir.filePath("sets.mp4"), 320, 240, 10);
            job.start();
            job.addPicture(picture(0));
            // Deleting a running job stops it and waits for its file.
        }
        QProcess process;
        process.start("ffprobe", {"-v", "error", "-show_streams", "-show_data", "-of", "json",
                                  dir.filePath("sets.mp4")});
        QVERIFY(process.waitForFinished(30000));
        const QJsonObject video =
            QJsonDocument::fromJson(process.readAllStandardOutput()).object().value("streams").toArray().at(0)
                .toObject();
        // avcC extradata: version 1, then the profile (100: high).
        QCOMPARE(video.value("profile").toString(), QString("High"));
        QVERIFY(video.value("extradata_size").toInt() > 10);
    }

    void facadeRunsOneJobAtATime()
    {
        QTemporaryDir dir;
        IFFmpegApi *api = IFFmpegApi::instance();
        QVERIFY(api->startPictureVynthesisVideo(dir.filePath("jobs"), QSize(320, 240), 10));
        for (int i = 0; i < 5; ++i)
            api->addPicture(picture(i));
        // A new job replaces the running one, which finishes its file first.
        QVERIFY(api->startPictureVynthesisVideo(dir.filePath("jobs"), QSize(320, 240), 10));
        for (int i = 0; i < 20; ++i)
            api->addPicture(picture(i));
        int seconds = -1;
        const QString second = api->stopPictureVynthesisVideo(seconds);
        // Only the second job counts: 20 / 10 = 2, without the five pictures of the job it
        // replaced.
        QCOMPARE(seconds, 2);
        QVERIFY(second.startsWith(dir.filePath("jobs/")));
        QVERIFY(second.endsWith(".mp4"));
        // The facade is not asked for a thread to wait on, so the file is probed again and again
        // until it is complete. The ok check comes first, so frames are counted only in a file
        // that could be read.
        QTRY_VERIFY_WITH_TIMEOUT(probe(second).ok && videoFrames(probe(second)) == 20, 30000);
        const QStringList files = QDir(dir.filePath("jobs")).entryList({"*.mp4"}, QDir::Files);
        // Two files also mean that jobs started in quick succession got different names.
        QCOMPARE(files.size(), 2);
        // The replaced job's path was never handed out, so its file is found as the one that is
        // not the second.
        for (const QString &file : files)
            if (dir.filePath("jobs/" + file) != second)
                QCOMPARE(videoFrames(probe(dir.filePath("jobs/" + file))), 5);
    }
};

QTEST_MAIN(TestIPictureVynthesisVideo)
#include "tst_ipicturevynthesisvideo.moc"
