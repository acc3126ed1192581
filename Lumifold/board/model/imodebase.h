#ifndef IMODEBASE_H
#define IMODEBASE_H

#include <QCursor>
#include <QString>

class IBoard;
class IBoardState;
class IDeviceEventArgs;
class IModeEventHandle;
class ISlide;

// A board tool: receives the board's device events while it is current and owns its cursor.
// The board's mode manager deletes its modes by their own types; the destructor is protected
// and not virtual, so deleting through this interface does not compile.
class IModeBase
{
public:
    IModeBase();
    explicit IModeBase(IBoard *board);

    virtual IBoardState *state();
    virtual void setAttachBoard(IBoard *board);
    virtual void deviceDown(IDeviceEventArgs *args) = 0;
    virtual void deviceMove(IDeviceEventArgs *args) = 0;
    virtual void deviceUp(IDeviceEventArgs *args) = 0;
    virtual QCursor cursor();
    virtual void setCursor(const QCursor &cursor) = 0;
    // Image path, width and height.
    virtual void setCursor(const QString &path, int width, int height) = 0;
    virtual void switchOn() {}
    virtual void switchOff() {}

    ISlide *currentSlide();
    IBoard *board() const { return m_board; }
    // A disabled mode receives no device events.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    IModeEventHandle *eventHandle() const { return m_eventHandle; }

protected:
    ~IModeBase();
    IModeBase(const IModeBase &) = delete;
    IModeBase &operator=(const IModeBase &) = delete;

    IBoard *m_board = nullptr;
    bool m_enabled = true;
    QCursor m_cursor;
    QString m_name;
    IModeEventHandle *m_eventHandle = nullptr;
};

#endif // IMODEBASE_H
