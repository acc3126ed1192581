// test-link: fake_uvc
#include <QtTest>

#include "camera/uvc/iuvcapi.h"
#include "fakeuvc.h"

namespace {

// Fields not set here keep the defaults of FakeUvc::Device. A test that needs a serial or a
// failure sets it on the returned copy before addDevice.
FakeUvc::Device device(quint16 vid, quint16 pid, const std::string &product = "Camera")
{
    FakeUvc::Device d;
    d.vendorId = vid;
    d.productId = pid;
    d.product = product;
    return d;
}

} // namespace

// Each test plugs devices or errors into the fake libuvc, calls uvcCameraDevices once and compares
// the records it returns.
class TestIUvcApi : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every data row as well as every plain test, so devices
    // and injected errors never reach the next row.
    void init() { FakeUvc::reset(); }

    void cleanup()
    {
        // Enumeration keeps nothing of libuvc open.
        const FakeUvc::Counters c = FakeUvc::counters();
        // This also runs after the failure rows, so an early return that left its context or a
        // device reference open would show up here.
        QCOMPARE(c.contexts, 0);
        QCOMPARE(c.devices, 0);
    }

    void recordsCarryPaddedIdsAndKey_data()
    {
        QTest::addColumn<int>("vid");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("vendorId");
        QTest::addColumn<QString>("productId");
        QTest::addColumn<QString>("key");
        // The key puts the product id first: vendor 0x0000 and product 0x02b1 give "02b1:0000",
        // with the leading zeros kept.
        QTest::newRow("short_pid_zero_vid") << 0x0000 << 0x02b1 << "0000" << "02b1" << "02b1:0000";
        QTest::newRow("letters_lower_case") << 0x1D6B << 0xABCD << "1d6b" << "abcd" << "abcd:1d6b";
        QTest::newRow("full_width") << 0xffff << 0x0001 << "ffff" << "0001" << "0001:ffff";
    }

    void recordsCarryPaddedIdsAndKey()
    {
        QFETCH(int, vid);
        QFETCH(int, pid);
        FakeUvc::addDevice(device(quint16(vid), quint16(pid)));
        const QList<ICameraInfo> cameras = IUvcApi::uvcCameraDevices();
        // A failed QCOMPARE returns from the test, so first() below is not reached with an empty
        // list.
        QCOMPARE(cameras.size(), 1);
        const ICameraInfo &c = cameras.first();
        QTEST(c.vendorId, "vendorId");
        QTEST(c.productId, "productId");
        QTEST(c.deviceKey, "key");
        QCOMPARE(c.index, 0);
        // The test gives the device no modes, yet the record carries 1920x1080 at 30 while its
        // mode list stays empty.
        QCOMPARE(c.resolution, CameraResolution(1920, 1080, 30));
        QVERIFY(c.resolutions.isEmpty());
        QVERIFY(c.tableProductId.isEmpty() && c.tableVendorId.isEmpty());
    }

    void unreadableDescriptorIsSkippedAndTakesNoIndex()
    {
        FakeUvc::addDevice(device(0x1111, 0x0001, "first"));
        FakeUvc::Device broken = device(0x2222, 0x0002, "broken");
        // The failing device sits between two good ones so that a gap would show: "third" must get
        // index 1, not its bus position 2.
        broken.descriptorFails = true;
        FakeUvc::addDevice(broken);
        FakeUvc::addDevice(device(0x3333, 0x0003, "third"));

        const QList<ICameraInfo> cameras = IUvcApi::uvcCameraDevices();
        QCOMPARE(cameras.size(), 2);
        QCOMPARE(cameras[0].index, 0);
        QCOMPARE(cameras[0].productName, QString("first"));
        QCOMPARE(cameras[1].index, 1);
        QCOMPARE(cameras[1].productName, QString("third"));
        QCOMPARE(cameras[1].deviceKey, QString("0003:3333"));
    }

    void productNameAndSerialAreUtf8OrEmpty()
    {
        FakeUvc::Device named = device(0x1111, 0x0001, "Книжный сканер 书");
        named.serial = "SN-0042ä";
        FakeUvc::addDevice(named);
        FakeUvc::Device nameless = device(0x1111, 0x0002);
        // Needed because device() fills in "Camera" by default; a missing product string must
        // become an empty name and still leave the device listed.
        nameless.hasProduct = false;
        FakeUvc::addDevice(nameless);

        const QList<ICameraInfo> cameras = IUvcApi::uvcCameraDevices();
        QCOMPARE(cameras.size(), 2);
        // Cyrillic and Chinese letters in one name show a wrong decoding, which plain ASCII would
        // hide.
        QCOMPARE(cameras[0].productName, QString::fromUtf8("Книжный сканер 书"));
        QCOMPARE(cameras[0].serialNumber, QString::fromUtf8("SN-0042ä"));
        QVERIFY(cameras[1].productName.isEmpty());
        QVERIFY(cameras[1].serialNumber.isEmpty());
    }

    void libuvcFailuresGiveAnEmptyList_data()
    {
        QTest::addColumn<bool>("initFails");
        QTest::addColumn<bool>("listFails");
        QTest::newRow("init") << true << false;
        QTest::newRow("device_list") << false << true;
        QTest::newRow("no_device") << false << false;
    }

    void libuvcFailuresGiveAnEmptyList()
    {
        QFETCH(bool, initFails);
        QFETCH(bool, listFails);
        // A device is present in the failure rows, so the empty list comes from the error and not
        // from an empty bus. The no_device row covers the opposite case.
        if (initFails || listFails)
            FakeUvc::addDevice(device(0x1111, 0x0001));
        if (initFails)
            FakeUvc::setInitError(-3);
        if (listFails)
            FakeUvc::setDeviceListError(-1);

        QVERIFY(IUvcApi::uvcCameraDevices().isEmpty());
        if (initFails) {
            const std::vector<std::string> labels = FakeUvc::errorLabels();
            // One failed uvc_init must be reported exactly once, under the label "uvc_init".
            QCOMPARE(labels.size(), size_t(1));
            QCOMPARE(QString::fromStdString(labels.front()), QString("uvc_init"));
        }
    }
};

QTEST_GUILESS_MAIN(TestIUvcApi)
#include "tst_iuvcapi.moc"
