#ifndef IPOINTERASEMODE_H
#define IPOINTERASEMODE_H

#include <QObject>

#include "board/model/imode.h"

// The element-era point eraser; no tool number selects it. Cutting ink is not built yet.
class IPointEraseMode : public QObject, public IMode
{
    Q_OBJECT
public:
    explicit IPointEraseMode(IBoard *board);
};

#endif // IPOINTERASEMODE_H
