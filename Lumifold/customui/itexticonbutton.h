#ifndef ITEXTICONBUTTON_H
#define ITEXTICONBUTTON_H

#include "customui/iitoolbutton.h"

class QLabel;

// A button with a state icon and a separate label in a row or a column; icon and label colour
// follow the state (normal, hover, pressed, checked). The option form shows a round point
// indicator before the label, with an optional wide picture.
class ITextIconButton : public IIToolButton
{
    Q_OBJECT
public:
    // Icon and label; the last int is not used.
    ITextIconButton(QVariant flag, const QString &text, const QString &normalIcon, const QString &hoverIcon,
                    const QString &checkedIcon, QSize size, bool checkable, Qt::ToolButtonStyle style, int spacing,
                    int unused, QWidget *parent = nullptr);
    // Option: point indicator, label and a wide picture.
    ITextIconButton(QVariant flag, const QString &text, const QString &picture, QSize size, bool checkable,
                    Qt::ToolButtonStyle style, int spacing, int spacing2, QWidget *parent = nullptr);

    // Replaces the label text; the width stays as it is.
    void setTextx(const QString &text);
    void setFont(const QFont &font);
    // Applied to the label at once, whatever the state.
    void setNormalColor(const QColor &color);
    // Shown at the next change into that state.
    void setHoverColor(const QColor &color);
    void setCheckedColor(const QColor &color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void checkStateSet() override;

private:
    void initCommon(const QString &text, const QString &normal, const QString &hover, const QString &checked,
                    QSize size, bool checkable, int spacing, int iconSide);
    void layoutIconLabel(Qt::ToolButtonStyle style);
    void layoutOption(Qt::ToolButtonStyle style, int spacing2);
    void finish();
    void showState(const QString &icon, const QColor &color);
    int labelTextWidth() const;

    int m_spacing = 0;
    QLabel *m_label = nullptr;
    QToolButton *m_stateIcon = nullptr;
    QString m_picturePath;
    QToolButton *m_picture = nullptr;
    QColor m_normalColor;
    QColor m_hoverColor;
    QColor m_checkedColor;
};

#endif // ITEXTICONBUTTON_H
