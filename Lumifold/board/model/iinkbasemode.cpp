#include "board/model/iinkbasemode.h"

IInkBaseMode::IInkBaseMode() : IMode(nullptr)
{
}

IInkBaseMode::IInkBaseMode(IBoard *board) : IMode(board)
{
}

void IInkBaseMode::switchOff()
{
    m_cursor = QCursor(Qt::ArrowCursor);
    IMode::switchOff();
}
