// test-link: fake_uvc
// The UVC camera's stream over the libuvc stand-in, seen through the controller: emulated stills,
// laser captures, frames that are not whole pictures, and mode changes.
#include <QtTest>

#include <algorithm>

#include <libuvc/libuvc.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "camera/icamera.h"
#include "camera/uvc/iuvcthread.h"
#include "camerafixture.h"
#include "fakeuvc.h"

using namespace CameraFixture;

namespace {

// Small modes keep decoding cheap; the widest is the still mode.
const std::vector<FakeUvc::FrameSize> kModes = {{320, 240, {30}}, {640, 480, {30}}, {800, 600, {15}}};
const QSize kPreview(320, 240);
const QSize kStill(800, 600);
const int kLaserRow = 1;

std::vector<unsigned char> truncated(std::vector<unsigned char> bytes)
{
    bytes.resize(bytes.size() / 2);
    return bytes;
}

std::vector<std::vector<unsigned char>> colouredFrames(const QSize &size, int count)
{
    std::vector<std::vector<unsigned char>> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(jpeg(size, frameColor(i)));
    return frames;
}

// Flat colours come back from JPEG coding within a few levels.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24;
}

// The vendor register writes made so far, as (address, value) pairs; none may come from inside
// libuvc's frame callback.
QVector<QPair<int, int>> registerWrites(bool *fromCallback)
{
    QVector<QPair<int, int>> result;
    int address = -1;
    for (const FakeUvc::ControlWrite &w : FakeUvc::controlWrites()) {
        *fromCallback = *fromCallback || w.onStreamThread;
        if (w.control == FakeUvc::Control::Roll)
            address = w.value;
        else
            result.append({address, w.value});
    }
    return result;
}

} // namespace

class TestIUvcThreadStream : public QObject
{
    Q_OBJECT
private:
    ICamera *camera = ICamera::instance();

    // Opens the laser camera of the table at a requested size; waits for its first preview frame.
    void open(const QSize &requested, bool still)
    {
        FakeUvc::addDevice(tableDevice(kLaserRow, kModes));
        ICameraInfo info;
        info.deviceKey = deviceKey(kLaserRow);
        info.resolution = CameraResolution(requested.width(), requested.height(), 30);
        QSignalSpy results(camera, &ICamera::sgResult);
        QSignalSpy previews(camera, &ICamera::sgPreviewImage);
        QVERIFY(camera->openCamera(info, still));
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).value<IResult>(), IRESULT_OPENED);
        QTRY_VERIFY(previews.count() >= 1);
    }

    static QImage imageAt(const QSignalSpy &spy, int i) { return spy.at(i).at(0).value<QImage>(); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Log::install();
    }

    void init()
    {
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(5);
        FakeUvc::setFrames(0, 0, {jpeg({64, 48}, Qt::red)});
        FakeUvc::setFrames(kPreview.width(), kPreview.height(), {jpeg(kPreview, Qt::blue)});
        FakeUvc::setFrames(kStill.width(), kStill.height(), {jpeg(kStill, Qt::yellow)});
        Log::clear();
    }

    void cleanup()
    {
        camera->closeCamera();
        const FakeUvc::Counters c = FakeUvc::counters();
        QCOMPARE(c.handles, 0);
        QCOMPARE(c.contexts, 0);
        QVERIFY(!c.streaming);
    }

    // The frame's decoding gives the pixels Qt's JPEG reader gives, grey frames as colour, and
    // nothing for a cut-off frame.
    void framesDecodeAsQtDecodesThem()
    {
        cv::Mat colour(75, 130, CV_8UC3);
        cv::RNG(7).fill(colour, cv::RNG::UNIFORM, 0, 256);
        cv::GaussianBlur(colour, colour, cv::Size(5, 5), 0);
        cv::Mat grey;
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
        for (const cv::Mat &m : {colour, grey}) {
            std::vector<uchar> bytes;
            QVERIFY(cv::imencode(".jpg", m, bytes));
            const QImage got = IUvcThread::decodeFrame(bytes.data(), int(bytes.size()));
            QCOMPARE(got.format(), QImage::Format_RGB32);
            QCOMPARE(got, QImage::fromData(bytes.data(), int(bytes.size())).convertToFormat(QImage::Format_RGB32));
            QVERIFY(IUvcThread::decodeFrame(bytes.data(), int(bytes.size()) / 2).isNull());
        }
        // A real camera photo, as the camera's encoder wrote it.
        QFile photo(FIXTURES_DIR "/real/a/andrewdcampbell_receipt.jpg");
        if (!photo.open(QIODevice::ReadOnly))
            QSKIP("fixture photo absent");
        const QByteArray bytes = photo.readAll();
        const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
        QCOMPARE(IUvcThread::decodeFrame(data, bytes.size()),
                 QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32));
    }

    // Every pixel comes out opaque; stray bytes before the end marker (a warning to the decoder,
    // common in cameras' frames) still give Qt's picture; a whole frame with a broken header
    // gives nothing.
    void framesDecodeOpaqueThroughWarningsNotThroughErrors()
    {
        cv::Mat colour(61, 97, CV_8UC3);
        cv::RNG(11).fill(colour, cv::RNG::UNIFORM, 0, 256);
        std::vector<uchar> bytes;
        QVERIFY(cv::imencode(".jpg", colour, bytes));
        const QImage got = IUvcThread::decodeFrame(bytes.data(), int(bytes.size()));
        QCOMPARE(got.size(), QSize(97, 61));
        for (int y = 0; y < got.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(got.constScanLine(y));
            for (int x = 0; x < got.width(); ++x)
                QCOMPARE(qAlpha(row[x]), 255);
        }

        std::vector<uchar> stray(bytes);
        stray.insert(stray.end() - 2, {0x12, 0x34, 0x56});
        QCOMPARE(IUvcThread::decodeFrame(stray.data(), int(stray.size())),
                 QImage::fromData(stray.data(), int(stray.size())).convertToFormat(QImage::Format_RGB32));

        std::vector<uchar> broken(bytes);
        std::fill(broken.begin() + 2, broken.begin() + std::min<size_t>(broken.size() - 2, 200), uchar(0x5A));
        QVERIFY(IUvcThread::decodeFrame(broken.data(), int(broken.size())).isNull());
    }

    // The camera has no still channel of its own: the stream goes to the widest mode for one
    // whole frame and comes back. A half-sent frame there is not taken for the still.
    void stillIsOneWholeFrameOfTheWidestMode()
    {
        const std::vector<unsigned char> still = jpeg(kStill, Qt::yellow);
        FakeUvc::setFrames(kStill.width(), kStill.height(), {truncated(still), still});
        open(kPreview, true);
        QSignalSpy stills(camera, &ICamera::sgStillImage);
        QSignalSpy previews(camera, &ICamera::sgPreviewImage);

        camera->stillCaptureImage();
        camera->stillCaptureImage();
        QTRY_COMPARE(stills.count(), 2);
        for (int i = 0; i < 2; ++i) {
            const QImage image = imageAt(stills, i);
            QCOMPARE(image.size(), kStill);
            QVERIFY(near(image.pixelColor(400, 590), Qt::yellow));
        }
        QVERIFY(Log::contains("still image-->"));

        // Back at the preview mode, and no still-mode frame became a preview frame.
        QTRY_VERIFY(previews.count() >= 2);
        for (int i = 0; i < previews.count(); ++i)
            QCOMPARE(imageAt(previews, i).size(), kPreview);
        QTest::qWait(50);
        QCOMPARE(stills.count(), 2);
    }

    // Streaming at the widest mode, frames are previews until a still is asked for.
    void frameOfTheStillSizeIsAStillOnlyWhenAskedFor()
    {
        open(kStill, true);
        QSignalSpy stills(camera, &ICamera::sgStillImage);
        QSignalSpy previews(camera, &ICamera::sgPreviewImage);
        QTRY_VERIFY(previews.count() >= 3);
        QCOMPARE(imageAt(previews, 0).size(), kStill);
        QCOMPARE(stills.count(), 0);
        const int starts = FakeUvc::counters().streamStarts;

        camera->stillCaptureImage();
        QTRY_COMPARE(stills.count(), 1);
        QCOMPARE(imageAt(stills, 0).size(), kStill);
        // Already at the still mode: the stream was not restarted for it.
        QCOMPARE(FakeUvc::counters().streamStarts, starts);
        const int before = previews.count();
        QTRY_VERIFY(previews.count() > before);
    }

    // Every still request is answered, with a null picture when no still can be taken.
    void failedStillIsAnsweredWithANullPicture_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("visualizer_camera_without_stills") << "not_asked";
        QTest::newRow("widest_mode_not_negotiable") << "no_channel";
        QTest::newRow("still_stream_does_not_start") << "no_start";
        QTest::newRow("stream_stopped_while_waiting") << "stopped";
        QTest::newRow("camera_closed_while_waiting") << "closed";
    }

    void failedStillIsAnsweredWithANullPicture()
    {
        QFETCH(QString, failure);
        if (failure == "no_channel")
            FakeUvc::setNegotiationError(kStill.width(), kStill.height(), UVC_ERROR_INVALID_MODE);
        if (failure == "stopped" || failure == "closed")
            FakeUvc::setFrames(kStill.width(), kStill.height(), {{0xFF, 0xD8, 0x00, 0x01}}); // never whole
        open(kPreview, failure != "not_asked");
        if (failure == "no_channel")
            QVERIFY(Log::contains("uvc camera not support still capture image."));
        if (failure == "no_start")
            FakeUvc::setStartStreamingError(UVC_ERROR_BUSY);

        QSignalSpy stills(camera, &ICamera::sgStillImage);
        camera->stillCaptureImage();
        if (failure == "stopped" || failure == "closed") {
            QTRY_VERIFY(Log::contains("start still image."));
            if (failure == "stopped")
                camera->setPreviewFlag(false);
            else
                camera->closeCamera();
        }
        QTRY_COMPARE(stills.count(), 1);
        QVERIFY(imageAt(stills, 0).isNull());
        QTest::qWait(50);
        QCOMPARE(stills.count(), 1);
        // Stopping gives the still up at once, without waiting for a frame that cannot come.
        if (failure == "stopped" || failure == "closed")
            QVERIFY(Log::contains("still capture image error: stream stopped"));
        // A stopped stream stays stopped once the still has given up.
        if (failure == "stopped")
            QTRY_VERIFY(!FakeUvc::counters().streaming);
    }

    // The close that gives up a waiting still does not stay behind: the same camera object,
    // opened again, takes stills.
    void cameraOpenedAgainAfterACloseTakesStills()
    {
        FakeUvc::addDevice(tableDevice(kLaserRow, kModes));
        IUvcThread uvc;
        uvc.setResolution(CameraResolution(kPreview.width(), kPreview.height(), 30));
        QList<IResult> results;
        QList<QImage> stills;
        QObject receiver;
        connect(&uvc, &IAbstractCamera::sgResult, &receiver, [&](IResult r) { results << r; },
                Qt::QueuedConnection);
        connect(&uvc, &IAbstractCamera::sgStillImage, &receiver, [&](const QImage &i) { stills << i; },
                Qt::QueuedConnection);
        for (int round = 1; round <= 2; ++round) {
            uvc.openCamera(QVariant(deviceKey(kLaserRow)), true);
            QTRY_COMPARE(results.size(), round);
            QCOMPARE(results.last(), IRESULT_OPENED);
            uvc.stillCaptureImage();
            QTRY_COMPARE(stills.size(), round);
            QCOMPARE(stills.last().size(), kStill);
            uvc.closeCamera();
        }
    }

    // Lasers on at the first frame after arming, off with the sixth, which is the capture;
    // arming again before that starts the count afresh.
    void laserCaptureSendsTheSixthFrame_data()
    {
        QTest::addColumn<int>("rearmAfter");
        QTest::newRow("armed_once") << -1;
        QTest::newRow("armed_again_after_three_frames") << 3;
    }

    void laserCaptureSendsTheSixthFrame()
    {
        QFETCH(int, rearmAfter);
        FakeUvc::setFrames(kPreview.width(), kPreview.height(), colouredFrames(kPreview, 16));
        open(kPreview, true);
        QSignalSpy previews(camera, &ICamera::sgPreviewImage);
        QSignalSpy captures(camera, &ICamera::sgCaptureImage);
        QTRY_VERIFY(!camera->captureImage(false).isNull());

        // Hold the stream so that every frame after arming is counted here.
        FakeUvc::setFrameBudget(0);
        QTest::qWait(50);
        FakeUvc::clearControlWrites();
        const QImage plain = camera->captureImage(false);
        QVERIFY(!plain.isNull());
        QVERIFY(camera->captureImage(true).isNull());
        int armedAt = previews.count();

        if (rearmAfter > 0) {
            FakeUvc::addFrameBudget(rearmAfter);
            QTRY_COMPARE(previews.count(), armedAt + rearmAfter);
            QTRY_COMPARE(FakeUvc::registerValue(IUvcThread::REG_LINE_LASER), 1);
            QVERIFY(camera->captureImage(true).isNull());
            armedAt = previews.count();
        }
        FakeUvc::addFrameBudget(8);
        QTRY_COMPARE(previews.count(), armedAt + 8);
        QTRY_COMPARE(captures.count(), 1);
        QCOMPARE(imageAt(captures, 0), imageAt(previews, armedAt + 5));
        QTRY_COMPARE(FakeUvc::registerValue(IUvcThread::REG_LINE_LASER), 0);
        QCOMPARE(FakeUvc::registerValue(IUvcThread::REG_BRIDGE), 0);

        bool fromCallback = false;
        const QVector<QPair<int, int>> writes = registerWrites(&fromCallback);
        QVERIFY(!fromCallback);
        QVector<QPair<int, int>> expected = {{0x70, 1}, {0x72, 1}};
        if (rearmAfter > 0)
            expected += {{0x70, 0}, {0x72, 0}, {0x70, 1}, {0x72, 1}};
        expected += {{0x70, 0}, {0x72, 0}};
        QCOMPARE(writes, expected);
        FakeUvc::setFrameBudget(-1);
    }

    // An armed capture that cannot finish leaves no laser burning.
    void laserIsSwitchedOffWhenTheStreamStops_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("stream_stopped") << false;
        QTest::newRow("camera_closed") << true;
    }

    void laserIsSwitchedOffWhenTheStreamStops()
    {
        QFETCH(bool, close);
        open(kPreview, true);
        QSignalSpy captures(camera, &ICamera::sgCaptureImage);
        FakeUvc::setFrameBudget(0);
        QTest::qWait(30);
        camera->captureImage(true);
        FakeUvc::addFrameBudget(2);
        QTRY_COMPARE(FakeUvc::registerValue(IUvcThread::REG_LINE_LASER), 1);
        QTRY_COMPARE(FakeUvc::registerValue(IUvcThread::REG_BRIDGE), 1);

        if (close)
            camera->closeCamera();
        else
            camera->setPreviewFlag(false);
        QTRY_COMPARE(FakeUvc::registerValue(IUvcThread::REG_LINE_LASER), 0);
        QTRY_COMPARE(FakeUvc::registerValue(IUvcThread::REG_BRIDGE), 0);

        // Started again, the stream does not finish the dropped capture.
        FakeUvc::setFrameBudget(-1);
        if (!close) {
            camera->setPreviewFlag(true);
            QVERIFY(FakeUvc::waitForFrames(FakeUvc::counters().framesDelivered + 8, 5000));
        }
        QTest::qWait(30);
        QCOMPARE(captures.count(), 0);
        QCOMPARE(FakeUvc::registerValue(IUvcThread::REG_LINE_LASER), 0);
        bool fromCallback = false;
        registerWrites(&fromCallback);
        QVERIFY(!fromCallback);
    }

    // Frames that are not whole pictures are dropped with a log line and the stream goes on;
    // a greyscale frame comes out as a 32-bit picture like any other.
    void framesThatAreNotWholePicturesAreDropped()
    {
        const std::vector<unsigned char> good = jpeg(kPreview, Qt::blue);
        std::vector<unsigned char> padded = jpeg(kPreview, Qt::green);
        padded.insert(padded.end(), 64, 0x00);
        const std::vector<std::vector<unsigned char>> frames = {
            good,
            {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'},
            truncated(jpeg(kPreview, Qt::red)),
            jpeg(kPreview, Qt::gray, true),
            {0xFF, 0xD8, 0xFF, 0xD9}, // markers without a picture between them
            padded,
        };
        FakeUvc::setFrames(kPreview.width(), kPreview.height(), frames);
        FakeUvc::setFrameBudget(1);
        open(kPreview, true);
        QSignalSpy previews(camera, &ICamera::sgPreviewImage);
        FakeUvc::addFrameBudget(int(frames.size()) - 1);
        QVERIFY(FakeUvc::waitForFrames(int(frames.size()), 5000));
        QTest::qWait(50);

        QCOMPARE(previews.count(), 2);
        const QImage grey = imageAt(previews, 0);
        QCOMPARE(grey.format(), QImage::Format_RGB32);
        QVERIFY(near(grey.pixelColor(10, 10), Qt::gray));
        QVERIFY(near(imageAt(previews, 1).pixelColor(10, 230), Qt::green));
        QVERIFY(Log::contains("frame dropped"));
        QVERIFY(near(camera->captureImage(false).pixelColor(10, 230), Qt::green));
        FakeUvc::setFrameBudget(-1);
    }

    // A failed mode change keeps the mode that worked, streaming only if it was.
    void modeChange_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<bool>("fails");
        QTest::newRow("streaming_switches") << true << false;
        QTest::newRow("streaming_fails_and_goes_back") << true << true;
        QTest::newRow("stopped_fails_and_stays_stopped") << false << true;
        QTest::newRow("stopped_switches_for_the_next_start") << false << false;
    }

    void modeChange()
    {
        QFETCH(bool, streaming);
        QFETCH(bool, fails);
        const QSize target(640, 480);
        FakeUvc::setFrames(target.width(), target.height(), {jpeg(target, Qt::green)});
        open(kPreview, true);
        if (!streaming) {
            camera->setPreviewFlag(false);
            QVERIFY(!FakeUvc::counters().streaming);
        }
        if (fails)
            FakeUvc::setNegotiationError(target.width(), target.height(), UVC_ERROR_INVALID_MODE);

        QCOMPARE(camera->setResolution({target.width(), target.height(), 30}), !fails);
        QCOMPARE(FakeUvc::counters().streaming, streaming);
        if (!streaming)
            camera->setPreviewFlag(true);

        // Frames of the old mode may still be queued: the latest one tells.
        QSignalSpy previews(camera, &ICamera::sgPreviewImage);
        QTRY_COMPARE(previews.isEmpty() ? QSize() : imageAt(previews, previews.count() - 1).size(),
                     fails ? kPreview : target);
        if (fails) {
            const std::vector<std::string> labels = FakeUvc::errorLabels();
            QVERIFY(std::count(labels.begin(), labels.end(), "change size") == 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestIUvcThreadStream)
#include "tst_iuvcthread_stream.moc"
