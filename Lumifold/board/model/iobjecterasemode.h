#ifndef IOBJECTERASEMODE_H
#define IOBJECTERASEMODE_H

#include "board/model/imode.h"

// The stroke eraser of tool number 4. Removing elements under the pointer is not built yet:
// it takes the eraser cursor and otherwise ignores the pointer.
class IObjectEraseMode : public IMode
{
public:
    explicit IObjectEraseMode(IBoard *board);

    void switchOn() override;
};

#endif // IOBJECTERASEMODE_H
