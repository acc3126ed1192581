#ifndef IPENCILPATHMODE_H
#define IPENCILPATHMODE_H

#include <QMap>
#include <QPointF>
#include <QVector>

#include "board/model/iinkbasemode.h"

class IPathRenderWidget;
class IPencilPathElement;

// The path-layer pen of mode number 5, the visualizer's pen. A stroke is previewed on a raster
// while drawn and becomes one pen-stroke element at release; in flash mode each stroke leaves
// by itself after the flash delay.
class IPencilPathMode final : public IInkBaseMode
{
public:
    explicit IPencilPathMode(IBoard *board);
    ~IPencilPathMode();

    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    void deviceUp(IDeviceEventArgs *args) override;
    void switchOn() override;
    void switchOff() override;
    virtual IPencilPathElement *createElement();

    IPathRenderWidget *renderWidget() const { return m_render; }
    void setFlashDelay(int ms) { m_flashDelay = ms; }
    int flashDelay() const { return m_flashDelay; }

private:
    QPointF scenePoint(IDeviceEventArgs *args) const;

    QMap<int, QVector<QPointF>> m_strokePoints;
    IPathRenderWidget *m_render = nullptr;
    int m_flashDelay = 3000;
};

#endif // IPENCILPATHMODE_H
