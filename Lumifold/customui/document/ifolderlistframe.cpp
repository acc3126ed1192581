#include "ifolderlistframe.h"

#include "iapplication.h"
#include "iimagetansformthread.h"
#include "mainframe.h"

IFolderListFrame::IFolderListFrame(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
}

void IFolderListFrame::loadFiles(const QString &folder)
{
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    if (frame && frame->imageThread())
        frame->imageThread()->loadFolderList(folder);
}
