#include "ifilterwidget.h"

IFilterWidget::IFilterWidget(IApplication *app, QWidget *parent)
    : IChoiceWidget(app, parent)
{
    CreateUI({{0, tr("彩色模式")}, {1, tr("黑白模式")}, {2, tr("灰度模式")}, {3, tr("印章模式")}, {4, tr("证件底纹")}},
             QSize(120, 20), 5, 20, 10, false);
}

void IFilterWidget::showEvent(QShowEvent *event)
{
    // Shown again, the panel starts from "colour" over whatever pages are on view.
    m_applied = 0;
    IChoiceWidget::showEvent(event);
}
