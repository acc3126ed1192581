#include "isettingframe.h"

ISettingFrame::ISettingFrame(IApplication *app, QWidget *parent)
    : ICustomWidget(parent)
{
    m_app = app;
}

void ISettingFrame::setFrameVisible(const bool &visible) { setVisible(visible); }
