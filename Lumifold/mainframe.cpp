#include "mainframe.h"

#include <QCloseEvent>

#include "iglobals.h"
#include "iimagetansformthread.h"
#include "service/iconfigureservice.h"

MainFrame::MainFrame(IApplication *app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
{
    IConfigureService::instance()->readConfigure();
    CreateUI();
}

void MainFrame::CreateUI()
{
    setWindowFlag(Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("mainframe"));
    setStyleSheet(QStringLiteral("QWidget#mainframe{background-color:#33373e;}"));
    setWindowTitle(g_software_name);
    m_imageThread = new IImageTansformThread(m_app, this);
}

void MainFrame::InitData()
{
    setMinimumSize(int(1200 * IGSQUARERATE), int(750 * IGSQUARERATE));
    if (g_twain_app)
        g_page_token = 1;
    showMaximized();
}

void MainFrame::closeEvent(QCloseEvent *event)
{
    qDebug() << "exit app--->";
    IConfigureService::instance()->writeConfigure();
    // Its destructor still saves the queued scans.
    if (m_imageThread && m_imageThread->isRunning())
        m_imageThread->deleteLater();
    event->accept();
}
