#include "board/model/ipointerasemode.h"

IPointEraseMode::IPointEraseMode(IBoard *board) : IMode(board)
{
}
