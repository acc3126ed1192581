#include "iocrwidget.h"

IOcrWidget::IOcrWidget(QWidget *parent)
    : QWidget(parent)
{
}

void IOcrWidget::adjustPos() {}
