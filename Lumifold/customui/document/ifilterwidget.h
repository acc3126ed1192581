#ifndef IFILTERWIDGET_H
#define IFILTERWIDGET_H

#include "customui/document/ichoicewidget.h"

// Batch page 1: the colour mode of the pages (0 unchanged, 1 black-and-white, 2 grey, 3 seal,
// 4 identity-card background); apply is button 5.
class IFilterWidget : public IChoiceWidget
{
    Q_OBJECT
public:
    IFilterWidget(IApplication *app, QWidget *parent = nullptr);
    int filterFlag() const { return checkedId(); }
};

#endif // IFILTERWIDGET_H
