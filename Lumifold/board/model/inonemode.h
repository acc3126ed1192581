#ifndef INONEMODE_H
#define INONEMODE_H

#include "board/model/imode.h"

// The mode of tool number 0: ignores every device event.
class INoneMode final : public IMode
{
public:
    explicit INoneMode(IBoard *board = nullptr) : IMode(board) {}
    static INoneMode *instance();

    void deviceDown(IDeviceEventArgs *) override {}
    void deviceMove(IDeviceEventArgs *) override {}
    void deviceUp(IDeviceEventArgs *) override {}
};

#endif // INONEMODE_H
