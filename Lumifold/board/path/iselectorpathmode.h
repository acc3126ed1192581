#ifndef ISELECTORPATHMODE_H
#define ISELECTORPATHMODE_H

#include "board/model/imode.h"

// The path-layer selector, mode number 1, the mode every board starts in. Selecting and moving path elements are not built yet.
class ISelectorPathMode : public IMode
{
public:
    explicit ISelectorPathMode(IBoard *board);
};

#endif // ISELECTORPATHMODE_H
