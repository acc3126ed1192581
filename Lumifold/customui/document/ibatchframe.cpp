#include "ibatchframe.h"

IBatchFrame::IBatchFrame(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
}

// Without batch panels the frame stays on its resting page.
void IBatchFrame::switchPage(int) { m_pageIndex = 0; }

void IBatchFrame::setScheduleValue(int) {}
