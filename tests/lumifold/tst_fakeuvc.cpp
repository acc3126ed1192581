// test-link: fake_uvc
// The libuvc stand-in that the camera tests stream from: frames from files on a thread of its own,
// stopped before uvc_stop_streaming returns, controls recorded with the thread they came from.
#include <QtTest>

#include <atomic>
#include <thread>

#include <libuvc/libuvc.h>

#include "fakeuvc.h"

namespace {

// Shared between the test and the stream thread. The mutex guards the two lists; the atomics are
// read and written without it. testThread is taken when the object is built, so a Received has to
// be constructed on the test's own thread.
struct Received
{
    QMutex mutex;
    QList<QImage> images;
    QList<QSize> sizes;
    std::atomic<int> calls{0};
    // Starts true and is ANDed with each frame's check, so a single callback on the test thread
    // turns it false for good. It says something once a frame has arrived.
    std::atomic<bool> otherThread{true};
    std::atomic<bool> writeRoll{false};
    std::thread::id testThread = std::this_thread::get_id();
};

void onFrame(uvc_frame_t *frame, void *user)
{
    auto *r = static_cast<Received *>(user);
    r->otherThread = r->otherThread && std::this_thread::get_id() != r->testThread;
    // exchange clears the request while reading it, so one request gives one roll write, from the
    // first frame that sees it, however many frames follow.
    if (r->writeRoll.exchange(false))
        uvc_set_roll_abs(frame->source, 0x70);
    // Decoding gives the image its own pixels, so it stays valid after the callback returns and
    // the frame's buffer is reused. Data that does not decode gives a null image, which is still
    // appended, keeping the lists and the count in step.
    const QImage image = QImage::fromData(static_cast<const uchar *>(frame->data), int(frame->data_bytes), "JPEG");
    QMutexLocker locker(&r->mutex);
    r->images.append(image);
    r->sizes.append(QSize(int(frame->width), int(frame->height)));
    // Counted last and under the lock: once the count reads n, n images and n sizes are already in
    // the lists.
    ++r->calls;
}

// JPEG is lossy, so the tests check these colours with a threshold, such as red above 200, and not
// for exact values.
QString writeJpeg(const QString &dir, const QString &name, const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir + "/" + name;
    return image.save(path, "JPEG") ? path : QString();
}

} // namespace

class TestFakeUvc : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // FakeUvc is driven through static calls, so its state outlives a test. Resetting first
        // keeps devices, counters and recorded writes of the previous test out of this one.
        FakeUvc::reset();
        FakeUvc::Device d;
        d.vendorId = 0x1111;
        d.productId = 0x0001;
        FakeUvc::Format mjpeg;
        // Two sizes with one rate each: 640 x 480 at 30 and 1280 x 960 at 15. The expected results
        // of the negotiation test follow from this list.
        mjpeg.frames = {{640, 480, {30}}, {1280, 960, {15}}};
        d.formats = {mjpeg};
        FakeUvc::addDevice(d);
        QVERIFY(uvc_init(&m_ctx, nullptr) == UVC_SUCCESS);
        // The device must have been added above, with the same vendor and product ids, before this
        // can find it.
        QVERIFY(uvc_find_device(m_ctx, &m_dev, 0x1111, 0x0001, nullptr) == UVC_SUCCESS);
        QVERIFY(uvc_open(m_dev, &m_devh) == UVC_SUCCESS);
    }

    void cleanup()
    {
        // Released in the reverse order of init, after which the counters must be back at zero.
        // The streaming test ends with its second stream still running, so closing the handle has
        // to stop it or the last check here fails.
        uvc_close(m_devh);
        uvc_unref_device(m_dev);
        uvc_exit(m_ctx);
        const FakeUvc::Counters c = FakeUvc::counters();
        QCOMPARE(c.contexts, 0);
        QCOMPARE(c.devices, 0);
        QCOMPARE(c.handles, 0);
        QVERIFY(!c.streaming);
    }

    void streamsFileFramesOfTheNegotiatedSizeOnItsOwnThread()
    {
        QTemporaryDir dir;
        const QString red = writeJpeg(dir.path(), "red.jpg", QSize(640, 480), Qt::red);
        const QString blue = writeJpeg(dir.path(), "blue.jpg", QSize(640, 480), Qt::blue);
        const QString big = writeJpeg(dir.path(), "big.jpg", QSize(1280, 960), Qt::green);
        // Frames registered under 0 x 0 serve the 640 x 480 stream, which has no list of its own.
        // The path that does not exist is skipped and the list repeats, so the images arrive as
        // red, blue, red.
        FakeUvc::setFrameFiles(0, 0, {red.toStdString(), "/nonexistent.jpg", blue.toStdString()});
        FakeUvc::setFrameFiles(1280, 960, {big.toStdString()});
        FakeUvc::setFrameIntervalMs(2);

        uvc_stream_ctrl_t ctrl;
        // A rate of 0 accepts the rate listed for the size, here 30.
        QCOMPARE(uvc_get_stream_ctrl_format_size(m_devh, &ctrl, UVC_FRAME_FORMAT_MJPEG, 640, 480, 0), UVC_SUCCESS);
        // The interval is in units of 100 ns, so ten million divided by it is the rate: 333333
        // gives 30.
        QCOMPARE(int(10000000 / ctrl.dwFrameInterval), 30);
        Received r;
        QCOMPARE(uvc_start_streaming(m_devh, &ctrl, onFrame, &r, 0), UVC_SUCCESS);
        // A second start on a running handle is refused and leaves the first stream going; the
        // start counter below does not include it.
        QCOMPARE(uvc_start_streaming(m_devh, &ctrl, onFrame, &r, 0), UVC_ERROR_BUSY);
        // The checks below read images[0] to images[2], so the wait has to cover at least three
        // frames.
        QVERIFY(FakeUvc::waitForFrames(4, 5000));
        uvc_stop_streaming(m_devh);
        // The count is taken right after the stop returns. The following 20 ms are ten frame
        // intervals of 2 ms, long enough for a thread that was still running to show itself.
        const int afterStop = r.calls;
        QTest::qWait(20);
        QCOMPARE(r.calls.load(), afterStop);
        QVERIFY(r.otherThread);
        {
            QMutexLocker locker(&r.mutex);
            QCOMPARE(r.images.size(), afterStop);
            QCOMPARE(r.sizes.first(), QSize(640, 480));
            QVERIFY(qRed(r.images[0].pixel(10, 10)) > 200);
            QVERIFY(qBlue(r.images[1].pixel(10, 10)) > 200);
            QVERIFY(qRed(r.images[2].pixel(10, 10)) > 200);
        }

        // The largest mode streams its own frames.
        QCOMPARE(uvc_get_stream_ctrl_format_size(m_devh, &ctrl, UVC_FRAME_FORMAT_MJPEG, 1280, 960, 15), UVC_SUCCESS);
        Received still;
        // A budget of one lets a single frame through. After the pause the count must still be 1,
        // and the two added later bring it to 3.
        FakeUvc::setFrameBudget(1);
        QCOMPARE(uvc_start_streaming(m_devh, &ctrl, onFrame, &still, 0), UVC_SUCCESS);
        QVERIFY(FakeUvc::waitForFrames(afterStop + 1, 5000));
        QTest::qWait(20);
        QCOMPARE(still.calls.load(), 1);
        QCOMPARE(still.images.first().size(), QSize(1280, 960));
        FakeUvc::addFrameBudget(2);
        QVERIFY(FakeUvc::waitForFrames(afterStop + 3, 5000));
        QTest::qWait(20);
        QCOMPARE(still.calls.load(), 3);
        const FakeUvc::Counters c = FakeUvc::counters();
        QCOMPARE(c.streamStarts, 2);
        QCOMPARE(c.streamStops, 1);
        QVERIFY(c.streaming); // uvc_close stops it
    }

    void negotiationFollowsTheListedModes()
    {
        uvc_stream_ctrl_t ctrl;
        // Three refusals for three reasons: a listed size at a rate it lacks, a size that is not
        // listed, and a format the device does not offer.
        QCOMPARE(uvc_get_stream_ctrl_format_size(m_devh, &ctrl, UVC_FRAME_FORMAT_MJPEG, 640, 480, 15), UVC_ERROR_INVALID_MODE);
        QCOMPARE(uvc_get_stream_ctrl_format_size(m_devh, &ctrl, UVC_FRAME_FORMAT_MJPEG, 800, 600, 0), UVC_ERROR_INVALID_MODE);
        QCOMPARE(uvc_get_stream_ctrl_format_size(m_devh, &ctrl, UVC_FRAME_FORMAT_YUYV, 640, 480, 30), UVC_ERROR_INVALID_MODE);
        QCOMPARE(uvc_get_stream_ctrl_format_size(m_devh, &ctrl, UVC_FRAME_FORMAT_MJPEG, 1280, 960, 15), UVC_SUCCESS);
        // Refused negotiations are recorded as well: three refusals and one success make four
        // entries, with the success last.
        QCOMPARE(FakeUvc::negotiations().size(), size_t(4));
        QCOMPARE(FakeUvc::negotiations().back().result, int(UVC_SUCCESS));
    }

    void controlWritesRecordTheirThread()
    {
        // Four bytes are enough here, since this test looks at the recorded controls and not at
        // the decoded pictures.
        FakeUvc::setFrames(0, 0, {std::vector<unsigned char>{0xff, 0xd8, 0xff, 0xd9}});
        FakeUvc::setFrameIntervalMs(2);
        uvc_stream_ctrl_t ctrl;
        QCOMPARE(uvc_get_stream_ctrl_format_size(m_devh, &ctrl, UVC_FRAME_FORMAT_MJPEG, 640, 480, 30), UVC_SUCCESS);
        Received r;
        // Set before the stream starts, so the first frame already finds the request.
        r.writeRoll = true;
        QCOMPARE(uvc_start_streaming(m_devh, &ctrl, onFrame, &r, 0), UVC_SUCCESS);
        // The second frame can only follow the return of the first callback, so waiting for two
        // puts the roll write ahead of the focus write below and fixes the order of the records.
        QVERIFY(FakeUvc::waitForFrames(2, 5000));
        uvc_set_focus_abs(m_devh, 1);
        uvc_stop_streaming(m_devh);

        const std::vector<FakeUvc::ControlWrite> w = FakeUvc::controlWrites();
        QCOMPARE(w.size(), size_t(2));
        QVERIFY(w[0].control == FakeUvc::Control::Roll && w[0].onStreamThread);
        QVERIFY(w[1].control == FakeUvc::Control::Focus && !w[1].onStreamThread);
        QCOMPARE(FakeUvc::registerValue(0x70), 1);
    }

private:
    uvc_context_t *m_ctx = nullptr;
    uvc_device_t *m_dev = nullptr;
    uvc_device_handle_t *m_devh = nullptr;
};

// No GUI application is needed: QImage reads and writes JPEG with a QCoreApplication alone.
QTEST_GUILESS_MAIN(TestFakeUvc)
#include "tst_fakeuvc.moc"
