#ifndef IPATHERASEMODE_H
#define IPATHERASEMODE_H

#include <QObject>

#include "board/model/imode.h"

// The region eraser of mode number 3. Its mode part is not its first base, so callers keep it
// as an IModeBase pointer. Erasing is not built yet.
class IPathEraseMode : public QObject, public IMode
{
    Q_OBJECT
public:
    explicit IPathEraseMode(IBoard *board);
};

#endif // IPATHERASEMODE_H
