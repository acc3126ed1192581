/*
 * Gives the page its application pointer and a dark grey background.
 */
#include "iprintwidget.h"

IPrintWidget::IPrintWidget(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    setBackgroundColor(QColor(69, 70, 75));
}
