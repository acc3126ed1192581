/*
 * Joins a slider, a number box and a check box into one control. A change on either side is copied
 * to the other, with m_boxToSlider and m_sliderToBox stopping the copy from coming back. Slider
 * changes, whatever their source, pass through onSliderValueChanged, the one place that emits
 * sgValueChanged. The check box locks the other two while it is checked.
 */
#include "icustomslider.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDesktopWidget>
#include <QIntValidator>
#include <QLineEdit>

#include "customui/islider.h"
#include "iglobals.h"

ICustomSlider::ICustomSlider(Qt::Orientation orientation, int sizeFactor, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_sizeFactor(sizeFactor)
{
    CreateUI();
}

ICustomSlider::ICustomSlider(const bool &showCheckBox, Qt::Orientation orientation, int sizeFactor,
                             QWidget *parent)
    : QWidget(parent)
    , m_showCheckBox(showCheckBox)
    , m_orientation(orientation)
    , m_sizeFactor(sizeFactor)
{
    CreateUI();
}

void ICustomSlider::CreateUI()
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_slider = new ISlider(Qt::Orientation(m_orientation), this);
    m_slider->setRange(0, 100);

    const double dpi = QApplication::desktop()->logicalDpiX();
    // Offsets the screen's resolution: at scale 1, 96 dpi gives 10 points and 120 dpi gives 8.
    const QFont font(QStringLiteral("微软雅黑"), int(96 / dpi * 10 * GSQUARERATE), QFont::Normal);
    m_numberBox = new QLineEdit(this);
    m_numberBox->setFont(font);
    m_numberBox->setStyleSheet(
        QStringLiteral("border:1px solid gray;color:rgb(100,100,100);border-radius:%1px;").arg(2 * GSQUARERATE));

    m_checkBox = new QCheckBox(this);
    m_checkBox->setFont(font);
    m_checkBox->setChecked(true);
    m_checkBox->setVisible(m_showCheckBox);
    // The box starts checked, which means locked, so a visible check box starts with both inputs
    // disabled. The signals are connected only later, so this state has to be set by hand.
    m_slider->setEnabled(!m_showCheckBox);
    m_numberBox->setEnabled(!m_showCheckBox);

    const double f = m_sizeFactor;
    QBoxLayout *layout = nullptr;
    if (m_orientation == Qt::Horizontal) {
        m_slider->setFixedHeight(int(25 * GHEIGHTRATE * f));
        m_slider->setMinimumWidth(int(100 * GWIDTHRATE * f));
        m_numberBox->setAlignment(Qt::AlignCenter);
        m_numberBox->setFixedSize(int(30 * GSQUARERATE * f), int(20 * GSQUARERATE * f));
        layout = new QHBoxLayout(this);
    } else if (m_orientation == Qt::Vertical) {
        m_slider->setFixedWidth(int(30 * GWIDTHRATE * f));
        m_slider->setMinimumHeight(int(100 * GWIDTHRATE * f));
        m_numberBox->setAlignment(Qt::AlignCenter);
        m_numberBox->setFixedSize(int(30 * GSQUARERATE * f), int(40 * GSQUARERATE * f));
        layout = new QVBoxLayout(this);
    }
    if (layout) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_slider);
        layout->addWidget(m_numberBox);
        layout->addWidget(m_checkBox);
    }
    adjustSize();
    updateValidator();
    connect(m_numberBox, &QLineEdit::textChanged, this, &ICustomSlider::onTextChanged);
    connect(m_slider, &QSlider::valueChanged, this, &ICustomSlider::onSliderValueChanged);
    connect(m_checkBox, &QCheckBox::stateChanged, this, &ICustomSlider::onCheckStateChanged);
}

void ICustomSlider::updateValidator()
{
    // The validator copies the limits, so each range setter calls this again. The line edit does
    // not own its validator, hence the parent.
    m_numberBox->setValidator(new QIntValidator(m_slider->minimum(), m_slider->maximum(), m_numberBox));
}

int ICustomSlider::minimum()
{
    return m_slider->minimum();
}

int ICustomSlider::maximum()
{
    return m_slider->maximum();
}

void ICustomSlider::setMinimum(const int &min)
{
    m_slider->setMinimum(min);
    updateValidator();
}

void ICustomSlider::setMaximum(const int &max)
{
    m_slider->setMaximum(max);
    updateValidator();
}

void ICustomSlider::setRange(const int &min, const int &max)
{
    m_slider->setRange(min, max);
    updateValidator();
}

int ICustomSlider::value()
{
    return m_slider->value();
}

void ICustomSlider::setSingleStep(const int &step)
{
    m_slider->setSingleStep(step);
}

void ICustomSlider::setValue(const int &value, const bool &checked, const bool &emitChange)
{
    // Must be set before the slider moves, because onSliderValueChanged reads it during setValue
    // and then puts it back to true.
    m_emit = emitChange;
    // The slider sends no change for its own value, so the box is written here.
    if (m_slider->value() == value)
        m_numberBox->setText(QString::number(value));
    m_slider->setValue(value);
    // Runs onCheckStateChanged only if the state differs, and even when the check box is hidden:
    // false after true unlocks the inputs, true after false locks them.
    m_checkBox->setChecked(checked);
}

void ICustomSlider::onTextChanged(const QString &text)
{
    // Typing moves the slider but does not rewrite the text, so a half-typed number survives. In a
    // range of 5 to 50, typing 2 puts the slider at 5 while the box still shows 2; empty text
    // counts as 0.
    if (m_boxToSlider) {
        m_sliderToBox = false;
        m_slider->setValue(text.toInt());
        m_sliderToBox = true;
    }
    m_slider->setToolTip(QString::number(m_slider->value()));
}

void ICustomSlider::onSliderValueChanged(int value)
{
    // Skipped when the change came from the number box. Otherwise the box is written with
    // m_boxToSlider off, so onTextChanged only refreshes the tooltip.
    if (m_sliderToBox) {
        m_boxToSlider = false;
        m_numberBox->setText(QString::number(value));
        m_boxToSlider = true;
    }
    m_slider->setToolTip(QString::number(value));
    if (m_emit)
        emit sgValueChanged(value);
    m_emit = true;
}

void ICustomSlider::onCheckStateChanged(int state)
{
    // A partially checked box changes neither input, but its state is still reported.
    if (state == Qt::Unchecked) {
        m_slider->setEnabled(true);
        m_numberBox->setEnabled(true);
    } else if (state == Qt::Checked) {
        m_slider->setEnabled(false);
        m_numberBox->setEnabled(false);
    }
    emit sgStateChanged(state);
}
