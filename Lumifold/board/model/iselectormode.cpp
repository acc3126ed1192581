#include "board/model/iselectormode.h"

#include "board/iboard.h"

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
