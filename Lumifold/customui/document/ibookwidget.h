#ifndef IBOOKWIDGET_H
#define IBOOKWIDGET_H

#include "customui/document/ichoicewidget.h"

// Batch page 8: book paging, every spread split into its left and right page; apply is button 4.
class IBookWidget : public IChoiceWidget
{
    Q_OBJECT
public:
    IBookWidget(IApplication *app, QWidget *parent = nullptr);
    int bookFlag() const { return checkedId(); }
};

#endif // IBOOKWIDGET_H
