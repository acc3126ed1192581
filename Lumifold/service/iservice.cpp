/*
 * Looks up the main window and board once, in initWithApp; until then the getters here return
 * null.
 */
#include "iservice.h"

#include "iapplication.h"
#include "customui/visualizer/ivisualizer.h"
#include "mainframe.h"

IService::IService(QObject *parent) : QObject(parent) {}

bool IService::initWithApp(IApplication *app)
{
    m_app = app;
    if (m_app)
        m_mainFrame = m_app->mainFrame();
    if (m_mainFrame && m_mainFrame->visualizer())
        m_board = m_mainFrame->visualizer()->board();
    // True even when the window or board was not found, so check those getters.
    return true;
}

IApplication *IService::application() const { return m_app; }

MainFrame *IService::mainFrame() const { return m_mainFrame; }

IBoard *IService::board() const { return m_board; }
