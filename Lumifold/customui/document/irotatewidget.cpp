/*
 * Offers six turn and flip choices, whose ids are the values rotateFlag() reports.
 */
#include "irotatewidget.h"

IRotateWidget::IRotateWidget(IApplication *app, QWidget *parent)
    : IChoiceWidget(app, parent)
{
    CreateUI({{0, tr("无变化")},
              {1, tr("顺时针旋转90°")},
              {2, tr("逆时针旋转90°")},
              {3, tr("旋转180°")},
              {4, tr("垂直翻转")},
              {5, tr("水平翻转")}},
             QSize(130, 20), 6, 15, 10, false);
}
