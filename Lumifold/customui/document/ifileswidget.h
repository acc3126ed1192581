#ifndef IFILESWIDGET_H
#define IFILESWIDGET_H

#include "customui/ibaseframe.h"

// Page 0 of the batch frame, its resting page. Replacing and inserting pages is not built yet:
// the panel is empty.
class IFilesWidget : public IBaseFrame
{
    Q_OBJECT
public:
    IFilesWidget(IApplication *app, QWidget *parent = nullptr);
};

#endif // IFILESWIDGET_H
