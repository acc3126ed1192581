/*
 * Keeps one current colour, m_color, in step with a set of swatches, a spectrum panel and a
 * thickness slider. A swatch click arrives in slButtonClick, which moves the selection and either
 * reports the new colour or opens the spectrum; a spectrum pick arrives in onPicked. No button
 * group makes the swatches exclusive, so the old one is deselected by looking up m_color. A
 * current colour that no swatch has is represented by the wheel, which must therefore be the last
 * preset.
 */
#include "icolorpalette.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "customui/icolorbutton.h"
#include "customui/icolorpanel.h"
#include "customui/icustomslider.h"
#include "iglobals.h"

namespace {
// Colours match on all four channels; an invalid colour matches only another invalid one.
bool sameColor(const QColor &a, const QColor &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    // rgba() compares 8 bits per channel, so the same colour built in another colour model still
    // matches.
    return a.rgba() == b.rgba();
}

bool isTransparent(const QColor &c)
{
    return sameColor(c, QColor(Qt::transparent));
}
} // namespace

QList<QColor> IColorPalette::defaultPresets()
{
    return {QColor(Qt::black),      QColor(Qt::red),       QColor(Qt::yellow),    QColor(0, 176, 78),
            QColor(0, 108, 185),    QColor(112, 48, 160),  QColor(102, 50, 0),    QColor(Qt::transparent)};
}

IColorPalette::IColorPalette(QWidget *parent)
    : QWidget(parent)
    , m_presets(defaultPresets())
{
    CreateUI();
}

IColorPalette::IColorPalette(QList<QColor> presets, const bool checkable, const QSize size, QWidget *parent)
    : QWidget(parent)
    , m_buttonSize(size)
    , m_checkable(checkable)
    , m_presets(presets)
{
    CreateUI();
}

void IColorPalette::CreateUI()
{
    // The panel is a child of the palette's parent, so the palette's own small area does not clip
    // it.
    m_panel = new IColorPanel(parentWidget());
    m_panel->hide();

    m_swatchArea = new QWidget(this);
    auto *grid = new QGridLayout(m_swatchArea);
    const int margin = int(5 * GSQUARERATE);
    grid->setContentsMargins(margin, margin, margin, margin);
    for (int i = 0; i < m_presets.size(); ++i) {
        const QColor color = m_presets.at(i);
        // The colour doubles as the swatch's flag, which is how slButtonClick learns what was
        // clicked.
        auto *button = new IColorButton(QVariant(color), color, m_checkable, m_buttonSize, m_swatchArea);
        connect(button, &IColorButton::sgButtonClick, this, &IColorPalette::slButtonClick);
        m_buttons.append(button);
        // Four swatches to a row, starting at grid row 1: index 5 lands in row 2, column 1.
        grid->addWidget(button, 1 + i / 4, i % 4, Qt::AlignCenter);
    }

    // Created without a parent; adding it to the layout below hands it to the palette.
    m_slider = new ICustomSlider(Qt::Horizontal, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slider);
    layout->addWidget(m_swatchArea);
    adjustSize();

    connect(m_slider, &ICustomSlider::sgValueChanged, this, &IColorPalette::sgChangeThickness);
    connect(m_panel, &IColorPanel::sgChangeColor, this, &IColorPalette::onPicked);

    // Selects the first swatch without reporting it. With no presets, m_color stays invalid.
    if (!m_buttons.isEmpty()) {
        m_buttons.first()->setSelectState(true);
        m_color = m_buttons.first()->getButtonColor();
    }
}

void IColorPalette::onPicked(bool, QVariant color)
{
    const QColor picked = color.value<QColor>();
    // m_color changes only after the signal, so a receiver that asks paletteColor() here still
    // gets the previous colour.
    emit sgChangeColor(picked, m_color);
    m_color = picked;
}

void IColorPalette::showSpectrum()
{
    // Blocks until the panel closes; onPicked runs meanwhile, so m_color must be up to date before
    // this call.
    m_panel->setFrameVisible(true);
}

void IColorPalette::slButtonClick(bool checked, QVariant flag)
{
    if (!checked)
        return;
    const QColor clicked = flag.value<QColor>();
    // Clicking the current swatch reports nothing, but the wheel opens the spectrum again, for
    // instance after it was closed without a pick.
    if (sameColor(clicked, m_color)) {
        if (isTransparent(m_color))
            showSpectrum();
        return;
    }

    IColorButton *previous = nullptr;
    for (IColorButton *button : qAsConst(m_buttons)) {
        if (sameColor(button->getButtonColor(), m_color)) {
            previous = button;
            break;
        }
    }
    // With black current and red clicked, the black swatch is deselected, m_color becomes red and
    // the signal carries (red, black).
    if (previous) {
        previous->setSelectState(false);
        m_color = clicked;
        if (isTransparent(clicked))
            showSpectrum();
        else
            emit sgChangeColor(clicked, previous->getButtonColor());
        return;
    }

    // The current colour came from the spectrum, so the wheel is the selected swatch.
    if (isTransparent(clicked)) {
        m_buttons.last()->setSelectState(true);
        showSpectrum();
    } else {
        const QColor before = m_color;
        m_color = clicked;
        emit sgChangeColor(clicked, before);
        m_buttons.last()->setSelectState(false);
    }
}

void IColorPalette::setPalette(const QColor &color, const int &thickness)
{
    bool matched = false;
    for (IColorButton *button : qAsConst(m_buttons)) {
        if (sameColor(button->getButtonColor(), color)) {
            button->setSelectState(true);
            matched = true;
        } else if (sameColor(button->getButtonColor(), m_color)) {
            button->setSelectState(false);
        }
    }
    // A colour of no swatch came from the spectrum: the wheel stands for it.
    if (!matched && !m_buttons.isEmpty() && isTransparent(m_buttons.last()->getButtonColor()))
        m_buttons.last()->setSelectState(true);
    // Assigned after the loop, which needs the old colour to find the swatch to deselect. No
    // sgChangeColor is sent from here, but a changed slider value is reported as a thickness.
    m_color = color;
    m_thickness = thickness;
    m_slider->setValue(thickness, true, true);
}

void IColorPalette::setRangeValue(const int &min, const int &max)
{
    // A range that excludes the current value makes the slider move to the nearest limit, which
    // can send sgChangeThickness.
    m_slider->setRange(min, max);
}

void IColorPalette::setValue(const int &value)
{
    m_slider->setValue(value, true, true);
}

void IColorPalette::setPaletteColor(const QColor &color)
{
    setPalette(color, m_thickness);
}

void IColorPalette::setPaletteThickness(const int &thickness)
{
    setPalette(m_color, thickness);
}

void IColorPalette::setVisableSlider(const bool &visible)
{
    m_slider->setVisible(visible);
    adjustSize();
}

void IColorPalette::setVisableColorButton(const bool &visible)
{
    m_swatchArea->setVisible(visible);
    adjustSize();
}
