#ifndef IPATHRENDERWIDGET_H
#define IPATHRENDERWIDGET_H

#include <QGraphicsRectItem>
#include <QImage>
#include <QPointF>
#include <QPolygon>
#include <QRegion>
#include <QVector>

class IBoard;
class IDeviceEventArgs;

// The transparent raster laid over the board while a path-layer stroke is drawn. It paints the
// stroke's capsules as they come and records the area they cover, 5 units wider on each side.
class IPathRenderWidget : public QGraphicsRectItem
{
public:
    explicit IPathRenderWidget(IBoard *board);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    virtual void setFrameVisible(const bool &visible);
    virtual void addMousePressed(const IDeviceEventArgs *args);
    virtual void addMouseMove(const IDeviceEventArgs *args);
    virtual void addMouseRelease(const IDeviceEventArgs *args);
    virtual QRegion sourceRegion() const;
    virtual void drawPolygon(const QPointF &from, const QPointF &to);

    QImage raster() const { return m_raster; }

private:
    QPointF scenePoint(const IDeviceEventArgs *args) const;

    IBoard *m_board = nullptr;
    bool m_firstShow = true;
    QPointF m_lastPoint;
    QImage m_raster;
    // Capsules not yet merged into the region: merging on every move would grow with the
    // stroke's length, so it waits until the region is asked for.
    mutable QVector<QPolygon> m_pending;
    mutable QRegion m_region;
};

#endif // IPATHRENDERWIDGET_H
