// The widget element frame's layout, hit test, rotation correction and its item group.
#include <QtTest>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/frameinternalitemgroup.h"
#include "board/item/ielementframe.h"
#include "board/item/iitemutils.h"
#include "board/item/itextelement.h"
#include "board/path/ipathelement.h"

namespace {
// A path element covering a plain rectangle, so its shape and bounds are exactly that rectangle.
IPathElement *boxElement(const QRectF &rect)
{
    QPainterPath path;
    // The rectangle starts at the local origin and its place on the page goes into pos(), so
    // callers pass scene coordinates while the element's own bounds begin at (0, 0).
    path.addRect(QRectF(QPointF(0, 0), rect.size()));
    auto *element = new IPathElement(path);
    // A visible pen would widen the bounds by half its width on each side and upset the exact
    // sizes the tests compare.
    element->setPen(Qt::NoPen);
    element->setBrush(Qt::darkCyan);
    element->setPos(rect.topLeft());
    return element;
}

// An element that may scale only along the edges it is told.
class EdgeElement : public IPathElement
{
public:
    // Set per instance by the tests, so the same class can play an element that allows or refuses
    // each action.
    bool top = false;
    bool rotation = true;
    bool canScaleTop() override { return top; }
    bool canRotation() override { return rotation; }
};

// A frame whose handle rectangles can be placed on top of each other.
class OverlapFrame : public IElementFrame
{
public:
    using IElementFrame::IElementFrame;
    // Puts the rotation handle exactly over the unlock button, so one point lies in both and only
    // the test order in hitTest decides.
    QRectF getRotationArea() const override { return getUnlockAread(); }
};

// A board of 800 by 600 with one current page. The transform is reset last, so a test starts with
// one scene unit per pixel and its own scale or rotation is the only one in force.
struct Board
{
    Board() : board(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(800, 600);
        board.insert(new ISlide(&board), true);
        board.setSceneRect(0, 0, 800, 600);
        board.resetTransform();
    }
    ISlide *slide() const { return board.currentSlide(); }
    IBoard board;
};
} // namespace

// Two setups are used: a loose frame without a board, enough for layout and hit tests, and the
// Board fixture wherever a page, a zoom or an item group is needed.
class TestIElementFrame : public QObject
{
    Q_OBJECT

private slots:
    // The process-wide frame pointer never outlives its frame; another frame's death leaves it.
    void instanceClearedWithItsFrame()
    {
        auto *current = new IElementFrame;
        auto *other = new IElementFrame;
        IElementFrame::setInstance(current);
        // Deleting the frame that is not current comes first, to show that a destructor clears the
        // pointer only when it points to itself.
        delete other;
        QCOMPARE(IElementFrame::instance(), static_cast<IAbstractFrame *>(current));
        delete current;
        QVERIFY(!IElementFrame::instance());
    }

    void sizingKeepsSmallObjectsCentred()
    {
        IElementFrame frame;
        frame.setFramePosition(QPointF(100, 100));
        // Width 10 is below the minimum of 20, so the object grows by 10 and moves left by 5, from
        // 100 to 95. Height 50 is kept. The frame then adds 10 on every side: 40 by 70 at (85,
        // 90).
        frame.setFrameSize(10, 50);
        QCOMPARE(frame.objectPosition(), QPointF(95, 100));
        QCOMPARE(frame.objectSize(), QSizeF(20, 50));
        QCOMPARE(frame.frameSize(), QSizeF(40, 70));
        QCOMPARE(frame.framePosition(), QPointF(85, 90));
        // The widget holds the frame, the handle margin and the top extension for the rotation handle.
        QCOMPARE(frame.geometry(), QRect(95 - 10 - 12, 100 - 10 - 12 - 16, 40 + 24, 70 + 24 + 16));
    }

    void handleRectangles()
    {
        IElementFrame frame;
        // Handle rectangles are in widget coordinates. The frame's corner lies at (12, 28), that
        // is the margin of 12 plus the top extension of 16, and a 12 by 12 handle centred there
        // starts at (6, 22). The rotation handle sits 16 higher, and the unlock button directly
        // right of the top right handle.
        frame.updateFrame(QPointF(0, 0), 20, 50);
        QCOMPARE(frame.frameSize(), QSizeF(40, 70));
        QCOMPARE(frame.getTopLeftArea(), QRectF(6, 22, 12, 12));
        QCOMPARE(frame.getTopMidArea(), QRectF(26, 22, 12, 12));
        QCOMPARE(frame.getRotationArea(), QRectF(26, 6, 12, 12));
        QCOMPARE(frame.getUnlockAread(), QRectF(57, 22, 12, 12));
        // Right and bottom handles centre on the frame's last pixel, x 51 and y 97, hence 45 and
        // 91 and not 46 and 92. The right middle and bottom middle handles are also one lower
        // along their edge than their opposites: 56 against 57, and 25 against 26.
        QCOMPARE(frame.getTopRightArea(), QRectF(45, 22, 12, 12));
        QCOMPARE(frame.getBottomRightArea(), QRectF(45, 91, 12, 12));
        QCOMPARE(frame.getBottomLeftArea(), QRectF(6, 91, 12, 12));
        QCOMPARE(frame.getLeftMidArea(), QRectF(6, 57, 12, 12));
        QCOMPARE(frame.getRightMidArea(), QRectF(45, 56, 12, 12));
        QCOMPARE(frame.getBottomMidArea(), QRectF(25, 91, 12, 12));

        // A size with a zero side is refused as a whole, and the 12 by 12 handles stay.
        frame.setControlHandlerSize(QSize(0, 12));
        QCOMPARE(frame.handleSize(), QSize(12, 12));
        QCOMPARE(frame.getTopLeftArea(), QRectF(6, 22, 12, 12));
        frame.setControlHandlerSize(QSize(8, 6));
        // Still centred on (12, 28): 12 - 4 = 8 and 28 - 3 = 25. The margins do not follow the
        // handle size.
        QCOMPARE(frame.getTopLeftArea(), QRectF(8, 25, 8, 6));
    }

    void hitOrderAndPermissions_data()
    {
        QTest::addColumn<int>("frameKind"); // 0 empty, 1 one element, 2 two elements, 3 one Qt text item
        QTest::addColumn<bool>("canTop");
        QTest::addColumn<bool>("canRotate");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("code");
        // Points inside the rectangles checked in handleRectangles, which uses the same 20 by 50
        // object. The codes seen here are 0 for no handle, 1 unlock, 2 rotation, 3 top left, 4 top
        // middle and 7 bottom right.
        const QPoint topMid(32, 24), rotation(32, 8), topLeft(8, 24), bottomRight(50, 96), body(30, 60),
                unlock(62, 27), rightMid(50, 62);
        QTest::newRow("top_edge_refused") << 1 << false << true << topMid << 0;
        QTest::newRow("top_edge_allowed") << 1 << true << true << topMid << 4;
        QTest::newRow("rotation_allowed") << 1 << false << true << rotation << 2;
        QTest::newRow("rotation_refused") << 1 << false << false << rotation << 0;
        QTest::newRow("corner") << 1 << false << true << topLeft << 3;
        QTest::newRow("bottom_right") << 2 << false << false << bottomRight << 7;
        QTest::newRow("body") << 1 << false << true << body << 0;
        QTest::newRow("unlock") << 0 << false << false << unlock << 1;
        // A plain Qt text item has no canScale answers to ask for, so the edge handles are off
        // although both flags are true.
        QTest::newRow("edges_off_without_element") << 3 << true << true << rightMid << 0;
        // With two items the single elements' refusal to rotate is not applied, so the handle
        // answers even though both say no.
        QTest::newRow("rotation_with_two_items") << 2 << false << false << rotation << 2;
    }

    void hitOrderAndPermissions()
    {
        QFETCH(int, frameKind);
        QFETCH(bool, canTop);
        QFETCH(bool, canRotate);
        QFETCH(QPoint, point);
        QFETCH(int, code);
        EdgeElement a, b;
        a.top = b.top = canTop;
        a.rotation = b.rotation = canRotate;
        QGraphicsTextItem text;
        // Declared after the items, so it is destroyed before them and does not outlive what it
        // holds.
        IElementFrame frame;
        if (frameKind == 1)
            frame.setEventSource({&a});
        else if (frameKind == 2)
            frame.setEventSource({&a, &b});
        else if (frameKind == 3)
            frame.setEventSource({&text});
        frame.updateFrame(QPointF(0, 0), 20, 50);
        QCOMPARE(frame.hitTest(point), code);
    }

    void unlockButtonWinsOverlaps()
    {
        OverlapFrame frame;
        frame.updateFrame(QPointF(0, 0), 20, 50);
        QCOMPARE(frame.hitTest(frame.getUnlockAread().center().toPoint()), 1);
    }

    void selectionChangedOnlyOnChange()
    {
        IElementFrame frame;
        QSignalSpy spy(&frame, &IElementFrame::selectionChanged);
        frame.emitSelectionChanged(true);
        frame.emitSelectionChanged(true);
        frame.emitSelectionChanged(false);
        // Three calls but two signals: the repeated true is swallowed. The first true counts as a
        // change, so the frame starts out unselected.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
    }

    void rotationCorrection_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QRectF>("corrected");
        // Only the size is scaled by the zoom, 30 by 40 to 60 by 80; the corner (10, 20) is taken
        // as already in view coordinates.
        QTest::newRow("upright") << 0 << 2.0 << QRectF(10, 20, 60, 80);
        // A quarter turn swaps the sides to 80 by 60, and the corner moves left by the new width:
        // 10 - 80 = -70. At 180 degrees both axes move back by the size, and at 270 only y does,
        // 20 - 30 = -10.
        QTest::newRow("r90") << 90 << 2.0 << QRectF(-70, 20, 80, 60);
        QTest::newRow("r180") << 180 << 1.0 << QRectF(-20, -20, 30, 40);
        QTest::newRow("r270") << 270 << 1.0 << QRectF(10, -10, 40, 30);
    }

    void rotationCorrection()
    {
        QFETCH(int, rotation);
        QFETCH(double, zoom);
        QFETCH(QRectF, corrected);
        Board b;
        b.board.rotatex(rotation);
        b.board.scale(zoom, zoom);
        auto *frame = b.board.elementFrame();
        QCOMPARE(frame->rotationCorrection(QRectF(10, 20, 30, 40)), corrected);
        IElementFrame loose;
        // Without a board there is no rotation or zoom to read, so the rectangle comes back
        // unchanged.
        QCOMPARE(loose.rotationCorrection(QRectF(10, 20, 30, 40)), QRectF(10, 20, 30, 40));
    }

    void selectLaysOutAroundItemsAtZoom()
    {
        Board b;
        b.board.scale(2, 2);
        IPathElement *box = boxElement(QRectF(100, 50, 60, 40));
        b.slide()->add(box);
        IElementFrame *frame = b.board.elementFrame();
        QSignalSpy selection(frame, &IElementFrame::selectionChanged);

        // Selecting nothing must not show the frame or emit a signal, even with true passed.
        frame->setSelect({}, true);
        QVERIFY(frame->isHidden());
        QCOMPARE(selection.count(), 0);

        b.board.setSelected(box, true);
        QVERIFY(!frame->isHidden());
        QCOMPARE(selection.count(), 1);
        // Sizes are in view pixels: 60 by 40 at zoom 2 gives 120 by 80.
        QCOMPARE(frame->objectSize(), QSizeF(120, 80));
        QCOMPARE(frame->objectPosition(), QPointF(b.board.mapFromScene(QPointF(100, 50))));
        // The element now sits in the frame's group, where it was on the page.
        QVERIFY(frame->isItemGroup(box->parentItem()));
        QCOMPARE(box->sceneBoundingRect(), QRectF(100, 50, 60, 40));
    }

    void lockFollowsItems()
    {
        Board b;
        IPathElement *one = boxElement(QRectF(0, 0, 10, 10));
        IPathElement *two = boxElement(QRectF(20, 0, 10, 10));
        b.slide()->add({one, two});
        // One locked item is enough to lock the whole frame, and that lock then spreads to the
        // unlocked one.
        two->setLocked(true);
        IElementFrame *frame = b.board.elementFrame();
        frame->setEventSource({one, two});
        QVERIFY(frame->isLocked());
        QVERIFY(one->isLocked()); // the frame locks all it holds
        frame->unlock(true);
        QVERIFY(!one->isLocked() && !two->isLocked());
        // The lock state comes from the items held, so an empty list must not keep an old lock.
        frame->setEventSource({});
        QVERIFY(!frame->isLocked());
    }

    void itemKindTests()
    {
        QGraphicsTextItem qtText;
        QGraphicsSimpleTextItem simpleText;
        ITextElement richText;
        IPathElement path;
        QGraphicsRectItem rect;
        QVERIFY(IItemUtils::isTextItem(&qtText) && IItemUtils::isTextItem(&simpleText));
        QVERIFY(IItemUtils::isTextItem(&richText));
        QVERIFY(!IItemUtils::isTextItem(&path) && !IItemUtils::isTextItem(nullptr));
        QVERIFY(IItemUtils::canRotate(&path) && IItemUtils::canRotate(&rect));
        // Rich text elements may not turn; textTakenOutBeforeTurning depends on this answer.
        QVERIFY(!IItemUtils::canRotate(&richText));
        // The two helpers treat null differently: it may rotate but may not be ordered, so callers
        // cannot use canRotate as a null check.
        QVERIFY(IItemUtils::canRotate(nullptr));
        QVERIFY(!IItemUtils::canOrder(nullptr) && IItemUtils::canOrder(&path));
    }

    void groupRefusesWhatIsNoElement()
    {
        QGraphicsScene scene;
        auto *group = new FrameInternalItemGroup;
        scene.addItem(group);
        auto *text = scene.addText(QStringLiteral("plain"));
        // The expected warning has to be registered before the call that prints it, and the test
        // fails if it never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not an element"));
        group->addToGroup(text);
        QCOMPARE(text->parentItem(), nullptr);
        QTest::ignoreMessage(QtWarningMsg, "GroupElement::addToGroup: cannot add null item");
        group->addToGroup(nullptr);
        QTest::ignoreMessage(QtWarningMsg, "GroupElement::addToGroup: cannot add a group to itself");
        group->addToGroup(group);
        QCOMPARE(group->childItems().size(), 0);
        // The constant does not fit a signed int, so it is cast to the negative value that type()
        // returns.
        QCOMPARE(group->type(), int(0x80010003));
    }

    void turnFoldsBackIntoTheElement()
    {
        QGraphicsScene scene;
        auto *group = new FrameInternalItemGroup;
        scene.addItem(group);
        group->setPos(7, -3);
        IPathElement *box = boxElement(QRectF(40, 30, 60, 20));
        scene.addItem(box);
        group->addToGroup(box);
        QCOMPARE(box->sceneBoundingRect(), QRectF(40, 30, 60, 20));
        // Bounds are in the group's own coordinates: (40 - 7, 30 + 3) = (33, 33). The offset
        // position makes sure the group maps items in and does not just copy their coordinates.
        QCOMPARE(group->boundingRect(), QRectF(33, 33, 60, 20));

        group->setTransformOriginPoint(group->boundingRect().center());
        group->setRotation(30);
        // Recorded while the group is still turned; removing the box must leave these corners
        // where they are on the page, up to rounding.
        const QPolygonF shown = box->mapToScene(box->boundingRect());
        group->removeFromGroup(box);
        QCOMPARE(box->parentItem(), nullptr);
        QCOMPARE(box->scene(), &scene);
        const QPolygonF after = box->mapToScene(box->boundingRect());
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY(qAbs(after[i].x() - shown[i].x()) < 1e-6);
            QVERIFY(qAbs(after[i].y() - shown[i].y()) < 1e-6);
        }
        // The 30 degrees now live in the element's own transform.
        const QTransform t = box->transform();
        // For a plain rotation m11 is the cosine and m12 the sine, so atan2 gives back the angle.
        QVERIFY(qAbs(qRadiansToDegrees(std::atan2(t.m12(), t.m11())) - 30) < 1e-6);
        QCOMPARE(group->boundingRect(), QRectF());
        // The real extent of a turned item is the box around it, not its upright bounds.
        QCOMPARE(getRealBoundingRect(box), box->sceneBoundingRect());
        // Turned by 30 degrees, 60 by 20 spans 60 * cos 30 + 20 * sin 30, about 62, which is wider
        // than the upright 60.
        QVERIFY(getRealBoundingRect(box).width() > 60);
    }

    void oneGroupPerPage()
    {
        Board b;
        IElementFrame *frame = b.board.elementFrame();
        FrameInternalItemGroup *first = frame->getItemGroup();
        QVERIFY(first);
        // Asking again on the same page must return the same group, not add another to the scene.
        QCOMPARE(frame->getItemGroup(), first);
        // The largest 32-bit signed value, which stacks the group above elements with a lower z.
        QCOMPARE(first->zValue(), 2147483647.0);
        QCOMPARE(first->scene(), b.slide());
        auto *second = new ISlide(&b.board);
        b.board.insert(second, true);
        FrameInternalItemGroup *other = frame->getItemGroup();
        QVERIFY(other && other != first);
        QCOMPARE(other->scene(), second);
        b.board.Goto(0);
        // Going back to the first page finds its old group again, so groups are kept per page and
        // not rebuilt on each change.
        QCOMPARE(frame->getItemGroup(), first);

        IElementFrame loose;
        QCOMPARE(loose.getItemGroup(), nullptr);
        QWidget plain;
        // A parent that is no board counts the same as no parent.
        IElementFrame onWidget(&plain);
        QCOMPARE(onWidget.getItemGroup(), nullptr);
    }

    void textTakenOutBeforeTurning()
    {
        Board b;
        auto *text = new ITextElement(QStringLiteral("note"));
        IPathElement *stroke = boxElement(QRectF(0, 0, 30, 30));
        b.slide()->add(text);
        b.slide()->add(stroke);
        IElementFrame *frame = b.board.elementFrame();
        frame->setEventSource({text, stroke});
        FrameInternalItemGroup *group = frame->getItemGroup();
        QCOMPARE(text->parentItem(), group);
        // Text cannot turn, so it leaves the group before the rotation while the stroke stays. A
        // true result means something is left to turn, and endForRotation must follow to bring the
        // text back.
        QVERIFY(frame->prepareForRotation());
        QCOMPARE(text->parentItem(), nullptr);
        QCOMPARE(stroke->parentItem(), group);
        frame->endForRotation();
        QCOMPARE(text->parentItem(), group);

        // Nothing left that may turn: all go back and the answer is no.
        frame->setEventSource({text});
        // After a refusal the text is already back in the group, without a call to endForRotation.
        QVERIFY(!frame->prepareForRotation());
        QCOMPARE(text->parentItem(), group);
    }

    void groupVisibility()
    {
        Board b;
        IPathElement *box = boxElement(QRectF(0, 0, 30, 30));
        b.slide()->add(box);
        IElementFrame *frame = b.board.elementFrame();
        frame->setEventSource({box});
        // Hiding the group also releases its items to the page and empties the framed list, so the
        // selection has to be set again afterwards.
        frame->setItemGroupVisible(false);
        QVERIFY(!frame->isItemGroupVisible());
        QCOMPARE(box->parentItem(), nullptr);
        QVERIFY(frame->eventSource().isEmpty());
        // Taking items shows the group again.
        frame->setEventSource({box});
        QVERIFY(frame->isItemGroupVisible());
        // Showing a group that is already visible must not disturb the items it holds.
        frame->setItemGroupVisible(true);
        QCOMPARE(frame->eventSource(), QList<QGraphicsItem *>{box});

        // An empty group leaves the framed list as it was.
        QGraphicsRectItem plain;
        frame->setItemGroupVisible(false);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not an element"));
        // The group turns the plain rectangle away with a warning, yet the frame still lists it.
        // Hiding the group then has nothing to release, so the list survives.
        frame->setEventSource({&plain});
        frame->setItemGroupVisible(false);
        QCOMPARE(frame->eventSource(), QList<QGraphicsItem *>{&plain});
    }
};

QTEST_MAIN(TestIElementFrame)
#include "tst_ielementframe.moc"
