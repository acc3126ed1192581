/*
 * Checks the pacing of camera frames: pictures go into a queue with addFrame(), and each slPlay()
 * sends out the oldest one by signal and sets the interval until the next from the length of the
 * queue. Most cases call slPlay() directly on a pacer that was not started, which makes the
 * outcome independent of timers. The last case starts the thread and lets it play by itself. Each
 * picture carries its number in its colour, so the order of play can be read back from the signal.
 */
#include "camera/wifi/iplaycontrolthread.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The number is stored in the red channel, so it has to stay within 0 to 255 to be read back
// unchanged.
QImage numbered(int n)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(qRgb(n, 0, 0));
    return image;
}

int number(const QImage &image)
{
    return qRed(image.pixel(0, 0));
}

} // namespace

class TestIPlayControlThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<QImage>(); }

    void fillsTenFramesThenPlaysTheOldest()
    {
        IPlayControlThread pacer;
        QSignalSpy played(&pacer, &IPlayControlThread::sgCameraFrame);
        // Nine frames are one short of the backlog that playing waits for, so the first slPlay()
        // must send nothing.
        for (int i = 0; i < 9; ++i)
            pacer.addFrame(numbered(i));
        pacer.slPlay();
        QCOMPARE(played.count(), 0);
        pacer.addFrame(numbered(9));
        pacer.slPlay();
        QCOMPARE(played.count(), 1);
        QCOMPARE(number(played.first().first().value<QImage>()), 0);
        QCOMPARE(pacer.playInterval(), 40);

        // Once playing, it never waits for a backlog again.
        for (int i = 0; i < 9; ++i)
            pacer.slPlay();
        // One frame was played above and the remaining nine follow without a refill, down to an
        // empty queue.
        QCOMPARE(played.count(), 10);
        pacer.slPlay(); // empty: nothing, the interval stays
        QCOMPARE(played.count(), 10);
        QCOMPARE(pacer.playInterval(), 40);
        pacer.addFrame(numbered(42));
        pacer.slPlay();
        QCOMPARE(played.count(), 11);
        QCOMPARE(number(played.last().first().value<QImage>()), 42);
    }

    void intervalFollowsTheBacklog_data()
    {
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("interval");
        // The queue is measured before the played frame leaves it: with 10 queued the interval is
        // still 40, and the eleventh frame brings it to 33. The rows sit on both sides of each
        // step.
        QTest::newRow("10") << 10 << 40;
        QTest::newRow("11") << 11 << 33;
        QTest::newRow("20") << 20 << 33;
        QTest::newRow("21") << 21 << 28;
        QTest::newRow("30") << 30 << 28;
        QTest::newRow("31") << 31 << 25;
    }
    void intervalFollowsTheBacklog()
    {
        QFETCH(int, queued);
        QFETCH(int, interval);
        IPlayControlThread pacer;
        for (int i = 0; i < queued; ++i)
            pacer.addFrame(numbered(i));
        pacer.slPlay();
        QCOMPARE(pacer.playInterval(), interval);
    }

    void backlogIsBounded()
    {
        IPlayControlThread pacer;
        QSignalSpy played(&pacer, &IPlayControlThread::sgCameraFrame);
        for (int i = 0; i < IPlayControlThread::kMaxQueued + 5; ++i)
            pacer.addFrame(numbered(i % 256));
        pacer.slPlay();
        // Five frames too many push out the five oldest, 0 to 4, so number 5 is the first to be
        // played.
        QCOMPARE(number(played.first().first().value<QImage>()), 5);
    }

    void addedPicturesAreCopies()
    {
        IPlayControlThread pacer;
        QSignalSpy played(&pacer, &IPlayControlThread::sgCameraFrame);
        QImage shared = numbered(7);
        // A QImage built on a foreign buffer does not own its pixels. Without a deep copy in
        // addFrame(), the fill below would turn the queued frames into 99.
        for (int i = 0; i < 10; ++i)
            pacer.addFrame(QImage(shared.bits(), 8, 8, QImage::Format_RGB32));
        shared.fill(qRgb(99, 0, 0));
        pacer.slPlay();
        QCOMPARE(number(played.first().first().value<QImage>()), 7);
    }

    void runningThreadPlaysInOrder()
    {
        IPlayControlThread pacer;
        QList<int> order;
        // With this as context object, frames emitted on another thread are delivered through the
        // event loop of the test's thread, so the list needs no lock.
        connect(&pacer, &IPlayControlThread::sgCameraFrame, this,
                [&](const QImage &frame) { order << number(frame); });
        pacer.start();
        QTest::qWait(50); // the thread empties the queue when it starts
        for (int i = 0; i < 12; ++i)
            pacer.addFrame(numbered(i));
        QVERIFY(QTest::qWaitFor([&] { return order.size() == 12; }, 3000));
        QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        // The thread has to be finished before the pacer leaves scope, because destroying a
        // running QThread aborts the program.
        pacer.quit();
        QVERIFY(pacer.wait(2000));
    }
};

QTEST_MAIN(TestIPlayControlThread)
#include "tst_iplaycontrolthread.moc"
