/*
 * Builds and copies input records that own a heap copy of their event's header. Mouse details are
 * taken out at construction, while the event's real type is still known, and copying duplicates
 * the header so that each record deletes its own.
 */
#include "board/ideviceeventargs.h"

#include <QMouseEvent>
#include <QTouchEvent>

IDeviceEventArgs::IDeviceEventArgs(const ISlidePoint &point, QEvent *event, int deviceId)
    : point(point), notMouse(true), deviceId(deviceId)
{
    if (!event)
        return;
    // Copies only the QEvent part, such as the type and the accepted flag.
    this->event = new QEvent(*event);
    if (const auto *mouse = dynamic_cast<const QMouseEvent *>(event)) {
        notMouse = false;
        button = mouse->button();
        buttons = mouse->buttons();
        modifiers = mouse->modifiers();
        source = mouse->source();
    } else if (const auto *input = dynamic_cast<const QInputEvent *>(event)) {
        modifiers = input->modifiers();
    }
}

IDeviceEventArgs::IDeviceEventArgs(const IDeviceEventArgs &other)
    : event(other.event ? new QEvent(*other.event) : nullptr), point(other.point),
      notMouse(other.notMouse), deviceId(other.deviceId), button(other.button),
      buttons(other.buttons), modifiers(other.modifiers), source(other.source)
{
}

IDeviceEventArgs &IDeviceEventArgs::operator=(const IDeviceEventArgs &other)
{
    if (this == &other)
        return *this;
    // Allocated before the old header is deleted, so a failed allocation leaves this record
    // intact.
    QEvent *copy = other.event ? new QEvent(*other.event) : nullptr;
    delete event;
    event = copy;
    point = other.point;
    notMouse = other.notMouse;
    deviceId = other.deviceId;
    button = other.button;
    buttons = other.buttons;
    modifiers = other.modifiers;
    source = other.source;
    return *this;
}

IDeviceEventArgs::~IDeviceEventArgs()
{
    delete event;
}
