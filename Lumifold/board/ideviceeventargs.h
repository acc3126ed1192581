#ifndef IDEVICEEVENTARGS_H
#define IDEVICEEVENTARGS_H

// Device events: the board's tools never see Qt mouse or touch events, only these records.

#include <QObject>
#include <QPoint>
#include <QPointF>

class QEvent;
class IModeBase;

// A position in board view coordinates (the view's widget pixels, before the view transform).
class ISlidePoint
{
public:
    ISlidePoint() = default;
    ISlidePoint(double x, double y) : x(x), y(y) {}
    ISlidePoint(const QPointF &p) : x(p.x()), y(p.y()) {}
    ISlidePoint(const QPoint &p) : x(p.x()), y(p.y()) {}

    void setX(double v) { x = v; }
    void setY(double v) { y = v; }
    void setXY(double vx, double vy) { x = vx; y = vy; }

    // x for an index of 0 or below, y for any index above 0.
    double at(int index) const { return index > 0 ? y : x; }
    QPointF toPointF(double dx, double dy) const { return QPointF(x + dx, y + dy); }
    QPoint toPoint() const { return QPoint(qRound(x), qRound(y)); }

    double x = 0.0;
    double y = 0.0;
};

// One press, move or release handed to a mode. Besides a copy of the event header it keeps the
// mouse state explicitly: the header copy is a plain QEvent and must never be read as a mouse event.
class IDeviceEventArgs
{
public:
    IDeviceEventArgs() = default;
    // A null event gives a record without event copy, marked as non-mouse input.
    IDeviceEventArgs(const ISlidePoint &point, QEvent *event, int deviceId);
    IDeviceEventArgs(const IDeviceEventArgs &other);
    IDeviceEventArgs &operator=(const IDeviceEventArgs &other);
    ~IDeviceEventArgs();

    QEvent *event = nullptr; // owned copy of the originating event's header
    ISlidePoint point;
    bool notMouse = false;
    int deviceId = 0; // 175 for the mouse
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons = Qt::NoButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    Qt::MouseEventSource source = Qt::MouseEventNotSynthesized;
};

// Payload of a mode's event handle signals; valid only during the emission.
class IDeviceArgs
{
public:
    IDeviceArgs(IModeBase *mode, IDeviceEventArgs *event) : m_event(event), m_mode(mode) {}
    IDeviceEventArgs *getDeviceEventArgs() const { return m_event; }
    IModeBase *getMode() const { return m_mode; }

private:
    IDeviceEventArgs *m_event;
    IModeBase *m_mode;
};

// Announces a mode's device events; IDeviceArgs* is no meta type, so connect directly only.
class IModeEventHandle : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void devicePress(IDeviceArgs *args);
    void deviceMove(IDeviceArgs *args);
    void deviceRelease(IDeviceArgs *args);
};

#endif // IDEVICEEVENTARGS_H
