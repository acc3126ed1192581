#ifndef IMODEMANAGE_H
#define IMODEMANAGE_H

#include <QMap>
#include <QString>

#include "board/iboard_enum.h"

class IBoard;
class IDeviceEventArgs;
class IFigureMode;
class IFigurePathMode;
class IModeBase;
class INoneMode;
class IObjectEraseMode;
class IPathEraseMode;
class IPencilMode;
class IPencilPathMode;
class IPointEraseMode;
class IScannerAreaMode;
class ISelectorMode;
class ISelectorPathMode;
class ITextMode;
class ITextPathMode;

// Builds every tool of a board once, switches between them by tool number and hands each
// device event to the current one. The board owns the manager; the manager owns its modes.
class IModeManage
{
public:
    explicit IModeManage(IBoard *board);
    ~IModeManage();
    IModeManage(const IModeManage &) = delete;
    IModeManage &operator=(const IModeManage &) = delete;

    // Repeating the current number does nothing, except 5 (the pen), which is switched on again.
    // A number without a tool keeps the current mode but still switches it off and on.
    void setCurrentMode(IBOARD_ENUM::ModeType type);
    // Makes the mode current without switching anything off or on.
    void setCurrentMode(IModeBase *mode);
    void setSwitchEnabled(bool enabled) { m_switchEnabled = enabled; }
    // A current mode exists and is enabled.
    bool check() const;

    void onDeviceDown(IDeviceEventArgs *args);
    void onDeviceMove(IDeviceEventArgs *args);
    void onDeviceUp(IDeviceEventArgs *args);

    bool registerMode(const QString &name, IModeBase *mode);
    void unregisterMode(const QString &name) { m_registry.remove(name); }

    IModeBase *currentMode() const { return m_currentMode; }
    IBOARD_ENUM::ModeType currentModeType() const { return m_currentType; }

    INoneMode *noneMode() const { return m_noneMode; }
    ITextMode *textMode() const { return m_textMode; }
    IPencilMode *pencilMode() const { return m_pencilMode; }
    IFigureMode *figureMode() const { return m_figureMode; }
    ISelectorMode *selectorMode() const { return m_selectorMode; }
    IPointEraseMode *pointEraseMode() const { return m_pointEraseMode; }
    IObjectEraseMode *objectEraseMode() const { return m_objectEraseMode; }
    IScannerAreaMode *scannerAreaMode() const { return m_scannerAreaMode; }
    ITextPathMode *textPathMode() const { return m_textPathMode; }
    IPathEraseMode *pathEraseMode() const { return m_pathEraseMode; }
    IPencilPathMode *pencilPathMode() const { return m_pencilPathMode; }
    IFigurePathMode *figurePathMode() const { return m_figurePathMode; }
    ISelectorPathMode *selectorPathMode() const { return m_selectorPathMode; }

private:
    IModeBase *toolMode(IBOARD_ENUM::ModeTool tool) const;
    IModeBase *noneBase() const;

    bool m_switchEnabled = true;
    IBoard *m_board;
    IModeBase *m_currentMode = nullptr;
    QMap<QString, IModeBase *> m_registry;
    IBOARD_ENUM::ModeType m_currentType = IBOARD_ENUM::MODE_NONE;

    INoneMode *m_noneMode;
    ITextMode *m_textMode;
    IPencilMode *m_pencilMode;
    IFigureMode *m_figureMode;
    ISelectorMode *m_selectorMode;
    IPointEraseMode *m_pointEraseMode;
    IObjectEraseMode *m_objectEraseMode;
    IScannerAreaMode *m_scannerAreaMode;
    ITextPathMode *m_textPathMode;
    IPathEraseMode *m_pathEraseMode;
    IPencilPathMode *m_pencilPathMode;
    IFigurePathMode *m_figurePathMode;
    ISelectorPathMode *m_selectorPathMode;
};

#endif // IMODEMANAGE_H
