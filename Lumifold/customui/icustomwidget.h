#ifndef ICUSTOMWIDGET_H
#define ICUSTOMWIDGET_H

#include <QDialog>

#include "customui/iobject.h"

// Base of the program's dialogs: frameless and translucent, with a painted title strip, a close
// mark and optional dragging by the strip. Escape does not close it; closing emits sgClose.
class ICustomWidget : public QDialog, public IObject
{
    Q_OBJECT
    Q_INTERFACES(IObject)
public:
    enum TitlePos : int { TITLE_LEFT = 0, TITLE_CENTER = 1, TITLE_RIGHT = 2 };

    explicit ICustomWidget(QWidget *parent = nullptr);
    ICustomWidget(const QString &title, QWidget *parent = nullptr);
    ICustomWidget(const QString &title, const bool &closable, QWidget *parent = nullptr);

    virtual void setBackgroundColor(const QColor &color);
    virtual void setBackgroundColor2(const QColor &color);
    virtual void setTitleColor(const QColor &color);
    // Colour of the title strip and the outline.
    virtual void setTitleBackgroundColor(const QColor &color);
    virtual void setTitlePos(ICustomWidget::TitlePos pos);
    // Also puts the title back to the left.
    virtual void setTitleTxt(const QString &text);
    // Also puts the title back to the left.
    virtual void setTitleFontSize(const int &size);
    virtual void setTitle(const QString &text, const int &fontSize, ICustomWidget::TitlePos pos);
    virtual void setMoveState(const bool &movable);
    virtual void setCloseButtonState(const bool &closable);
    virtual void setMoveIcon(const bool &hint);
    virtual bool isMoveIcon() const;
    void insertButton(QVariant flag, IIToolButton *button) override;
    virtual void InitData();

    QString title() const { return m_title; }
    TitlePos titlePos() const { return m_titlePos; }
    // Title strip height and close mark rectangle for the current size.
    int titleHeight() const;
    QRect closeRect() const;

signals:
    void sgClose();
    void sgButtonClick(bool checked, QVariant flag);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void initColors();

    TitlePos m_titlePos = TITLE_LEFT;
    QString m_title;
    int m_titleFontSize = 12;
    bool m_closable = false;
    bool m_closePressed = false;
    bool m_dragging = false;
    bool m_moveIcon = false;
    bool m_movable = false;
    int m_pressX = 0;
    int m_pressY = 0;
    QColor m_titleColor;
    QColor m_titleBackground;
};

#endif // ICUSTOMWIDGET_H
