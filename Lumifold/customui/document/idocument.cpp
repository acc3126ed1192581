#include "idocument.h"

#include <QListWidget>

#include "customui/document/idocumentboard.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/document/iocrwidget.h"

IDocument::IDocument(ITOKEN token, IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_token = token;
    m_app = app;
    m_documentBoard = new IDocumentBoard(this);
    m_documentBoard->hide();
    m_listWidget = new QListWidget(this);
    m_listWidget->hide();
    m_folderListFrame = new IFolderListFrame(app, this);
    m_folderListFrame->hide();
    m_ocrWidget = new IOcrWidget(this);
    m_ocrWidget->hide();
}

void IDocument::hideFrames() {}

void IDocument::slFolderList(QImage, QString, bool) {}

void IDocument::slDocumentImage(QImage, QString, QImage, QString) {}

void IDocument::slScheduleValue(int) {}
