#ifndef IPRINTWIDGET_H
#define IPRINTWIDGET_H

#include "customui/ibaseframe.h"

// Page 9 of the batch frame: printing runs from the top bar directly, so the page stays empty.
class IPrintWidget : public IBaseFrame
{
    Q_OBJECT
public:
    IPrintWidget(IApplication *app, QWidget *parent = nullptr);
};

#endif // IPRINTWIDGET_H
