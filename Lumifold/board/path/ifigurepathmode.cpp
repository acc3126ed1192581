#include "board/path/ifigurepathmode.h"

IFigurePathMode::IFigurePathMode(IBoard *board) : IMode(board)
{
}
