#ifndef IPOINTERASEMODE_H
#define IPOINTERASEMODE_H

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>

#include "board/model/imode.h"

class IElement;
class QGraphicsEllipseItem;
class QGraphicsItem;

// The round point eraser of polygon ink: dragged over ink pieces it cuts away exactly the
// covered parts, keeps the rest as remnant pieces of the same stroke and tells the page which
// strokes changed when the drag ends. No tool number selects it.
class IPointEraseMode : public QObject, public IMode
{
    Q_OBJECT
public:
    IPointEraseMode();
    explicit IPointEraseMode(IBoard *board);

    void switchOn() override;
    void switchOff() override;
    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    void deviceUp(IDeviceEventArgs *args) override;

    void eraseDown(const QPointF &point, double size);
    void eraseMove(const QPointF &point, double size);
    void eraseTo(const QPointF &point, const double &size);
    void eraseUp();
    void showEraser(bool show);
    void changeCursor() { showEraser(true); }
    void drawEraser(const QPointF &point, bool show, int size);
    void moveTo(const QPointF &point) { m_lastPoint = point; }

    QGraphicsEllipseItem *eraserItem() const { return m_eraser; }
    bool isErasing() const { return m_erasing; }

private:
    double eraserSize() const;
    double viewScale() const;
    QPointF scenePoint(IDeviceEventArgs *args) const;

    QList<IElement *> m_touchedStrokes;
    QSet<QGraphicsItem *> m_addedPieces;
    // Only a marker that something was cut: the pieces themselves are destroyed at once.
    QSet<QGraphicsItem *> m_removedPieces;
    QGraphicsEllipseItem *m_eraser = nullptr;
    QPointF m_lastPoint;
    bool m_erasing = false;
    QCursor m_savedCursor = QCursor(Qt::ArrowCursor);
};

#endif // IPOINTERASEMODE_H
