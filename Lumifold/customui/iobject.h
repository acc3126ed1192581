#ifndef IOBJECT_H
#define IOBJECT_H

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QVariant>

#include <map>

#include "customui/iitoolbutton.h"

class IApplication;
class IIColorButton;
class ITextIconButton;
class QWidget;

// Orders button identifiers: numbers by value (so 3 and 3u name one button), anything else by
// type, then by text.
struct IVariantLess
{
    bool operator()(const QVariant &a, const QVariant &b) const;
};

// The button registry every page, panel and dialog carries beside its Qt widget class. It builds
// the styled buttons, files them by identifier and chains their clicks to the owner's
// sgButtonClick(bool, QVariant), so an owner dispatches every button from one place.
class IObject
{
public:
    IObject();

    // The button filed under the identifier, or null.
    IIToolButton *button(const QVariant &flag) const;

    virtual QPoint buttonGlobslPos(QVariant flag) const;
    virtual void setButtonEnable(QVariant flag, bool enable);
    virtual void setButtonChecked(QVariant flag, bool checked);
    virtual bool isEnable(QVariant flag) const;
    virtual bool isChecked(QVariant flag) const;
    // Files the button and chains its click to the owner's sgButtonClick.
    virtual void insertButton(QVariant flag, IIToolButton *button) = 0;

    // Colour swatch; the text becomes its tooltip.
    IIColorButton *CreateButton(QVariant flag, const QString &text, QColor color, QSize size, bool checkable,
                                QWidget *parent = nullptr);
    // Flat text button.
    IIToolButton *CreateButton(QVariant flag, const QString &text, QSize size, IIToolButton::RadiusType radiusType,
                               bool checkable, QWidget *parent = nullptr);
    // Gradient image button; the text becomes its tooltip.
    IIToolButton *CreateButton(QVariant flag, const QString &text, const QString &image, bool checkable, QSize size,
                               int padding, QWidget *parent = nullptr);
    // Text on a coloured background.
    IIToolButton *CreateButton(QVariant flag, const QString &text, QSize size, QColor background,
                               QWidget *parent = nullptr);
    // Three images (normal, hover, pressed), optionally without text.
    IIToolButton *CreateButton(QVariant flag, const QString &text, const QString &normalImage,
                               const QString &hoverImage, const QString &pressedImage, QSize size, bool checkable,
                               bool imageOnly, QWidget *parent = nullptr);
    // Icon and label; the icon follows the state. The last int is not used.
    ITextIconButton *CreateButton(QVariant flag, const QString &text, const QString &normalIcon,
                                  const QString &hoverIcon, const QString &checkedIcon, QSize size, bool checkable,
                                  Qt::ToolButtonStyle style, int spacing, int unused, QWidget *parent = nullptr);
    // Option button: round point indicator before the label, with a wide picture.
    ITextIconButton *CreateButton(QVariant flag, const QString &text, const QString &picture, QSize size,
                                  bool checkable, Qt::ToolButtonStyle style, int spacing, int spacing2,
                                  QWidget *parent = nullptr);

protected:
    // Owners are Qt widgets and are deleted as such, never through the registry.
    ~IObject() = default;

    QColor m_backgroundColor;
    QColor m_backgroundColor2;
    IApplication *m_app = nullptr;
    // Not owning: each button belongs to its Qt parent.
    std::map<QVariant, IIToolButton *, IVariantLess> m_buttonMap;
};

#define IObject_iid "IObject"
Q_DECLARE_INTERFACE(IObject, IObject_iid)

#endif // IOBJECT_H
