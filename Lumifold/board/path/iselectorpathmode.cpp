#include "board/path/iselectorpathmode.h"

ISelectorPathMode::ISelectorPathMode(IBoard *board) : IMode(board)
{
}
