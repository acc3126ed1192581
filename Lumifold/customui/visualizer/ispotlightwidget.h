#ifndef ISPOTLIGHTWIDGET_H
#define ISPOTLIGHTWIDGET_H

#include <QColor>
#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QPinchGesture;
class QToolButton;

// 0 elliptic hole, 1 square hole, 2 curtain from the left, 3 curtain from the top.
enum tagMASK_TYPE { MASK_ELLIPSE = 0, MASK_RECT = 1, MASK_LR = 2, MASK_TM = 3 };

// A dark cover over the visualizer board that leaves one spot uncovered. The widget's mask is
// the cover itself, so the board under the hole stays fully usable; only during a drag does it
// take the whole board, so the drag keeps the pointer.
class ISpotlightWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ISpotlightWidget(QWidget *parent = nullptr);

    // Reset to a centred circle and fit to the parent; called before every showing.
    void InitData();
    void adjustSizex();
    void updateHole();
    void calcAllRects();
    void positionToolbar();
    void setHolePos(const QPoint &pos);
    void setMaximunWidth(int width);
    int getPostionFlag(const QPoint &point) const;
    bool pointInCircleResizer(const QPoint &point) const;
    bool pointInRectResizer(const QPoint &point) const;
    QRect moveRectForLR() const;
    QRect moveRectForTB() const;
    static QPoint centerOfRectHelper(const QRect &rect);
    static double distanceToCenterHelper(const QPoint &point, const QRect &rect);
    void updateMouseCursor(const QPoint &point);

    tagMASK_TYPE shape() const { return m_shape; }
    QPoint holePos() const { return m_holePos; }
    QSize holeSize() const { return m_holeSize; }
    QRect holeRect() const { return m_holeRect; }
    QRect outerRect() const { return m_outerRect; }
    int lrEdge() const { return m_lrEdge; }
    int tmEdge() const { return m_tmEdge; }
    int maximumHole() const { return m_maxHole; }
    QWidget *toolBar() const { return m_toolBar; }
    QToolButton *shapeButton() const { return m_shapeButton; }
    QToolButton *closeButton() const { return m_closeButton; }
    // The pinch handling, reached from event() with the gesture's state and scale factor.
    void pinch(Qt::GestureState state, qreal scaleFactor, qreal lastScaleFactor);

signals:
    void raised();
    void closed();
    void changeShape(tagMASK_TYPE shape);
    void updated();

public slots:
    void onDelayUpdateHole();
    void onDelayRaise();
    void onClose();
    void onChangeShape();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int rim() const;
    double minimumHole() const;
    void rebuildToolBarLayout();
    void applyMask();
    void resizeRect(const QPoint &p);

    QPoint m_holePos{-2147483647 - 1, -2147483647 - 1};
    QSize m_holeSize;
    QSize m_pressSize;
    QRect m_outerRect;
    QRect m_holeRect;
    int m_lrEdge = 0;
    int m_tmEdge = 0;
    QRect m_zones[8];
    int m_pressedZone = 0;
    bool m_pressed = false;
    bool m_moving = false;
    bool m_onRim = false;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    QWidget *m_toolBar = nullptr;
    QToolButton *m_shapeButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QColor m_coverColor{0, 0, 0, 245};
    tagMASK_TYPE m_shape = MASK_ELLIPSE;
    QCursor m_savedCursor;
    bool m_gesture = false;
    int m_maxHole = 0;
};

#endif // ISPOTLIGHTWIDGET_H
