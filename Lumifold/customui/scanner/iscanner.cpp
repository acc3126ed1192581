#include "iscanner.h"

#include "customui/iimglist.h"

IScanner::IScanner(ITOKEN token, IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_token = token;
    m_app = app;
    m_rightBar = new IBaseFrame(this);
    m_rightBar->hide();
    m_imgList = new IImgList(IImgList::IMODE_3, this);
    m_imgList->hide();
}

void IScanner::openCamera() {}

void IScanner::closeScanner() {}

void IScanner::hideFrames() {}

void IScanner::slScannerImage(const QImage &, const QString &, const QImage &, const QString &) {}

void IScanner::slScannerError(const IImageTansformThread::ErrorCode &) {}

void IScanner::slRightBarButtonClick(bool, QVariant) {}
