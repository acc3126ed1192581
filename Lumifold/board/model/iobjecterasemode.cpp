#include "board/model/iobjecterasemode.h"

#include "board/iboard.h"

IObjectEraseMode::IObjectEraseMode(IBoard *board) : IMode(board)
{
}

void IObjectEraseMode::switchOn()
{
    IMode::switchOn();
    if (m_board)
        m_board->setCursor(QStringLiteral(":/cursors/cursors/eraser.png"));
}
