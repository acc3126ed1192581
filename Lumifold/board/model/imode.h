#ifndef IMODE_H
#define IMODE_H

#include <QList>

#include "board/model/imodebase.h"

// The common mode: tracks which devices are down on it and announces presses, moves and
// releases through its event handle.
class IMode : public IModeBase
{
public:
    explicit IMode(IBoard *board);

    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    void deviceUp(IDeviceEventArgs *args) override;
    void setCursor(const QCursor &cursor) override;
    // A missing file gives the arrow cursor; otherwise the picture scaled to width x height,
    // hot spot at its centre.
    void setCursor(const QString &path, int width, int height) override;
    void switchOn() override {}
    void switchOff() override;

    bool isFirstPoint(int deviceId) const;
    QList<int> devicesDown() const { return m_devicesDown; }

protected:
    ~IMode() = default;

    QList<int> m_devicesDown;
};

#endif // IMODE_H
