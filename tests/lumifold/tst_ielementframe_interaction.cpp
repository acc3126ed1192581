// Dragging, scaling, turning and pinching elements through the widget element frame, its lock
// button, its transform notices and its incremental transform reports.
#include <QtTest>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/frameinternalitemgroup.h"
#include "board/item/ielementframe.h"
#include "board/item/itextelement.h"
#include "board/path/ipathelement.h"

namespace {
// The path starts at the origin and the rectangle's corner goes into the item's position, so scene
// bounds equal rect while the item has no transform of its own.
IPathElement *boxElement(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(0, 0), rect.size()));
    auto *element = new IPathElement(path);
    // A pen would widen the bounding rectangle by its width, and the tests compare scene bounds
    // with the bare rectangle, some to 1e-6.
    element->setPen(Qt::NoPen);
    element->setPos(rect.topLeft());
    return element;
}

// Lets itself be scaled at its right edge, which rightEdgeScalesOneAxisToTheMinimum needs for the
// press on the frame's right middle area.
class RightEdgeElement : public IPathElement
{
public:
    using IPathElement::IPathElement;
    bool canScaleRight() override { return true; }
};

// Each axis is checked on its own and the limit is inclusive. The default of 0.51 lets through the
// half pixel lost when a coordinate is rounded: 115.5 passes for 115, 115.6 does not.
bool near(const QPointF &a, const QPointF &b, double tolerance = 0.51)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}

// Two opposite corners settle a rectangle. A wrong size shows up in the bottom right corner even
// when the position is right.
bool near(const QRectF &a, const QRectF &b, double tolerance = 0.51)
{
    return near(a.topLeft(), b.topLeft(), tolerance) && near(a.bottomRight(), b.bottomRight(), tolerance);
}

// A board with one page; the pointer is followed in board view coordinates and handed to the
// frame in its own coordinates, as the frame widget would see it while it moves along.
struct Board
{
    // The view's transform is reset before scaling, so zoom is the whole scale of the view and not
    // a factor on top of an earlier one. The frame pointer is borrowed from the board and not
    // deleted here.
    explicit Board(double zoom = 1.0) : board(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(800, 600);
        board.insert(new ISlide(&board), true);
        board.setSceneRect(0, 0, 800, 600);
        board.resetTransform();
        board.scale(zoom, zoom);
        frame = board.elementFrame();
    }
    ISlide *slide() const { return board.currentSlide(); }
    // Reads the frame's position at the time of the call, so a result goes stale once the frame
    // moves. With the frame at (90, 70) the pointer at (130, 100) is (40, 30); after both move by
    // (10, 7) it is (40, 30) again.
    QPointF local(const QPointF &viewPoint) const { return viewPoint - QPointF(frame->pos()); }
    // The inverse of local(), used to turn a handle's place within the frame into a pointer
    // position that stays valid while the frame moves.
    QPointF view(const QPointF &localPoint) const { return localPoint + QPointF(frame->pos()); }

    // Calls the frame's input method directly with unrounded coordinates, past Qt's event
    // delivery. The way through real mouse events is covered by ownMouseEventsDragTheFrame.
    void press(const QPointF &viewPoint) { frame->inputMousePress(local(viewPoint), Qt::NoModifier); }
    void moveTo(const QPointF &viewPoint) { frame->inputMouseMove(local(viewPoint), Qt::NoModifier); }
    void release(const QPointF &viewPoint) { frame->inputMouseRelease(local(viewPoint), Qt::NoModifier); }

    IBoard board;
    IElementFrame *frame = nullptr;
};
} // namespace

class TestIElementFrameInteraction : public QObject
{
    Q_OBJECT

private slots:
    // The pointer moves in view pixels and the items in scene units, so the same 40 pixels must
    // give 40, 20 and 50 units at these three zooms.
    void dragMovesByPointerDelta_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("zoom_1") << 1.0;
        QTest::newRow("zoom_2") << 2.0;
        QTest::newRow("zoom_0.8") << 0.8;
    }

    void dragMovesByPointerDelta()
    {
        QFETCH(double, zoom);
        Board b(zoom);
        IPathElement *box = boxElement(QRectF(100, 80, 60, 40));
        IPathElement *other = boxElement(QRectF(200, 80, 20, 20));
        b.slide()->add({box, other});
        // Two items are selected so that the test also sees whether the whole selection moves by
        // the same amount.
        b.board.setSelected(QList<QGraphicsItem *>{box, other}, true);
        QSignalSpy before(b.frame, &IElementFrame::transformBeforeChanged);
        QSignalSpy changing(b.frame, &IElementFrame::transformChanging);
        QSignalSpy after(b.frame, &IElementFrame::transformAfterChanged);

        // The centre of the first box. hitTest must answer 0 there, so that the press starts a
        // move and does not land on a handle.
        const QPointF start = b.board.mapFromScene(QPointF(130, 100));
        QCOMPARE(b.frame->hitTest(b.local(start).toPoint()), 0);
        b.press(start);
        // The offsets count from the start, not from the previous move. The end result must be 40
        // across, not the sum 10 + 25 + 40.
        b.moveTo(start + QPointF(10, 7));
        b.moveTo(start + QPointF(25, 14));
        b.moveTo(start + QPointF(40, 30));
        // The items follow the pointer while the frame is dragged.
        QVERIFY(near(box->sceneBoundingRect().topLeft(), QPointF(100 + 40 / zoom, 80 + 30 / zoom), 0.6 / zoom));
        // Released where the last move ended, so the release must add nothing; the position is
        // checked again below because the release also lays out the frame.
        b.release(start + QPointF(40, 30));

        // The tolerance is 0.6 of a view pixel in scene units: 0.3 at zoom 2 and 0.75 at zoom 0.8.
        QVERIFY(near(box->sceneBoundingRect().topLeft(), QPointF(100 + 40 / zoom, 80 + 30 / zoom), 0.6 / zoom));
        QVERIFY(near(other->sceneBoundingRect().topLeft(), QPointF(200 + 40 / zoom, 80 + 30 / zoom), 0.6 / zoom));
        QCOMPARE(before.count(), 1);
        // One notice per move. The press and the release add none here; they are covered by the
        // single notices before and after.
        QCOMPARE(changing.count(), 3);
        QCOMPARE(after.count(), 1);
        QCOMPARE(after.at(0).at(0).value<QSet<QGraphicsItem *>>(), (QSet<QGraphicsItem *>{box, other}));
        // The frame is laid out around the moved items again.
        const QRectF union_ = box->sceneBoundingRect() | other->sceneBoundingRect();
        // The frame is measured in view pixels. The two boxes together span 120 by 40 scene units,
        // so at zoom 2 the frame's object area must be 240 by 80. The view position is rounded to
        // whole pixels, hence the tolerance of 1.
        QVERIFY(near(b.frame->objectPosition(), b.board.mapFromScene(union_.topLeft()), 1));
        QVERIFY(near(QPointF(b.frame->objectSize().width(), b.frame->objectSize().height()),
                     QPointF(union_.width() * zoom, union_.height() * zoom), 1));
    }

    void ownMouseEventsDragTheFrame()
    {
        Board b;
        IPathElement *box = boxElement(QRectF(100, 80, 60, 40));
        b.slide()->add(box);
        b.board.setSelected(box, true);
        // The pointer in view coordinates; the frame sees it in its own, and it moves along.
        auto send = [&b](QEvent::Type type, QPointF viewPoint) {
            // Converted anew for every event, because the frame has moved since the last one. That
            // is why the repeated move below arrives at the same local point as the press did.
            const QPoint p = b.local(viewPoint).toPoint();
            // On a release Qt reports the buttons still held after the event, so the left button
            // is missing from the state there.
            QMouseEvent e(type, p, b.frame->mapToGlobal(p), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(b.frame, &e);
        };
        const QPointF start = b.board.mapFromScene(QPointF(130, 100));
        send(QEvent::MouseButtonPress, start);
        send(QEvent::MouseMove, start + QPointF(15, 5));
        send(QEvent::MouseMove, start + QPointF(15, 5)); // a pointer at rest moves nothing further
        send(QEvent::MouseButtonRelease, start + QPointF(15, 5));
        QVERIFY(near(box->sceneBoundingRect().topLeft(), QPointF(115, 85)));
    }

    // Pulling a 100 by 50 frame by (10, 10) makes it 110 by 60, which is 1.1 across and 1.2 down.
    // The item keeps its proportions and takes the mean, 1.15, giving 115 by 57.5.
    void bottomRightScalesUniformlyKeepingTopLeft()
    {
        Board b;
        IPathElement *box = boxElement(QRectF(100, 80, 100, 50));
        b.slide()->add(box);
        b.board.setSelected(box, true);
        QCOMPARE(b.frame->objectSize(), QSizeF(100, 50));
        const QPointF handle = b.view(b.frame->getBottomRightArea().center());
        b.press(handle);
        b.moveTo(handle + QPointF(10, 10));
        // While the button is held the frame follows the pointer and so differs from the item's
        // own size. The two agree again after the release.
        QCOMPARE(b.frame->objectSize(), QSizeF(110, 60));
        QVERIFY(near(box->sceneBoundingRect(), QRectF(100, 80, 115, 57.5), 1e-6));
        b.release(handle + QPointF(10, 10));
        // The release lays the frame out around the items and folds the scale into them.
        QVERIFY(near(QPointF(b.frame->objectSize().width(), b.frame->objectSize().height()), QPointF(115, 57.5)));
        QVERIFY(near(box->sceneBoundingRect(), QRectF(100, 80, 115, 57.5), 1e-6));
        // The group's transform is back at identity, so the next gesture does not apply this scale
        // a second time.
        QCOMPARE(b.frame->getItemGroup()->transform(), QTransform());
    }

    // Pulling the right edge of a 100 wide box 90 to the left would leave 10, but the expected
    // width is 20, the lower limit. The left edge and the height must stay as they were.
    void rightEdgeScalesOneAxisToTheMinimum()
    {
        Board b;
        QPainterPath path;
        path.addRect(0, 0, 100, 50);
        auto *box = new RightEdgeElement(path);
        box->setPen(Qt::NoPen);
        box->setPos(100, 80);
        b.slide()->add(box);
        b.board.setSelected(box, true);
        const QPointF handle = b.view(b.frame->getRightMidArea().center());
        // Code 6 confirms that the press below lands on the right edge and not on the body, where
        // it would move the box instead.
        QCOMPARE(b.frame->hitTest(b.local(handle).toPoint()), 6);
        b.press(handle);
        b.moveTo(handle + QPointF(-90, 0));
        b.release(handle + QPointF(-90, 0));
        QVERIFY(near(box->sceneBoundingRect(), QRectF(100, 80, 20, 50), 1e-6));
    }

    void rotationHandleTurnsAboutTheCentre()
    {
        Board b(2.0);
        IPathElement *box = boxElement(QRectF(100, 80, 100, 50));
        b.slide()->add(box);
        b.board.setSelected(box, true);
        const QPointF centre = box->sceneBoundingRect().center();
        const QPointF handle = b.frame->getRotationArea().center();
        // The frame's centre in its own coordinates. The division is between integers, so a width
        // of 100 gives 49 and one of 101 gives 50.
        const QPointF c((b.frame->width() - 1) / 2, (b.frame->height() - 1) / 2);
        // A quarter turn clockwise around the frame's centre, in small steps.
        b.frame->inputMousePress(handle, Qt::NoModifier);
        for (int step = 1; step <= 6; ++step) {
            // The calls apply to a point in reverse order: the centre goes to the origin, the
            // point turns, then it is moved back. With y pointing down a positive angle is
            // clockwise. Each step starts from the original handle, so rounding does not add up,
            // and 6 steps of 15 make 90 degrees.
            const QTransform turn = QTransform().translate(c.x(), c.y()).rotate(15 * step).translate(-c.x(), -c.y());
            b.frame->inputMouseMove(turn.map(handle), Qt::NoModifier);
        }
        const QTransform quarter = QTransform().translate(c.x(), c.y()).rotate(90).translate(-c.x(), -c.y());
        b.frame->inputMouseRelease(quarter.map(handle), Qt::NoModifier);

        const QRectF turned = box->sceneBoundingRect();
        QVERIFY(near(turned.center(), centre, 0.5));
        // A 100 by 50 box turned by a quarter has bounds of 50 by 100.
        QVERIFY(near(QPointF(turned.width(), turned.height()), QPointF(50, 100), 2));
        // The bounds look the same after a turn the other way, so the angle is read from the
        // matrix. For a turn m11 is the cosine and m12 the sine, and a uniform scale cancels out
        // in atan2.
        const QTransform t = box->sceneTransform();
        const double angle = qRadiansToDegrees(std::atan2(t.m12(), t.m11()));
        QVERIFY2(qAbs(angle - 90) < 1.5, qPrintable(QString::number(angle)));
        // Laid out around the turned box, at the view's zoom.
        QVERIFY(near(QPointF(b.frame->objectSize().width(), b.frame->objectSize().height()),
                     QPointF(100, 200), 4));
    }

    // On a text element the rotation handle's area takes the press without moving the element. The
    // second half shows that the same area acts as part of the body once the handle is disabled.
    void pressesThatStartNoTurn()
    {
        Board b;
        auto *text = new ITextElement(QStringLiteral("words"));
        b.slide()->add(text);
        text->setPos(100, 100);
        // Selected through the frame itself, not through the board as in the other tests.
        b.board.elementFrame()->setSelect({text}, true);
        const QPointF before = text->scenePos();
        const QPointF handle = b.view(b.frame->getRotationArea().center());
        b.press(handle);
        b.moveTo(handle + QPointF(30, 30));
        b.release(handle + QPointF(30, 30));
        QCOMPARE(text->scenePos(), before);

        // With rotation switched off the same press moves the frame.
        b.frame->setProperty("IsRotationHandleEnabled", false);
        // Computed again, because a view position taken earlier holds just for the place the frame
        // had then.
        const QPointF again = b.view(b.frame->getRotationArea().center());
        b.press(again);
        b.moveTo(again + QPointF(30, 20));
        b.release(again + QPointF(30, 20));
        QVERIFY(near(text->scenePos(), before + QPointF(30, 20)));
    }

    // The item is locked before it is selected, and the frame must take over that state.
    void lockedFrameUnlocksOnlyFromItsButton()
    {
        Board b;
        IPathElement *box = boxElement(QRectF(100, 80, 60, 40));
        box->setLocked(true);
        b.slide()->add(box);
        b.board.setSelected(box, true);
        QVERIFY(b.frame->isLocked());

        const QPointF body = b.board.mapFromScene(QPointF(130, 100));
        b.press(body);
        b.moveTo(body + QPointF(20, 20));
        b.release(body + QPointF(20, 20));
        // Compared without a pixel tolerance, since a drag on a locked frame must not move the
        // item at all.
        QCOMPARE(box->sceneBoundingRect().topLeft(), QPointF(100, 80));
        QVERIFY(b.frame->isLocked() && box->isLocked());

        // The press alone unlocks, with no release needed, and it must clear the lock on both the
        // frame and the item.
        b.press(b.view(b.frame->getUnlockAread().center()));
        QVERIFY(!b.frame->isLocked());
        QVERIFY(!box->isLocked());
    }

    void pinchTurnsAndScales_data()
    {
        QTest::addColumn<double>("degreesPerStep");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("applied");
        // Four steps of 5 degrees make 20 degrees, and four spreads of 5 % make a scale of 1.05 to
        // the fourth power, about 1.216.
        QTest::newRow("smooth") << 5.0 << 4 << true;
        // A turn of 25 degrees between two events is a misread, dropped whole, spread included.
        QTest::newRow("jump") << 25.0 << 1 << false;
    }

    void pinchTurnsAndScales()
    {
        QFETCH(double, degreesPerStep);
        QFETCH(int, steps);
        QFETCH(bool, applied);
        Board b;
        b.board.show();
        // The touch events are sent to the board as a window, not through the input methods of the
        // frame, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&b.board));
        IPathElement *box = boxElement(QRectF(100, 80, 100, 50));
        b.slide()->add(box);
        b.board.setSelected(box, true);
        const QPointF centre = box->sceneBoundingRect().center();
        QSignalSpy after(b.frame, &IElementFrame::transformAfterChanged);

        // Two fingers on the frame turn clockwise and spread by 5 % per step.
        QTouchDevice *device = QTest::createTouchDevice();
        const QPointF c = b.board.mapFromScene(centre);
        // The second finger sits opposite the first, so their midpoint stays at c and the box
        // should keep its centre. Rounding to pixels disturbs the angle: at step 1 the offset
        // (31.38, 2.75) becomes (31, 3), 5.5 degrees instead of 5. Hence the wide limits below.
        auto finger = [&c, degreesPerStep](int which, int step) {
            const double angle = qDegreesToRadians(degreesPerStep * step) + (which ? M_PI : 0);
            const double radius = 30 * std::pow(1.05, step);
            return (c + QPointF(radius * std::cos(angle), radius * std::sin(angle))).toPoint();
        };
        // The object returned by touchEvent sends its event when it is destroyed at the end of the
        // statement, so both fingers must be chained in one statement to arrive together.
        QTest::touchEvent(&b.board, device).press(0, finger(0, 0), &b.board).press(1, finger(1, 0), &b.board);
        for (int step = 1; step <= steps; ++step)
            QTest::touchEvent(&b.board, device).move(0, finger(0, step), &b.board).move(1, finger(1, step), &b.board);
        QTest::touchEvent(&b.board, device).release(0, finger(0, steps), &b.board).release(1, finger(1, steps), &b.board);
        QApplication::processEvents();

        const QTransform t = box->sceneTransform();
        const double angle = qRadiansToDegrees(std::atan2(t.m12(), t.m11()));
        // The length of the transformed x unit vector, which is the scale whatever the angle.
        const double scale = std::hypot(t.m11(), t.m12());
        if (applied) {
            // About 20 degrees in all: each step counts once.
            QVERIFY2(angle > 15 && angle < 22, qPrintable(QString::number(angle)));
            // Counting the total turn anew at each event would give 5 + 10 + 15 + 20 = 50 degrees
            // and fail the check above; the scale has the same kind of upper limit.
            QVERIFY2(scale > 1.05 && scale < 1.25, qPrintable(QString::number(scale)));
        } else {
            QVERIFY2(qAbs(angle) < 1e-9 && qAbs(scale - 1) < 1e-9, qPrintable(QString("%1 %2").arg(angle).arg(scale)));
        }
        QVERIFY(near(box->sceneBoundingRect().center(), centre, 1));
        // A pinch that was dropped must not announce a change either.
        QCOMPARE(after.count(), applied ? 1 : 0);
    }

    // Each step reports the change since the previous event, and the completion reports the sum
    // since the start. The handlers are called directly with events, without going through a press
    // on the frame.
    void transformDeltasFromRealCoordinates()
    {
        Board b;
        IPathElement *box = boxElement(QRectF(100, 80, 100, 50));
        b.slide()->add(box);
        b.board.setSelected(box, true);
        IElementFrame *frame = b.frame;
        // Kept from before the gestures. The scale part compares boundsBefore with it, which also
        // shows that the translation and rotation reports left the frame where it was.
        const QRectF bounds = frame->bounds();
        QCOMPARE(bounds, QRectF(frame->framePosition(), frame->frameSize()));
        QSignalSpy started(frame, &IElementFrame::transformStarted);
        QSignalSpy steps(frame, &IElementFrame::transformDelta);
        QSignalSpy completed(frame, &IElementFrame::transformCompleted);
        // This constructor takes the global position from the real cursor, so the expected values
        // can rest on the local position alone.
        auto at = [&b](const QPointF &viewPoint) {
            return QMouseEvent(QEvent::MouseMove, b.local(viewPoint), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        };

        // A step without a started drag reports nothing.
        QMouseEvent stray = at(QPointF(10, 10));
        frame->onTranslationDelta(&stray);
        QCOMPARE(steps.count(), 0);

        // From 300 to 305 to 312 across and 300 to 303 down gives steps of (5, 0) and (7, 3), and
        // (12, 3) in all.
        QMouseEvent t0 = at(QPointF(300, 300)), t1 = at(QPointF(305, 300)), t2 = at(QPointF(312, 303));
        frame->onTranslationStarted(&t0);
        frame->onTranslationDelta(&t1);
        frame->onTranslationDelta(&t2);
        frame->onTranslationCompleted(&t2);
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).value<TransformStartedParamter>().type, 1);
        QCOMPARE(steps.at(0).at(0).value<TransformDeltaParamter>().delta.translationValue(), QVector2D(5, 0));
        QCOMPARE(steps.at(1).at(0).value<TransformDeltaParamter>().delta.translationValue(), QVector2D(7, 3));
        const auto moved = completed.at(0).at(0).value<TransformCompletedParamter>();
        // The cast brings both sides to the same pointer type, which QCOMPARE needs.
        QCOMPARE(moved.frame, static_cast<IAbstractFrame *>(frame));
        QCOMPARE(moved.delta.translationValue(), QVector2D(12, 3));

        // The reported centre is in whole pixels, so the expected one is truncated in the same way
        // before it is compared.
        const QPointF c(int(bounds.center().x()), int(bounds.center().y()));
        // From right of the centre to straight below it is a quarter turn clockwise, +90 degrees,
        // as y points down.
        QMouseEvent r0 = at(c + QPointF(50, 0)), r1 = at(c + QPointF(0, 50));
        frame->onRotationStarted(&r0);
        frame->onRotationDelta(&r1);
        frame->onRotationCompleted(&r1);
        const auto turned = completed.at(1).at(0).value<TransformCompletedParamter>();
        QVERIFY(qAbs(turned.delta.rotationValue() - 90) < 1e-4);
        QCOMPARE(turned.delta.centerPoint(), c);
        QCOMPARE(steps.last().at(0).value<TransformDeltaParamter>().operation, 2);

        const QPointF corner = bounds.bottomRight();
        // The pointer goes right by half the width and stays at the same height, which makes the
        // factors 1.5 and 1.
        QMouseEvent s0 = at(corner), s1 = at(corner + QPointF(bounds.width() / 2, 0));
        frame->onScaleStarted(&s0);
        frame->onScaleDelta(&s1);
        frame->onScaleCompleted(&s1);
        const auto scaled = steps.last().at(0).value<TransformDeltaParamter>();
        QCOMPARE(scaled.operation, 10);
        QCOMPARE(scaled.boundsBefore, bounds);
        QCOMPARE(scaled.boundsAfter, QRectF(bounds.x(), bounds.y(), bounds.width() * 1.5, bounds.height()));
        QCOMPARE(scaled.delta.scaleValue(), QVector2D(1.5, 1));
        // The fixed point is the middle of the left edge, opposite the side being pulled, cut to
        // whole pixels.
        QCOMPARE(scaled.delta.centerPoint(), QPointF(int(bounds.x()), int(bounds.y() + bounds.height() / 2)));
        QCOMPARE(completed.last().at(0).value<TransformCompletedParamter>().delta.scaleValue(), QVector2D(1.5, 1));
        // Unlike the other two gestures, scaling changes the frame's own bounds to the reported
        // result.
        QCOMPARE(frame->bounds(), scaled.boundsAfter);
    }
};

QTEST_MAIN(TestIElementFrameInteraction)
#include "tst_ielementframe_interaction.moc"
