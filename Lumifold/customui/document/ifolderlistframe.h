#ifndef IFOLDERLISTFRAME_H
#define IFOLDERLISTFRAME_H

#include "customui/ibaseframe.h"

class IApplication;

// The document workspace's folder list. So far only the loading the main window asks for.
class IFolderListFrame : public IBaseFrame
{
    Q_OBJECT
public:
    IFolderListFrame(IApplication *app, QWidget *parent = nullptr);

    // Lists the sub-folders of the folder through the image worker.
    void loadFiles(const QString &folder);
};

#endif // IFOLDERLISTFRAME_H
