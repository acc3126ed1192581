#ifndef ISETTINGFRAME_H
#define ISETTINGFRAME_H

#include "customui/icustomwidget.h"

class IApplication;

// The settings dialog. So far an empty dialog the title bar can open.
class ISettingFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ISettingFrame(IApplication *app, QWidget *parent = nullptr);

    virtual void setFrameVisible(const bool &visible);
};

#endif // ISETTINGFRAME_H
