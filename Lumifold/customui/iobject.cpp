/*
 * Keeps an owner's buttons in a map by identifier and answers lookups and state changes through
 * it. The CreateButton overloads each build one kind of button and hand it to insertButton, which
 * the owner's class implements. The other methods find their button through button() and treat an
 * unknown identifier as a harmless miss. The lookups rest on IVariantLess giving the map one
 * consistent order.
 */
#include "iobject.h"

#include <QWidget>

#include "customui/iicolorbutton.h"
#include "customui/itexticonbutton.h"

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        // An identifier of an enumeration type counts as a number, so it meets a plain int of the
        // same value.
        return QMetaType::typeFlags(v.userType()).testFlag(QMetaType::IsEnumeration);
    }
}

} // namespace

// The steps together form the strict order the map needs. Numbers come before everything else, so
// 3 and the text "3" are two identifiers, and 2 sorts before 10, where as text "10" would come
// first.
bool IVariantLess::operator()(const QVariant &a, const QVariant &b) const
{
    const bool numA = isNumber(a);
    const bool numB = isNumber(b);
    if (numA && numB)
        return a.toDouble() < b.toDouble();
    if (numA != numB)
        return numA;
    if (a.userType() != b.userType())
        return a.userType() < b.userType();
    return a.toString() < b.toString();
}

IObject::IObject()
    : m_backgroundColor(243, 243, 245)
    , m_backgroundColor2(0, 0, 0, 200)
{
}

IIToolButton *IObject::button(const QVariant &flag) const
{
    const auto it = m_buttonMap.find(flag);
    return it == m_buttonMap.end() ? nullptr : it->second;
}

// A missing button gives (0, 0), the same answer as a button at the origin of the desktop.
QPoint IObject::buttonGlobslPos(QVariant flag) const
{
    IIToolButton *b = button(flag);
    return b ? b->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
}

void IObject::setButtonEnable(QVariant flag, bool enable)
{
    if (IIToolButton *b = button(flag))
        b->setEnabled(enable);
}

// setChecked() emits no clicked signal, so changing a state from code does not look like a press.
// A button that is not checkable stays unchecked.
void IObject::setButtonChecked(QVariant flag, bool checked)
{
    if (IIToolButton *b = button(flag))
        b->setChecked(checked);
}

// Also false when a widget around the button is disabled, since isEnabled() takes the parents into
// account.
bool IObject::isEnable(QVariant flag) const
{
    IIToolButton *b = button(flag);
    return b && b->isEnabled();
}

bool IObject::isChecked(QVariant flag) const
{
    IIToolButton *b = button(flag);
    return b && b->isChecked();
}

IIColorButton *IObject::CreateButton(QVariant flag, const QString &text, QColor color, QSize size, bool checkable,
                                     QWidget *parent)
{
    auto *b = new IIColorButton(flag, color, checkable, size, parent);
    insertButton(flag, b);
    b->setToolTip(text);
    return b;
}

// The fourth argument picks the overload: a RadiusType gives this flat button, a QColor the
// coloured one.
IIToolButton *IObject::CreateButton(QVariant flag, const QString &text, QSize size,
                                    IIToolButton::RadiusType radiusType, bool checkable, QWidget *parent)
{
    auto *b = new IIToolButton(flag, text, size, radiusType, checkable, parent);
    insertButton(flag, b);
    return b;
}

IIToolButton *IObject::CreateButton(QVariant flag, const QString &text, const QString &image, bool checkable,
                                    QSize size, int padding, QWidget *parent)
{
    auto *b = new IIToolButton(flag, text, image, checkable, size, padding, parent);
    insertButton(flag, b);
    return b;
}

IIToolButton *IObject::CreateButton(QVariant flag, const QString &text, QSize size, QColor background,
                                    QWidget *parent)
{
    auto *b = new IIToolButton(flag, text, size, background, parent);
    insertButton(flag, b);
    return b;
}

IIToolButton *IObject::CreateButton(QVariant flag, const QString &text, const QString &normalImage,
                                    const QString &hoverImage, const QString &pressedImage, QSize size,
                                    bool checkable, bool imageOnly, QWidget *parent)
{
    // Three image names of the same type follow each other, so the compiler does not notice a
    // swapped order: normal, hover, pressed.
    auto *b = new IIToolButton(flag, text, normalImage, hoverImage, pressedImage, size, checkable, imageOnly, parent);
    insertButton(flag, b);
    return b;
}

ITextIconButton *IObject::CreateButton(QVariant flag, const QString &text, const QString &normalIcon,
                                       const QString &hoverIcon, const QString &checkedIcon, QSize size,
                                       bool checkable, Qt::ToolButtonStyle style, int spacing, int unused,
                                       QWidget *parent)
{
    auto *b = new ITextIconButton(flag, text, normalIcon, hoverIcon, checkedIcon, size, checkable, style, spacing,
                                  unused, parent);
    insertButton(flag, b);
    return b;
}

ITextIconButton *IObject::CreateButton(QVariant flag, const QString &text, const QString &picture, QSize size,
                                       bool checkable, Qt::ToolButtonStyle style, int spacing, int spacing2,
                                       QWidget *parent)
{
    auto *b = new ITextIconButton(flag, text, picture, size, checkable, style, spacing, spacing2, parent);
    insertButton(flag, b);
    return b;
}
