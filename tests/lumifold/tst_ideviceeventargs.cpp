/*
 * Checks the input record IDeviceEventArgs, its point type ISlidePoint and the signals of
 * IModeEventHandle that pass records on. A record is built from a point, an event that may be null
 * and a device id; it clones the event and copies out buttons and modifiers. Each copy of a record
 * holds its own clone, so records can outlive both the source event and one another.
 */
#include <QtTest>

#include "board/ideviceeventargs.h"

class TestIDeviceEventArgs : public QObject
{
    Q_OBJECT
private slots:
    void toPointRoundsHalvesOfNegativesTowardsZero_data()
    {
        QTest::addColumn<QPointF>("in");
        QTest::addColumn<QPoint>("out");
        // Halves go upwards on both sides of zero: 2.5 gives 3, but -2.5 gives -2 where rounding
        // away from zero would give -3.
        QTest::newRow("halves") << QPointF(2.5, -2.5) << QPoint(3, -2);
        QTest::newRow("small") << QPointF(-0.4, 0.4) << QPoint(0, 0);
        QTest::newRow("mixed") << QPointF(-2.6, 1.49) << QPoint(-3, 1);
    }

    void toPointRoundsHalvesOfNegativesTowardsZero()
    {
        QFETCH(QPointF, in);
        QFETCH(QPoint, out);
        QCOMPARE(ISlidePoint(in).toPoint(), out);
    }

    void pointAccess()
    {
        ISlidePoint p(3.0, 4.0);
        // Indexes outside 0 and 1 go to the nearer coordinate instead of failing: -5 reads x, 7
        // reads y.
        QCOMPARE(p.at(-5), 3.0);
        QCOMPARE(p.at(0), 3.0);
        QCOMPARE(p.at(1), 4.0);
        QCOMPARE(p.at(7), 4.0);
        QCOMPARE(p.toPointF(1.5, -1.0), QPointF(4.5, 3.0));
        p.setXY(-1, 2);
        QCOMPARE(ISlidePoint(QPoint(-1, 2)).toPointF(0, 0), p.toPointF(0, 0));
        QCOMPARE(ISlidePoint().toPointF(0, 0), QPointF(0, 0));
    }

    void mouseRecordKeepsButtonsAndModifiers()
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 6), Qt::LeftButton, Qt::LeftButton,
                          Qt::ControlModifier);
        // A new event starts out accepted, so clearing the flag shows that the clone takes over
        // the state and not just the type.
        press.setAccepted(false);
        const IDeviceEventArgs args(ISlidePoint(5, 6), &press, 175);
        QVERIFY(!args.notMouse);
        QCOMPARE(args.deviceId, 175);
        QVERIFY(args.event && args.event != &press);
        QCOMPARE(args.event->type(), QEvent::MouseButtonPress);
        QVERIFY(!args.event->isAccepted());
        QCOMPARE(args.button, Qt::LeftButton);
        QCOMPARE(args.buttons, Qt::MouseButtons(Qt::LeftButton));
        QCOMPARE(args.modifiers, Qt::KeyboardModifiers(Qt::ControlModifier));
        QCOMPARE(args.point.toPoint(), QPoint(5, 6));
    }

    void otherInputIsNotMouse()
    {
        QTouchEvent touch(QEvent::TouchBegin, nullptr, Qt::ShiftModifier);
        const IDeviceEventArgs fromTouch(ISlidePoint(), &touch, 1);
        QVERIFY(fromTouch.notMouse);
        QCOMPARE(fromTouch.modifiers, Qt::KeyboardModifiers(Qt::ShiftModifier));
        QCOMPARE(fromTouch.event->type(), QEvent::TouchBegin);

        const IDeviceEventArgs fromNothing(ISlidePoint(1, 2), nullptr, 3);
        QVERIFY(fromNothing.notMouse);
        QVERIFY(!fromNothing.event);

        // A default record has notMouse false and still no event, so notMouse alone does not tell
        // whether event may be used.
        const IDeviceEventArgs empty;
        QVERIFY(!empty.notMouse && !empty.event);
        QCOMPARE(empty.deviceId, 0);
    }

    void copiesOwnTheirEventCopy()
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        IDeviceEventArgs original(ISlidePoint(1, 1), &move, 175);
        {
            const IDeviceEventArgs copy(original);
            QVERIFY(copy.event && copy.event != original.event);
            QCOMPARE(copy.buttons, original.buttons);
            IDeviceEventArgs assigned;
            assigned = copy;
            QVERIFY(assigned.event && assigned.event != copy.event);
            // Self-assignment must keep the event: deleting the old clone before copying from the
            // same record would lose it.
            assigned = assigned;
            QCOMPARE(assigned.event->type(), QEvent::MouseMove);
        }
        // The copies made in the block are destroyed by now; had they shared this event, it would
        // already be deleted here.
        original.event->setAccepted(true);
        QCOMPARE(original.event->type(), QEvent::MouseMove);
    }

    void handleSignalsKeepTheirNames()
    {
        const QMetaObject &mo = IModeEventHandle::staticMetaObject;
        // methodOffset() is the index of the class's first own method, so these lines pin the
        // names, the argument type and the declaration order of the signals.
        QCOMPARE(mo.method(mo.methodOffset()).methodSignature(), QByteArray("devicePress(IDeviceArgs*)"));
        QCOMPARE(mo.method(mo.methodOffset() + 1).methodSignature(), QByteArray("deviceMove(IDeviceArgs*)"));
        QCOMPARE(mo.method(mo.methodOffset() + 2).methodSignature(), QByteArray("deviceRelease(IDeviceArgs*)"));

        IModeEventHandle handle;
        IDeviceEventArgs event(ISlidePoint(2, 3), nullptr, 9);
        IDeviceArgs sent(nullptr, &event);
        int seenId = -1;
        // A direct connection runs the lambda inside the emit, while the stack objects behind the
        // pointer are alive and before seenId is compared.
        connect(&handle, &IModeEventHandle::devicePress, this,
                [&](IDeviceArgs *a) { seenId = a->getDeviceEventArgs()->deviceId; }, Qt::DirectConnection);
        emit handle.devicePress(&sent);
        QCOMPARE(seenId, 9);
    }
};

QTEST_MAIN(TestIDeviceEventArgs)
#include "tst_ideviceeventargs.moc"
