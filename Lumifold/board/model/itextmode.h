#ifndef ITEXTMODE_H
#define ITEXTMODE_H

#include "board/model/imode.h"

// The scene text tool of mode number 2. Typing and formatting text are not built yet.
class ITextMode : public IMode
{
public:
    explicit ITextMode(IBoard *board);
};

#endif // ITEXTMODE_H
