#include "board/path/ipencilpathmode.h"

IPencilPathMode::IPencilPathMode(IBoard *board) : IInkBaseMode(board)
{
}
