#ifndef ITEXTMODE_H
#define ITEXTMODE_H

#include <QCursor>

#include "board/model/imode.h"

// The text tool, mode number 2: every release on the board places a new rich-text element at the
// pointer and starts editing it, so that the user types at once.
class ITextMode final : public IMode
{
public:
    explicit ITextMode(IBoard *board);

    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    // The base release is not called: the device stays in the active list until switch-off.
    void deviceUp(IDeviceEventArgs *args) override;
    void switchOn() override;
    void switchOff() override;

private:
    bool m_pressed = false;
    QCursor m_savedCursor;
};

#endif // ITEXTMODE_H
