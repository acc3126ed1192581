#ifndef ISCANNERAREAMODE_H
#define ISCANNERAREAMODE_H

#include "board/model/imode.h"

class IScannerItem;

// Mode 9, the scanner page's scan-area selection. It owns the overlay that shows what the
// current scan mode expects and that records the dragged area.
class IScannerAreaMode final : public IMode
{
public:
    explicit IScannerAreaMode(IBoard *board);

    // The overlay is made at the first switch-on; every switch-on clears the area and shows it.
    void switchOn() override;
    void switchOff() override;
    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    void deviceUp(IDeviceEventArgs *) override {}

    IScannerItem *scannerItem() const { return m_item; }

private:
    IScannerItem *m_item = nullptr;
};

#endif // ISCANNERAREAMODE_H
