/*
 * Lets the user set the pen's opacity with a slider and see it on a sample. Slider changes run
 * through slChangeValue(), which keeps the value and recolours the sample; the configure service
 * gets it only when the panel is hidden.
 */
#include "itransparentframe.h"

#include <QLabel>
#include <QVBoxLayout>

#include "customui/icustomslider.h"
#include "customui/visualizer/itoolpanelplace.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

ITransparentFrame::ITransparentFrame(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    // CreateUI() has loaded the stored value and connected the slider by now, so this brings
    // slider and sample into line.
    setTransparent(m_transparent);
    setBackgroundColor2(QColor(0, 0, 0, 200));
}

void ITransparentFrame::CreateUI()
{
    m_transparent = g_pencil_transparent;
    m_slider = new ICustomSlider(Qt::Horizontal, 1);
    m_slider->setFixedWidth(int(260 * IGSQUARERATE));
    m_sample = new QLabel;
    m_sample->setFixedSize(int(260 * IGSQUARERATE), int(100 * IGSQUARERATE));
    auto *layout = new QVBoxLayout(this);
    const int margin = int(10 * IGSQUARERATE);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(m_slider);
    layout->addWidget(m_sample);
    connect(m_slider, &ICustomSlider::sgValueChanged, this, &ITransparentFrame::slChangeValue);
}

void ITransparentFrame::setTransparent(const int &transparent)
{
    m_slider->setValue(transparent, true, true);
    // A clamped value the slider already showed sends no change: keep what is shown.
    if (m_transparent != m_slider->value())
        slChangeValue(m_slider->value());
}

void ITransparentFrame::slChangeValue(int value)
{
    m_slider->setToolTip(QString::number(value));
    m_transparent = value;
    const QColor ink = IConfigureService::instance()->pencilColor();
    // A value of 1 is painted as 0%, while m_transparent keeps the 1.
    m_sample->setStyleSheet(
        QStringLiteral("border:none;background-color:rgba(%1,%2,%3,%4%);border-radius:10px;")
            .arg(ink.red())
            .arg(ink.green())
            .arg(ink.blue())
            .arg(value == 1 ? 0 : value));
}

void ITransparentFrame::setFrameVisible(const bool &visible)
{
    if (visible) {
        IToolPanelPlace::place(this, m_app, 4);
        // The pen colour may have changed since the last showing, so the sample is painted again
        // from the unchanged value.
        slChangeValue(m_transparent);
    } else {
        IConfigureService::instance()->setPencilTransparent(m_transparent);
    }
    setVisible(visible);
}
