#include "board/path/itextpathmode.h"

ITextPathMode::ITextPathMode(IBoard *board) : IMode(board)
{
}
