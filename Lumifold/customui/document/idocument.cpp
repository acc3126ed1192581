#include "idocument.h"

#include "customui/document/idocumentboard.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/document/iocrwidget.h"
#include "customui/iimglist.h"

IDocument::IDocument(ITOKEN token, IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_token = token;
    m_app = app;
    m_documentBoard = new IDocumentBoard(this);
    m_documentBoard->hide();
    m_listWidget = new IImgList(IImgList::IMODE_0, this);
    m_listWidget->hide();
    m_folderListFrame = new IFolderListFrame(app, this);
    m_folderListFrame->hide();
    m_ocrWidget = new IOcrWidget(this);
    m_ocrWidget->hide();
}

void IDocument::hideFrames() {}

void IDocument::slFolderList(QImage, QString, bool) {}

void IDocument::slDocumentImage(QImage image, QString path, QImage image2, QString path2)
{
    m_listWidget->insertItemx(image, path, image2, path2);
}

void IDocument::slScheduleValue(int) {}
