/*
 * Checks the frame drawn round a selected board item: when its menu, toolbar and handles show, and
 * where they land. Each test but the scaling one builds its own shown FrameBoard, adds an item to
 * the slide if it needs one, selects it and then drives the frame through its buttons or methods.
 * Expected places are worked out in the frame's own coordinates, moved by the frame's scene
 * position and mapped through the board into view pixels, the space in which the widgets are
 * placed.
 */
#include <QtTest>

#include <QSvgRenderer>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/itextelement.h"
#include "board/item/itextelementtoolbar.h"
#include "board/item/itextframebutton.h"
#include "board/item/ipixmapitem.h"
#include "customui/itoolbutton.h"
#include "iglobals.h"

using namespace IBOARD_ENUM;

namespace {

// Gives a test a shown board with one slide and the frame that the board hands out. The board is a
// plain member, so it is destroyed when the test function returns, also when a failed check
// returns early.
struct FrameBoard
{
    FrameBoard() : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(1200, 900);
        slide = new ISlide(&board);
        board.insert(slide, true);
        // The menu is a child of the board, and isVisible() is true only if the ancestors are
        // shown too, so without this no menu check could pass.
        board.show();
        QApplication::setActiveWindow(&board);
        if (!QTest::qWaitForWindowExposed(&board))
            qWarning("board not shown");
        frame = dynamic_cast<ICommonTextElementFrame *>(board.sceneElementFrame());
    }

    ITextElement *addText(const QString &content, const QPointF &at)
    {
        auto *text = new ITextElement(content);
        text->setPos(at);
        slide->add(text);
        return text;
    }

    // Hands the item to the frame, shows the frame and announces the change, in that order. The
    // tests look at the menu only after all three steps.
    void select(QGraphicsItem *item)
    {
        frame->setSelect({item}, true);
        frame->showFrame(true);
        frame->emitSelectionChanged(true);
    }

    IBoard board;
    ISlide *slide = nullptr;
    ICommonTextElementFrame *frame = nullptr;
};

// Inherits the base constructors and brings frameRect into the public part, so that the scaling
// test can compare the drawn rectangle with boundingRect.
struct ExposedFrame : ICommonTextElementFrame
{
    using ICommonTextElementFrame::ICommonTextElementFrame;
    using ITextElementFrame::frameRect;
};

struct ScaleGuard
{
    // The member is initialised before the body changes the global, so it holds the previous
    // scale. The destructor puts that back even when a failed QCOMPARE leaves the test early.
    explicit ScaleGuard(double s) : old(GSQUARERATE) { GSQUARERATE = s; }
    ~ScaleGuard() { GSQUARERATE = old; }
    double old;
};

} // namespace

class TestICommonTextElementFrame : public QObject
{
    Q_OBJECT
private slots:
    void pageOwnsOneFrameWithHiddenMenuAndToolbar()
    {
        FrameBoard b;
        QVERIFY(b.frame);
        // Board and slide must hand out the very same object, so the pointers are compared after a
        // cast to the common base type.
        QCOMPARE(b.slide->sceneElementFrame(), static_cast<ISceneElementFrame *>(b.frame));
        QVERIFY(b.frame->menuWidget());
        QVERIFY(b.frame->toolBar());
        QCOMPARE(b.frame->menuWidget()->parentWidget(), static_cast<QWidget *>(&b.board));
        QVERIFY(!b.frame->menuWidget()->isVisible());
        QVERIFY(!b.frame->toolBar()->isVisible());
    }

    void handlesScaleWithUi_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }

    void handlesScaleWithUi()
    {
        QFETCH(double, scale);
        // The guard is declared first, so the text and the frame are built under the new scale and
        // are destroyed before the old one returns.
        ScaleGuard guard(scale);
        ITextElement text(QStringLiteral("abc"));
        ExposedFrame frame(false, nullptr);
        // Expected sizes come from the icon itself. An icon 20 wide would at 1.5 give a handle 30
        // wide and a growth of 20 x 0.5 / 2 = 5 on each side.
        const QSize natural = QSvgRenderer(QStringLiteral(":/itemframe/resize.svg")).defaultSize();
        QCOMPARE(frame.controlHandlerSize(), QSize(int(natural.width() * scale), int(natural.height() * scale)));
        frame.setSelect({&text}, true);
        frame.showFrame(true);
        // The item grows on each side by half the extra handle size; at 1.0 nothing grows.
        const double m = int(frame.frameMargin());
        const QRectF outer = frame.boundingRect();
        const QRectF drawn = frame.frameRect();
        QCOMPARE(drawn.left() - outer.left() - m, natural.width() * (scale - 1) / 2);
        QCOMPARE(outer.right() - drawn.right() - m, natural.width() * (scale - 1) / 2);
        QCOMPARE(drawn.top() - outer.top() - m, natural.height() * (scale - 1) / 2);
        QCOMPARE(outer.bottom() - drawn.bottom() - m, natural.height() * (scale - 1) / 2);
        // The drawn handle pixmap follows the scale.
        ITextFrameButton *handle = frame.handles().at(1);
        // One pixel of slack absorbs the rounding of a scaled size to whole pixels.
        QVERIFY(qAbs(handle->boundingRect().width() - natural.width() * scale) <= 1.0);

        // The lock handle: centred below the frame, its centre 18 x scale below the bottom edge.
        const QRectF unlock = frame.getUnlockAread();
        QCOMPARE(unlock.center().x(), frame.getBottomMidArea().center().x());
        QCOMPARE(unlock.center().y() - frame.getBottomMidArea().center().y(), 18 * scale);
    }

    void menuShowsCopyForTextDeleteOnlyOtherwise()
    {
        FrameBoard b;
        ITextElement *text = b.addText(QStringLiteral("hello"), QPointF(200, 200));
        b.select(text);
        QVERIFY(b.frame->menuWidget()->isVisible());
        // isVisibleTo tells whether the button would show when the menu does, so it tests the
        // button's own state apart from the menu's.
        QVERIFY(b.frame->copyButton()->isVisibleTo(b.frame->menuWidget()));
        QVERIFY(b.frame->deleteButton()->isVisibleTo(b.frame->menuWidget()));
        QVERIFY(!b.frame->lockButton()->isVisibleTo(b.frame->menuWidget()));
        // The menu sits under the frame, centred on it.
        const QPoint expected = b.board.mapFromScene(
            b.frame->pos() + QPointF(int((b.frame->frameSize().width() + 24 - b.frame->menuWidget()->sizeHint().width()) / 2),
                                     int(b.frame->getBottomLeftArea().bottom())));
        // With a frame 100 wide and a menu 60 wide, the left edge would be at (100 + 24 - 60) / 2
        // = 32 from the frame's origin.
        QCOMPARE(b.frame->menuWidget()->pos(), expected);

        auto *picture = new IPixmapItem(QSize(50, 50));
        b.slide->addItem(picture);
        // The same frame now changes from a text to a picture, so the copy button shown a moment
        // ago has to go.
        b.select(picture);
        QVERIFY(!b.frame->copyButton()->isVisibleTo(b.frame->menuWidget()));
        QVERIFY(b.frame->deleteButton()->isVisibleTo(b.frame->menuWidget()));
        QVERIFY(!b.frame->lockButton()->isVisibleTo(b.frame->menuWidget()));

        b.frame->showFrame(false);
        QVERIFY(!b.frame->menuWidget()->isVisible());
    }

    void copyAndDelete()
    {
        FrameBoard b;
        ITextElement *text = b.addText(QStringLiteral("copy me"), QPointF(100, 120));
        b.select(text);
        b.frame->copyButton()->click();
        QCOMPARE(b.slide->elements().size(), 2);
        auto *copy = dynamic_cast<ITextElement *>(b.slide->elements().last());
        QVERIFY(copy && copy != text);
        QCOMPARE(copy->toPlainText(), QStringLiteral("copy me"));
        // The copy lies 15 to the right of and 15 below its source: (100, 120) becomes (115, 135).
        // It also becomes the selected item, so the delete click below removes the copy and leaves
        // the source.
        QCOMPARE(copy->pos(), QPointF(115, 135));
        QCOMPARE(b.frame->delegated(), static_cast<QGraphicsItem *>(copy));
        QVERIFY(b.frame->menuWidget()->isVisible());
        QCOMPARE(b.frame->menuPosition(), b.frame->menuWidget()->pos());

        b.frame->deleteButton()->click();
        QCOMPARE(b.slide->elements().size(), 1);
        QVERIFY(!b.frame->isVisible());
        QVERIFY(!b.frame->menuWidget()->isVisible());
        delete copy; // taken off the page, owned by the caller
    }

    void lockedElementShowsOnlyLockHandle()
    {
        FrameBoard b;
        ITextElement *text = b.addText(QStringLiteral("locked"), QPointF(100, 100));
        // The lock is set before the selection, so the frame meets an item that is already locked.
        text->setLocked(true);
        b.select(text);
        QVERIFY(b.frame->isLocked());
        QVERIFY(!b.frame->menuWidget()->isVisible());
        // Comparing the two booleans tests both directions: the lock handle must show and every
        // other handle must not.
        for (ITextFrameButton *h : b.frame->handles())
            QCOMPARE(h->isVisible(), h == b.frame->unlockHandle());
        // Releasing the lock handle unlocks and shows the menu at the frame.
        b.frame->unlock(true);
        QVERIFY(!text->isLocked());
        QVERIFY(b.frame->menuWidget()->isVisible());
        QVERIFY(!b.frame->unlockHandle()->isVisible());
    }

    void anchorsForQuarterTurns_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::newRow("0") << 0;
        QTest::newRow("90") << 90;
        QTest::newRow("180") << 180;
        QTest::newRow("270") << 270;
    }

    // At each turn another scene edge appears at the bottom of the view, so the anchors move to
    // another side of the frame. The toolbar takes the corner seen at the lower left; the menu is
    // centred along the edge seen at the bottom.
    void anchorsForQuarterTurns()
    {
        QFETCH(int, rotation);
        FrameBoard b;
        ITextElement *text = b.addText(QStringLiteral("turn"), QPointF(300, 300));
        b.board.rotatex(rotation);
        b.select(text);
        const double w = b.frame->frameSize().width();
        const double h = b.frame->frameSize().height();
        const double wm = b.frame->menuWidget()->sizeHint().width();
        QPointF menuAnchor;
        QPointF barAnchor;
        switch (rotation) {
        case 0:
            menuAnchor = QPointF(int((w + 24 - wm) / 2), int(b.frame->getBottomLeftArea().bottom()));
            barAnchor = b.frame->getBottomLeftArea().bottomLeft();
            break;
        case 90:
            // Here the menu runs along the frame's height, and its left end lies at the larger y,
            // so half the menu width is added. With h = 40 and wm = 60 that is (40 + 24 + 60) / 2
            // = 62.
            menuAnchor = QPointF(int(b.frame->getTopRightArea().right()), int((h + 24 + wm) / 2));
            barAnchor = b.frame->getBottomRightArea().bottomRight();
            break;
        case 180:
            menuAnchor = QPointF(int((w + 24 + wm) / 2), int(b.frame->getTopLeftArea().top()));
            barAnchor = b.frame->getTopRightArea().topRight();
            break;
        default:
            menuAnchor = QPointF(int(b.frame->getTopLeftArea().left()), int((h + 24 - wm) / 2));
            barAnchor = b.frame->getTopLeftArea().topLeft();
        }
        QCOMPARE(b.frame->menuPosition(), b.board.mapFromScene(b.frame->pos() + menuAnchor));
        b.frame->updateTextEditorPos();
        // The gap of 10 is added after the mapping, so it points down in the view at every
        // rotation.
        QCOMPARE(b.frame->toolBarPosition(), b.board.mapFromScene(b.frame->pos() + barAnchor) + QPoint(0, 10));
        if (rotation == 180) {
            // The turned view shows the menu below the frame.
            const QPointF frameBottom = b.board.mapFromScene(b.frame->mapToScene(b.frame->getTopLeftArea().topLeft()));
            QVERIFY(b.frame->menuPosition().y() >= frameBottom.y() - 1);
        }
    }

    void editingSwapsMenuForToolbar()
    {
        FrameBoard b;
        ITextElement *text = b.addText(QStringLiteral("edit"), QPointF(200, 150));
        b.select(text);
        QVERIFY(b.frame->menuWidget()->isVisible());
        // The spy is created after the selection, so the single signal it counts comes from
        // starting the edit.
        QSignalSpy modeSpy(b.frame, &ICommonTextElementFrame::sgModeChanged);
        text->setCanFocusOut(false);
        b.frame->textItemBeginEdit();
        text->setCanFocusOut(true);
        QVERIFY(b.frame->isTextEditorShown());
        QVERIFY(!b.frame->menuWidget()->isVisible());
        QVERIFY(b.frame->toolBar()->isVisible());
        QCOMPARE(modeSpy.count(), 1);
        QCOMPARE(b.frame->toolBar()->pos(),
                 b.board.mapFromScene(b.frame->pos() + b.frame->getBottomLeftArea().bottomLeft()) + QPoint(0, 10));
        text->setPlainText(QStringLiteral("edited"));
        b.frame->textItemEndEdit();
        QVERIFY(!b.frame->toolBar()->isVisible());
        QVERIFY(!b.frame->isTextEditorShown());
    }

    void transformHidesMenuAndPlacesItAgain()
    {
        FrameBoard b;
        ITextElement *text = b.addText(QStringLiteral("move"), QPointF(200, 150));
        b.select(text);
        const QPoint before = b.frame->menuPosition();
        const QPointF start = b.board.mapFromScene(text->sceneBoundingRect().center());
        // Mouse input is given in view coordinates, starting at the centre of the item. The board
        // is neither turned nor scaled here, so a drag by (40, 30) must move the menu by the same
        // amount.
        b.frame->inputMousePress(start, Qt::NoModifier);
        b.frame->inputMouseMove(start + QPointF(40, 30), Qt::NoModifier);
        QVERIFY(!b.frame->menuWidget()->isVisible());
        b.frame->inputMouseRelease(start + QPointF(40, 30), Qt::NoModifier);
        QVERIFY(b.frame->menuWidget()->isVisible());
        QCOMPARE(b.frame->menuPosition(), before + QPoint(40, 30));
    }
};

QTEST_MAIN(TestICommonTextElementFrame)
#include "tst_icommontextelementframe.moc"
