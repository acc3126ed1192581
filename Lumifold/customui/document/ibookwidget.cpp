/*
 * Offers one paging option, id 0, checked from construction on.
 */
#include "ibookwidget.h"

IBookWidget::IBookWidget(IApplication *app, QWidget *parent)
    : IChoiceWidget(app, parent)
{
    CreateUI({{0, tr("分页")}}, QSize(120, 20), 4, 20, 20, true);
}
