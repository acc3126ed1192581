#ifndef IROTATEWIDGET_H
#define IROTATEWIDGET_H

#include "customui/document/ichoicewidget.h"

// Batch page 3: turn or flip the pages (0 none, 1 90 degrees clockwise, 2 counter-clockwise,
// 3 180 degrees, 4 vertical flip, 5 horizontal flip); apply is button 6.
class IRotateWidget : public IChoiceWidget
{
    Q_OBJECT
public:
    IRotateWidget(IApplication *app, QWidget *parent = nullptr);
    int rotateFlag() const { return checkedId(); }
};

#endif // IROTATEWIDGET_H
