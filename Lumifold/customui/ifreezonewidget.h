#ifndef IFREEZONEWIDGET_H
#define IFREEZONEWIDGET_H

#include <QWidget>

// A transparent overlay on which the user picks a rectangle: outside it is dimmed, the rectangle
// has an orange frame with eight round handles that resize it, and a drag inside moves it. Inert
// and unpainted until the painter state is set. Base of the area-photo and recording frames.
class IFreeZoneWidget : public QWidget
{
    Q_OBJECT
public:
    // What a press grabbed.
    enum ControlType {
        TOP_LEFT = 0,
        TOP_CENTER = 1,
        TOP_RIGHT = 2,
        BOTTOM_LEFT = 3,
        BOTTOM_CENTER = 4,
        BOTTOM_RIGHT = 5,
        CENTER_LEFT = 6,
        CENTER_RIGHT = 7,
        INSIDE = 8,
        NOTHING = 9
    };

    explicit IFreeZoneWidget(QWidget *parent = nullptr);
    // A process-wide zone over the screen under the mouse.
    static IFreeZoneWidget *instance();

    virtual void setFrameVisible(const bool &visible);
    virtual void setSelectMaxSize();
    virtual void setSelectSize(const QSize &size);
    virtual void setSelectRect(const QRect &rect);
    virtual QRect getSelectRect();
    virtual QRect getGlobalSelectRect();
    virtual int controlType() const;
    virtual void setPainterState(const bool &state);
    virtual bool painterState() const;
    virtual void setGeometryx(const QRect &rect);
    virtual void setGeometryx(const int &x, const int &y, const int &width, const int &height);
    virtual void initData();
    virtual QRect selectRect();
    virtual QRect topLeftRect();
    virtual QRect topCenterRect();
    virtual QRect topRightRect();
    virtual QRect bottomLeftRect();
    virtual QRect bottomCenterRect();
    virtual QRect bottomRightRect();
    virtual QRect centerLeftRect();
    virtual QRect centerRightRect();
    virtual void adjustTopLeft(const QPoint &delta);
    virtual void adjustBottomRight(const QPoint &delta);
    virtual void adjustControlType(const QPoint &pos);
    virtual void updateMouseCursor(const QPoint &pos);
    virtual void updateMoveRect(const QPoint &delta);
    virtual void drawControlRect(QPainter *painter);

    QSize areaSize() const { return m_area; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect handleAt(int cx, int cy) const;
    int minimumSpan() const;

    QSize m_area = QSize(-1, -1);
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_pressed = false;
    int m_controlType = NOTHING;
    QRect m_select = QRect(QPoint(0, 0), QPoint(0, 0));
    bool m_painterState = false;
};

#endif // IFREEZONEWIDGET_H
