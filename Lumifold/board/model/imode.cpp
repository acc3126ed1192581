/*
 * Keeps the ids of pressed devices in press order and lets moves and releases through only for an
 * id in that list. Accepted events go out through the event handle in a payload on the stack, so a
 * receiver must not keep its pointer.
 */
#include "board/model/imode.h"

#include <QFileInfo>
#include <QPixmap>

#include "board/ideviceeventargs.h"

IMode::IMode(IBoard *board) : IModeBase(board)
{
}

void IMode::deviceDown(IDeviceEventArgs *args)
{
    if (!args || m_devicesDown.contains(args->deviceId))
        return;
    m_devicesDown.append(args->deviceId);
    if (m_eventHandle) {
        IDeviceArgs payload(this, args);
        emit m_eventHandle->devicePress(&payload);
    }
}

void IMode::deviceMove(IDeviceEventArgs *args)
{
    if (!args || !m_devicesDown.contains(args->deviceId) || !m_eventHandle)
        return;
    IDeviceArgs payload(this, args);
    emit m_eventHandle->deviceMove(&payload);
}

void IMode::deviceUp(IDeviceEventArgs *args)
{
    if (!args || !m_devicesDown.contains(args->deviceId))
        return;
    // Dropped before the signal, so a receiver that calls devicesDown() no longer finds this id.
    m_devicesDown.removeAll(args->deviceId);
    if (m_eventHandle) {
        IDeviceArgs payload(this, args);
        emit m_eventHandle->deviceRelease(&payload);
    }
}

void IMode::setCursor(const QCursor &cursor)
{
    m_cursor = cursor;
}

void IMode::setCursor(const QString &path, int width, int height)
{
    QPixmap picture;
    if (QFileInfo::exists(path))
        picture.load(path);
    if (picture.isNull()) {
        m_cursor = QCursor(Qt::ArrowCursor);
        return;
    }
    picture = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_cursor = QCursor(picture, picture.width() / 2, picture.height() / 2);
}

void IMode::switchOff()
{
    // No release is announced; later moves and releases of these ids are ignored until they press
    // again.
    m_devicesDown.clear();
}

bool IMode::isFirstPoint(int deviceId) const
{
    // Presses of 4 then 7 make 4 first; once 4 is lifted, 7 is.
    return !m_devicesDown.isEmpty() && m_devicesDown.first() == deviceId;
}
