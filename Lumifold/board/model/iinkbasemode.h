#ifndef IINKBASEMODE_H
#define IINKBASEMODE_H

#include "board/model/imode.h"

// Base of the pen modes. Turning stroke segments into ink pieces is not built yet.
class IInkBaseMode : public IMode
{
public:
    IInkBaseMode();
    explicit IInkBaseMode(IBoard *board);

    void switchOn() override {}
    // The cursor goes back to the arrow, then the devices are let go.
    void switchOff() override;

protected:
    ~IInkBaseMode() = default;
};

#endif // IINKBASEMODE_H
