// test-link: fake_uvc
#include <QtTest>

#include <cstdio>
#include <cstdlib>

#include <libuvc/libuvc.h>

#include "camera/uvc/iuvcthread.h"
#include "fakeuvc.h"

// Checks how a camera's modes are worked out from the text that uvc_print_diag prints for it.
// OpenedCamera opens a fake device, writeCameraInfo dumps it to the file at cameraInfoPath,
// analysisFile gives the chosen mode and resolutions the whole list, so the dump has to come
// first. The parser tests skip the device and the file and pass bytes straight to parseCameraInfo.
// The file is shared by the tests, so init removes it before each one. The declaration here lets a
// fake device be a column in a data table.
Q_DECLARE_METATYPE(FakeUvc::Device)

namespace {

using FakeUvc::FrameSize;

FakeUvc::Format format(FakeUvc::Format::Kind kind, std::vector<FrameSize> frames)
{
    FakeUvc::Format f;
    f.kind = kind;
    f.frames = std::move(frames);
    return f;
}

FakeUvc::Device camera(std::vector<FakeUvc::Format> formats, quint16 pid = 0x0001)
{
    FakeUvc::Device d;
    d.vendorId = 0x1111;
    d.productId = pid;
    d.product = "Camera";
    d.formats = std::move(formats);
    return d;
}

// Gives the text libuvc prints for a handle, as the reference for what writeCameraInfo must put in
// the file.
QByteArray diagOf(uvc_device_handle_t *devh)
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    uvc_print_diag(devh, stream);
    // The buffer and size of a memory stream are only dependable after a flush or close, so the
    // stream is closed before they are read.
    std::fclose(stream);
    const QByteArray dump(buffer, int(size));
    // QByteArray made its own copy above; the stream's buffer belongs to the caller and has to be
    // freed here.
    std::free(buffer);
    return dump;
}

// The camera with a device opened through libuvc, as its opening leaves it.
class OpenedCamera : public IUvcThread
{
public:
    // If any step fails, m_devh stays null and the destructor releases only what was obtained.
    // Tests that depend on the device check handle() or the result of writeCameraInfo.
    explicit OpenedCamera(const FakeUvc::Device &device, const CameraResolution &requested = {1920, 1080, 30})
    {
        FakeUvc::addDevice(device);
        // This is the mode asked for, which analysisFile looks for among the modes in the dump.
        m_resolution = requested;
        if (uvc_init(&m_ctx, nullptr) < 0 || uvc_find_device(m_ctx, &m_dev, device.vendorId, device.productId, nullptr) < 0)
            return;
        uvc_device_handle_t *devh = nullptr;
        if (uvc_open(m_dev, &devh) == UVC_SUCCESS)
            m_devh.storeRelease(devh);
    }
    ~OpenedCamera() override
    {
        // The handle is swapped for null before it is closed, so the base class destructor, which
        // runs afterwards, cannot find a closed handle. Release then goes in reverse order of
        // opening: handle, device, context.
        if (uvc_device_handle_t *devh = m_devh.fetchAndStoreAcquire(nullptr))
            uvc_close(devh);
        if (m_dev)
            uvc_unref_device(m_dev);
        if (m_ctx)
            uvc_exit(m_ctx);
    }
    uvc_device_handle_t *handle() const { return m_devh.loadAcquire(); }

private:
    uvc_context_t *m_ctx = nullptr;
    uvc_device_t *m_dev = nullptr;
};

} // namespace

class TestIUvcThreadInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        // init() deletes the file at this path. If the path were outside the temporary directory,
        // this check fails and Qt Test runs none of the tests, so a user's own file is not
        // touched.
        QVERIFY(IUvcThread::cameraInfoPath().startsWith(m_data.path()));
        QVERIFY(IUvcThread::cameraInfoPath().endsWith("/other/camerainfo"));
    }

    void init()
    {
        FakeUvc::reset();
        QFile::remove(IUvcThread::cameraInfoPath());
    }

    void cleanup()
    {
        // The cameras are locals of the tests, so they are already destroyed when this runs and
        // must have given everything back.
        const FakeUvc::Counters c = FakeUvc::counters();
        QCOMPARE(c.contexts, 0);
        QCOMPARE(c.handles, 0);
    }

    void modesComeFromTheMjpegSection_data()
    {
        using K = FakeUvc::Format;
        QTest::addColumn<FakeUvc::Device>("device");
        QTest::addColumn<CameraResolution>("requested");
        QTest::addColumn<QList<CameraResolution>>("modes");
        QTest::addColumn<CameraResolution>("chosen");

        // 1600x1200 is not offered, so the first mode of the sorted list is chosen. Sorting looks
        // at width alone and keeps the device's order for ties: 640x480 stays ahead of 640x360,
        // which a comparison by height would swap.
        QTest::newRow("mjpeg_only_sorted_by_width")
            << camera({format(K::Mjpeg, {{1920, 1080, {30}}, {640, 480, {30}}, {3264, 2448, {15}}, {640, 360, {25}}})})
            << CameraResolution(1600, 1200, 30)
            << QList<CameraResolution>{{640, 480, 30}, {640, 360, 25}, {1920, 1080, 30}, {3264, 2448, 15}}
            << CameraResolution(640, 480, 30);
        // The requested size is matched without its rate: 30 was asked for, 1600x1200 lists 15 and
        // then 10, and 15 is taken.
        QTest::newRow("requested_size_listed_takes_its_first_rate")
            << camera({format(K::Mjpeg, {{640, 480, {30}}, {1600, 1200, {15, 10}}})})
            << CameraResolution(1600, 1200, 30)
            << QList<CameraResolution>{{640, 480, 30}, {1600, 1200, 15}, {1600, 1200, 10}}
            << CameraResolution(1600, 1200, 15);
        QTest::newRow("two_rates_give_two_modes")
            << camera({format(K::Mjpeg, {{1920, 1080, {30, 15}}})})
            << CameraResolution(1920, 1080, 30)
            << QList<CameraResolution>{{1920, 1080, 30}, {1920, 1080, 15}}
            << CameraResolution(1920, 1080, 30);
        // The requested 640x480 exists only as YUY2 and so does not count. The choice falls to the
        // narrowest MJPEG mode, 1280x720 at 30 and not at the YUY2 rate of 10.
        QTest::newRow("yuy2_then_mjpeg")
            << camera({format(K::Yuy2, {{640, 480, {30}}, {1280, 720, {10}}}),
                       format(K::Mjpeg, {{1920, 1080, {30}}, {1280, 720, {30}}})})
            << CameraResolution(640, 480, 30)
            << QList<CameraResolution>{{1280, 720, 30}, {1920, 1080, 30}}
            << CameraResolution(1280, 720, 30);
        // Reading has to stop where the next format begins. Otherwise the YUY2 size 640x480 would
        // enter the list and, being the requested size, would be chosen.
        QTest::newRow("mjpeg_then_yuy2")
            << camera({format(K::Mjpeg, {{800, 600, {30}}}), format(K::Yuy2, {{640, 480, {30}}})})
            << CameraResolution(640, 480, 30)
            << QList<CameraResolution>{{800, 600, 30}}
            << CameraResolution(800, 600, 30);
        // The requested size is there, but only as YUY2, so the result is the all-zero mode that
        // stands for no choice.
        QTest::newRow("no_mjpeg")
            << camera({format(K::Yuy2, {{640, 480, {30}}, {1920, 1080, {5}}})})
            << CameraResolution(1920, 1080, 30)
            << QList<CameraResolution>{}
            << CameraResolution(0, 0, 0);
        // A size whose rates are a range lists no rate: it is no mode, and never asked at rate 0.
        QTest::newRow("rate_range_is_not_a_mode")
            << camera({format(K::Mjpeg, {{1600, 1200, {}, 5, 30}, {2592, 1944, {15}}})})
            << CameraResolution(1600, 1200, 30)
            << QList<CameraResolution>{{2592, 1944, 15}}
            << CameraResolution(2592, 1944, 15);
    }

    void modesComeFromTheMjpegSection()
    {
        QFETCH(FakeUvc::Device, device);
        QFETCH(CameraResolution, requested);
        QFETCH(QList<CameraResolution>, modes);
        QFETCH(CameraResolution, chosen);

        OpenedCamera cam(device, requested);
        QVERIFY(cam.handle());
        QVERIFY(cam.writeCameraInfo());
        QCOMPARE(cam.analysisFile(), chosen);
        QCOMPARE(cam.resolutions(), modes);

        // The chosen mode is one the device accepts, at a listed rate.
        if (chosen.width) {
            uvc_stream_ctrl_t ctrl;
            QCOMPARE(uvc_get_stream_ctrl_format_size(cam.handle(), &ctrl, UVC_FRAME_FORMAT_MJPEG, chosen.width,
                                                     chosen.height, chosen.frameRate),
                     UVC_SUCCESS);
        }
    }

    void fileHoldsThisCamerasDumpOnly()
    {
        using K = FakeUvc::Format;
        {
            // This camera's dump is longer than the next one's, so a file that was overwritten
            // without being cut would keep part of it at the end.
            OpenedCamera big(camera({format(K::Yuy2, {{640, 480, {30}}}),
                                     format(K::Mjpeg, {{640, 480, {30, 15, 5}}, {1920, 1080, {30}}, {3264, 2448, {15}}})},
                                    0x0001));
            QVERIFY(big.writeCameraInfo());
        }
        // The first camera has closed its handle and context at the end of the block above, so the
        // fake can be emptied without pulling a device from under it.
        FakeUvc::reset();
        OpenedCamera small(camera({format(K::Mjpeg, {{800, 600, {30}}})}, 0x0002));
        QVERIFY(small.writeCameraInfo());

        QFile file(IUvcThread::cameraInfoPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // Comparing all bytes catches both leftovers of the earlier dump and a dump that is cut
        // short.
        QCOMPARE(written, diagOf(small.handle()));
        QVERIFY(written.startsWith("DEVICE CONFIGURATION (1111:0002/[none]) ---\n"));
        QCOMPARE(small.analysisFile(), CameraResolution(800, 600, 30));
    }

    void oldFileIsNotReadForANewCamera()
    {
        {
            OpenedCamera previous(camera({format(FakeUvc::Format::Mjpeg, {{1920, 1080, {30}}})}));
            QVERIFY(previous.writeCameraInfo());
        }
        QVERIFY(QFile::exists(IUvcThread::cameraInfoPath()));

        // This camera's dump could not be written: the earlier camera's modes are not its own.
        IUvcThread unwritten;
        // This camera was never opened and has no handle, so the write is refused while the
        // earlier file is still on disk.
        QVERIFY(!unwritten.writeCameraInfo());
        QCOMPARE(unwritten.analysisFile(), CameraResolution(0, 0, 0));
        QVERIFY(unwritten.resolutions().isEmpty());
    }

    void parserStopsAtNulAndSurvivesGarbage_data()
    {
        QTest::addColumn<QByteArray>("dump");
        QTest::addColumn<int>("modes");
        const QByteArray mjpeg = "\tMJPEGFormat(1)\n\t\t  GUID: 4d4a5047000000000000000000000000 (MJPG)\n"
                                 "\t\t\tFrameDescriptor(1)\n\t\t\t  size: 640x480\n\t\t\t  default interval: 1/30\n"
                                 "\t\t\t  interval[0]: 1/30\n";
        // The text after the NUL would add 640x480 at 15 as a second mode; only the one at 30 may
        // be counted.
        QTest::newRow("nul_ends_text") << mjpeg + QByteArray(1, '\0') + "\t\t\t  interval[1]: 1/15\n" << 1;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("binary") << QByteArray("\x01\xff\xfe(MJPG)FrameDescriptorsize\n\t\t\tsize\n\t\t\tinterval") << 1;
        // A size becomes a mode only through an interval line, which supplies its rate.
        QTest::newRow("size_without_interval") << QByteArray("(MJPG)\n\t\t\tFrameDescriptor(1)\n\t\t\t  size: 640x480\n") << 0;
    }

    void parserStopsAtNulAndSurvivesGarbage()
    {
        QFETCH(QByteArray, dump);
        QList<CameraResolution> modes;
        // The rows check the number of modes, and that parsing returns at all on such input.
        IUvcThread::parseCameraInfo(dump, CameraResolution(640, 480, 30), &modes);
        QTEST(modes.size(), "modes");
    }

private:
    QTemporaryDir m_data;
};

QTEST_GUILESS_MAIN(TestIUvcThreadInfo)
#include "tst_iuvcthread_info.moc"
