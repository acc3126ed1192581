// test-link: fake_wificamera
#include "camera/wifi/iwifirtspthread.h"

#include "clipfixture.h"
#include "fakewificamera.h"
#include "iglobals.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

using ClipFixture::Log;

namespace {

// Takes ints so that values above 0x7f can be written in braces without a cast; each is cut to one
// byte by the cast to char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Client id that the fake camera hands out on binding. Once bound, the link puts these two bytes
// in front of each request and expects them at the start of the camera's replies.
const QByteArray kId = bytes({0x00, 0x07});

// An encoder reply: rate control, IDR, frame rate, resolution code, bit rate.
QByteArray encodeReply(int resCode, const QByteArray &from = kId)
{
    // After the id come three head bytes, of which the first two are the command and are swapped
    // by one test below. 0x19 is a frame rate of 25, and the last four bytes are the bit rate.
    return from + bytes({0x06, 0x00, 0x00, 0x01, 0x32, 0x19, resCode, 0x00, 0x10, 0x00, 0x00});
}

// The eight values lie 10 apart, so a field read from the wrong position shows up. With first = 1
// they are 1, 11, 21 and so on up to 71.
QByteArray qualityReply(int first)
{
    QByteArray out = kId + bytes({0x08, 0x00, 0x00});
    for (int i = 0; i < 8; ++i)
        out.append(char(first + 10 * i));
    return out;
}

// The size must be at least the length of the encoded JPEG, since padding can lengthen the data
// but not shorten it. The picture is red so that a grey filter has something to change.
QByteArray jpegOfSize(int size)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    // A decoder stops at the end marker; the camera's count covers the padding too.
    data.append(size - data.size(), '\0');
    return data;
}

// A link bound to a fake camera on loopback, its default-settings exchange done or not.
struct Bound
{
    // Declared before the link, so the link is destroyed first and its peer still exists while it
    // shuts down.
    FakeWifiCamera camera;
    IWifiRtspThread link;

    // Returns a bool because QVERIFY can only leave a void function. False means that a wait ran
    // out; true means that both requests sent after binding have arrived, so tests can count on
    // indexes 0 and 1.
    bool bind(const QByteArray &id = kId)
    {
        // The endpoint has to be set before initSocket, which is what starts the connection.
        link.setControlEndpoint("127.0.0.1", camera.port());
        link.initSocket();
        if (!camera.waitForConnections(1))
            return false;
        camera.reply(id);
        // Binding asks for the encoder settings and the default picture settings.
        return camera.waitForRequests(2);
    }
};

} // namespace

class TestIWifiRtspThreadControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Captures the log output, on which many tests here wait to learn that a packet has been
        // handled.
        Log::install();
        qRegisterMetaType<QImage>();
    }
    void init()
    {
        // Log counts are compared exactly and the camera record is global, so both start afresh in
        // each test. The default record holds 1920 x 1080, which later tests use as the sign of
        // "unchanged".
        Log::clear();
        g_camera_info = ICameraInfo();
    }

    void recordsStartEmpty()
    {
        const ParameterData parameter;
        for (const QVariant &v : {parameter.minValue, parameter.maxValue, parameter.defaultValue,
                                  parameter.currentValue})
            QVERIFY(v == QVariant(0));
        QVERIFY(ImageQuality().bytes().isEmpty());
        QVERIFY(ImageEncode().bytes().isEmpty());
        ImageQuality quality{"a", "b", "c", "d", "e", "f", "g", "h"};
        // bytes() joins the fields in declaration order, and that is the order on the wire.
        // Distinct letters would reveal a swap.
        QCOMPARE(quality.bytes(), QByteArray("abcdefgh"));
        ImageEncode encode{"r", "i", "f", "x", "BBBB"};
        QCOMPARE(encode.bytes(), QByteArray("rifxBBBB"));

        IWifiRtspThread link;
        const CameraParameterData p = link.cameraParameter();
        for (const ParameterData &d : {p.contrast, p.saturation, p.brightness, p.exposure, p.focus}) {
            QCOMPARE(d.minValue, QVariant(0));
            QCOMPARE(d.maxValue, QVariant(100));
            QVERIFY(d.currentValue == QVariant(0));
        }
        QVERIFY(!link.resolution().isValid());
        // Eleven sizes, matching the codes 0x00 to 0x0a used by the camera: 320 x 240 is the first
        // and 3264 x 2448 the last.
        QCOMPARE(link.cameraResolutions().size(), 11);
        QCOMPARE(link.cameraResolutions().first(), QSizeF(320, 240));
        QCOMPARE(link.cameraResolutions().last(), QSizeF(3264, 2448));
    }

    void requestTable_data()
    {
        // Links each command number to the bytes sent for it. The two are not the same: number 9
        // starts with 0x08 and number 10 with 0x09.
        QTest::addColumn<int>("cmd");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("autofocus") << 1 << QByteArray() << bytes({0x01, 0x00, 0x02, 0xf3, 0xfd, 0x0c});
        QTest::newRow("top_lamp") << 2 << bytes({1}) << bytes({0x02, 0x00, 0x02, 0xf9, 0xfd, 0x06, 0x01});
        QTest::newRow("lamp_level") << 3 << bytes({2}) << bytes({0x03, 0x00, 0x02, 0xfa, 0xfd, 0x05, 0x02});
        QTest::newRow("lamp_state") << 4 << QByteArray() << bytes({0x04, 0x00, 0x0a, 0xf0, 0xf5, 0x0f});
        QTest::newRow("set_encode") << 5 << QByteArray("12345678") << bytes({0x05, 0x00, 0x0b, 0xf0, 0xf4, 0x0f}) + "12345678";
        QTest::newRow("get_encode") << 6 << QByteArray() << bytes({0x06, 0x00, 0x0b, 0xf1, 0xf4, 0x0e});
        QTest::newRow("set_quality") << 7 << QByteArray("q") << bytes({0x07, 0x00, 0x0b, 0xf2, 0xf4, 0x0d}) + "q";
        QTest::newRow("get_quality") << 8 << QByteArray() << bytes({0x08, 0x00, 0x0b, 0xf3, 0xf4, 0x0c});
        // Shares its first byte with get_quality, and the camera answers both with command 0x08.
        // The link must therefore tell the two answers apart by their order.
        QTest::newRow("get_default") << 9 << QByteArray() << bytes({0x08, 0x00, 0x0b, 0xf4, 0xf4, 0x0b});
        QTest::newRow("take_picture") << 10 << QByteArray() << bytes({0x09, 0x00, 0x0b, 0xf5, 0xf4, 0x0a});
        // A number without an entry gets no head, and the data passes through as it is.
        QTest::newRow("other_number") << 11 << QByteArray("raw") << QByteArray("raw");
    }
    void requestTable()
    {
        QFETCH(int, cmd);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, payload);
        IWifiRtspThread link;
        // Unbound: no client id in front.
        QCOMPARE(link.Packet(IWifiRtspThread::TCPCMD(cmd), data), payload);
    }

    void resolutionCodes_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("320x240") << QSizeF(320, 240) << bytes({0x00});
        QTest::newRow("1280x720") << QSizeF(1280, 720) << bytes({0x05});
        QTest::newRow("1920x1080") << QSizeF(1920, 1080) << bytes({0x08});
        QTest::newRow("3264x2448") << QSizeF(3264, 2448) << bytes({0x0a});
        // A size that is not in the list falls back to code 0x00, the same as 320 x 240.
        QTest::newRow("unlisted_1000x1000") << QSizeF(1000, 1000) << bytes({0x00});
    }
    void resolutionCodes()
    {
        QFETCH(QSizeF, size);
        QFETCH(QByteArray, code);
        IWifiRtspThread link;
        QCOMPARE(link.resolutionToCmd(size), code);
        // The unlisted size is left out because the way back from 0x00 gives 320 x 240, not the
        // size that went in.
        if (size != QSizeF(1000, 1000))
            QCOMPARE(link.cmdToResolution(code).toSizeF(), size);
        QCOMPARE(link.resolutionToCmd(QVariant()), bytes({0x00}));
        // 0x0b lies one past the last code, and two bytes are no code at all; both fall back to
        // the first size. An encoder reply with 0x0b is treated differently: it is dropped, as a
        // later test shows.
        QCOMPARE(link.cmdToResolution(bytes({0x0b})).toSizeF(), QSizeF(320, 240));
        QCOMPARE(link.cmdToResolution(bytes({0x00, 0x00})).toSizeF(), QSizeF(320, 240));
        QCOMPARE(link.cmdToResolution(bytes({0x07})).toSizeF(), QSizeF(1600, 1200));
    }

    void bindingAsksForTheSettings()
    {
        Bound b;
        QVERIFY(b.bind());
        QVERIFY(Log::contains("bind port success: "));
        // The order is part of the check: encoder settings first, then the default picture
        // settings.
        QCOMPARE(b.camera.requests().at(0), kId + bytes({0x06, 0x00, 0x0b, 0xf1, 0xf4, 0x0e}));
        QCOMPARE(b.camera.requests().at(1), kId + bytes({0x08, 0x00, 0x0b, 0xf4, 0xf4, 0x0b}));
    }

    void bindingErrorLeavesTheLinkUnbound()
    {
        Bound b;
        b.link.setControlEndpoint("127.0.0.1", b.camera.port());
        b.link.initSocket();
        QVERIFY(b.camera.waitForConnections(1));
        // Three bytes instead of the two of an id, so binding must fail.
        b.camera.reply(bytes({0x00, 0x07, 0x01}));
        QVERIFY(QTest::qWaitFor([] { return Log::contains("bind port error."); }));
        // Nothing from the camera counts until it binds, not even another application's news.
        b.camera.reply(encodeReply(0x02));
        // Replacing bytes 2 and 3 turns the encoder reply into command 0x10, the news of a change
        // by another application. A bound link accepts that from a foreign id; this one must
        // refuse it.
        b.camera.reply(encodeReply(0x02, bytes({0x0f, 0x0f})).replace(2, 2, bytes({0x10, 0x00})));
        // A count of two shows that both packets were read and refused before the unchanged state
        // is checked.
        QVERIFY(QTest::qWaitFor([] { return Log::count("invalid tcp packet. clientid: ") == 2; }));
        QCOMPARE(g_camera_info.resolution.width, 1920);
        // Leaves time for a request that should not come; the empty list would prove little if
        // read at once.
        QTest::qWait(100);
        QCOMPARE(b.camera.requests().size(), 0);
    }

    void encoderReplySyncsTheResolution()
    {
        Bound b;
        // Attached before binding so that no signal can slip past it.
        QSignalSpy changed(&b.link, &IWifiRtspThread::sgChangeResolutionFromOtherApp);
        QVERIFY(b.bind());
        b.camera.reply(encodeReply(0x05));
        QVERIFY(QTest::qWaitFor([&] { return changed.count() == 1; }));
        QCOMPARE(changed.first().first().toSize(), QSize(1280, 720));
        QCOMPARE(g_camera_info.resolution.width, 1280);
        QCOMPARE(g_camera_info.resolution.height, 720);
        QVERIFY(Log::contains("start app sync resolution: "));

        // The encoder request carries the camera's rate control and IDR, 30 frames per second,
        // the size asked for and the full bit rate.
        b.camera.clearRequests();
        // The reply above supplies the first two bytes, 0x01 and 0x32. Its frame rate of 25 is not
        // carried over: 0x1e is 30. The code 0x02 stands for 640 x 480.
        b.link.setResolution(QSizeF(640, 480));
        QVERIFY(b.camera.waitForRequests(1));
        QCOMPARE(b.camera.requests().first(),
                 kId + bytes({0x05, 0x00, 0x0b, 0xf0, 0xf4, 0x0f, 0x01, 0x32, 0x1e, 0x02, 0xff, 0xff, 0xff, 0xff}));
        QCOMPARE(b.link.resolution().toSizeF(), QSizeF(640, 480));

        // Another application moves the camera to 800 x 600.
        b.camera.reply(bytes({0x0f, 0x0f, 0x10, 0x00, 0x00, 0x01, 0x32, 0x19, 0x03}));
        QVERIFY(QTest::qWaitFor([&] { return changed.count() == 2; }));
        QCOMPARE(changed.last().first().toSize(), QSize(800, 600));
        QCOMPARE(g_camera_info.resolution.width, 800);
        QVERIFY(Log::contains("other app chaneg resolution: "));
    }

    // Replies whose bytes cannot be what they claim change nothing.
    void untrustedRepliesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("log");
        // Three bytes cannot hold the id and the three head bytes. The foreign_id row has exactly
        // those five, so it gets past the length check and fails on the id.
        QTest::newRow("short_head") << bytes({0x00, 0x07, 0x06}) << "short tcp packet dropped: ";
        // Stops after the resolution code: the four bytes of the bit rate are missing. Although
        // the code 0x05 is readable, the resolution must stay as it was.
        QTest::newRow("short_encoder") << kId + bytes({0x06, 0x00, 0x00, 0x01, 0x32, 0x19, 0x05}) << "short tcp packet dropped: ";
        QTest::newRow("short_quality") << kId + bytes({0x08, 0x00, 0x00, 0x01}) << "short tcp packet dropped: ";
        QTest::newRow("short_picture") << kId + bytes({0x09, 0x00, 0x00, 0x10}) << "short tcp packet dropped: ";
        QTest::newRow("unknown_resolution") << encodeReply(0x0b) << "unknown resolution code: ";
        QTest::newRow("foreign_id") << bytes({0x00, 0x08, 0x06, 0x00, 0x00}) << "invalid tcp packet. clientid: ";
        QTest::newRow("unknown_code") << kId + bytes({0x0c, 0x00, 0x00}) << "invalid tcp packet. cmdindex: ";
        // The count is little-endian, so these bytes give 0x7f000001, over two thousand million
        // bytes. The next row gives 0x80000000, which is negative as a signed 32-bit number.
        QTest::newRow("huge_picture") << kId + bytes({0x09, 0x00, 0x00, 0x01, 0x00, 0x00, 0x7f}) << "picture size out of range";
        QTest::newRow("negative_picture") << kId + bytes({0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}) << "picture size out of range";
    }
    void untrustedRepliesAreDropped()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, log);
        Bound b;
        QSignalSpy changed(&b.link, &IWifiRtspThread::sgChangeResolutionFromOtherApp);
        QSignalSpy captured(&b.link, &IWifiRtspThread::sgCaptureImage);
        QVERIFY(b.bind());
        b.camera.reply(reply);
        // The log line shows that the reply was reached and refused; the short wait after it gives
        // a wrong signal time to turn up.
        QVERIFY(QTest::qWaitFor([&] { return Log::contains(log); }));
        QTest::qWait(50);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(captured.count(), 0);
        QCOMPARE(g_camera_info.resolution.width, 1920);
        QCOMPARE(g_camera_info.resolution.height, 1080);
        // Still the two requests from binding, so a dropped reply triggers no further question
        // either.
        QCOMPARE(b.camera.requests().size(), 2);
    }

    void qualityRepliesGiveDefaultsThenCurrentValuesOnce()
    {
        Bound b;
        QVERIFY(b.bind());
        // The first reply fills the defaults and makes the link ask for the current values, which
        // is the third request.
        b.camera.reply(qualityReply(1)); // 1, 11, 21, 31, 41, 51, 61, 71
        QVERIFY(b.camera.waitForRequests(3));
        QCOMPARE(b.camera.requests().at(2), kId + bytes({0x08, 0x00, 0x0b, 0xf3, 0xf4, 0x0c}));
        CameraParameterData p = b.link.cameraParameter();
        QCOMPARE(p.brightness.defaultValue, QVariant(1));
        QCOMPARE(p.saturation.defaultValue, QVariant(11));
        QCOMPARE(p.contrast.defaultValue, QVariant(21));
        QCOMPARE(p.exposure.defaultValue, QVariant(51));
        QCOMPARE(p.focus.defaultValue, QVariant(61));
        // The current value stays 0 until the second reply; defaults are not copied into it.
        QVERIFY(b.link.brightness() == QVariant(0));

        b.camera.reply(qualityReply(2));
        QVERIFY(QTest::qWaitFor([&] { return b.link.brightness() == QVariant(2); }));
        QCOMPARE(b.link.saturation(), QVariant(12));
        QCOMPARE(b.link.contrast(), QVariant(22));
        p = b.link.cameraParameter();
        QCOMPARE(p.exposure.currentValue, QVariant(52));
        QCOMPARE(p.focus.currentValue, QVariant(62));
        QCOMPARE(p.brightness.defaultValue, QVariant(1));

        // A third reply is logged but must change nothing and cause no fourth request. Waiting for
        // a log count of 3 makes sure it was handled before the values are compared.
        b.camera.reply(qualityReply(3));
        QVERIFY(QTest::qWaitFor([] { return Log::count("image quality state: ") == 3; }));
        QTest::qWait(50);
        QCOMPARE(b.link.brightness(), QVariant(2));
        QCOMPARE(b.camera.requests().size(), 3);
    }

    void settersSendOneClampedByteEach()
    {
        Bound b;
        // Before a client exists nothing is sent or kept.
        b.link.setBrightness(40);
        QVERIFY(b.link.brightness() == QVariant(0));
        QVERIFY(b.bind());
        // Each setter sends all eight bytes, so the link needs a known starting set. This reply
        // gives 1, 11, 21 and so on.
        b.camera.reply(qualityReply(1));
        QVERIFY(b.camera.waitForRequests(3));
        b.camera.clearRequests();

        b.link.setBrightness(40);
        b.link.setContrast(300);
        b.link.setSaturation(-5);
        // With this value the exposure setter sends nothing, so five calls lead to four requests.
        b.link.setAutoExposureFlag(-999); // nothing
        b.link.setAutoFocusFlag(-999);    // focus once
        QVERIFY(b.camera.waitForRequests(4));
        const QByteArray head = kId + bytes({0x07, 0x00, 0x0b, 0xf2, 0xf4, 0x0d});
        QCOMPARE(b.camera.requests().at(0), head + bytes({40, 11, 21, 31, 41, 51, 61, 71}));
        // Changes add up: byte 0 keeps the 40 from the call before, and 300 is cut to 255 in byte
        // 2. In the next request -5 becomes 0 in byte 1.
        QCOMPARE(b.camera.requests().at(1), head + bytes({40, 11, 255, 31, 41, 51, 61, 71}));
        QCOMPARE(b.camera.requests().at(2), head + bytes({40, 0, 255, 31, 41, 51, 61, 71}));
        QCOMPARE(b.camera.requests().at(3), kId + bytes({0x01, 0x00, 0x02, 0xf3, 0xfd, 0x0c}));
        QCOMPARE(b.link.brightness(), QVariant(40));
        // Clamping applies to the byte sent; the link remembers the value as it was given, here
        // 300 and below -5.
        QCOMPARE(b.link.contrast(), QVariant(300));

        // The current-settings reply no longer overrides what a setter gave.
        b.camera.reply(qualityReply(2));
        QVERIFY(QTest::qWaitFor([] { return Log::count("image quality state: ") == 2; }));
        QTest::qWait(50);
        QCOMPARE(b.link.brightness(), QVariant(40));
        QCOMPARE(b.link.saturation(), QVariant(-5));
        // Focus was never set, and the reply carried 62 for it, yet it stays 0. After a setter the
        // whole reply is passed over, not just the values that were set.
        QCOMPARE(b.link.cameraParameter().focus.currentValue, QVariant(0));
    }

    void lampCycle()
    {
        Bound b;
        // Without a client the lamp does not advance; -1 says so, and the cycle below still starts
        // at 1.
        QCOMPARE(b.link.changeLamp(), -1);
        QVERIFY(b.bind());
        b.camera.clearRequests();
        QList<int> steps;
        for (int i = 0; i < 5; ++i)
            steps << b.link.changeLamp();
        QCOMPARE(steps, (QList<int>{1, 2, 3, 4, 0}));
        QVERIFY(b.camera.waitForRequests(6));
        const QByteArray top = kId + bytes({0x02, 0x00, 0x02, 0xf9, 0xfd, 0x06});
        const QByteArray level = kId + bytes({0x03, 0x00, 0x02, 0xfa, 0xfd, 0x05});
        // Five steps make six requests: step 1 switches the top lamp on, steps 2 to 4 set levels 1
        // to 3, and the step back to 0 sends both top lamp off and level 0.
        QCOMPARE(b.camera.requests(), (QList<QByteArray>{top + bytes({1}), level + bytes({1}), level + bytes({2}),
                                                         level + bytes({3}), top + bytes({0}), level + bytes({0})}));
    }

    void pictureIsReadRawAndFiltered()
    {
        Bound b;
        QSignalSpy captured(&b.link, &IWifiRtspThread::sgCaptureImage);
        QVERIFY(!b.link.setCaptureFalg(IMAGE_TYPE_GREY)); // no client yet
        QVERIFY(b.bind());
        b.camera.clearRequests();
        QVERIFY(b.link.setCaptureFalg(IMAGE_TYPE_GREY));
        // One picture at a time: a second request is refused while the first is pending. The wait
        // below confirms that just one command went out.
        QVERIFY(!b.link.setCaptureFalg(IMAGE_TYPE_NONE));
        QVERIFY(Log::contains("上次拍照还未结束，不处理。。。"));
        QVERIFY(b.camera.waitForRequests(1));
        QTest::qWait(150);
        QCOMPARE(b.camera.requests(), QList<QByteArray>{kId + bytes({0x09, 0x00, 0x0b, 0xf5, 0xf4, 0x0a})});

        // Count 00 10 00 00: 4096 bytes, little-endian, then the raw bytes outside any frame.
        b.camera.reply(kId + bytes({0x09, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00}));
        QVERIFY(QTest::qWaitFor([] { return Log::contains("picture reply, reading bytes:  4096"); }));
        b.camera.sendRaw(jpegOfSize(4096));
        QVERIFY(QTest::qWaitFor([&] { return captured.count() == 1; }));
        const QImage picture = captured.first().first().value<QImage>();
        QCOMPARE(picture.size(), QSize(40, 30));
        // The picture sent is red, so a grey result shows that the filter type given with the
        // request was kept until the data arrived.
        QVERIFY(picture.isGrayscale());
        QVERIFY(Log::contains("data size: "));
        // Exactly the count was taken: the next frame reads as a frame.
        b.camera.reply(kId + bytes({0x02, 0x00, 0x01}));
        QVERIFY(QTest::qWaitFor([] { return Log::contains("top lamp state: "); }));
        // Not pending any more: a new request goes out.
        QVERIFY(b.link.setCaptureFalg(IMAGE_TYPE_NONE));
    }

    void incompletePictureIsAskedAgain()
    {
        Bound b;
        QVERIFY(b.bind());
        b.camera.clearRequests();
        QVERIFY(b.link.setCaptureFalg(IMAGE_TYPE_NONE));
        QVERIFY(b.camera.waitForRequests(1));
        b.camera.reply(kId + bytes({0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}));
        QVERIFY(QTest::qWaitFor([] { return Log::contains("picture reply, reading bytes:  256"); }));
        // The promised 256 bytes arrive in full but do not decode as an image. The link must then
        // repeat the command by itself, for which the test allows 8 seconds.
        b.camera.sendRaw(QByteArray(256, 'x')); // not a picture
        QVERIFY(b.camera.waitForRequests(2, 8000));
        QCOMPARE(b.camera.requests().at(1), kId + bytes({0x09, 0x00, 0x0b, 0xf5, 0xf4, 0x0a}));
        QVERIFY(Log::contains("拍照超时：TCP接收数据包不全，重新发送拍照命令!"));
    }

    void lostPictureTimesOut()
    {
        Bound b;
        QSignalSpy captured(&b.link, &IWifiRtspThread::sgCaptureImage);
        QVERIFY(b.bind());
        QVERIFY(b.link.setCaptureFalg(IMAGE_TYPE_NONE));
        // The camera never answers. After its time limit the link emits a null image, so whoever
        // waits for the signal is released, and the next request is accepted again.
        QVERIFY(QTest::qWaitFor([&] { return captured.count() == 1; }, 12000));
        QVERIFY(captured.first().first().value<QImage>().isNull());
        QVERIFY(Log::contains("一次拍照失败，提示!"));
        QVERIFY(b.link.setCaptureFalg(IMAGE_TYPE_NONE));
    }

    void peerClosingReconnectsAndAsksForThePictureAgain()
    {
        Bound b;
        QVERIFY(b.bind());
        QVERIFY(b.link.setCaptureFalg(IMAGE_TYPE_NONE));
        // Two requests from binding and one for the picture. They are cleared before the
        // connection closes, so that index 0 below belongs to the new connection.
        QVERIFY(b.camera.waitForRequests(3));
        b.camera.clearRequests();
        b.camera.closeConnection();
        // Connections are counted over the whole test, so 2 means one reconnect.
        QVERIFY(b.camera.waitForConnections(2));
        // A different id from before: a link that kept the old one would send the wrong first two
        // bytes.
        const QByteArray newId = bytes({0x00, 0x09});
        b.camera.reply(newId);
        QVERIFY(b.camera.waitForRequests(1));
        // The pending picture command is the first thing sent after binding again, ahead of any
        // question about settings.
        QCOMPARE(b.camera.requests().first(), newId + bytes({0x09, 0x00, 0x0b, 0xf5, 0xf4, 0x0a}));
        QVERIFY(Log::contains("拍照超时：重连成功，发送拍照命令!"));
    }
};

QTEST_MAIN(TestIWifiRtspThreadControl)
#include "tst_iwifirtspthread_control.moc"
