#include "board/path/ipatherasemode.h"

IPathEraseMode::IPathEraseMode(IBoard *board) : IMode(board)
{
}
