#ifndef IFILESWIDGET_H
#define IFILESWIDGET_H

#include "customui/ibaseframe.h"

// Page 0 of the batch frame, its resting page: the four ways to replace or insert the current
// page of the document list. The batch frame does the work on each click.
class IFilesWidget : public IBaseFrame
{
    Q_OBJECT
public:
    IFilesWidget(IApplication *app, QWidget *parent = nullptr);

private:
    void CreateUI();
};

#endif // IFILESWIDGET_H
