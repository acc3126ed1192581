#ifndef IPENCILPATHMODE_H
#define IPENCILPATHMODE_H

#include "board/model/iinkbasemode.h"

// The path-layer pen of mode number 5, the visualizer's pen. Drawing is not built yet.
class IPencilPathMode : public IInkBaseMode
{
public:
    explicit IPencilPathMode(IBoard *board);
};

#endif // IPENCILPATHMODE_H
