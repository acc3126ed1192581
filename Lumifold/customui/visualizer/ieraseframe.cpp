/*
 * Lets the user set the eraser size with a slider. While the panel is open, changes only reach
 * m_size and the tooltip; hiding the panel hands the last value to the settings service.
 */
#include "ieraseframe.h"

#include <QVBoxLayout>

#include "customui/icustomslider.h"
#include "customui/visualizer/itoolpanelplace.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

IEraseFrame::IEraseFrame(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    m_size = g_erase_size;
    setEraseSize(m_size);
    setBackgroundColor2(QColor(0, 0, 0, 200));
}

void IEraseFrame::CreateUI()
{
    setMinimumHeight(int(200 * IGSQUARERATE));
    setFixedWidth(int(50 * IGSQUARERATE));
    m_slider = new ICustomSlider(Qt::Vertical, 1);
    m_slider->setRange(20, 200);
    auto *layout = new QVBoxLayout(this);
    const int margin = int(10 * IGSQUARERATE);
    layout->setContentsMargins(margin, margin, margin, int(15 * IGSQUARERATE));
    layout->addWidget(m_slider);
    connect(m_slider, &ICustomSlider::sgValueChanged, this, &IEraseFrame::slChangeValue);
}

void IEraseFrame::setEraseSize(const int &size)
{
    // Take a stored size of 10: a slider already at its minimum of 20 reports no change, m_size
    // still holds 10, and the test below corrects it to 20.
    m_slider->setValue(size, true, true);
    // A clamped value the slider already showed sends no change: keep what is shown.
    if (m_size != m_slider->value())
        slChangeValue(m_slider->value());
}

void IEraseFrame::slChangeValue(int value)
{
    m_slider->setToolTip(QString::number(value));
    m_size = value;
}

void IEraseFrame::setFrameVisible(const bool &visible)
{
    if (visible) {
        IToolPanelPlace::place(this, m_app, 7);
        slChangeValue(m_size);
    } else {
        // Hiding the widget by other means would skip this and leave the size unsaved.
        IConfigureService::instance()->setEraseSize(m_size);
    }
    setVisible(visible);
}
