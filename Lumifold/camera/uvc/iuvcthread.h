#ifndef IUVCTHREAD_H
#define IUVCTHREAD_H

#include <QAtomicPointer>
#include <QByteArray>
#include <QString>

#include "camera/iabstractcamera.h"

// libuvc's handle type; only camera/uvc/ sees libuvc itself.
struct uvc_device_handle;

// A USB Video Class camera driven through libuvc.
class IUvcThread : public IAbstractCamera
{
    Q_OBJECT
public:
    // The maker's vendor registers, reached through the roll (address) and focus (value) controls.
    enum VendorRegister {
        REG_LINE_LASER = 0x70,
        REG_BRIDGE = 0x72,
        REG_CROSSLINE = 0x73,
        REG_LAMP_LEVEL = 0x78
    };

    explicit IUvcThread(QObject *parent = nullptr);
    ~IUvcThread() override;

    // The camera information file: "other/camerainfo" in the per-user data folder.
    static QString cameraInfoPath();
    // Writes libuvc's diagnostic dump of the open device into the information file, whole or not
    // at all. Until it succeeds for this device, analysisFile() reads no file.
    bool writeCameraInfo();
    // Reads the information file, rebuilds the mode list and returns the mode to open
    // (0 x 0 at 0 when the camera lists no MJPEG mode).
    CameraResolution analysisFile();
    // The MJPEG modes of a dump, sorted by width (equal widths in dump order), and the mode to
    // open: the requested size at its first listed rate when the dump lists that size, else the
    // first of the sorted modes.
    static CameraResolution parseCameraInfo(const QByteArray &dump, const CameraResolution &requested,
                                            QList<CameraResolution> *modes);

    // Vendor registers: address into roll, then value into focus. They return libuvc's result.
    static int usb_reg_write(uvc_device_handle *devh, int address, int value);
    static int usb_reg_read(uvc_device_handle *devh, int address, int *value);
    // Nothing is written without an open device.
    void uvcLineControl(bool const &on);
    void uvcBridgeControl(bool const &on);
    void uvcCrosslineControl(bool const &on);
    void uvcLampLightControl(int &level);

protected:
    void writeRegister(int address, int value);

    // The open device; null when closed. Read from the GUI and streaming threads.
    QAtomicPointer<uvc_device_handle> m_devh;
    // The information file holds the dump of the device now open.
    bool m_cameraInfoWritten = false;
};

#endif // IUVCTHREAD_H
