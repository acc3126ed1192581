#ifndef ISELECTORMODE_H
#define ISELECTORMODE_H

#include "board/model/imode.h"

// The element-era selector; built with every board, no tool number selects it. Selecting and
// dragging elements through the frames is not built yet.
class ISelectorMode : public IMode
{
public:
    explicit ISelectorMode(IBoard *board);
    virtual ~ISelectorMode() = default;

    QCursor cursor() override { return QCursor(Qt::ArrowCursor); }
    void switchOn() override;
    void switchOff() override;
    virtual int type() const { return 1; }
};

#endif // ISELECTORMODE_H
