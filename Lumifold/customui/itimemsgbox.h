#ifndef ITIMEMSGBOX_H
#define ITIMEMSGBOX_H

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QTimer;

// The short notice over the window: a rounded translucent dark box with bold white text, opaque
// for one second, then fading out. instance() is the process-wide one, a child of the main window.
class ITimeMsgBox : public QWidget
{
public:
    static ITimeMsgBox *instance();
    // The point that centres a notice.
    static const QPoint kCentre;

    explicit ITimeMsgBox(QWidget *parent = nullptr);

    // Shows the text at the point (parent's coordinates; the screen's without a parent) or, for
    // (-1000, -1000), centred; opaque for 1000 ms, then fading over fadeMs.
    void showMessageBox(const QString &text, int fadeMs, QPoint point);
    void showMessageBox(const QString &text, QPoint point);
    using QWidget::setFont;
    // Text font and colour of the label.
    void setFont(const QFont &font, QColor color);
    void setBackgroundColor(const QColor &color, int radius);

    // The top-left corner that centres a box of the given size in the area.
    static QPoint centredIn(const QRect &area, const QSize &size);

    QLabel *label() const { return m_label; }
    QPropertyAnimation *fadeAnimation() const { return m_animation; }

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual void CreateUI();

private:
    void startFade();

    double m_radius;
    QColor m_backgroundColor;
    QLabel *m_label = nullptr;
    QPropertyAnimation *m_animation = nullptr;
    QTimer *m_holdTimer = nullptr;
    QGraphicsOpacityEffect *m_opacityEffect = nullptr;
    int m_fadeMs = 1000;

    static ITimeMsgBox *s_instance;
};

#endif // ITIMEMSGBOX_H
