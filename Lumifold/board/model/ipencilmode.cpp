#include "board/model/ipencilmode.h"

IPencilMode::IPencilMode(IBoard *board) : IInkBaseMode(board)
{
}
