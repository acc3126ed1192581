// test-link: fake_usbhotplug
#include "ilinuxusbdevice.h"

#include "fakeusbhotplug.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

using Event = QPair<bool, QString>;

// The loop is registered once the fake has seen both registrations of the current run.
bool waitRegistered(FakeUsbHotplug *fake, int vendorId, int productId)
{
    return QTest::qWaitFor([&] {
        const auto regs = fake->registrations();
        return regs.size() == 2 && regs.at(0).vendorId == vendorId && regs.at(0).productId == productId;
    }, 5000);
}

} // namespace

class TestILinuxUsbDevice : public QObject
{
    Q_OBJECT
    QList<Event> events;

    // Collects connectionChanged in the test's thread, as the main window receives it.
    void record(ILinuxUsbDevice *watcher)
    {
        connect(watcher, &ILinuxUsbDevice::connectionChanged, this,
                [this](bool connected, const QString &key) { events.append({connected, key}); },
                Qt::QueuedConnection);
    }

private slots:
    void init() { events.clear(); }
    void deviceKey_data();
    void deviceKey();
    void reportsUnplugAndReplugOfTheWatchedDevice();
    void startWithSameIdsKeepsTheLoopNewIdsRestartIt();
    void noHotplugSupportStartsNothing();
    void failedSetupEndsTheLoopByItself_data();
    void failedSetupEndsTheLoopByItself();
    void destructorEndsARunningLoop();
    void realLibusbStartsAndStopsCleanly();
};

void TestILinuxUsbDevice::deviceKey_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<QString>("key");
    QTest::newRow("product_first_lower_case") << 0xABCD << 0x1D6B << "abcd:1d6b";
    QTest::newRow("leading_zeros") << 0x12 << 0x3 << "0012:0003";
}

void TestILinuxUsbDevice::deviceKey()
{
    QFETCH(int, productId);
    QFETCH(int, vendorId);
    QFETCH(QString, key);
    QCOMPARE(ILinuxUsbDevice::deviceKey(productId, vendorId), key);
}

void TestILinuxUsbDevice::reportsUnplugAndReplugOfTheWatchedDevice()
{
    auto *fake = new FakeUsbHotplug;
    ILinuxUsbDevice watcher(fake);
    record(&watcher);

    watcher.start(0x6366, 0x0c45);
    QVERIFY(waitRegistered(fake, 0x0c45, 0x6366));
    const auto regs = fake->registrations();
    QCOMPARE(regs.at(0).event, int(ILinuxUsbDevice::DeviceLeft));
    QCOMPARE(regs.at(1).event, int(ILinuxUsbDevice::DeviceArrived));

    fake->unplug(0x0c45, 0x6366);
    fake->plug(0x0c45, 0x6366);
    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(events.at(0), Event(false, "6366:0c45"));
    QCOMPARE(events.at(1), Event(true, "6366:0c45"));

    watcher.stop();
    QCOMPARE(fake->exits.load(), 1);
}

void TestILinuxUsbDevice::startWithSameIdsKeepsTheLoopNewIdsRestartIt()
{
    auto *fake = new FakeUsbHotplug;
    ILinuxUsbDevice watcher(fake);
    record(&watcher);

    watcher.start(0x1111, 0x2222);
    QVERIFY(waitRegistered(fake, 0x2222, 0x1111));
    watcher.start(0x1111, 0x2222);
    QTest::qWait(50);
    QCOMPARE(fake->inits.load(), 1);
    QCOMPARE(fake->exits.load(), 0);

    watcher.start(0x3333, 0x4444);
    QCOMPARE(fake->exits.load(), 1); // the old loop has ended before start returns
    QVERIFY(waitRegistered(fake, 0x4444, 0x3333));
    QCOMPARE(fake->inits.load(), 2);
    fake->unplug(0x4444, 0x3333);
    QTRY_COMPARE(events.size(), 1);
    QCOMPARE(events.at(0), Event(false, "3333:4444"));

    // Back-to-back restarts: each must really start a loop on the same thread object.
    fake->maxWaitMs = 5;
    for (int id = 1; id <= 100; ++id) {
        watcher.start(id, 0x4444);
        QVERIFY2(waitRegistered(fake, 0x4444, id), qPrintable(QString::number(id)));
    }
    QCOMPARE(fake->inits.load(), 102);
    fake->maxWaitMs = 1 << 30;

    // stop ends the loop within about one event-loop turn, then the same ids start afresh.
    QElapsedTimer clock;
    clock.start();
    watcher.stop();
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(fake->exits.load(), 102);
    QVERIFY(watcher.wait(3000));
    watcher.start(100, 0x4444);
    QTRY_COMPARE(fake->inits.load(), 103);
}

void TestILinuxUsbDevice::noHotplugSupportStartsNothing()
{
    auto *fake = new FakeUsbHotplug;
    fake->hotplug = false;
    ILinuxUsbDevice watcher(fake);

    watcher.start(0x1111, 0x2222);
    QTest::qWait(50);
    QVERIFY(!watcher.isRunning());
    QCOMPARE(fake->inits.load(), 0);
    watcher.stop();
}

void TestILinuxUsbDevice::failedSetupEndsTheLoopByItself_data()
{
    QTest::addColumn<int>("initResult");
    QTest::addColumn<int>("failRegistrationOf");
    QTest::addColumn<int>("exitsPerRun");
    QTest::newRow("init_fails") << -99 << 0 << 0;
    QTest::newRow("left_registration_fails") << 0 << int(ILinuxUsbDevice::DeviceLeft) << 1;
    QTest::newRow("arrived_registration_fails") << 0 << int(ILinuxUsbDevice::DeviceArrived) << 1;
}

void TestILinuxUsbDevice::failedSetupEndsTheLoopByItself()
{
    QFETCH(int, initResult);
    QFETCH(int, failRegistrationOf);
    QFETCH(int, exitsPerRun);

    auto *fake = new FakeUsbHotplug;
    fake->initResult = initResult;
    fake->failRegistrationOf = failRegistrationOf;
    ILinuxUsbDevice watcher(fake);

    watcher.start(0x1111, 0x2222);
    QVERIFY(watcher.wait(3000));
    QCOMPARE(fake->exits.load(), exitsPerRun); // what was acquired is released
    // Nothing to wait for: the loop is over, so stop returns at once and a start tries again.
    watcher.start(0x1111, 0x2222);
    QVERIFY(watcher.wait(3000));
    QCOMPARE(fake->inits.load(), 2);
    QElapsedTimer clock;
    clock.start();
    watcher.stop();
    QVERIFY(clock.elapsed() < 400);
}

void TestILinuxUsbDevice::destructorEndsARunningLoop()
{
    // A thread object destroyed while its loop runs would abort the process.
    auto *fake = new FakeUsbHotplug;
    ILinuxUsbDevice watcher(fake);
    watcher.start(0x1111, 0x2222);
    QVERIFY(waitRegistered(fake, 0x2222, 0x1111));
    QVERIFY(watcher.isRunning());
}

void TestILinuxUsbDevice::realLibusbStartsAndStopsCleanly()
{
    // Whatever this machine supports (no hot-plug, no USB bus, a working loop), start and
    // stop must come back and leave the thread ended.
    ILinuxUsbDevice watcher;
    watcher.start(0xfffe, 0xfffe);
    QTest::qWait(100);
    watcher.stop();
    QVERIFY(watcher.wait(3000));
    watcher.start(0xfffd, 0xfffe);
    watcher.start(0xfffc, 0xfffe);
    watcher.stop();
    QVERIFY(watcher.wait(3000));
}

QTEST_GUILESS_MAIN(TestILinuxUsbDevice)
#include "tst_ilinuxusbdevice.moc"
