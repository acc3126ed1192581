/*
 * Routes pointer input to one of two frames: the board's widget frame for ordinary elements, the
 * scene frame for text. deviceDown finds the item under the pointer, picks the frame and records
 * the outcome in the pressed item and a few flags. deviceMove and deviceUp act on that record, so
 * they depend on the press before them. The widget frame gets points in its own widget's
 * coordinates, the scene frame gets them as the device reported them.
 */
#include "board/model/iselectormode.h"

#include <QDebug>
#include <QGraphicsItem>
#include <QRubberBand>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/ielement.h"
#include "board/item/ielementframe.h"
#include "board/item/isceneelementframe.h"

using namespace IBOARD_ENUM;

namespace {

bool isTextType(int type)
{
    return type == ITEM_OTHER_TEXT || type == ITEM_RICH_TEXT || type == ITEM_WIDGET || type == ITEM_QT_TEXT;
}

// Modifiers count for the mouse only; other devices and null arguments give none.
Qt::KeyboardModifiers modifiersOf(const IDeviceEventArgs *args)
{
    return args && !args->notMouse ? args->modifiers : Qt::NoModifier;
}

} // namespace

ISelectorMode::ISelectorMode(IBoard *board) : IMode(board)
{
}

void ISelectorMode::switchOn()
{
    IMode::switchOn();
    if (m_board)
        m_board->setCursor(QCursor(Qt::ArrowCursor));
}

void ISelectorMode::switchOff()
{
    if (m_board)
        m_board->hideFrame();
}

// Climbs from a piece to the nearest stroke above it. A piece outside any stroke, and an item of
// another type, comes back unchanged.
QGraphicsItem *ISelectorMode::findInkElement(QGraphicsItem *item)
{
    if (!item || item->type() != ITEM_POLYGON_INK)
        return item;
    for (QGraphicsItem *up = item->parentItem(); up; up = up->parentItem())
        if (up->type() == ITEM_INK_STROKE)
            return up;
    return item;
}

// Steps from a stroke's member up to the stroke and returns a group directly above: a piece in a
// stroke in a group gives the group. With nested groups the inner one is returned. Null gives
// null.
QGraphicsItem *ISelectorMode::deletermineItemToPress(QGraphicsItem *item)
{
    while (item) {
        QGraphicsItem *parent = item->parentItem();
        if (parent && parent->type() == ITEM_GROUP)
            return parent;
        if (!parent || parent->type() != ITEM_INK_STROKE)
            return item;
        item = parent;
    }
    return nullptr;
}

// Decides whether the widget frame moves the item. The background stays put, and the text types
// named here are left to the scene frame.
bool ISelectorMode::itemShouldMove(QGraphicsItem *item)
{
    if (!item || (m_board && m_board->isBackground(item)))
        return false;
    const int type = item->type();
    if (type == ITEM_OTHER_TEXT || type == ITEM_RICH_TEXT || type == ITEM_WIDGET)
        return false;
    return IBoard::isValidElement(item);
}

// Only a single item can be text-like; an empty list or several items never are.
void ISelectorMode::determinFrameType(const QList<QGraphicsItem *> &items)
{
    m_textLike = items.size() == 1 && items.first() && isTextType(items.first()->type());
}

// Empty space and items that are no element give true, the background and valid elements false.
bool ISelectorMode::itemShouldAcceptMousePressEvent(QGraphicsItem *item)
{
    if (!item)
        return true;
    if (m_board && m_board->isBackground(item))
        return false;
    return !IBoard::isValidElement(item);
}

void ISelectorMode::handleItemMousePress(IDeviceEventArgs *args)
{
    if (!m_board || !args)
        return;
    m_scenePressPoint = m_board->convertToScenePointFromSlidePoint(args->point);
    // Goes up to the group before selecting, so the group is selected rather than its member.
    m_pressedItem = deletermineItemToPress(m_pressedItem);
    if (IBoard::isValidElement(m_pressedItem))
        m_pressedItem->setSelected(true);
}

// Looks for a group with no parent, so with nested groups the outer one is returned, unlike in
// deletermineItemToPress. Without such a group the item itself comes back.
QGraphicsItem *ISelectorMode::findAncestorElement(QGraphicsItem *item)
{
    for (QGraphicsItem *up = item; up; up = up->parentItem()) {
        qDebug() << "findAncestorElement" << up->type() << up->parentItem();
        if (up->type() == ITEM_GROUP && !up->parentItem())
            return up;
    }
    return item;
}

void ISelectorMode::updateRubberBand(const QPointF &point)
{
    if (!m_rubberBand)
        return;
    // The smaller coordinates and absolute differences let the drag run in any direction: from
    // (50, 50) to (20, 30) the band lies at (20, 30), 30 wide and 20 high.
    const int left = int(qMin(m_pressPoint.x(), point.x()));
    const int top = int(qMin(m_pressPoint.y(), point.y()));
    m_rubberBand->setGeometry(left, top, int(qAbs(point.x() - m_pressPoint.x())),
                              int(qAbs(point.y() - m_pressPoint.y())));
}

void ISelectorMode::showRubberBand(bool show)
{
    if (m_rubberBand)
        m_rubberBand->setVisible(show);
}

// Goes through global coordinates, since the frame's widget has its own origin. Without a widget
// the global point is returned as it is.
QPointF ISelectorMode::framePoint(const QPointF &viewPoint) const
{
    IElementFrame *frame = m_board->elementFrame();
    QWidget *widget = frame ? frame->getWidget() : nullptr;
    const QPoint global = m_board->convertToGlobalPoint(viewPoint).toPoint();
    return widget ? QPointF(widget->mapFromGlobal(global)) : QPointF(global);
}

// Expects the board and its widget frame to exist; only the scene frame may be missing.
void ISelectorMode::hideEverything()
{
    IElementFrame *frame = m_board->elementFrame();
    frame->showFrame(false);
    frame->setItemGroupVisible(false);
    if (ISceneElementFrame *sceneFrame = m_board->sceneElementFrame()) {
        sceneFrame->showFrame(false);
        sceneFrame->setItemGroupVisible(false);
        sceneFrame->textItemEndEdit();
    }
}

// A press on the scene frame itself starts a drag of it. A press on one of its parts, or with Ctrl
// held, leaves both frames as they are, and anything else hides them.
void ISelectorMode::toSceneFrame(bool ctrlHeld)
{
    ISceneElementFrame *sceneFrame = m_board->sceneElementFrame();
    // The cast gives the frame's address as a graphics item, which is what the pressed pointer can
    // be compared with.
    if (sceneFrame && m_pressedItem && m_pressedItem == dynamic_cast<QGraphicsItem *>(sceneFrame)) {
        m_sceneFrameDrag = true;
        sceneFrame->inputMousePress(m_pressPoint, Qt::NoModifier);
        return;
    }
    if ((sceneFrame && sceneFrame->isItemGroup(m_pressedItem)) || ctrlHeld)
        return;
    hideEverything();
}

void ISelectorMode::deviceDown(IDeviceEventArgs *args)
{
    if (!args || !m_board)
        return;
    IMode::deviceDown(args);
    if (args->event)
        args->event->setAccepted(false);
    m_board->state()->setTouchingBoard(true);

    m_ctrlHeld = !args->notMouse && (args->modifiers & Qt::ControlModifier);
    m_pressPoint = QPointF(args->point.x, args->point.y);
    // Cleared first, so that a press leaving early below selects nothing on release.
    m_pressedOnItem = false;
    m_pressedItem = findInkElement(m_board->at(m_pressPoint));

    IElementFrame *widgetFrame = m_board->elementFrame();
    ISceneElementFrame *sceneFrame = m_board->sceneElementFrame();

    // With Ctrl held the visible frames stay, and no element is picked.
    if (m_ctrlHeld) {
        if (sceneFrame)
            toSceneFrame(true);
        return;
    }
    if (!m_pressedItem) {
        if (sceneFrame)
            toSceneFrame(false);
        else
            hideEverything();
        return;
    }
    // Widgets and the widget frame's own parts are not picked as elements; they are treated like
    // empty space unless they belong to the scene frame.
    if (m_pressedItem->type() == ITEM_WIDGET || widgetFrame->isItemGroup(m_pressedItem)) {
        if (sceneFrame)
            toSceneFrame(false);
        else
            hideEverything();
        return;
    }
    // These are the two cases toSceneFrame handles without hiding. They are tested before the
    // element check below, which would hide the frame being pressed.
    if ((sceneFrame && sceneFrame->isItemGroup(m_pressedItem))
        || (sceneFrame && m_pressedItem == dynamic_cast<QGraphicsItem *>(sceneFrame))) {
        toSceneFrame(false);
        return;
    }
    // The live picture and other items that are no element are empty space to the user.
    if (!IBoard::isValidElement(m_pressedItem) && m_pressedItem->type() != ITEM_QT_TEXT) {
        hideEverything();
        return;
    }

    m_scenePressPoint = m_board->convertToScenePointFromSlidePoint(args->point);
    determinFrameType({m_pressedItem});
    if (!m_textLike) {
        if (sceneFrame)
            sceneFrame->showFrame(false);
        // The frame learns its element and the press while hidden; deviceUp shows it.
        widgetFrame->setEventSource({m_pressedItem});
        widgetFrame->showFrame(false);
        widgetFrame->inputMousePress(framePoint(m_pressPoint), Qt::NoModifier);
    } else if (sceneFrame) {
        IElement *element = IBoard::isValidElement(m_pressedItem) ? dynamic_cast<IElement *>(m_pressedItem) : nullptr;
        // Stays false for plain text items that are no element, so neither frame is hidden for
        // them or for locked text.
        const bool unlocked = element && !element->isLocked();
        if (unlocked) {
            widgetFrame->showFrame(false);
            widgetFrame->setItemGroupVisible(false);
        }
        // Compared before setDelegated below overwrites the old item. A press on the text already
        // shown in the frame does not set the flag again.
        if (!(sceneFrame->isVisible() && sceneFrame->delegated() == m_pressedItem))
            sceneFrame->setActiveOnShow(true);
        sceneFrame->setDelegated(m_pressedItem);
        // A frame whose text is being edited stays visible.
        if (!sceneFrame->isTextItemEditing() && unlocked)
            sceneFrame->showFrame(false);
        sceneFrame->emitSelectionChanged(false);
        sceneFrame->inputMousePress(m_pressPoint, Qt::NoModifier);
    }
    m_pressedOnItem = true;
    // Set only once a frame has received the press; until then deviceMove passes nothing on to an
    // element.
    m_moveArmed = true;
}

void ISelectorMode::deviceMove(IDeviceEventArgs *args)
{
    if (!args || !m_board)
        return;
    IMode::deviceMove(args);
    const QPointF p(args->point.x, args->point.y);
    ISceneElementFrame *sceneFrame = m_board->sceneElementFrame();
    if (m_sceneFrameDrag && sceneFrame)
        sceneFrame->inputMouseMove(p, modifiersOf(args));
    if (!m_moveArmed)
        return;
    // From the first move on, the pressed item is the surrounding group if there is one, and the
    // release works with that group.
    m_pressedItem = deletermineItemToPress(m_pressedItem);
    if (itemShouldMove(m_pressedItem)) {
        if (m_pressedOnItem)
            m_board->elementFrame()->inputMouseMove(framePoint(p), modifiersOf(args));
        return;
    }
    // Text that the widget frame does not move is dragged through the scene frame.
    if (m_pressedItem && (m_pressedItem->type() == ITEM_RICH_TEXT || m_pressedItem->type() == ITEM_QT_TEXT)
        && sceneFrame)
        sceneFrame->inputMouseMove(p, modifiersOf(args));
}

void ISelectorMode::deviceUp(IDeviceEventArgs *args)
{
    if (!args || !m_board)
        return;
    IMode::deviceUp(args);
    m_board->state()->setTouchingBoard(false);
    const QPointF p(args->point.x, args->point.y);
    ISceneElementFrame *sceneFrame = m_board->sceneElementFrame();
    IElementFrame *widgetFrame = m_board->elementFrame();

    if (m_sceneFrameDrag) {
        m_sceneFrameDrag = false;
        if (sceneFrame)
            sceneFrame->inputMouseRelease(p, modifiersOf(args));
    }
    if (m_pressedOnItem && m_pressedItem && !m_board->isBackground(m_pressedItem)) {
        const int type = m_pressedItem->type();
        // The same test as in deviceMove sends the release to the frame that got the moves.
        if (itemShouldMove(m_pressedItem))
            widgetFrame->inputMouseRelease(framePoint(p), modifiersOf(args));
        else if ((type == ITEM_RICH_TEXT || type == ITEM_QT_TEXT || type == ITEM_WIDGET) && sceneFrame)
            sceneFrame->inputMouseRelease(p, modifiersOf(args));
        // Decided again, because a move may have replaced the pressed item with its group.
        determinFrameType({m_pressedItem});
        if (m_textLike) {
            if (sceneFrame) {
                sceneFrame->showFrame(true);
                sceneFrame->emitSelectionChanged(true);
            }
        } else {
            widgetFrame->setSelect({m_pressedItem}, true);
            widgetFrame->showFrame(true);
            widgetFrame->emitSelectionChanged(true);
        }
    }
    m_ctrlHeld = false;
    // Stops moves without a press from dragging the element. The pressed item itself is kept until
    // the next press, so pressedItem() still answers after the release.
    m_moveArmed = false;
    m_selectedItems.clear();
}
