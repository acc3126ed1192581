/*
 * Builds tool buttons in several looks, one per constructor, and reports their clicks together
 * with a flag chosen by the creator. The constructors that take a size scale it by IGSQUARERATE
 * through applySize, then set a style sheet or an icon with text. Fonts come from IIFont and
 * rounded corners from RadiusTypeQss. Each constructor ends in chainClick, which turns the plain
 * clicked signal into sgButtonClick with the button's m_flag.
 */
#include "iitoolbutton.h"

#include <QApplication>
#include <QDesktopWidget>

#include "iglobals.h"

const QString qss1 = QStringLiteral(
    "qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(80, 80, 80, 255), stop:1 rgba(40,40,40 0));");
const QString qss2 = QStringLiteral(
    "qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(40, 40, 40, 255), stop:0.5 rgba(40,40,40 "
    "0),stop:1 rgba(40,40,40 255));");

// Converts a design size to points, offsetting the screen's dpi and applying the interface scale,
// with one truncation at the end. Size 12 at 120 dpi and a rate of 1.5 gives 0.8 * 12 * 1.5 =
// 14.4, so 14. logicalDpi must be greater than zero.
int IIFontPointSize(int size, int logicalDpi, double squareRate)
{
    // The dpi ratio is taken in single precision, as the font sizes were tuned with it.
    const float ratio = float(96.0 / logicalDpi);
    return int(double(ratio * float(size)) * squareRate);
}

QFont IIFont(int size, QFont::Weight weight)
{
    const QString family = g_software_langid == QLatin1String("2052") ? QStringLiteral("微软雅黑")
                                                                         : QStringLiteral("Arial");
    // Needs a running QApplication, so fonts cannot be made during static initialization.
    const int dpi = QApplication::desktop()->logicalDpiX();
    return QFont(family, IIFontPointSize(size, dpi, IGSQUARERATE), weight, false);
}

// Only ties the flag to the click; size and look stay at Qt's defaults until the caller sets them.
IIToolButton::IIToolButton(QVariant flag, QWidget *parent)
    : QToolButton(parent)
    , m_flag(flag)
{
    chainClick();
}

IIToolButton::IIToolButton(QVariant flag, const QString &text, const QString &normalImage,
                           const QString &hoverImage, const QString &pressedImage, QSize size, bool checkable,
                           bool imageOnly, QWidget *parent)
    : QToolButton(parent)
    , m_checkable(checkable)
    , m_imageOnly(imageOnly)
    , m_text(text)
    , m_normalImage(normalImage)
    , m_hoverImage(hoverImage)
    , m_pressedImage(pressedImage)
    , m_flag(flag)
{
    applySize(size);
    // With imageOnly the text appears just as a tooltip and the three images come from the style
    // sheet. Otherwise the text stands beside an icon made from normalImage, and the hover and
    // pressed images are stored but not drawn by this constructor.
    if (imageOnly) {
        // Rules of equal weight are settled by the last one that matches. With the checked rule at
        // the end, a checked button keeps the pressed image while hovered or disabled.
        const QString qss = checkable
            ? QStringLiteral("QToolButton{border:none;background-color:transparent;image: url(%1);padding:%4px;}"
                             "QToolButton:hover{image: url(%2);}QToolButton:pressed{image: url(%3);}"
                             "QToolButton:disabled{image: url(%2);}QToolButton:checked{image: url(%3);}")
            : QStringLiteral("QToolButton{border:none;background-color:transparent;image: url(%1);padding:%4px;}"
                             "QToolButton:hover{image: url(%2);}QToolButton:disabled{image: url(%2);}"
                             "QToolButton:pressed{image: url(%3);}");
        // Each arg call fills the lowest marker still left, so the calls must follow the
        // numbering. An image path must not itself contain a percent sign followed by a digit, or
        // a later call would write into it.
        setStyleSheet(qss.arg(normalImage).arg(hoverImage).arg(pressedImage).arg(0 * IGSQUARERATE));
        setImageToolTip(text, 16);
    } else {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setText(text);
        setFont(IIFont(12, QFont::Normal));
        // The icon is a square as high as the button, taken from the scaled m_size, so applySize
        // has to run first. A size of 100 by 30 at a rate of 1.5 gives a 45 by 45 icon.
        setIconSize(QSize(m_size.height(), m_size.height()));
        setIcon(QIcon(normalImage));
    }
    if (checkable)
        setCheckable(true);
    chainClick();
}

IIToolButton::IIToolButton(QVariant flag, const QString &text, const QString &image, bool checkable, QSize size,
                           int padding, QWidget *parent)
    : QToolButton(parent)
    , m_checkable(checkable)
    , m_normalImage(image)
    , m_flag(flag)
{
    applySize(size);
    const QString qss = checkable
        ? QStringLiteral("QToolButton{border:none;background-color:transparent;image: url(%1);border-radius:%2px;"
                         "padding:%5px;}QToolButton:hover{background-color:%3;border:1px solid black;}"
                         "QToolButton:pressed{background-color:%4;border:1px solid black;}"
                         "QToolButton:checked{background-color:%4;border:1px solid black;}")
        : QStringLiteral("QToolButton{border:none;background-color:transparent;image: url(%1);border-radius:%2px;"
                         "padding:%5px;}QToolButton:hover{background-color:%3;border:1px solid black;}"
                         "QToolButton:pressed{background-color:%4;border:1px solid black;}");
    // The image stays the same in every state; only the gradient behind it and the border change.
    // The gradients go in as markers 3 and 4, between the corner radius and the padding.
    setStyleSheet(qss.arg(image).arg(4 * IGSQUARERATE).arg(qss1).arg(qss2).arg(padding * IGSQUARERATE));
    setImageToolTip(text, 20);
    if (checkable)
        setCheckable(true);
    chainClick();
}

IIToolButton::IIToolButton(QVariant flag, const QString &text, const QString &normalImage,
                           const QString &checkedImage, bool checkable, QSize size, int padding, QWidget *parent)
    : QToolButton(parent)
    , m_checkable(checkable)
    , m_normalImage(normalImage)
    , m_pressedImage(checkedImage)
    , m_flag(flag)
{
    applySize(size);
    // Pressed and checked share checkedImage and the second gradient, so a checkable button keeps
    // its pressed look after the click.
    const QString qss = checkable
        ? QStringLiteral("QToolButton{border:none;background-color:%1;image: url(%3);border-radius:%5px;"
                         "padding:%6px;}QToolButton:hover{background-color:%2;image: url(%3);}"
                         "QToolButton:pressed{background-color:%2;image: url(%4);}"
                         "QToolButton:checked{background-color:%2;image: url(%4);}")
        : QStringLiteral("QToolButton{border:none;background-color:%1;image: url(%3);border-radius:%5px;"
                         "padding:%6px;}QToolButton:hover{background-color:%2;image: url(%3);}"
                         "QToolButton:pressed{background-color:%2;image: url(%4);}");
    // The non-checkable look swaps the gradients.
    const QString &first = checkable ? qss1 : qss2;
    const QString &second = checkable ? qss2 : qss1;
    setStyleSheet(qss.arg(first)
                      .arg(second)
                      .arg(normalImage)
                      .arg(checkedImage)
                      .arg(2 * IGSQUARERATE)
                      .arg(padding * IGSQUARERATE));
    setImageToolTip(text, 20);
    if (checkable)
        setCheckable(true);
    chainClick();
}

IIToolButton::IIToolButton(QVariant flag, const QString &text, QSize size, QColor background, QWidget *parent)
    : QToolButton(parent)
    , m_text(text)
    , m_flag(flag)
{
    applySize(size);
    setText(text);
    setFont(IIFont(12, QFont::Bold));
    const QString qss = QStringLiteral("QToolButton{border:none;%1; background-color:%2;color:#dddddd;}"
                                       "QToolButton:hover{color:#7d8a99;}QToolButton:pressed{color:#ed840f;}");
    // The radius text is complete before it is inserted, so no marker of its own is left to catch
    // the next arg. QColor::name() yields "#rrggbb" without alpha, so a translucent background is
    // drawn opaque.
    setStyleSheet(qss.arg(RadiusTypeQss(RADIUS_ALL, int(8 * IGSQUARERATE))).arg(background.name()));
    chainClick();
}

IIToolButton::IIToolButton(QVariant flag, const QString &text, QSize size, RadiusType radiusType, bool checkable,
                           QWidget *parent)
    : QToolButton(parent)
    , m_checkable(checkable)
    , m_text(text)
    , m_flag(flag)
{
    applySize(size);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setText(text);
    setFont(IIFont(16, QFont::Normal));
    if (checkable)
        setCheckable(true);
    // The checked colour equals the pressed one and its rule comes last, so hovering over a
    // checked button does not change its background.
    const QString qss = QStringLiteral(
        "QToolButton{border:none;%1;padding:%2px;color:#ffffff;background-color:#435364;}"
        "QToolButton:hover{background-color:#556476;}QToolButton:pressed{background-color:#ed840f;}"
        "QToolButton:checked{background-color:#ed840f;}");
    setStyleSheet(qss.arg(RadiusTypeQss(radiusType, int(8 * IGSQUARERATE))).arg(0 * IGSQUARERATE));
    chainClick();
}

// Returns the text with its %1 markers unfilled, or an empty string for an unknown type. The
// variants with several corners end without a semicolon; the style sheets that embed them add it
// after their own marker.
QString IIRadiusTemplate(int type)
{
    // The second radius of a pair carries no unit; the style sheets have always been written so.
    switch (type) {
    case IIToolButton::RADIUS_ALL:
        return QStringLiteral("border-top-left-radius:%1px;border-bottom-left-radius:%1;"
                              "border-top-right-radius:%1px;border-bottom-right-radius:%1");
    case IIToolButton::RADIUS_LEFT:
        return QStringLiteral("border-top-left-radius:%1px;border-bottom-left-radius:%1");
    case IIToolButton::RADIUS_RIGHT:
        return QStringLiteral("border-top-right-radius:%1px;border-bottom-right-radius:%1");
    case IIToolButton::RADIUS_TOP:
        return QStringLiteral("border-top-left-radius:%1px;border-top-right-radius:%1");
    case IIToolButton::RADIUS_BOTTOM:
        return QStringLiteral("border-bottom-left-radius:%1px;border-bottom-right-radius:%1");
    case IIToolButton::RADIUS_TOP_LEFT:
        return QStringLiteral("border-top-left-radius:%1px;");
    case IIToolButton::RADIUS_TOP_RIGHT:
        return QStringLiteral("border-top-right-radius:%1px;");
    case IIToolButton::RADIUS_BOTTOM_LEFT:
        return QStringLiteral("border-bottom-left-radius:%1px;");
    case IIToolButton::RADIUS_BOTTOM_RIGHT:
        return QStringLiteral("border-bottom-right-radius:%1px;");
    default:
        return QString();
    }
}

QString IIToolButton::RadiusTypeQss(RadiusType type, int radius)
{
    const QString qss = IIRadiusTemplate(type);
    // One arg call replaces every %1, so RADIUS_LEFT with 12 gives
    // "border-top-left-radius:12px;border-bottom-left-radius:12". An empty template is returned as
    // it is, because arg on a string without a marker logs a warning.
    return qss.isEmpty() ? qss : qss.arg(radius);
}

void IIToolButton::chainClick()
{
    // The flag is read at the moment of the click, not copied here. Call this once per button,
    // since a second connection would send sgButtonClick twice. For a button that is not
    // checkable, checked is false.
    connect(this, &QToolButton::clicked, this, [this](bool checked) { emit sgButtonClick(checked, m_flag); });
}

void IIToolButton::applySize(QSize size)
{
    // Width and height are truncated separately: 25 by 25 at a rate of 1.5 becomes 37 by 37. The
    // size is fixed, so a long text does not widen the button.
    m_size = QSize(int(size.width() * IGSQUARERATE), int(size.height() * IGSQUARERATE));
    setFixedSize(m_size);
}

void IIToolButton::setImageToolTip(const QString &text, int fontSize)
{
    const QFont font = IIFont(fontSize, QFont::Normal);
    // The text goes in last so that something like "%1" inside it is not taken for a marker. It
    // becomes part of rich text, so markup characters in it are interpreted. The colour is written
    // as "#577676".
    setToolTip(QStringLiteral("<font style = 'font-family:%1; font-size:%2px; color:%3;'>%4</font>")
                   .arg(font.family())
                   .arg(font.pointSize())
                   .arg(QColor(87, 118, 118).name())
                   .arg(text));
}
