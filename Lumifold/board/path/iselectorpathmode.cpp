/*
 * Turns presses, drags and releases on the board into input for the scene text frame. deviceDown
 * looks up the item under the point and decides whether the text element or the frame gets the
 * press, whether a handle keeps it, or whether both frames are hidden. It records the choice in
 * m_pressedItem, m_elementPressed and m_framePressed, which deviceMove and deviceUp read to
 * forward the rest of the gesture. switchOff drops a gesture that is still running.
 */
#include "board/path/iselectorpathmode.h"

#include <QEvent>
#include <QGraphicsItem>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/ielement.h"
#include "board/item/ielementframe.h"
#include "board/item/isceneelementframe.h"

using namespace IBOARD_ENUM;

ISelectorPathMode::ISelectorPathMode(IBoard *board) : IMode(board)
{
}

bool ISelectorPathMode::isSelectableText(QGraphicsItem *item)
{
    return item && item->type() == ITEM_RICH_TEXT;
}

QCursor ISelectorPathMode::cursor()
{
    return QCursor(Qt::ArrowCursor);
}

void ISelectorPathMode::switchOn()
{
    IMode::switchOn();
    if (m_board)
        m_board->setCursor(QCursor(Qt::ArrowCursor));
}

// The press state is cleared before the board check, so it is reset even without a board. Hiding
// the frames and ending the edit keeps handles and a text cursor from staying behind under the
// next tool.
void ISelectorPathMode::switchOff()
{
    IMode::switchOff();
    m_pressedItem.clear();
    m_elementPressed = false;
    m_framePressed = false;
    if (!m_board)
        return;
    IElementFrame *elementFrame = m_board->elementFrame();
    elementFrame->showFrame(false);
    elementFrame->setItemGroupVisible(false);
    if (ISceneElementFrame *textFrame = m_board->sceneElementFrame()) {
        textFrame->showFrame(false);
        textFrame->setItemGroupVisible(false);
        textFrame->textItemEndEdit();
        textFrame->emitSelectionChanged(false);
    }
}

// The cast gives null for a null item or one that is no IElement, and both count as not locked.
static bool isLockedElement(QGraphicsItem *item)
{
    IElement *element = dynamic_cast<IElement *>(item);
    return element && element->isLocked();
}

void ISelectorPathMode::deviceDown(IDeviceEventArgs *args)
{
    IMode::deviceDown(args);
    if (!args || !m_board)
        return;
    if (args->event)
        args->event->setAccepted(false);
    if (IBoardState *boardState = state())
        boardState->setTouchingBoard(true);

    const QPointF pt(args->point.x, args->point.y);
    QGraphicsItem *hit = m_board->at(pt);
    m_pressedItem = isSelectableText(hit) ? hit->toGraphicsObject() : nullptr;
    IElementFrame *ef = m_board->elementFrame();
    ISlide *page = m_board->currentSlide();
    ISceneElementFrame *sf = page ? page->sceneElementFrame() : nullptr;

    // Text that belongs to either frame's item group is no new selection and falls through to the
    // cases below. A locked element still reaches the scene frame, but the element frame is then
    // left as it is.
    if (m_pressedItem && !ef->isItemGroup(hit) && sf && !sf->isItemGroup(hit)) {
        const bool locked = isLockedElement(hit);
        if (!locked) {
            ef->showFrame(false);
            ef->setItemGroupVisible(false);
        }
        // This has to read delegated() before setDelegated replaces it: pressing the element that
        // a visible frame already stands for skips setActiveOnShow.
        if (!(sf->isVisible() && sf->delegated() == hit))
            sf->setActiveOnShow(true);
        sf->setDelegated(hit);
        if (!sf->isTextItemEditing() && !locked)
            sf->showFrame(false);
        sf->emitSelectionChanged(false);
        sf->inputMousePress(pt, Qt::NoModifier);
        m_elementPressed = true;
        return;
    }

    // A cross-cast from the frame interface to its graphics item, so that it can be compared with
    // the hit; a null sf gives null.
    QGraphicsItem *frameItem = dynamic_cast<QGraphicsItem *>(sf);
    if (sf && hit && hit == frameItem) {
        m_framePressed = true;
        sf->inputMousePress(pt, Qt::NoModifier);
        return;
    }
    if (sf && hit && sf->isItemGroup(hit))
        return; // a handle button: it takes the press itself
    ef->showFrame(false);
    ef->setItemGroupVisible(false);
    if (sf) {
        sf->showFrame(false);
        sf->setItemGroupVisible(false);
        sf->textItemEndEdit();
    }
}

void ISelectorPathMode::deviceMove(IDeviceEventArgs *args)
{
    IMode::deviceMove(args);
    if (!args || !m_board)
        return;
    const QPointF pt(args->point.x, args->point.y);
    ISceneElementFrame *sf = m_board->sceneElementFrame();
    if (!sf)
        return;
    if (m_framePressed)
        sf->inputMouseMove(pt, Qt::NoModifier);
    // If the element was deleted during the drag, m_pressedItem reads null and the move is not
    // forwarded.
    if (m_elementPressed && m_pressedItem)
        sf->inputMouseMove(pt, Qt::NoModifier);
}

void ISelectorPathMode::deviceUp(IDeviceEventArgs *args)
{
    // The board also hands over releases whose press it kept (outside the picture, other
    // buttons): they end no press here.
    const bool pressed = args && m_devicesDown.contains(args->deviceId);
    IMode::deviceUp(args);
    if (IBoardState *boardState = state())
        boardState->setTouchingBoard(false);
    if (pressed && m_board) {
        const QPointF pt(args->point.x, args->point.y);
        ISceneElementFrame *sf = m_board->sceneElementFrame();
        if (sf && m_framePressed) {
            m_framePressed = false;
            sf->inputMouseRelease(pt, Qt::NoModifier);
        }
        // deviceDown reported the selection as false; the release shows the frame and reports
        // true, so the selection counts as made only once the press has ended.
        if (sf && m_pressedItem) {
            sf->inputMouseRelease(pt, Qt::NoModifier);
            sf->showFrame(true);
            sf->emitSelectionChanged(true);
        }
    }
    if (pressed)
        m_pressedItem.clear();
    m_elementPressed = false;
    m_framePressed = false;
}

// Press makes the item the frame's event source and sets m_elementPressed, Move is forwarded only
// while that flag is set, and Release selects the item and shows the frame. Keyboard modifiers are
// passed on only for mouse input, and not for the press.
void ISelectorPathMode::routeToElementFrame(Phase phase, QGraphicsItem *item, IDeviceEventArgs *args)
{
    if (!m_board || !item || !args)
        return;
    IElementFrame *ef = m_board->elementFrame();
    QWidget *frameWidget = ef->getWidget();
    const QPointF boardPoint(args->point.x, args->point.y);
    const QPointF global = m_board->mapToGlobal(boardPoint.toPoint());
    // The frame expects its widget's coordinates, so the point travels through global ones;
    // without a widget the board point is used unchanged.
    const QPointF pt = frameWidget ? QPointF(frameWidget->mapFromGlobal(global.toPoint())) : boardPoint;
    const Qt::KeyboardModifiers modifiers = args->notMouse ? Qt::NoModifier : args->modifiers;
    switch (phase) {
    case Phase::Press:
        if (ISceneElementFrame *sf = m_board->sceneElementFrame())
            sf->showFrame(false);
        ef->setEventSource({item});
        ef->showFrame(false);
        ef->inputMousePress(pt, Qt::NoModifier);
        m_elementPressed = true;
        break;
    case Phase::Move:
        if (m_elementPressed)
            ef->inputMouseMove(pt, modifiers);
        break;
    case Phase::Release:
        ef->inputMouseRelease(pt, modifiers);
        ef->setSelect({item}, true);
        ef->showFrame(true);
        ef->emitSelectionChanged(true);
        m_elementPressed = false;
        break;
    }
}
