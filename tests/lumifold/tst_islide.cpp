/*
 * Exercises a page as a graphics scene that keeps its own element list: adding, locking, removing,
 * clearing by kind, the scene text frame and the signals sent on the way. Signal spies are set up
 * just before the steps under test, so their counts begin at zero there. Elements put on a page
 * are stack objects declared after it, which makes them die first and leave the scene by
 * themselves; a page destroyed earlier would try to delete them as its own items.
 */
#include <QtTest>
#include <QScreen>
#include <QGraphicsView>

#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/itextelement.h"
#include "board/path/ifigureelement.h"
#include "board/path/ipathelement.h"

using namespace IBOARD_ENUM;

namespace {

class Figure : public IFigureElement
{
public:
    IElement *deepCopy() const override { return new Figure; }
};

class Pixmap : public IAbstractGraphicsPixmapElemnt
{
public:
    IElement *deepCopy() const override { return new Pixmap; }
};

// Takes the element list from argument 1 of emission i. The added and erased signals carry their
// list in the same place as the removed one, so it serves all three despite its name.
QList<IElement *> removedList(const QSignalSpy &spy, int i = 0)
{
    return spy.at(i).at(1).value<QList<IElement *>>();
}

} // namespace

class TestISlide : public QObject
{
    Q_OBJECT
private slots:
    void pageIdentity()
    {
        ISlide a, b;
        // A UUID in text form has 36 characters without braces: 32 hex digits and 4 hyphens.
        QCOMPARE(a.slideId().size(), 36);
        QVERIFY(!a.slideId().contains('{'));
        QVERIFY(a.slideId() != b.slideId());
        QCOMPARE(a.scale(), 1.0);
        QVERIFY(a.slideMatrix().isIdentity());
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QCOMPARE(a.sceneRect(), QRectF(QPointF(0, 0), QSizeF(screen)));
    }

    void addRaisesEachElementAboveItsOwnLayer()
    {
        ISlide page;
        QSignalSpy added(&page, &ISlide::sgElementsAddedEvent);
        QSignalSpy changed(&page, &ISlide::sgSlideChangedEvent);
        Pixmap e;
        e.setLayer(5);
        page.add(&e);
        // The element's own layer goes up by 0.01 on adding: 5 becomes 5.01, and 5.02 after it is
        // taken off and added again.
        QCOMPARE(e.getLayer(), 5.01);
        QCOMPARE(e.zValue(), 5.01);
        QCOMPARE(e.scene(), &page);
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).toString(), page.slideId());
        QCOMPARE(removedList(added), QList<IElement *>{&e});
        QCOMPARE(changed.count(), 1);

        page.remove(&e);
        page.add(&e, true);
        QCOMPARE(e.getLayer(), 5.02);
        QCOMPARE(page.lastLayer(), 5.02);
        QCOMPARE(added.count(), 1); // silent
        // The silent flag holds back the added signal but not the changed one: add, remove and
        // silent add make 3.
        QCOMPARE(changed.count(), 3);
    }

    void layersByKind()
    {
        ISlide page;
        IPathElement first, second;
        ITextElement text;
        Pixmap plain;
        QCOMPARE(text.type(), 65547);
        QCOMPARE(first.type(), 65551);
        page.add(QList<IElement *>{&first, &second, &text, &plain});
        // Both paths start from the same base and get the same 0.01, so they tie. QCOMPARE's
        // relative tolerance for doubles, about 1e-12, still tells 0.01 apart at nine million.
        QCOMPARE(first.zValue(), -8999999.99);
        QCOMPARE(second.zValue(), -8999999.99);
        QCOMPARE(text.zValue(), -8990000.99);
        QCOMPARE(plain.zValue(), 0.01);
        // Equal z: the later path is drawn above the earlier one.
        const QList<QGraphicsItem *> stack = page.items(Qt::DescendingOrder);
        QVERIFY(stack.indexOf(&second) < stack.indexOf(&first));
        QVERIFY(stack.indexOf(&text) < stack.indexOf(&second));
    }

    void lockedElementsStay()
    {
        ISlide page;
        Pixmap locked, free, stranger;
        page.add(QList<IElement *>{&locked, &free});
        locked.setLocked(true);
        QSignalSpy removed(&page, &ISlide::sgElementsRemovedEvent);
        QSignalSpy changed(&page, &ISlide::sgSlideChangedEvent);

        page.remove(&locked);
        QVERIFY(page.contains(&locked));
        QCOMPARE(locked.scene(), &page);
        QCOMPARE(removed.count(), 0);
        // The changed signal is sent even though the locked element stayed.
        QCOMPARE(changed.count(), 1);

        page.remove(&stranger); // not on this page: nothing to report
        QCOMPARE(removed.count(), 0);

        page.remove(QList<IElement *>{&locked, &free, &stranger});
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removedList(removed), QList<IElement *>{&free});
        QVERIFY(!page.contains(&free));
        QVERIFY(!free.scene()); // taken off, not destroyed
        QCOMPARE(page.elements(), QList<IElement *>{&locked});
    }

    void nullElementsAreIgnored()
    {
        ISlide page;
        QSignalSpy added(&page, &ISlide::sgElementsAddedEvent);
        page.add(static_cast<IElement *>(nullptr));
        page.remove(static_cast<IElement *>(nullptr));
        page.add(QList<IElement *>{nullptr});
        QCOMPARE(added.count(), 0);
        QVERIFY(page.elements().isEmpty());
    }

    void clearPathItemsKeepsLockedAndOtherKinds()
    {
        ISlide page;
        IPathElement lockedPath, path;
        ITextElement text;
        Figure figure;
        page.add(QList<IElement *>{&lockedPath, &text, &figure, &path});
        lockedPath.setLocked(true);
        QSignalSpy removed(&page, &ISlide::sgElementsRemovedEvent);
        QSignalSpy changed(&page, &ISlide::sgSlideChangedEvent);

        const QSet<QGraphicsItem *> items = page.clearPathItems();
        QCOMPARE(items, (QSet<QGraphicsItem *>{&text, &path}));
        QCOMPARE(removed.count(), 1);
        // The signal lists the elements in the order they were added, while the returned set has
        // no order.
        QCOMPARE(removedList(removed), (QList<IElement *>{&text, &path}));
        // Unlike remove(), this clearing sends no changed signal.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(page.elements(), (QList<IElement *>{&lockedPath, &figure}));

        QVERIFY(page.clearPathItems().isEmpty()); // nothing left to remove: silent
        QCOMPARE(removed.count(), 1);

        // The locked path is passed over here too; it goes with clearAllItems() once it is
        // unlocked.
        QCOMPARE(page.clearInkItems(), QSet<QGraphicsItem *>{&figure});
        lockedPath.setLocked(false);
        QCOMPARE(page.clearAllItems(), QSet<QGraphicsItem *>{&lockedPath});
        QVERIFY(page.elements().isEmpty());
    }

    void sceneTextFrameNeedsAView()
    {
        ISlide page;
        QVERIFY(!page.sceneElementFrame());
        // Asking for the frame without a view must not have added anything to the page.
        QVERIFY(page.items().isEmpty());

        QGraphicsView view(&page);
        ISceneElementFrame *frame = page.sceneElementFrame();
        QVERIFY(frame);
        QCOMPARE(page.sceneElementFrame(), frame);
        auto *item = dynamic_cast<ICommonTextElementFrame *>(frame);
        QVERIFY(item);
        QCOMPARE(item->scene(), &page);
        QVERIFY(!item->isVisible());
        QCOMPARE(item->zValue(), 2147483647.0);
        // type() returns a signed int, in which this value is negative, so it is compared
        // unsigned.
        QCOMPARE(quint32(item->type()), 0x80010000u);
    }

    void installedSceneTextFrame()
    {
        ISlide page;
        // Allocated on the heap because the page takes it into its scene, and a scene deletes the
        // items it still holds.
        auto *frame = new ICommonTextElementFrame(false, nullptr);
        page.setSceneElementFrame(frame);
        QCOMPARE(frame->scene(), &page);
        QVERIFY(!frame->isVisible());
        QCOMPARE(page.sceneElementFrame(), frame);
        frame->showFrame(true);
        page.setSceneElementFrame(frame); // the same frame again changes nothing
        // Installing hides a frame, so a repeated installation that was not skipped would make it
        // invisible again.
        QVERIFY(frame->isVisible());
    }

    void eraserNotice()
    {
        ISlide page;
        Pixmap e;
        QSignalSpy erased(&page, &ISlide::sgElementsEraseredEvent);
        // The element was never added to the page, so the notice passes on what it is given
        // whether or not the page holds it.
        page.eraserInkElements({&e});
        QCOMPARE(erased.count(), 1);
        QCOMPARE(erased.at(0).at(0).toString(), page.slideId());
        QCOMPARE(removedList(erased), QList<IElement *>{&e});
    }
};

QTEST_MAIN(TestISlide)
#include "tst_islide.moc"
