/*
 * Builds a tool button whose face is made of child widgets, a state icon, a label and in one form
 * a picture, instead of the button's own icon and text. Both constructors run initCommon, then a
 * layout step, then finish; the layouts measure children that initCommon has created. Afterwards
 * the mouse, hover and check handlers pick one of three looks, normal, hover or checked, and
 * showState applies its icon and colour together. A checked button keeps its look while the mouse
 * enters, presses or leaves.
 */
#include "itexticonbutton.h"

#include <QBoxLayout>
#include <QLabel>

#include "iglobals.h"

namespace {
const QString kPointNormal = QStringLiteral(":/utils/utils/point1.svg");
const QString kPointHover = QStringLiteral(":/utils/utils/point3.svg");
const QString kPointChecked = QStringLiteral(":/utils/utils/point4.svg");
} // namespace

// The icon's side is what the scaled height leaves after 30 scaled pixels: a height of 70 at rate
// 1 gives 40. The size passed in should therefore be higher than 30.
ITextIconButton::ITextIconButton(QVariant flag, const QString &text, const QString &normalIcon,
                                 const QString &hoverIcon, const QString &checkedIcon, QSize size, bool checkable,
                                 Qt::ToolButtonStyle style, int spacing, int /*unused*/, QWidget *parent)
    : IIToolButton(flag, parent)
{
    const int scaledHeight = int(size.height() * IGSQUARERATE);
    initCommon(text, normalIcon, hoverIcon, checkedIcon, size, checkable, spacing,
               int(scaledHeight - 30 * IGSQUARERATE));
    layoutIconLabel(style);
    finish();
}

// The option form: the state icon is a point of fixed size, 16 scaled pixels, whatever the
// button's height, and the picture comes on top of it.
ITextIconButton::ITextIconButton(QVariant flag, const QString &text, const QString &picture, QSize size,
                                 bool checkable, Qt::ToolButtonStyle style, int spacing, int spacing2,
                                 QWidget *parent)
    : IIToolButton(flag, parent)
    , m_picturePath(picture)
{
    initCommon(text, kPointNormal, kPointHover, kPointChecked, size, checkable, spacing, int(16 * IGSQUARERATE));
    layoutOption(style, spacing2);
    finish();
}

// Has to run before a layout step, since it creates m_stateIcon and m_label and sets m_spacing and
// m_size. The size arrives unscaled: 85 by 20 at rate 1.5 becomes 127 by 30, the fraction being
// cut off. The spacing is kept unscaled and multiplied where it is used.
void ITextIconButton::initCommon(const QString &text, const QString &normal, const QString &hover,
                                 const QString &checked, QSize size, bool checkable, int spacing, int iconSide)
{
    m_spacing = spacing;
    m_normalColor = QColor(221, 221, 221);
    m_hoverColor = QColor(125, 138, 153);
    m_checkedColor = QColor(237, 132, 15);
    setStyleSheet(QStringLiteral("border:none;"));
    m_checkable = checkable;
    setCheckable(checkable);
    m_text = text;
    m_normalImage = normal;
    m_hoverImage = hover;
    m_pressedImage = checked;
    m_size = QSize(int(size.width() * IGSQUARERATE), int(size.height() * IGSQUARERATE));
    setFixedSize(m_size);

    // The children let the mouse through, so the whole area acts as one button.
    m_stateIcon = new QToolButton(this);
    m_stateIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stateIcon->setIconSize(QSize(iconSide, iconSide));
    m_stateIcon->setIcon(QIcon(normal));
    // Sizes the icon now, because the layout steps read its width() before any layout has run.
    m_stateIcon->adjustSize();

    m_label = new QLabel(text, this);
    m_label->setFont(IIFont(12, QFont::Normal));
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setStyleSheet(QStringLiteral("color:%1").arg(m_normalColor.name()));
    m_label->adjustSize();
}

// Measured from the font and the text rather than the label's width, so the result does not depend
// on whether a layout has already stretched the label.
int ITextIconButton::labelTextWidth() const
{
    return m_label->fontMetrics().horizontalAdvance(m_label->text());
}

void ITextIconButton::layoutIconLabel(Qt::ToolButtonStyle style)
{
    if (style == Qt::ToolButtonTextBesideIcon) {
        auto *row = new QHBoxLayout(this);
        row->setSpacing(0);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_stateIcon);
        row->addSpacing(int(m_spacing * IGSQUARERATE));
        row->addWidget(m_label);
        // The given width is a minimum. At rate 1, an icon 20 wide, a spacing of 8 and a text of
        // 70 need 98, so a button of 85 is widened to 98, while one of 150 stays as it is.
        const int needed = int(m_stateIcon->width() + m_spacing * IGSQUARERATE + labelTextWidth());
        if (needed > width())
            setFixedWidth(needed);
    } else if (style == Qt::ToolButtonTextUnderIcon) {
        m_label->setAlignment(Qt::AlignCenter);
        auto *column = new QVBoxLayout(this);
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_stateIcon, 0, Qt::AlignCenter);
        column->addSpacing(int(m_spacing * IGSQUARERATE));
        column->addWidget(m_label, 0, Qt::AlignCenter);
        // Icon and label are stacked here, so only the text counts for the width.
        const int needed = labelTextWidth();
        if (needed > width())
            setFixedWidth(needed);
    }
}

// Beside: picture, point and label in one row, with m_spacing after the picture and spacing2 after
// the point. Under: point and label in a row above the picture, with m_spacing between the two and
// a fixed gap of 10 in place of spacing2.
void ITextIconButton::layoutOption(Qt::ToolButtonStyle style, int spacing2)
{
    if (style == Qt::ToolButtonTextBesideIcon) {
        m_picture = new QToolButton(this);
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture->setIconSize(QSize(m_size.height(), m_size.height()));
        m_picture->setIcon(QIcon(m_picturePath));
        auto *row = new QHBoxLayout(this);
        row->setSpacing(0);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_picture);
        row->addSpacing(int(m_spacing * IGSQUARERATE));
        row->addWidget(m_stateIcon);
        row->addSpacing(int(spacing2 * IGSQUARERATE));
        row->addWidget(m_label);
        // The picture has not been sized yet, so it enters with a new widget's default width.
        const int needed = int(m_spacing * IGSQUARERATE + m_picture->width() + m_stateIcon->width()
                               + spacing2 * IGSQUARERATE + labelTextWidth());
        if (needed > width())
            setFixedWidth(needed);
    } else if (style == Qt::ToolButtonTextUnderIcon) {
        m_picture = new QToolButton(this);
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The width must be settled before the picture is sized, because the picture's side is
        // taken from it: a button 120 wide at rate 1 gets a picture of 100 by 100.
        const int needed = int(m_stateIcon->width() + 10 * IGSQUARERATE + labelTextWidth());
        if (needed > width())
            setFixedWidth(needed);
        const int side = int(width() - 20 * IGSQUARERATE);
        m_picture->setIconSize(QSize(side, side));
        m_picture->setIcon(QIcon(m_picturePath));
        // Created without a parent; adding it to the column below hands over the layout and puts
        // its widgets under this button.
        auto *inner = new QHBoxLayout;
        inner->addWidget(m_stateIcon);
        inner->addSpacing(int(10 * IGSQUARERATE));
        inner->addWidget(m_label);
        auto *column = new QVBoxLayout(this);
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        column->addLayout(inner);
        column->addSpacing(int(m_spacing * IGSQUARERATE));
        column->addWidget(m_picture, 0, Qt::AlignRight);
    }
}

void ITextIconButton::finish()
{
    adjustSize();
    // Covers changes made by a click, for which Qt does not call checkStateSet. A button that is
    // not checkable returns early, since mouseReleaseEvent has already restored its look.
    connect(this, &IIToolButton::sgButtonClick, this, [this](bool checked, const QVariant &) {
        if (!m_checkable)
            return;
        if (checked)
            showState(m_pressedImage, m_checkedColor);
        else
            showState(m_normalImage, m_normalColor);
    });
}

// Replaces the label's whole style sheet, so anything else put into that sheet would be lost at
// the next change of state.
void ITextIconButton::showState(const QString &icon, const QColor &color)
{
    m_stateIcon->setIcon(QIcon(icon));
    m_label->setStyleSheet(QStringLiteral("color:%1").arg(color.name()));
}

// The widths were worked out during construction; a new text leaves the button's fixed width as it
// is.
void ITextIconButton::setTextx(const QString &text)
{
    m_text = text;
    m_label->setText(text);
}

void ITextIconButton::setFont(const QFont &font)
{
    m_label->setFont(font);
}

// Recolours the label at once, whereas setHoverColor and setCheckedColor only store their colour
// until the next change to that state.
void ITextIconButton::setNormalColor(const QColor &color)
{
    m_normalColor = color;
    m_label->setStyleSheet(QStringLiteral("color:%1").arg(color.name()));
}

void ITextIconButton::setHoverColor(const QColor &color)
{
    m_hoverColor = color;
}

void ITextIconButton::setCheckedColor(const QColor &color)
{
    m_checkedColor = color;
}

void ITextIconButton::mousePressEvent(QMouseEvent *event)
{
    // Shows the checked look while the mouse is down, so even a button that cannot be checked
    // answers the press.
    if (!isChecked())
        showState(m_pressedImage, m_checkedColor);
    IIToolButton::mousePressEvent(event);
}

void ITextIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a button that is not checkable goes back to normal here. For a checkable one the base
    // class settles the new state, and the handler in finish then shows it.
    if (!isChecked() && !m_checkable)
        showState(m_normalImage, m_normalColor);
    IIToolButton::mouseReleaseEvent(event);
}

void ITextIconButton::enterEvent(QEvent *event)
{
    // Hover applies to unchecked buttons only; otherwise passing over the chosen option would hide
    // that it is chosen.
    if (!isChecked())
        showState(m_hoverImage, m_hoverColor);
    IIToolButton::enterEvent(event);
}

void ITextIconButton::leaveEvent(QEvent *event)
{
    if (!isChecked())
        showState(m_normalImage, m_normalColor);
    IIToolButton::leaveEvent(event);
}

// Qt calls this when setChecked is used, so a state set by code is shown too. It also runs on the
// button that an exclusive group unchecks when another is chosen, which returns that one to its
// normal look without a click of its own.
void ITextIconButton::checkStateSet()
{
    if (isChecked())
        showState(m_pressedImage, m_checkedColor);
    else
        showState(m_normalImage, m_normalColor);
    IIToolButton::checkStateSet();
}
