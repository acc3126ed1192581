#ifndef IITOOLBUTTON_H
#define IITOOLBUTTON_H

#include <QFont>
#include <QToolButton>
#include <QVariant>

// The two dark gradients of the image buttons, inserted into their style sheets as they stand.
extern const QString qss1;
extern const QString qss2;

// The font of every user-interface text: size in design points, scaled by the desktop's dpi and
// IGSQUARERATE; "微软雅黑" for the Chinese interface (language id "2052"), Arial otherwise.
QFont IIFont(int size, QFont::Weight weight);
// The point size IIFont gives for a design size on a desktop of the given logical dpi.
int IIFontPointSize(int size, int logicalDpi, double squareRate);
// The corner-rounding fragment of a style sheet for a RadiusType value, with "%1" standing for the
// radius; empty for values that round no corner.
QString IIRadiusTemplate(int type);

// The style-sheet button of the pages, panels and dialogs. Every click is reported with the
// button's identifier, so an owner can dispatch all its buttons from one slot.
class IIToolButton : public QToolButton
{
    Q_OBJECT
public:
    enum RadiusType {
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

    // Plain: no style, only the identifier and the click report.
    IIToolButton(QVariant flag, QWidget *parent = nullptr);
    // Three images (normal, hover, pressed); image-only shows just the images with the text as tooltip.
    IIToolButton(QVariant flag, const QString &text, const QString &normalImage, const QString &hoverImage,
                 const QString &pressedImage, QSize size, bool checkable, bool imageOnly,
                 QWidget *parent = nullptr);
    // Gradient image button; the text becomes the tooltip.
    IIToolButton(QVariant flag, const QString &text, const QString &image, bool checkable, QSize size,
                 int padding, QWidget *parent = nullptr);
    // Gradient button with a normal and a checked image; the text becomes the tooltip.
    IIToolButton(QVariant flag, const QString &text, const QString &normalImage, const QString &checkedImage,
                 bool checkable, QSize size, int padding, QWidget *parent = nullptr);
    // Text on a coloured background, all corners rounded.
    IIToolButton(QVariant flag, const QString &text, QSize size, QColor background, QWidget *parent = nullptr);
    // Flat dark text button with the given corner rounding.
    IIToolButton(QVariant flag, const QString &text, QSize size, RadiusType radiusType, bool checkable,
                 QWidget *parent = nullptr);

    QVariant buttonFlag() const { return m_flag; }

    virtual QString RadiusTypeQss(RadiusType type, int radius);

signals:
    void sgButtonClick(bool checked, QVariant flag);

protected:
    bool m_checkable = false;
    bool m_imageOnly = false;
    QSize m_size = QSize(-1, -1);
    QString m_text;
    QString m_normalImage;
    QString m_hoverImage;
    QString m_pressedImage;
    QVariant m_flag;

private:
    void chainClick();
    void applySize(QSize size);
    void setImageToolTip(const QString &text, int fontSize);
};

#endif // IITOOLBUTTON_H
