/*
 * Creates the tools of a board and routes device events to one current mode. A tool number is
 * turned by modeTarget into a tool and, for figures, a kind; toolMode then finds the mode, with
 * the old one switched off before and the new one switched on after. Events pass through check()
 * first, so a missing or disabled mode gets none and the event is not accepted here.
 */
#include "board/model/imodemanage.h"

#include "board/ideviceeventargs.h"
#include "board/model/ifiguremode.h"
#include "board/model/inonemode.h"
#include "board/model/iobjecterasemode.h"
#include "board/model/ipencilmode.h"
#include "board/model/ipointerasemode.h"
#include "board/model/iscannerareamode.h"
#include "board/model/iselectormode.h"
#include "board/model/itextmode.h"
#include "board/path/ifigurepathmode.h"
#include "board/path/ipatherasemode.h"
#include "board/path/ipencilpathmode.h"
#include "board/path/iselectorpathmode.h"
#include "board/path/itextpathmode.h"

#include <QEvent>

IModeManage::IModeManage(IBoard *board)
    : m_board(board),
      m_noneMode(new INoneMode(board)),
      m_textMode(new ITextMode(board)),
      m_pencilMode(new IPencilMode(board)),
      m_figureMode(new IFigureMode(board)),
      m_selectorMode(new ISelectorMode(board)),
      m_pointEraseMode(new IPointEraseMode(board)),
      m_objectEraseMode(new IObjectEraseMode(board)),
      m_scannerAreaMode(new IScannerAreaMode(board)),
      m_textPathMode(new ITextPathMode(board)),
      m_pathEraseMode(new IPathEraseMode(board)),
      m_pencilPathMode(new IPencilPathMode(board)),
      m_figurePathMode(new IFigurePathMode(board)),
      m_selectorPathMode(new ISelectorPathMode(board))
{
    // The pen is current under number 0 for a moment, so the switch to 1 switches it off once.
    m_currentMode = m_pencilMode;
    m_currentType = IBOARD_ENUM::MODE_NONE;
    // Takes effect only because m_currentType differs from the requested type; with equal types
    // the call would return early and the pen would stay current.
    setCurrentMode(IBOARD_ENUM::MODE_PATH_SELECTOR);
}

IModeManage::~IModeManage()
{
    // Modes added through registerMode are not deleted here; the registry only holds their
    // pointers.
    delete m_noneMode;
    delete m_textMode;
    delete m_pencilMode;
    delete m_figureMode;
    delete m_selectorMode;
    delete m_pointEraseMode;
    delete m_objectEraseMode;
    delete m_scannerAreaMode;
    delete m_textPathMode;
    delete m_pathEraseMode;
    delete m_pencilPathMode;
    delete m_figurePathMode;
    delete m_selectorPathMode;
}

IModeBase *IModeManage::noneBase() const
{
    return m_noneMode;
}

// Null means that the current mode is kept. m_pencilMode, m_selectorMode, m_pointEraseMode and
// m_textPathMode have no entry, so a tool number never selects them.
IModeBase *IModeManage::toolMode(IBOARD_ENUM::ModeTool tool) const
{
    using IBOARD_ENUM::ModeTool;
    switch (tool) {
    case ModeTool::NoneMode: return m_noneMode;
    case ModeTool::PathSelector: return m_selectorPathMode;
    case ModeTool::Text: return m_textMode;
    case ModeTool::PathEraser: return m_pathEraseMode;
    case ModeTool::ObjectEraser: return m_objectEraseMode;
    case ModeTool::PathPen: return m_pencilPathMode;
    case ModeTool::ScannerArea: return m_scannerAreaMode;
    case ModeTool::PathFigure: return m_figurePathMode;
    case ModeTool::SceneFigure: return m_figureMode;
    case ModeTool::NoTool: break;
    }
    return nullptr;
}

void IModeManage::setCurrentMode(IBOARD_ENUM::ModeType type)
{
    if (type == m_currentType) {
        // The pen is switched on without a switchOff() before it and regardless of
        // m_switchEnabled.
        if (type == IBOARD_ENUM::MODE_PATH_PEN && m_currentMode)
            m_currentMode->switchOn();
        return;
    }
    m_currentType = type;

    if (m_switchEnabled && m_currentMode && m_currentMode != noneBase())
        m_currentMode->switchOff();

    const IBOARD_ENUM::ModeTarget target = IBOARD_ENUM::modeTarget(type);
    // The kind is set between switching off and on, so going from one scene figure number to
    // another switches the same mode off, changes its kind and switches it on.
    if (target.tool == IBOARD_ENUM::ModeTool::PathFigure)
        m_figurePathMode->setFigureType(target.figure);
    else if (target.tool == IBOARD_ENUM::ModeTool::SceneFigure)
        m_figureMode->setFigureType(target.figure);
    if (IModeBase *mode = toolMode(target.tool))
        m_currentMode = mode;

    if (m_switchEnabled && m_currentMode && m_currentMode != noneBase())
        m_currentMode->switchOn();
}

// Null is accepted and makes check() fail, which stops the events. m_currentType keeps its last
// number, so currentModeType() need not match this mode.
void IModeManage::setCurrentMode(IModeBase *mode)
{
    if (m_currentMode && m_currentMode == mode)
        return;
    m_currentMode = mode;
}

bool IModeManage::check() const
{
    return m_currentMode && m_currentMode->isEnabled();
}

void IModeManage::onDeviceDown(IDeviceEventArgs *args)
{
    if (!check() || !args)
        return;
    if (args->event)
        args->event->accept();
    m_currentMode->deviceDown(args);
}

void IModeManage::onDeviceMove(IDeviceEventArgs *args)
{
    if (!check() || !args)
        return;
    if (args->event)
        args->event->accept();
    m_currentMode->deviceMove(args);
}

void IModeManage::onDeviceUp(IDeviceEventArgs *args)
{
    if (!check() || !args)
        return;
    if (args->event)
        args->event->accept();
    m_currentMode->deviceUp(args);
}

bool IModeManage::registerMode(const QString &name, IModeBase *mode)
{
    // The first mode registered keeps the name; to replace it, unregisterMode() must come first.
    if (m_registry.contains(name))
        return false;
    m_registry.insert(name, mode);
    return true;
}
