#ifndef IBASEWIDGET_H
#define IBASEWIDGET_H

#include <QDialog>

// Base of the small panels floating over the annotation board: a light rounded panel that, with a
// title, gets a light-blue title strip, an optional red close mark and dragging by the strip.
// Sized by the annotation tools' scale factors. Closing emits sgClose.
class IBaseWidget : public QDialog
{
    Q_OBJECT
public:
    enum TitlePos : int { TITLE_LEFT = 0, TITLE_CENTER = 1, TITLE_RIGHT = 2 };

    explicit IBaseWidget(QWidget *parent = nullptr);
    IBaseWidget(const QString &title, QWidget *parent = nullptr);
    IBaseWidget(const QString &title, const bool &closable, QWidget *parent = nullptr);

    virtual void setTitlePos(IBaseWidget::TitlePos pos);
    // Also puts the title back to the left.
    virtual void setTitleTxt(const QString &text);
    // Also puts the title back to the left.
    virtual void setTitleFontSize(const int &size);
    virtual void setTitle(const QString &text, const int &fontSize, IBaseWidget::TitlePos pos);
    virtual void setMoveState(const bool &movable);
    virtual void setCloseButtonState(const bool &closable);
    virtual void setMoveIcon(const bool &hint);
    virtual bool isMoveIcon() const;
    virtual void InitData();

    QString title() const { return m_title; }
    TitlePos titlePos() const { return m_titlePos; }
    int titleFontSize() const { return m_titleFontSize; }
    // Title strip height and close mark rectangle for the current size.
    double titleHeight() const;
    QRect closeRect() const;

signals:
    void sgClose();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TitlePos m_titlePos = TITLE_LEFT;
    QString m_title;
    int m_titleFontSize = 10;
    bool m_closable = false;
    bool m_closePressed = false;
    bool m_dragging = false;
    bool m_moveIcon = false;
    bool m_movable = false;
    int m_pressX = 0;
    int m_pressY = 0;
};

#endif // IBASEWIDGET_H
