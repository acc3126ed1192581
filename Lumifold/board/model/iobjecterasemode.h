#ifndef IOBJECTERASEMODE_H
#define IOBJECTERASEMODE_H

#include <QPointF>

#include "board/model/imode.h"

class QGraphicsPathItem;
class QPainterPath;

// The stroke eraser of tool number 4: a click removes the unlocked elements under the pointer,
// a drag removes every unlocked element its closed outline touches. Ink pieces count as their
// whole stroke. Removed elements are not destroyed.
class IObjectEraseMode final : public IMode
{
public:
    explicit IObjectEraseMode(IBoard *board);

    void switchOn() override;
    void switchOff() override;
    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    void deviceUp(IDeviceEventArgs *args) override;

    // The dotted outline while a drag is under way; null otherwise.
    QGraphicsPathItem *outlineItem() const { return m_outline; }

protected:
    friend class IModeManage; // the owner
    ~IObjectEraseMode() = default;

private:
    QPointF scenePoint(const QPointF &viewPoint) const;

    QPointF m_startPos;
    QPointF m_lastPos;
    bool m_active = false;
    QGraphicsPathItem *m_outline = nullptr;
    QPainterPath *m_path = nullptr;
};

#endif // IOBJECTERASEMODE_H
