#ifndef IPENCILMODE_H
#define IPENCILMODE_H

#include "board/model/iinkbasemode.h"

// The older multi-touch pen; built with every board, no tool number selects it. Drawing is not
// built yet.
class IPencilMode : public IInkBaseMode
{
public:
    explicit IPencilMode(IBoard *board);
};

#endif // IPENCILMODE_H
