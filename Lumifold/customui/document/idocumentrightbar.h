#ifndef IDOCUMENTRIGHTBAR_H
#define IDOCUMENTRIGHTBAR_H

#include "customui/ibaseframe.h"

class IBatchFrame;
class IFolderListFrame;

// The document page's right column: the batch frame over the folder list.
class IDocumentRightBar : public IBaseFrame
{
    Q_OBJECT
public:
    IDocumentRightBar(IApplication *app, QWidget *parent = nullptr);

    IBatchFrame *batchFrame() const { return m_batchFrame; }
    IFolderListFrame *folderListFrame() const { return m_folderListFrame; }

private:
    void CreateUI();

    IBatchFrame *m_batchFrame = nullptr;
    IFolderListFrame *m_folderListFrame = nullptr;
};

#endif // IDOCUMENTRIGHTBAR_H
