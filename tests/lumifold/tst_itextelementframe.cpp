#include <QtTest>

#include <type_traits>

#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/itextelement.h"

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
        ICommonTextElementFrame frame(false, nullptr);
        QCOMPARE(frame.frameMargin(), 12.0);
        QCOMPARE(frame.frameObjectAndViewMargin(), 10.0);
        QCOMPARE(frame.controlHandlerSize(), QSize(12, 12));
        frame.setHasRotation(false, true);
        QVERIFY(frame.hasRotation());
        QVERIFY(!frame.isQuizIntermediateItem());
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
        ICommonTextElementFrame frame(false, nullptr);
        frame.updateFrame(QPointF(10, 10), 100, 50);
        QCOMPARE(frame.framePosition(), QPointF(0, 0));
        QCOMPARE(frame.frameSize(), QSizeF(120, 70));
        // Areas are in the frame item's coordinates: the line starts one frame margin in.
        QCOMPARE(frame.pos(), QPointF(-12, -12));
        QCOMPARE(frame.getTopLeftArea(), QRectF(6, 6, 12, 12));
        QCOMPARE(frame.getBottomMidArea(), QRectF(66, 76, 12, 12));
        QCOMPARE(frame.getUnlockAread(), QRectF(138, 6, 12, 12));
        frame.setFrameSize(5, 5);
        QCOMPARE(frame.frameSize(), QSizeF(40, 40));
    }

    void replacingAnEmptyTextRemovesItFromItsPage()
    {
        ISlide page;
        auto *frame = new ICommonTextElementFrame(false, nullptr);
        page.setSceneElementFrame(frame);
        ITextElement empty, written(QStringLiteral("kept")), next;
        page.add(QList<IElement *>{&empty, &written, &next});

        empty.setEditable(true);
        frame->setDelegated(&empty);
        QCOMPARE(frame->delegated(), &empty);
        QVERIFY(frame->isTextItemEditing());
        frame->setDelegated(nullptr); // ignored
        QCOMPARE(frame->delegated(), &empty);

        frame->setDelegated(&written);
        QVERIFY(!page.contains(&empty));
        QVERIFY(!empty.isEditable());
        frame->setDelegated(&next);
        QVERIFY(page.contains(&written));
    }

    void selectTakesTheElementsLock()
    {
        ICommonTextElementFrame frame(false, nullptr);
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
        frame.setDelegated(&text);
        frame.inputMousePress(QPointF(0, 0), Qt::NoModifier);
        frame.inputMouseMove(QPointF(10, 0), Qt::NoModifier);
        frame.inputMouseMove(QPointF(30, 5), Qt::NoModifier);
        frame.inputMouseRelease(QPointF(30, 5), Qt::NoModifier);
        QCOMPARE(text.pos(), QPointF(40, 15));
        QCOMPARE(frame.framePosition(), text.sceneBoundingRect().topLeft() - QPointF(10, 10));
    }

    void endEditSignalsOnlyForWrittenEditableText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("leaves");
        QTest::newRow("written_editing") << "note" << true << 1;
        QTest::newRow("empty_editing") << "" << true << 0;
        QTest::newRow("written_not_editing") << "note" << false << 0;
    }

    void endEditSignalsOnlyForWrittenEditableText()
    {
        QFETCH(QString, content);
        QFETCH(bool, editable);
        QFETCH(int, leaves);
        ICommonTextElementFrame frame(false, nullptr);
        ITextElement text(content);
        text.setEditable(editable);
        frame.setDelegated(&text);
        QSignalSpy left(&frame, &ITextElementFrame::sgLeaveTextEditor);
        frame.textItemEndEdit();
        QCOMPARE(left.count(), leaves);
        QVERIFY(!text.isEditable());
        QVERIFY(!frame.isTextItemEditing());
    }
};

QTEST_MAIN(TestITextElementFrame)
#include "tst_itextelementframe.moc"
