/*
 * Drives ITextElementFrame, alone or on an ISlide page, and checks how it follows the one item it
 * frames. setSelect() or setDelegated() hands it the item; its position, size, lock and handles
 * then follow from that item, and mouse input on the frame moves the item. Edit calls go through
 * the frame to the text, and signals report the start and end. On a page, setSceneElementFrame()
 * has to come before items are added and selected, so that the frame learns when its item leaves
 * or dies.
 */
#include <QtTest>

#include <QStyleOptionGraphicsItem>
#include <QTextCursor>

#include <type_traits>

#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/itextelement.h"
#include "board/item/itextframebutton.h"

namespace {

// A child counts as hidden while its parent is, so the frame must be shown first, as setSelect()
// does. The type is tested before the static_cast, which checks nothing itself.
QList<ITextFrameButton *> visibleHandles(ITextElementFrame &frame)
{
    QList<ITextFrameButton *> shown;
    for (QGraphicsItem *child : frame.childItems())
        if (child->type() == IBOARD_ENUM::ITEM_TEXT_FRAME_BUTTON && child->isVisible())
            shown.append(static_cast<ITextFrameButton *>(child));
    return shown;
}

// A scene that has focus, as the page of a shown board has.
void activate(QGraphicsScene &scene)
{
    // Activation lets items report focus, and the FocusIn event gives the scene itself focus. Both
    // are delivered before the function returns.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&scene, &activate);
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&scene, &in);
}

} // namespace

// The interfaces have no public destructor, so deleting a frame through one does not compile. The
// concrete frame can still be destroyed, which the frames on the stack below rely on.
static_assert(!std::is_destructible<IAbstractFrame>::value, "frames die through their Qt owner");
static_assert(!std::is_destructible<ISceneElementFrame>::value, "frames die through their Qt owner");

class TestITextElementFrame : public QObject
{
    Q_OBJECT
private slots:
    void textElementIdentity()
    {
        ITextElement text(QStringLiteral("hello"));
        QCOMPARE(text.getId().size(), 36);
        QCOMPARE(text.data(0).toString(), text.getId());
        QCOMPARE(text.getLayer(), -8990001.0);
        QCOMPARE(text.data(1).toDouble(), -8990001.0);
        text.setLocked(true);
        QCOMPARE(text.data(3).toBool(), true);
        QCOMPARE(text.getElementProperty(IBOARD_ENUM::ELEMENT_LOCKED), QVariant(true));

        IElement *copy = text.deepCopy();
        auto *copyText = dynamic_cast<ITextElement *>(copy);
        QVERIFY(copyText);
        QCOMPARE(copyText->toPlainText(), QStringLiteral("hello"));
        QVERIFY(copyText->getId() != text.getId());
        QVERIFY(copyText->isLocked());
        delete copyText;
    }

    void frameDefaultsAndInterfaces()
    {
        ITextElementFrame frame(false, nullptr);
        QCOMPARE(frame.frameMargin(), 12.0);
        QCOMPARE(frame.frameObjectAndViewMargin(), 10.0);
        QCOMPARE(frame.controlHandlerSize(), QSize(12, 12));
        frame.setHasRotation(false, true);
        QVERIFY(frame.hasRotation());
        QVERIFY(!frame.isQuizIntermediateItem());
        // qobject_cast finds an interface only if the class declares it to Qt's meta-object
        // system. Comparing with static_cast shows that the pointer is also adjusted to the right
        // base.
        QCOMPARE(qobject_cast<IAbstractFrame *>(&frame), static_cast<IAbstractFrame *>(&frame));
        QCOMPARE(qobject_cast<ISceneElementFrame *>(&frame), static_cast<ISceneElementFrame *>(&frame));
        QCOMPARE(frame.qt_metacast("IAbstractFrame"), static_cast<void *>(static_cast<IAbstractFrame *>(&frame)));

        QVERIFY(!frame.isItemGroup(nullptr));
        QVERIFY(frame.isItemGroup(&frame));
        ITextElement other;
        QVERIFY(!frame.isItemGroup(&other));
        QVERIFY(!frame.delegated());
        frame.textItemEndEdit(); // nothing framed: nothing happens
        QVERIFY(!frame.isTextItemEditing());
    }

    void frameGeometryGrowsTheObjectByTheMargin()
    {
        ITextElementFrame frame(false, nullptr);
        // The margin of 10 is added on each side: 10 - 10 gives position 0, and 100 + 20 by 50 +
        // 20 gives 120 by 70.
        frame.updateFrame(QPointF(10, 10), 100, 50);
        QCOMPARE(frame.framePosition(), QPointF(0, 0));
        QCOMPARE(frame.frameSize(), QSizeF(120, 70));
        // Areas are in the frame item's coordinates: the line starts one frame margin in.
        QCOMPARE(frame.pos(), QPointF(-12, -12));
        // Handles are 12 wide and centred on the line, which starts at (12, 12): 12 - 6 gives 6.
        // The bottom middle is at 12 + 60 and 12 + 70, less 6 each, so (66, 76). The unlock handle
        // starts 6 beyond the right end: 12 + 120 + 6 is 138.
        QCOMPARE(frame.getTopLeftArea(), QRectF(6, 6, 12, 12));
        QCOMPARE(frame.getBottomMidArea(), QRectF(66, 76, 12, 12));
        QCOMPARE(frame.getUnlockAread(), QRectF(138, 6, 12, 12));
        // A frame is not made smaller than 40 by 40, which leaves room for the handles around a
        // tiny item.
        frame.setFrameSize(5, 5);
        QCOMPARE(frame.frameSize(), QSizeF(40, 40));
    }

    void replacingAnEmptyTextRemovesItFromItsPage()
    {
        ISlide page;
        auto *frame = new ITextElementFrame(false, nullptr);
        page.setSceneElementFrame(frame);
        QPointer<ITextElement> empty = new ITextElement;
        // Declared after the page, these two are destroyed before it and leave the scene
        // themselves, so the page does not try to delete stack objects.
        ITextElement written(QStringLiteral("kept")), next;
        page.add(QList<IElement *>{empty.data(), &written, &next});

        empty->setEditable(true);
        frame->setDelegated(empty);
        QCOMPARE(frame->delegated(), empty.data());
        QVERIFY(frame->isTextItemEditing());
        frame->setDelegated(nullptr); // ignored
        QCOMPARE(frame->delegated(), empty.data());

        frame->setDelegated(&written);
        QVERIFY(!page.contains(empty));
        QVERIFY(!empty->isEditable());
        // Nothing brings it back: it is freed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // No event loop runs here, so the deferred deletion had to be flushed by hand. The
        // QPointer turns null once the object is gone.
        QVERIFY(empty.isNull());
        frame->setDelegated(&next);
        QVERIFY(page.contains(&written));
    }

    void selectTakesTheElementsLock()
    {
        ITextElementFrame frame(false, nullptr);
        QSignalSpy selection(&frame, &ITextElementFrame::sgSelectionChanged);
        ITextElement text(QStringLiteral("abc"));
        text.setPos(10, 10);
        text.setLocked(true);
        frame.setSelect({&text}, true);
        QVERIFY(frame.isLocked());
        QVERIFY(frame.isVisible());
        QCOMPARE(frame.eventSource(), QList<QGraphicsItem *>{&text});
        QCOMPARE(selection.count(), 1);
        frame.setSelect({}, false); // not exactly one item: nothing
        QCOMPARE(selection.count(), 1);

        // A locked frame does not drag its element; an unlocked one does, by its moves only.
        frame.inputMousePress(QPointF(0, 0), Qt::NoModifier);
        frame.inputMouseMove(QPointF(30, 5), Qt::NoModifier);
        frame.inputMouseRelease(QPointF(30, 5), Qt::NoModifier);
        QCOMPARE(text.pos(), QPointF(10, 10));
        text.setLocked(false);
        // Hands the unlocked element over again before the second drag, so that the frame works
        // from its present lock.
        frame.setDelegated(&text);
        frame.inputMousePress(QPointF(0, 0), Qt::NoModifier);
        frame.inputMouseMove(QPointF(10, 0), Qt::NoModifier);
        frame.inputMouseMove(QPointF(30, 5), Qt::NoModifier);
        frame.inputMouseRelease(QPointF(30, 5), Qt::NoModifier);
        // The moves add up to the distance from the press: (10, 0) and then (20, 5) bring (10, 10)
        // to (40, 15). The frame follows at its margin of 10.
        QCOMPARE(text.pos(), QPointF(40, 15));
        QCOMPARE(frame.framePosition(), text.sceneBoundingRect().topLeft() - QPointF(10, 10));
    }

    void endEditSignalsOnlyForWrittenEditableText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("leaves");
        QTest::newRow("written_editing") << "note" << true << 1;
        // Ending the edit of an empty text sends no signal, so a listener cannot count on one for
        // each edit that was begun.
        QTest::newRow("empty_editing") << "" << true << 0;
        QTest::newRow("written_not_editing") << "note" << false << 0;
    }

    void endEditSignalsOnlyForWrittenEditableText()
    {
        QFETCH(QString, content);
        QFETCH(bool, editable);
        QFETCH(int, leaves);
        ITextElementFrame frame(false, nullptr);
        ITextElement text(content);
        text.setEditable(editable);
        frame.setDelegated(&text);
        QSignalSpy left(&frame, &ITextElementFrame::sgLeaveTextEditor);
        frame.textItemEndEdit();
        QCOMPARE(left.count(), leaves);
        QVERIFY(!text.isEditable());
        QVERIFY(!frame.isTextItemEditing());
    }

    void smallItemIsFramedCentred()
    {
        ITextElementFrame frame(false, nullptr);
        QGraphicsRectItem dot(0, 0, 5, 5);
        // A pen would widen the bounding rectangle by half its width on each side, and the numbers
        // below need exactly 5 by 5.
        dot.setPen(Qt::NoPen);
        dot.setPos(100, 100);
        frame.setSelect({&dot}, true);
        // 5 plus two margins is 25, so the minimum of 40 applies. Its inner 20 units exceed the
        // item by 15, and half of that is cut from 7.5 to 7: 100 - 7 - 10 is 83. The centres are
        // then 103 and 102.5, hence the tolerance of 0.5.
        QCOMPARE(frame.frameSize(), QSizeF(40, 40));
        QCOMPARE(frame.framePosition(), QPointF(83, 83)); // shifted by (-7, -7), then the margin
        const QPointF frameCentre = frame.framePosition() + QPointF(20, 20);
        const QPointF itemCentre = dot.sceneBoundingRect().center();
        QVERIFY(qAbs(frameCentre.x() - itemCentre.x()) <= 0.5 && qAbs(frameCentre.y() - itemCentre.y()) <= 0.5);
    }

    void twoItemsLeaveTheFrameAsItWas()
    {
        ITextElementFrame frame(false, nullptr);
        ITextElement first(QStringLiteral("one")), second(QStringLiteral("two"));
        frame.setSelect({&first}, true);
        const QSizeF size = frame.frameSize();
        // Created after the first selection, so a count of 0 means that the attempt with two items
        // sent nothing.
        QSignalSpy selection(&frame, &ITextElementFrame::sgSelectionChanged);
        frame.setSelect({&first, &second}, false);
        frame.setEventSource({&first, &second});
        QCOMPARE(frame.delegated(), static_cast<QGraphicsItem *>(&first));
        QCOMPARE(frame.eventSource(), QList<QGraphicsItem *>{&first});
        QCOMPARE(frame.frameSize(), size);
        QVERIFY(frame.isVisible());
        QCOMPARE(selection.count(), 0);
    }

    void bandsAroundTheLineBelongToTheFrame_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("onFrame");
        // The item spans (200, 200)-(300, 250); the line runs 10 units outside it.
        QTest::newRow("outer_band") << QPointF(184, 225) << true;
        // The line's left edge is at 190 and the frame item reaches 12 further, to 178, so 184 is
        // inside and 177 is not. Between the line and the item, 195 and 258 still belong to the
        // frame.
        QTest::newRow("beyond_the_outer_band") << QPointF(177, 225) << false;
        QTest::newRow("inner_band") << QPointF(195, 225) << true;
        QTest::newRow("inner_band_below") << QPointF(250, 258) << true;
        QTest::newRow("on_the_item") << QPointF(250, 225) << false;
        QTest::newRow("item_edge") << QPointF(201, 201) << false;
    }

    void bandsAroundTheLineBelongToTheFrame()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, onFrame);
        ISlide page;
        auto *frame = new ITextElementFrame(false, nullptr);
        page.setSceneElementFrame(frame);
        auto *text = new ITextElement(QStringLiteral("framed"));
        text->setTextWidth(100);
        text->setTextHeight(50);
        text->setPos(200, 200);
        page.add(text);
        frame->setSelect({text}, true);
        // items() goes by the shape, so the frame's shape must leave a hole over the item;
        // otherwise the frame would take clicks meant for the text.
        QCOMPARE(page.items(point).contains(frame), onFrame);
        QCOMPARE(frame->hitTest(point.toPoint()), 0);
    }

    void lineIsDottedExactlyWhileEditing_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("dotted");
        QTest::newRow("editor") << int(Qt::TextEditorInteraction) << true;
        QTest::newRow("not_editing") << int(Qt::NoTextInteraction) << false;
        QTest::newRow("selectable_only") << int(Qt::TextSelectableByMouse) << false;
    }

    void lineIsDottedExactlyWhileEditing()
    {
        QFETCH(int, flags);
        QFETCH(bool, dotted);
        ITextElementFrame frame(false, nullptr);
        ITextElement text(QStringLiteral("line"));
        text.setTextWidth(200);
        text.setTextInteractionFlags(Qt::TextInteractionFlags(flags));
        frame.setDelegated(&text);
        QImage image(frame.boundingRect().size().toSize() + QSize(2, 2), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The block ends the painter before the pixels are read, so that drawing on the image
            // is finished.
            QPainter painter(&image);
            QStyleOptionGraphicsItem option;
            frame.paint(&painter, &option, nullptr);
        }
        // Along the top line, away from the corners.
        const int y = 12 + 0; // frame margin: the line's top edge
        int blue = 0, gaps = 0;
        // A text 200 wide gives a line from 12 to 232, so this stretch lies well inside it and any
        // other colour is a gap in the line.
        for (int x = 30; x < 200; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(95, 177, 222))
                ++blue;
            else
                ++gaps;
        }
        // Without this check, a frame that drew no line at all would pass as dotted, since each
        // pixel would count as a gap.
        QVERIFY(blue > 0);
        QCOMPARE(gaps > 0, dotted);
    }

    void lockedElementGetsOnlyTheUnlockHandle()
    {
        ITextElementFrame frame(false, nullptr);
        ITextElement text(QStringLiteral("locked"));
        text.setLocked(true);
        frame.setSelect({&text}, true);
        QVERIFY(frame.isLocked());
        QCOMPARE(visibleHandles(frame).size(), 1);
        QCOMPARE(visibleHandles(frame).first()->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(frame.isItemGroup(visibleHandles(frame).first()));

        // A plain Qt text item is no element: the frame is never locked over it.
        QGraphicsTextItem plain(QStringLiteral("plain"));
        frame.setSelect({&plain}, true);
        QVERIFY(!frame.isLocked());
        // Moving the frame to another item resets the frame's own lock but leaves the first
        // element locked.
        QVERIFY(text.isLocked());
        QCOMPARE(visibleHandles(frame).size(), 6);
        frame.lock(false);
        frame.setDelegated(&plain);
        QVERIFY(!frame.isLocked());
    }

    void beginEditPutsTheCaretAtTheEnd()
    {
        ISlide page;
        activate(page);
        auto *frame = new ITextElementFrame(false, nullptr);
        page.setSceneElementFrame(frame);
        auto *text = new ITextElement(QStringLiteral("typed words"));
        page.add(text);
        // Starting the edit must also show a hidden text, because an invisible item cannot hold
        // focus.
        text->hide();
        frame->setSelect({text}, true);
        QSignalSpy entered(frame, &ITextElementFrame::sgEnterTextEditor);
        QSignalSpy left(frame, &ITextElementFrame::sgLeaveTextEditor);
        frame->textItemBeginEdit();
        QCOMPARE(int(text->textInteractionFlags()), int(Qt::TextEditorInteraction));
        // The caret goes behind the last character, position 11 for "typed words", so typing
        // continues the text.
        QCOMPARE(text->textCursor().position(), text->toPlainText().size());
        QCOMPARE(text->cursor().shape(), Qt::IBeamCursor);
        QVERIFY(text->isVisible() && text->hasFocus());
        QVERIFY(!page.mouseGrabberItem());
        QCOMPARE(entered.count(), 1);
        QVERIFY(frame->isTextItemEditing());

        frame->textItemEndEdit();
        QVERIFY(!text->isEditable());
        QVERIFY(left.count() >= 1); // the frame's own notice, and the element's end of edit
    }

    void delegateThatLeavesOrDiesIsForgotten()
    {
        ISlide page;
        auto *frame = new ITextElementFrame(false, nullptr);
        page.setSceneElementFrame(frame);
        auto *cleared = new ITextElement(QStringLiteral("cleared"));
        page.add(cleared);
        frame->setSelect({cleared}, true);
        // This takes the text off the page without deleting it, so the frame must let go of a
        // living item, and the test frees the text itself.
        page.clearPathItems();
        QVERIFY(!frame->delegated());
        QVERIFY(frame->eventSource().isEmpty());
        QVERIFY(!frame->isVisible());
        delete cleared;

        auto *deleted = new ITextElement(QStringLiteral("deleted"));
        page.add(deleted);
        frame->setSelect({deleted}, true);
        // Deleting the item directly must clear the frame's pointer too; otherwise the
        // updateFrame() call below would read freed memory.
        delete deleted;
        QVERIFY(!frame->delegated());
        QVERIFY(!frame->isVisible());
        frame->updateFrame(); // nothing to refit, nothing touched

        // Having lost its item does not wear the frame out: a new selection shows it again.
        auto *next = new ITextElement(QStringLiteral("next"));
        page.add(next);
        frame->setSelect({next}, true);
        QCOMPARE(frame->delegated(), static_cast<QGraphicsItem *>(next));
        QVERIFY(frame->isVisible());
    }
};

// Supplies the application object that the page, the items and the image painting need.
QTEST_MAIN(TestITextElementFrame)
#include "tst_itextelementframe.moc"
