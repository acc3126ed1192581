#ifndef IPATHERASEMODE_H
#define IPATHERASEMODE_H

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>

#include "board/model/imode.h"

class IElement;
class QGraphicsEllipseItem;
class QGraphicsItem;

// The region eraser of mode number 3. Its mode part is not its first base, so callers keep it
// as an IModeBase pointer. Each move sweeps a capsule as wide as the eraser over the path
// elements; an element rubbed out whole leaves its page at once.
class IPathEraseMode : public QObject, public IMode
{
    Q_OBJECT
public:
    IPathEraseMode();
    explicit IPathEraseMode(IBoard *board);
    ~IPathEraseMode() override;

    virtual void switchOff() override;
    virtual void switchOn() override;
    virtual void deviceDown(IDeviceEventArgs *args) override;
    virtual void deviceMove(IDeviceEventArgs *args) override;
    virtual void deviceUp(IDeviceEventArgs *args) override;

    void eraseDown(const QPointF &point, double pressure);
    void eraseMove(const QPointF &point, double pressure);
    void eraseTo(const QPointF &point, double width);
    void eraseUp();
    void moveTo(const QPointF &point) { m_lastPoint = point; }
    void showEraser(bool show);
    void drawEraser(const QPointF &point, bool show, int size);
    void changeCursor() { showEraser(true); }

    QGraphicsEllipseItem *eraserCircle() const { return m_circle; }
    bool isPressed() const { return m_pressed; }

private:
    double eraserWidth() const;
    double viewScale() const;
    QPointF scenePoint(IDeviceEventArgs *args) const;

    QList<IElement *> m_erasedElements;
    QSet<QGraphicsItem *> m_itemsA;
    QSet<QGraphicsItem *> m_itemsB;
    QGraphicsEllipseItem *m_circle = nullptr;
    QPointF m_lastPoint;
    bool m_pressed = false;
    QCursor m_savedCursor;
    bool m_restoreCursor = false;
};

#endif // IPATHERASEMODE_H
