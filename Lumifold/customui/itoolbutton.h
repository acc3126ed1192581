#ifndef ITOOLBUTTON_H
#define ITOOLBUTTON_H

#include <QToolButton>
#include <QVariant>

// The style-sheet button of the annotation tools' panels: optional text, a normal icon and an
// optional selected icon (which makes it checkable), sized by GSQUARERATE. Every click is reported
// with the selection state and the identifier.
class IToolButton : public QToolButton
{
    Q_OBJECT
public:
    // The values of IIToolButton::RadiusType; any other value rounds no corner.
    enum RadiusType {
        RADIUS_NONE = 0,
        RADIUS_ALL = 1,
        RADIUS_LEFT = 2,
        RADIUS_RIGHT = 3,
        RADIUS_TOP = 4,
        RADIUS_BOTTOM = 5,
        RADIUS_TOP_LEFT = 6,
        RADIUS_TOP_RIGHT = 7,
        RADIUS_BOTTOM_LEFT = 8,
        RADIUS_BOTTOM_RIGHT = 9
    };

    // Icon only.
    IToolButton(QVariant flag, const QString &icon, IToolButton::RadiusType radius, QSize size,
                QWidget *parent = nullptr);
    // Text only, without identifier.
    IToolButton(const QString &text, IToolButton::RadiusType radius, QSize size, QWidget *parent = nullptr);
    // Icon with a selected icon.
    IToolButton(const QString &icon, const QString &selectedIcon, QVariant flag, IToolButton::RadiusType radius,
                QSize size, QWidget *parent = nullptr);
    // Text under an icon.
    IToolButton(QVariant flag, const QString &text, const QString &icon, IToolButton::RadiusType radius, QSize size,
                QWidget *parent = nullptr);
    // Text under an icon with a selected icon, no rounded corner.
    IToolButton(QVariant flag, const QString &text, const QString &icon, const QString &selectedIcon, QSize size,
                QWidget *parent = nullptr);
    IToolButton(QVariant flag, const QString &text, const QString &icon, const QString &selectedIcon,
                IToolButton::RadiusType radius, QSize size, QWidget *parent = nullptr);

    virtual QString getButtonTxt() const { return m_text; }
    virtual QSize getButtonSize() const { return m_size; }
    virtual QString getButtonBgSvg() const { return m_normalIcon; }
    virtual bool getSelectState() const { return m_selectState; }
    virtual QVariant getButtonFlag() const { return m_flag; }
    virtual QString getButtonSelcSvg() const { return m_selectedIcon; }
    virtual bool getButtonTextVisible() const { return m_textVisible; }
    virtual void setSelectState(const bool &selected);
    virtual void setButtonFlag(QVariant flag);
    virtual void setButtonSize(const QSize &size);
    virtual void setButtonTxt(const QString &text);
    virtual void setButtonBgSvg(const QString &icon);
    virtual void setButtonSelcSvg(const QString &icon);
    virtual void setTextVisible(const bool &visible);
    virtual QString RadiusTypeQss(IToolButton::RadiusType type);
    virtual void CreateUI();

signals:
    void sgButtonClick(bool selected, QVariant flag);

private:
    void onClicked(bool checked);
    QString iconFor(bool selected) const;

    QSize m_size;
    QString m_text;
    QString m_normalIcon;
    QString m_selectedIcon;
    bool m_selectState = false;
    // Whether the text shows: true for buttons built with a text.
    bool m_textVisible = false;
    QVariant m_flag;
    RadiusType m_radius = RADIUS_NONE;
};

#endif // ITOOLBUTTON_H
