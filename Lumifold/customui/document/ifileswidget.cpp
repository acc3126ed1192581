#include "ifileswidget.h"

IFilesWidget::IFilesWidget(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    setBackgroundColor(QColor(69, 70, 75));
}
