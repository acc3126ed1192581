#include "board/model/itextmode.h"

ITextMode::ITextMode(IBoard *board) : IMode(board)
{
}
