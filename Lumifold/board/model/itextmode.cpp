/*
 * Places a new text element on the current slide when the pointer is released and puts it straight
 * into editing. Switching on saves the board's cursor and shows an I-beam; switching off restores
 * that cursor and ends the edit in the slide's frame. A press sets the flag that move and release
 * handling check first. The board state, when there is one, tracks the touch and supplies the ink
 * colour and opacity.
 */
#include "board/model/itextmode.h"

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/isceneelementframe.h"
#include "board/item/itextelement.h"

ITextMode::ITextMode(IBoard *board) : IMode(board)
{
}

void ITextMode::switchOn()
{
    IMode::switchOn();
    if (!m_board)
        return;
    m_savedCursor = m_board->cursor();
    m_board->setCursor(QCursor(Qt::IBeamCursor));
}

void ITextMode::switchOff()
{
    IMode::switchOff();
    if (!m_board)
        return;
    m_board->setCursor(m_savedCursor);
    ISlide *page = m_board->currentSlide();
    if (ISceneElementFrame *frame = page ? page->sceneElementFrame() : nullptr) {
        frame->textItemEndEdit();
        frame->showFrame(false);
    }
}

void ITextMode::deviceDown(IDeviceEventArgs *args)
{
    if (IBoardState *boardState = state())
        boardState->setTouchingBoard(true);
    IMode::deviceDown(args);
    m_pressed = true;
}

void ITextMode::deviceMove(IDeviceEventArgs *args)
{
    Q_UNUSED(args);
    if (m_pressed)
        if (IBoardState *boardState = state())
            boardState->setTouchingBoard(true);
}

void ITextMode::deviceUp(IDeviceEventArgs *args)
{
    if (!m_pressed || !args || !m_board)
        return;
    // The touch flag is cleared before the slide and frame are checked, so a release that places
    // nothing still ends the touch.
    IBoardState *boardState = state();
    if (boardState)
        boardState->setTouchingBoard(false);
    ISlide *page = m_board->currentSlide();
    // A page that no view shows has no frame to edit in: nothing is placed.
    ISceneElementFrame *frame = page ? page->sceneElementFrame() : nullptr;
    if (!frame)
        return;

    auto *element = new ITextElement(QString());
    element->setFontFamily(ITextElement::defaultFontFamily());
    element->setFontSize(24);
    element->setTextWidth(500);
    element->setPos(m_board->mapToScene(args->point.toPoint()));
    QColor color = boardState ? boardState->inkColor() : QColor(Qt::black);
    if (boardState)
        color.setAlpha(boardState->inkOpacity());
    element->setDefaultTextColor(color);
    // Cancels the board's turn: at a board rotation of 90, a new element at 0 gets -90.
    element->setRotation(element->rotation() - m_board->rotateValue());
    page->add(element, false);

    frame->setSelect({element}, true);
    // Losing focus is barred only while editing starts and is allowed again before the element
    // takes the focus.
    element->setCanFocusOut(false);
    frame->textItemBeginEdit();
    element->setCanFocusOut(true);
    if (boardState)
        boardState->setTextElement(element);
    element->setFocus(Qt::OtherFocusReason);
}
