#ifndef IPENCILMODE_H
#define IPENCILMODE_H

#include <QColor>
#include <QList>
#include <QMap>
#include <QSet>

#include "board/model/iinkbasemode.h"

class IInkProxy;
class QGraphicsItem;

// The older multi-touch pen: each device draws its stroke as a chain of ink pieces, gathered
// into one ink stroke on the page when it lifts. Built with every board; no tool number
// selects it.
class IPencilMode final : public IInkBaseMode
{
public:
    // One stroke in progress.
    struct InkData
    {
        IInkProxy *proxy = nullptr;
        QList<IPolygonInkElement *> pieces;
        QList<QPointF> points;
        QSet<QGraphicsItem *> onScene;
        QSet<QGraphicsItem *> spare;
        QPointF lastPoint;
        double lastThickness = -1.0;
    };

    explicit IPencilMode(IBoard *board);

    void switchOn() override;
    void switchOff() override;
    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    void deviceUp(IDeviceEventArgs *args) override;
    virtual void moveTo(const QPointF &point, int deviceId);
    virtual void drawLineTo(const QPointF &point, double width, QColor color, bool replace, int deviceId);

    QColor cursorColor() const { return m_cursorColor; }
    bool isDrawing(int deviceId) const { return m_strokes.contains(deviceId); }

protected:
    friend class IModeManage; // the owner
    ~IPencilMode() = default;

private:
    // The stroke width in scene units: the ink thickness at the current zoom.
    double strokeWidth() const;
    QPointF scenePoint(IDeviceEventArgs *args) const;
    void tintCursor(const QColor &color);
    // Gathers the device's pieces into an ink stroke on the page and forgets the stroke.
    void finishStroke(int deviceId);

    QMap<int, InkData *> m_strokes;
    QList<int> m_penDevices;
    int m_reserved = 0;
    QColor m_cursorColor;
};

#endif // IPENCILMODE_H
