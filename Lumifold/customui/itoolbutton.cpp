/*
 * Builds a flat tool button from a text, a normal icon and a selected icon, and reports its
 * clicks. Each constructor stores its arguments and hands over to CreateUI(), which picks style
 * sheet, button style and sizing by which of the three are empty. The selection is held twice, in
 * Qt's checked state and in m_selectState; onClicked() and setSelectState() update both together
 * with the icon, but only onClicked() emits sgButtonClick().
 */
#include "itoolbutton.h"

#include <QApplication>
#include <QDesktopWidget>

#include "customui/iitoolbutton.h"
#include "iglobals.h"

namespace {
const QColor kChecked(197, 228, 249);
const QColor kPanel(250, 250, 250);
} // namespace

IToolButton::IToolButton(QVariant flag, const QString &icon, IToolButton::RadiusType radius, QSize size,
                         QWidget *parent)
    : QToolButton(parent)
    , m_size(size)
    , m_normalIcon(icon)
    , m_flag(flag)
    , m_radius(radius)
{
    CreateUI();
}

IToolButton::IToolButton(const QString &text, IToolButton::RadiusType radius, QSize size, QWidget *parent)
    : QToolButton(parent)
    , m_size(size)
    , m_text(text)
    , m_radius(radius)
{
    // m_flag stays an invalid QVariant here, and sgButtonClick() carries that until
    // setButtonFlag() is called.
    CreateUI();
}

IToolButton::IToolButton(const QString &icon, const QString &selectedIcon, QVariant flag,
                         IToolButton::RadiusType radius, QSize size, QWidget *parent)
    : QToolButton(parent)
    , m_size(size)
    , m_normalIcon(icon)
    , m_selectedIcon(selectedIcon)
    , m_flag(flag)
    , m_radius(radius)
{
    CreateUI();
}

IToolButton::IToolButton(QVariant flag, const QString &text, const QString &icon, IToolButton::RadiusType radius,
                         QSize size, QWidget *parent)
    : QToolButton(parent)
    , m_size(size)
    , m_text(text)
    , m_normalIcon(icon)
    , m_flag(flag)
    , m_radius(radius)
{
    CreateUI();
}

IToolButton::IToolButton(QVariant flag, const QString &text, const QString &icon, const QString &selectedIcon,
                         QSize size, QWidget *parent)
    : QToolButton(parent)
    , m_size(size)
    , m_text(text)
    , m_normalIcon(icon)
    , m_selectedIcon(selectedIcon)
    , m_flag(flag)
{
    CreateUI();
}

IToolButton::IToolButton(QVariant flag, const QString &text, const QString &icon, const QString &selectedIcon,
                         IToolButton::RadiusType radius, QSize size, QWidget *parent)
    : QToolButton(parent)
    , m_size(size)
    , m_text(text)
    , m_normalIcon(icon)
    , m_selectedIcon(selectedIcon)
    , m_flag(flag)
    , m_radius(radius)
{
    CreateUI();
}

QString IToolButton::RadiusTypeQss(IToolButton::RadiusType type)
{
    const QString qss = IIRadiusTemplate(type);
    // An empty template is returned as it is, because arg() on a string without a place marker
    // prints a warning.
    return qss.isEmpty() ? qss : qss.arg(10 * GSQUARERATE);
}

void IToolButton::CreateUI()
{
    // CreateUI() has to run just once per button: a second run would scale m_size again and
    // connect onClicked() twice. Called from the constructors, it is this class's version that
    // runs, even for a derived class. int() drops the fraction, so 45 at a rate of 1.5 becomes 67.
    m_size = QSize(int(m_size.width() * GSQUARERATE), int(m_size.height() * GSQUARERATE));
    const QString corners = RadiusTypeQss(m_radius);
    const QString black = QColor(Qt::black).name();
    const bool selectable = !m_selectedIcon.isEmpty();

    if (!m_text.isEmpty()) {
        m_textVisible = true;
        setText(m_text);
        const int dpi = QApplication::desktop()->logicalDpiX();
        setFont(QFont(QStringLiteral("微软雅黑"), IIFontPointSize(8, dpi, GSQUARERATE), QFont::Normal));
        if (!m_normalIcon.isEmpty()) {
            setIcon(QIcon(m_normalIcon));
            // The integer division comes first: a height of 64 gives the icon 6 * 6 = 36, and a
            // height under 10 gives it 0.
            setIconSize(QSize(m_size.width(), m_size.height() / 10 * 6));
            setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            if (selectable) {
                setCheckable(true);
                setStyleSheet(QStringLiteral("QToolButton{border:none;color:%1;background-color:rgb(250,250,250);%4}"
                                             "QToolButton:checked{border:none;color:%2;background-color:%3;}")
                                  .arg(black, black, kChecked.name(), corners));
            } else {
                setStyleSheet(QStringLiteral("QToolButton{border:none;color:%1;background-color:rgb(250,250,250);%2}")
                                  .arg(black, corners));
            }
            setFixedSize(m_size);
        } else {
            setToolButtonStyle(Qt::ToolButtonTextOnly);
            setStyleSheet(QStringLiteral("QToolButton{border:none;color:%1;background-color:%2;%3}"
                                         "QToolButton::hover{background-color:%4;}")
                              .arg(black, kPanel.name(), corners, kChecked.name()));
            // A width or height of 0 lets the button stretch that way: 0x30 at a rate of 1 fixes
            // the height at 30 and leaves the width to the layout.
            if (m_size.width() != 0 && m_size.height() != 0) {
                setFixedSize(m_size);
            } else if (m_size.width() != 0) {
                setFixedWidth(m_size.width());
                setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            } else {
                setFixedHeight(m_size.height());
                setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            }
        }
    } else {
        if (selectable) {
            setCheckable(true);
            setStyleSheet(QStringLiteral("QToolButton{border:none;background-color:transparent;%2}"
                                         "QToolButton:checked{border:none;background-color:%1;}")
                              .arg(kChecked.name(), corners));
        } else {
            setStyleSheet(QStringLiteral("QToolButton{border:none;background-color:transparent;%1}").arg(corners));
        }
        setIcon(QIcon(m_normalIcon));
        setIconSize(m_size);
        setFixedSize(m_size);
    }
    // clicked() comes from a user's click or from click(), not from setChecked(), so
    // setSelectState() does not set off sgButtonClick().
    connect(this, &QToolButton::clicked, this, &IToolButton::onClicked);
}

QString IToolButton::iconFor(bool selected) const
{
    return selected && !m_selectedIcon.isEmpty() ? m_selectedIcon : m_normalIcon;
}

void IToolButton::onClicked(bool checked)
{
    // A button with a selected icon is one of a group: a click never unselects it.
    if (!m_selectedIcon.isEmpty() && !checked) {
        // Qt has toggled the button before clicked() arrives, so a click on a selected one comes
        // in as false; it is checked again and reported as true. Unselecting takes a call such as
        // setSelectState(false).
        setChecked(true);
        m_selectState = true;
        setIcon(QIcon(iconFor(true)));
        emit sgButtonClick(true, m_flag);
        return;
    }
    m_selectState = checked;
    setIcon(QIcon(iconFor(checked)));
    // Emitted last, so that a slot asking getSelectState() gets the new state. CreateUI() leaves a
    // button without a selected icon uncheckable, and its clicks report false.
    emit sgButtonClick(m_selectState, m_flag);
}

void IToolButton::setSelectState(const bool &selected)
{
    m_selectState = selected;
    setChecked(selected);
    setIcon(QIcon(iconFor(selected)));
}

void IToolButton::setButtonFlag(QVariant flag)
{
    m_flag = flag;
}

void IToolButton::setButtonSize(const QSize &size)
{
    m_size = size;
    // Unlike the size given to a constructor, this one is not multiplied by GSQUARERATE. The icon
    // gets half the height: 60x80 leaves it 60x40.
    setFixedSize(size);
    setIconSize(QSize(size.width(), size.height() / 2));
}

void IToolButton::setButtonTxt(const QString &text)
{
    m_text = text;
    setText(text);
}

void IToolButton::setButtonBgSvg(const QString &icon)
{
    // While the button is checked the new icon is just stored; setSelectState(false) brings it up
    // through iconFor().
    m_normalIcon = icon;
    if (!isChecked())
        setIcon(QIcon(icon));
}

void IToolButton::setButtonSelcSvg(const QString &icon)
{
    m_selectedIcon = icon;
    if (isChecked())
        setIcon(QIcon(icon));
}

void IToolButton::setTextVisible(const bool &visible)
{
    // Without a text the call changes nothing, so an icon-only button keeps its style.
    if (m_text.isEmpty())
        return;
    m_textVisible = visible;
    setToolButtonStyle(visible ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}
