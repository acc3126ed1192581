// Drags of the text frame's handles sent through the board view, a mode's press, drag and release
// on the framed text, and hand-built pinch gestures.
#include <QtTest>

#include <QAbstractTextDocumentLayout>
#include <QGestureEvent>
#include <QPinchGesture>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/ipixmapitem.h"
#include "board/item/itextelement.h"
#include "board/item/itextframebutton.h"

using namespace IBOARD_ENUM;

namespace {

// The page frame with handle images, so that its handles can be hit through the view.
class HandleFrame : public ICommonTextElementFrame
{
public:
    // Puts an image on each of the seven handles through the base class's own members, so the
    // tests need no page set up around the frame. The getters below only hand these members out.
    HandleFrame() : ICommonTextElementFrame(false, nullptr)
    {
        for (ITextFrameButton *b : {m_leftMidButton, m_rightMidButton, m_bottomRightButton, m_topLeftButton,
                                    m_topRightButton, m_bottomLeftButton})
            b->setFileName(QStringLiteral(":/itemframe/resize.svg"), 1.0);
        m_unlockButton->setFileName(QStringLiteral(":/itemframe/lock.svg"), 1.0);
    }
    ITextFrameButton *leftMid() const { return m_leftMidButton; }
    ITextFrameButton *rightMid() const { return m_rightMidButton; }
    ITextFrameButton *bottomRight() const { return m_bottomRightButton; }
    ITextFrameButton *topRight() const { return m_topRightButton; }
    ITextFrameButton *bottomLeft() const { return m_bottomLeftButton; }
    ITextFrameButton *topLeft() const { return m_topLeftButton; }
    ITextFrameButton *unlockHandle() const { return m_unlockButton; }
    // Lets a test read the base class's flag directly. The tests expect it to be false once a drag
    // has ended and true while a pinch is still going on.
    bool guarded() const { return m_documentSizeGuard; }
};

// The board that each test builds afresh: a shown view, one slide, the frame and one selected text
// of 100 by 50 at (200, 200), so that nothing carries over from one test to the next. Mouse input
// is given in view coordinates, while results are read in scene coordinates.
struct TextBoard
{
    // The order matters: the slide goes into the board before the frame is set on it, the text is
    // on the slide before it is selected, and the spies come last.
    TextBoard() : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(800, 600);
        slide = new ISlide(&board);
        board.insert(slide, true);
        video = new IPixmapItem(QSize(800, 600));
        video->setZValue(Z_VIDEO);
        board.setVideoElement(video);
        board.show();
        board.activateWindow();
        // A window that does not become active only gives a warning here, as a constructor cannot
        // end the test. The checks on keyboard focus are then the ones likely to fail.
        if (!QTest::qWaitForWindowActive(&board))
            qWarning("board not active");
        // Done after the board is shown, so that the tests begin with no zoom or turn and a scene
        // step is as long as a view step.
        board.resetTransformx();
        frame = new HandleFrame;
        slide->setSceneElementFrame(frame);
        text = new ITextElement(QStringLiteral("a text on the board"));
        // With this width and height the text covers x 200 to 300 and y 200 to 250, and the
        // expected numbers in the tests are worked out from that.
        text->setTextWidth(100);
        text->setTextHeight(50);
        text->setPos(200, 200);
        slide->add(text);
        frame->setSelect({text}, true);
        // Created after the selection is made, so signals sent during the setup are not counted.
        before = std::make_unique<QSignalSpy>(frame, &ITextElementFrame::sgTransformBeforeChanged);
        changing = std::make_unique<QSignalSpy>(frame, &ITextElementFrame::sgTransformChanging);
        after = std::make_unique<QSignalSpy>(frame, &ITextElementFrame::sgTransformAfterChanged);
    }

    // Uses the viewport transform, which takes in scrolling as well as zoom and turn.
    QPointF viewOf(const QPointF &scenePoint) const { return board.viewportTransform().map(scenePoint); }

    void mouse(QEvent::Type type, const QPointF &viewPoint)
    {
        // Qt reports the buttons still held after the event, so a release carries none, while a
        // press and a move made with the button down carry the left one.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, viewPoint, board.viewport()->mapToGlobal(viewPoint.toPoint()), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        // Sent to the viewport, since that is where a graphics view takes its mouse input. The
        // call returns after the event has been handled, so a test can check the result at once.
        QCoreApplication::sendEvent(board.viewport(), &event);
    }

    // Presses a handle at its centre, moves by each scene step in turn, releases where it ended.
    void drag(QGraphicsItem *handle, const QList<QPointF> &steps)
    {
        // The point is read once, before the press, and then follows the steps alone. The handle
        // may shift as the frame changes, but the pointer does not chase it. With no steps this is
        // a press and a release on one spot.
        QPointF p = handle->sceneBoundingRect().center();
        mouse(QEvent::MouseButtonPress, viewOf(p));
        for (const QPointF &step : steps) {
            p += step;
            mouse(QEvent::MouseMove, viewOf(p));
        }
        mouse(QEvent::MouseButtonRelease, viewOf(p));
    }

    // Calls the frame directly with a gesture built on the stack, which lives only for the length
    // of this call. Without the scale flag the gesture reports that nothing has changed.
    void pinch(double factor, QPinchGesture::ChangeFlags flags = QPinchGesture::ScaleFactorChanged)
    {
        QPinchGesture gesture;
        gesture.setChangeFlags(flags);
        gesture.setLastScaleFactor(factor);
        gesture.setScaleFactor(factor);
        QGestureEvent event({&gesture});
        // Marked as accepted beforehand, so a false result afterwards can only come from the frame
        // having turned the event down.
        event.setAccepted(true);
        frame->inputGestureEvent(&event);
        pinchAccepted = event.isAccepted();
    }

    IBoard board;
    ISlide *slide = nullptr;
    IPixmapItem *video = nullptr;
    HandleFrame *frame = nullptr;
    ITextElement *text = nullptr;
    // Declared after the board, so the spies are destroyed before it.
    std::unique_ptr<QSignalSpy> before, changing, after;
    bool pinchAccepted = true;
};

// Compares by a fixed distance on each axis, because positions that went through scaling or
// turning carry small rounding errors.
bool fuzzyPoint(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) < 0.01 && qAbs(a.y() - b.y()) < 0.01;
}

} // namespace

// Three ways in are used: mouse events through the viewport for the handles, the inputMouse calls
// for a mode's drag or click on the text, and pinch for gestures. Most checks pair the new
// geometry with the number of before, changing and after signals.
class TestITextElementFrameInteraction : public QObject
{
    Q_OBJECT
private slots:
    // Sends Qt's standard paths to test locations, so a run leaves the user's own settings and
    // data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Both rows move the pointer 30 to the right. On the right handle the width becomes 100 + 30 =
    // 130 and x stays 200. On the left handle it becomes 100 - 30 = 70 and x moves to 230, so the
    // right edge stays at 300.
    void sideHandlesChangeTheTextWidth_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("x");
        QTest::newRow("right_middle_plus_30") << false << 130.0 << 200.0;
        QTest::newRow("left_middle_plus_30") << true << 70.0 << 230.0;
    }

    void sideHandlesChangeTheTextWidth()
    {
        QFETCH(bool, left);
        QFETCH(double, width);
        QFETCH(double, x);
        TextBoard b;
        // The steps below are scene distances, and the expected widths hold only if the view does
        // not scale them.
        QVERIFY(b.board.transform().isIdentity());
        // Two moves of 10 and 20, so the result must follow the whole way of 30 and not just the
        // last step.
        b.drag(left ? b.frame->leftMid() : b.frame->rightMid(), {QPointF(10, 0), QPointF(20, 0)});
        QCOMPARE(b.text->textWidth(), width);
        // A side handle changes the width at which the text is laid out; it must not stretch the
        // text as the corner handles do.
        QVERIFY(b.text->transform().isIdentity());
        QCOMPARE(b.text->pos(), QPointF(x, 200));
        // The frame is 20 larger than the text both ways. Its height of 70 is the text's 50 plus
        // 20, and the new width does not change it.
        QCOMPARE(b.frame->frameSize(), QSizeF(width + 20, 70));
        // One before signal for the whole drag, one changing signal for each of the two moves and
        // one after signal at the release.
        QCOMPARE(b.before->count(), 1);
        QCOMPARE(b.changing->count(), 2);
        QCOMPARE(b.after->count(), 1);
        // The after signal carries the set of changed items, here the one text.
        QCOMPARE(b.after->first().first().value<QSet<QGraphicsItem *>>(), QSet<QGraphicsItem *>{b.text});
        // After a drag the text takes typing at once.
        QVERIFY(b.frame->isTextItemEditing());
        QVERIFY(b.text->hasFocus());
        // The guard has to be let go by the release, or the frame would no longer follow the text
        // when it is typed in.
        QVERIFY(!b.frame->guarded());
    }

    // The scale is the mean of the two side ratios. Growing by (20, 10) gives (120 / 100 + 60 /
    // 50) / 2 = 1.2. In the clamped row the sides would shrink to 10 and 10, but each is held at
    // 20, which gives (20 / 100 + 20 / 50) / 2 = 0.3. The corner codes are 0 for bottom right, 1
    // for top right and 2 for bottom left, and outwards has a different sign for each.
    void cornerHandlesScaleTheText_data()
    {
        QTest::addColumn<int>("corner");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("steps");
        QTest::newRow("bottom_right_grows_1_2") << 0 << QPointF(20, 10) << 1.2 << 2;
        QTest::newRow("bottom_right_inwards_clamped") << 0 << QPointF(-90, -40) << (0.2 + 0.4) / 2 << 1;
        QTest::newRow("top_right_grows_1_2") << 1 << QPointF(20, -10) << 1.2 << 2;
        QTest::newRow("bottom_left_grows_1_2") << 2 << QPointF(-20, 10) << 1.2 << 2;
    }

    void cornerHandlesScaleTheText()
    {
        QFETCH(int, corner);
        QFETCH(QPointF, delta);
        QFETCH(double, scale);
        QFETCH(int, steps);
        TextBoard b;
        const QRectF start = b.text->sceneBoundingRect();
        QCOMPARE(start.size(), QSizeF(100, 50));
        QGraphicsItem *handle = corner == 0 ? b.frame->bottomRight() : corner == 1 ? b.frame->topRight()
                                                                                   : b.frame->bottomLeft();
        // Two half steps must end at the same scale as one whole step would, so the scale may not
        // build up an error from move to move.
        b.drag(handle, steps == 1 ? QList<QPointF>{delta} : QList<QPointF>{delta / 2, delta / 2});
        const QRectF end = b.text->sceneBoundingRect();
        // The scale is read from the item's transform, since the text width does not show it.
        QVERIFY2(qAbs(b.text->transform().m11() - scale) < 1e-6, qPrintable(QString::number(b.text->transform().m11())));
        QCOMPARE(b.text->textWidth(), 100.0); // scaled as a picture, not re-laid out
        // The corner opposite the handle stays.
        const QPointF kept = corner == 0 ? start.topLeft() : corner == 1 ? start.bottomLeft() : start.topRight();
        const QPointF now = corner == 0 ? end.topLeft() : corner == 1 ? end.bottomLeft() : end.topRight();
        QVERIFY(fuzzyPoint(kept, now));
        QCOMPARE(b.before->count(), 1);
        QCOMPARE(b.changing->count(), steps);
        QCOMPARE(b.after->count(), 1);
        QVERIFY(b.text->hasFocus() && b.frame->isTextItemEditing());
    }

    // The left handle can re-lay only a text. For any other item the frame still reports the drag,
    // but the item and the frame keep their size and place.
    void sideHandleOnANonTextItemOnlySignals()
    {
        TextBoard b;
        auto *box = new QGraphicsRectItem(0, 0, 80, 40);
        // Without a pen the bounding rectangle is exactly 80 by 40; a pen would add half its width
        // on each side.
        box->setPen(Qt::NoPen);
        box->setPos(400, 300);
        b.slide->addItem(box);
        b.frame->setSelect({box}, true);
        const QSizeF frameSize = b.frame->frameSize();
        // Cleared after the new selection, so that the counts below belong to this drag alone.
        b.before->clear();
        b.changing->clear();
        b.drag(b.frame->leftMid(), {QPointF(15, 0)});
        QCOMPARE(box->sceneBoundingRect(), QRectF(400, 300, 80, 40));
        QCOMPARE(b.frame->frameSize(), frameSize);
        QCOMPARE(b.before->count(), 1);
        QCOMPARE(b.changing->count(), 1);
    }

    // A press on its own must not announce a change: the before signal is due only with the first
    // move. All six handles are tried on the same board, so an effect left by one of them would
    // show in the final checks.
    void pressAndReleaseWithoutMotionEmitNothing()
    {
        TextBoard b;
        const QPointF start = b.text->pos();
        for (ITextFrameButton *handle : {b.frame->leftMid(), b.frame->rightMid(),
                                      b.frame->bottomRight(), b.frame->topRight(), b.frame->bottomLeft(),
                                      b.frame->topLeft()})
            b.drag(handle, {});
        QCOMPARE(b.before->count(), 0);
        QCOMPARE(b.changing->count(), 0);
        QCOMPARE(b.after->count(), 0);
        QCOMPARE(b.text->pos(), start);
        QVERIFY(b.text->transform().isIdentity());
    }

    void lockedFrameIsOnlyUnlocked()
    {
        TextBoard b;
        b.text->setLocked(true);
        // Selected again after locking, so that the frame takes up the new lock state and swaps
        // the handles.
        b.frame->setSelect({b.text}, true);
        QVERIFY(!b.frame->bottomRight()->isVisible());
        QVERIFY(b.frame->unlockHandle()->isVisible());
        const QRectF start = b.text->sceneBoundingRect();
        b.drag(b.frame->bottomRight(), {QPointF(30, 30)}); // hidden: nothing under the pointer takes it
        // The same drag as a mode would make it, 40 to the right from the middle of the text. It
        // goes past the handles, so hiding them is not enough to stop it.
        b.frame->inputMousePress(b.viewOf(start.center()), Qt::NoModifier);
        b.frame->inputMouseMove(b.viewOf(start.center() + QPointF(40, 0)), Qt::NoModifier);
        b.frame->inputMouseRelease(b.viewOf(start.center() + QPointF(40, 0)), Qt::NoModifier);
        b.pinch(1.5);
        // The frame has to turn the gesture down, and not just leave the text as it is.
        QVERIFY(!b.pinchAccepted);
        QCOMPARE(b.text->sceneBoundingRect(), start);

        // A press and release without motion is enough to unlock. The lock must go from the text
        // as well as from the frame, and the resize handles come back in place of the lock.
        b.drag(b.frame->unlockHandle(), {});
        QVERIFY(!b.frame->isLocked());
        QVERIFY(!b.text->isLocked());
        QVERIFY(b.frame->bottomRight()->isVisible());
        QVERIFY(!b.frame->unlockHandle()->isVisible());
    }

    // A button that is not one of the frame's own handles is wired to the frame's mouse slots. The
    // events reach the frame, but the text, the frame size and the signals must stay untouched.
    void eventsOfAForeignHandleOnlyMoveTheHandle()
    {
        TextBoard b;
        ITextFrameButton foreign(true);
        QObject::connect(&foreign, &ITextFrameButton::mousePress, b.frame, &ITextElementFrame::inputMousePressEvent);
        QObject::connect(&foreign, &ITextFrameButton::mouseMove, b.frame, &ITextElementFrame::inputMouseMoveEvent);
        QObject::connect(&foreign, &ITextFrameButton::mouseRelease, b.frame,
                         &ITextElementFrame::inputMouseReleaseEvent);
        const QRectF start = b.text->sceneBoundingRect();
        const QSizeF frameSize = b.frame->frameSize();
        // One event object serves for press, move and release. The signals are emitted by hand, so
        // it is the signal and not the event type that tells them apart, and the connections run
        // at once while the event is alive.
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
        event.setScenePos(QPointF(250, 225));
        emit foreign.mousePress(&event);
        event.setScenePos(QPointF(320, 300));
        emit foreign.mouseMove(&event);
        emit foreign.mouseRelease(&event);
        QCOMPARE(b.text->sceneBoundingRect(), start);
        QCOMPARE(b.frame->frameSize(), frameSize);
        // Counts cannot be negative, so a sum of zero means that none of the three signals was
        // sent.
        QCOMPARE(b.before->count() + b.changing->count() + b.after->count(), 0);
    }

    // The drag is made in the view, but the text moves in the scene, so the motion has to be
    // turned back. At 90 degrees a scene step (x, y) shows as (-y, x) in the view. To show as (12,
    // 5) it must be (5, -12).
    void modeDragFollowsTheBoardTurn_data()
    {
        QTest::addColumn<int>("turn");
        QTest::addColumn<QPointF>("moved");
        // The pointer moves by (12, 5) in the view.
        QTest::newRow("upright") << 0 << QPointF(12, 5);
        QTest::newRow("turned_90") << 90 << QPointF(5, -12);
        QTest::newRow("turned_180") << 180 << QPointF(-12, -5);
        QTest::newRow("turned_270") << 270 << QPointF(-5, 12);
    }

    void modeDragFollowsTheBoardTurn()
    {
        QFETCH(int, turn);
        QFETCH(QPointF, moved);
        TextBoard b;
        if (turn)
            b.board.rotatex(turn);
        // Makes sure the board really has the turn that the row's numbers are meant for.
        QCOMPARE(b.board.rotateValue(), turn);
        const QPointF start = b.text->pos();
        const QPointF p(300, 300);
        // The mode passes plain view points, here a fixed one that is not worked out from where
        // the text is.
        b.frame->inputMousePress(p, Qt::NoModifier);
        b.frame->inputMouseMove(p + QPointF(6, 2.5), Qt::NoModifier);
        // Positions are absolute: this move ends at (12, 5) from the press and is not added to the
        // one before it.
        b.frame->inputMouseMove(p + QPointF(12, 5), Qt::NoModifier);
        b.frame->inputMouseRelease(p + QPointF(12, 5), Qt::NoModifier);
        QVERIFY(fuzzyPoint(b.text->pos() - start, moved));
        QCOMPARE(b.before->count(), 1);
        QCOMPARE(b.changing->count(), 2);
        QCOMPARE(b.after->count(), 1);
        QVERIFY(!b.frame->isTextItemEditing()); // a drag, not a click
    }

    // The same click is tried in four views, to show that the caret is found through the full view
    // transform. The codes are 1 for zoom, 2 for scrolling and 3 for a turn.
    void clickPutsTheCaretOnTheClickedCharacter_data()
    {
        QTest::addColumn<int>("view");
        QTest::newRow("plain") << 0;
        QTest::newRow("zoom_2") << 1;
        QTest::newRow("scrolled") << 2;
        QTest::newRow("turned_90") << 3;
    }

    void clickPutsTheCaretOnTheClickedCharacter()
    {
        QFETCH(int, view);
        TextBoard b;
        // Wide enough to keep the twelve letters on one line, since only the first line of the
        // layout is looked at below.
        b.text->setTextWidth(400);
        b.text->setPlainText(QStringLiteral("abcdefghijkl"));
        b.frame->updateFrame();
        if (view == 1)
            b.board.scalex(2);
        else if (view == 2)
        {
            // The scene has to be larger than the 800 by 600 board, or centerOn would have no room
            // to scroll.
            b.slide->setSceneRect(-1000, -1000, 3000, 3000);
            b.board.centerOn(650, 520);
        }
        else if (view == 3)
            b.board.rotatex(90);
        // Without this a view change that did nothing would pass as a repeat of the plain row.
        if (view)
            QVERIFY(b.board.viewportTransform() != QTransform());
        // Just right of the start of the seventh character, halfway down the line.
        const QTextBlock block = b.text->document()->firstBlock();
        const QTextLine line = block.layout()->lineAt(0);
        // Line positions in a layout are relative to their block, so the block's own place in the
        // document has to be added.
        const QPointF origin = b.text->document()->documentLayout()->blockBoundingRect(block).topLeft();
        // One unit right of the boundary between f and g, so position 6 is the nearest caret place
        // and 7 is clearly further off.
        const QPointF inItem = origin + QPointF(line.cursorToX(6) + 1, line.y() + line.height() / 2);
        const QPointF click = b.viewOf(b.text->mapToScene(inItem));
        QSignalSpy entered(b.frame, &ITextElementFrame::sgEnterTextEditor);
        b.frame->inputMousePress(click, Qt::NoModifier);
        // The release is one pixel off in both directions; so small a motion must still count as a
        // click and not as a drag.
        b.frame->inputMouseRelease(click + QPointF(1, 1), Qt::NoModifier);
        QCOMPARE(b.text->textCursor().position(), 6);
        QVERIFY(b.frame->isTextItemEditing());
        QVERIFY(b.text->hasFocus());
        QCOMPARE(b.text->cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(entered.count(), 1);
    }

    // With this setting the first click is used up: it gives the text a cursor but starts no edit.
    // The setting works once, so the second click on the same spot edits.
    void clickAfterActivateOnShowOnlySetsTheMoveCursor()
    {
        TextBoard b;
        b.frame->setActiveOnShow(true);
        const QPointF click = b.viewOf(b.text->sceneBoundingRect().center());
        b.frame->inputMousePress(click, Qt::NoModifier);
        b.frame->inputMouseRelease(click, Qt::NoModifier);
        QVERIFY(!b.frame->isTextItemEditing());
        // Qt gives this shape to cursors made from a picture, which tells the move cursor from the
        // caret's I-beam.
        QCOMPARE(b.text->cursor().shape(), Qt::BitmapCursor);
        b.frame->inputMousePress(click, Qt::NoModifier);
        b.frame->inputMouseRelease(click, Qt::NoModifier);
        QVERIFY(b.frame->isTextItemEditing()); // the next click edits
    }

    // The limit applies to the resulting size. A factor of 0.3 would make the 100 by 50 text 30 by
    // 15, and 15 is below 20, so the whole pinch is refused and the scale stays 1. A factor of 1.5
    // gives 150 by 75.
    void pinchScalesAboutTheCentreUnlessTooSmall_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("scale");
        QTest::newRow("grows") << 1.5 << 1.5;
        QTest::newRow("would_go_below_20") << 0.3 << 1.0;
    }

    void pinchScalesAboutTheCentreUnlessTooSmall()
    {
        QFETCH(double, factor);
        QFETCH(double, scale);
        TextBoard b;
        const QRectF start = b.text->sceneBoundingRect();
        b.pinch(factor);
        QVERIFY(qAbs(b.text->transform().m11() - scale) < 1e-9);
        // The centre must stay put in both rows, whether the text grew or the pinch was refused.
        QVERIFY(fuzzyPoint(b.text->sceneBoundingRect().center(), start.center()));
        QCOMPARE(b.text->textWidth(), 100.0);
        // A refused pinch must not report a change either.
        QCOMPARE(b.changing->count(), scale == 1.0 ? 0 : 1);
    }

    void typingRefitsTheFrameExceptWhileResizing()
    {
        TextBoard b;
        // Takes the place of the fixture's text. No height is set on this one, so it can grow as
        // lines are added.
        b.text = new ITextElement(QStringLiteral("ab"));
        b.text->setTextWidth(100);
        b.text->setPos(300, 100);
        b.slide->add(b.text);
        b.frame->setSelect({b.text}, true);
        b.frame->textItemBeginEdit();
        QVERIFY(b.text->hasFocus());
        const QSizeF start = b.frame->frameSize();
        // The keys go to the viewport and reach the text through the scene's focus, which is why
        // the focus is checked first. At a width of 100 the added words wrap and make the text
        // taller.
        QTest::keyClicks(b.board.viewport(), QStringLiteral(" and a few more words that wrap"));
        QVERIFY(b.text->toPlainText().endsWith(QStringLiteral("wrap")));
        const QSizeF typed = b.frame->frameSize();
        QVERIFY(typed.height() > start.height());
        QCOMPARE(typed, b.text->sceneBoundingRect().size() + QSizeF(20, 20));

        // While a side handle is held the frame stays as the drag set it.
        const QPointF handle = b.frame->rightMid()->sceneBoundingRect().center();
        b.mouse(QEvent::MouseButtonPress, b.viewOf(handle));
        const QSizeF held = b.frame->frameSize();
        // Changes the document without a key press, so only the frame's reaction to the document
        // itself is tested here.
        b.text->textCursor().insertText(QStringLiteral(" still more words, more lines"));
        QCOMPARE(b.frame->frameSize(), held);
        b.mouse(QEvent::MouseButtonRelease, b.viewOf(handle));
        // The text grew while the handle was held, and the release has to bring the frame back to
        // fitting it.
        QCOMPARE(b.frame->frameSize(), b.text->sceneBoundingRect().size() + QSizeF(20, 20));

        // And so while a pinch goes on.
        const QSizeF before = b.frame->frameSize();
        // No change flag is set, so nothing is scaled, but the frame still has to take the pinch
        // as begun. Nothing reports its end, so the guard stays on after the call.
        b.pinch(1.0, {});
        QVERIFY(b.frame->guarded());
        b.text->textCursor().insertText(QStringLiteral(" and yet another line of words"));
        QCOMPARE(b.frame->frameSize(), before);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(TestITextElementFrameInteraction)
#include "tst_itextelementframe_interaction.moc"
