#ifndef IDOCUMENT_H
#define IDOCUMENT_H

#include <QImage>

#include "customui/ibaseframe.h"

class IApplication;
class IDocumentBoard;
class IFolderListFrame;
class IImgList;
class IOcrWidget;

// The document workspace page (token 0). So far only the surface the main window uses.
class IDocument : public IBaseFrame
{
    Q_OBJECT
public:
    IDocument(ITOKEN token, IApplication *app, QWidget *parent = nullptr);

    IDocumentBoard *documentBoard() const { return m_documentBoard; }
    // The page's thumbnail list (display mode 0).
    IImgList *listWidget() const { return m_listWidget; }
    IFolderListFrame *folderListFrame() const { return m_folderListFrame; }
    IOcrWidget *ocrWidget() const { return m_ocrWidget; }

    void hideFrames();

public slots:
    void slFolderList(QImage image, QString path, bool today);
    void slDocumentImage(QImage image, QString path, QImage image2, QString path2);
    void slScheduleValue(int value);

private:
    IDocumentBoard *m_documentBoard = nullptr;
    IImgList *m_listWidget = nullptr;
    IFolderListFrame *m_folderListFrame = nullptr;
    IOcrWidget *m_ocrWidget = nullptr;
};

#endif // IDOCUMENT_H
