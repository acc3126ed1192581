#include "board/item/icommontextelementframe.h"

ICommonTextElementFrame::ICommonTextElementFrame(bool flag, IBoard *board, QGraphicsItem *parent)
    : ITextElementFrame(flag, parent), m_board(board)
{
}
