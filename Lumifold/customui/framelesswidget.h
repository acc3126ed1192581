#ifndef FRAMELESSWIDGET_H
#define FRAMELESSWIDGET_H

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QMouseEvent;
class QWidget;

// Gives a frameless top-level window what a window-manager frame would: eight border zones of a
// fixed width with their resize cursors, resizing by a press dragged from a zone and, when
// switched on, moving by a press dragged from anywhere else. One window only.
class FramelessWidget : public QObject
{
    Q_OBJECT
public:
    // The zones, in the order in which a press tests them.
    enum Zone { Left = 0, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, ZoneCount };

    static FramelessWidget *instance();

    // A widget parent is attached at once, with the resizer's own mouse handling.
    explicit FramelessWidget(QObject *parent = nullptr);

    QWidget *widget() const { return m_widget; }
    int padding() const { return m_padding; }
    // The zone holding the point (window coordinates), or -1.
    int zoneAt(const QPoint &pos) const;
    // The zone of the current press, or -1.
    int pressedZone() const;
    bool isPressed() const { return m_pressed; }

public slots:
    void setPadding(int padding);
    void setMoveEnable(bool moveEnable);
    void setResizeEnable(bool resizeEnable);
    // Attaches the window once; later calls are ignored. With mouseTracking the resizer takes
    // hover moves, presses and releases from the window itself.
    void setWidget(QWidget *widget, const bool &mouseTracking = true);
    void addMouseMove(QMouseEvent *event);
    void addMousePress(QMouseEvent *event);
    void addMouseRelease(QMouseEvent *event);

signals:
    void sgAdjustSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateZones();
    void resizeByZone(int dx, int dy);

    int m_padding = 8;
    bool m_moveEnable = false;
    bool m_resizeEnable = true;
    QPointer<QWidget> m_widget;
    bool m_mouseTracking = true;
    bool m_pressed = false;
    bool m_zonePressed[ZoneCount] = {};
    int m_pressX = 0;
    int m_pressY = 0;
    int m_pressWidth = 0;
    int m_pressHeight = 0;
    QPoint m_pressPoint;
    QRect m_zones[ZoneCount];
};

#endif // FRAMELESSWIDGET_H
