// Vendor registers: the camera firmware uses the roll control as an address register and the
// focus control as the value register.
#include "camera/uvc/iuvcthread.h"

#include <QDebug>

#include <libuvc/libuvc.h>

// The address must go first: the value write that follows lands in the register it selected. If
// selecting fails, the value is never sent, so a previously selected register is not overwritten
// by mistake.
int IUvcThread::usb_reg_write(uvc_device_handle *devh, int address, int value)
{
    if (!devh)
        return UVC_ERROR_INVALID_PARAM;
    const uvc_error_t res = uvc_set_roll_abs(devh, int16_t(address));
    if (res != UVC_SUCCESS)
        return res;
    return uvc_set_focus_abs(devh, uint16_t(value));
}

// Selects the register the same way as a write, so a read also moves the address. *value is
// assigned only on success; after an error the caller's variable keeps its old content.
int IUvcThread::usb_reg_read(uvc_device_handle *devh, int address, int *value)
{
    if (!devh || !value)
        return UVC_ERROR_INVALID_PARAM;
    uvc_error_t res = uvc_set_roll_abs(devh, int16_t(address));
    if (res != UVC_SUCCESS)
        return res;
    uint16_t current = 0;
    res = uvc_get_focus_abs(devh, &current, UVC_GET_CUR);
    if (res != UVC_SUCCESS)
        return res;
    *value = current;
    return res;
}

// With no open device this quietly does nothing, and a failed write is only logged, so the control
// methods below cannot tell their callers either way.
void IUvcThread::writeRegister(int address, int value)
{
    uvc_device_handle *devh = m_devh.loadAcquire();
    if (!devh)
        return;
    const int res = usb_reg_write(devh, address, value);
    if (res != UVC_SUCCESS)
        qDebug() << "vendor register" << Qt::hex << address << Qt::dec << "not written:"
                 << uvc_strerror(uvc_error_t(res));
}

void IUvcThread::uvcLineControl(bool const &on)
{
    writeRegister(REG_LINE_LASER, on ? 1 : 0);
}

void IUvcThread::uvcBridgeControl(bool const &on)
{
    writeRegister(REG_BRIDGE, on ? 1 : 0);
}

void IUvcThread::uvcCrosslineControl(bool const &on)
{
    writeRegister(REG_CROSSLINE, on ? 1 : 0);
}

void IUvcThread::uvcLampLightControl(int &level)
{
    writeRegister(REG_LAMP_LEVEL, level);
}
