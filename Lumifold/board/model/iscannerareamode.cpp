/*
 * Keeps one scan overlay for the board and passes presses and moves on to it; until a switch-on
 * with a board has made it, they go nowhere.
 */
#include "board/model/iscannerareamode.h"

#include "board/iboard.h"
#include "board/item/iscanneritem.h"

IScannerAreaMode::IScannerAreaMode(IBoard *board) : IMode(board)
{
}

void IScannerAreaMode::switchOn()
{
    IMode::switchOn();
    if (!m_item && m_board) {
        m_item = new IScannerItem(m_board, m_board->videoEleBoundingRect().size().toSize());
        m_item->setZValue(IBOARD_ENUM::Z_VIDEO);
        m_board->setScannerItem(m_item);
    }
    if (m_item) {
        // The overlay outlives switchOff, so the area from the last visit is still there until
        // replaced.
        m_item->setScannerArea(QRect());
        m_item->show();
    }
}

void IScannerAreaMode::switchOff()
{
    IMode::switchOff();
    if (m_item)
        m_item->hide();
}

void IScannerAreaMode::deviceDown(IDeviceEventArgs *args)
{
    if (m_item)
        m_item->deviceDown(args);
}

void IScannerAreaMode::deviceMove(IDeviceEventArgs *args)
{
    if (m_item)
        m_item->deviceMove(args);
}
