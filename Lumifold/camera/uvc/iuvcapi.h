#ifndef IUVCAPI_H
#define IUVCAPI_H

#include <QList>

#include "camera/icamerainfo.h"

class IUvcApi
{
public:
    // One record per connected UVC device whose descriptor can be read, in libuvc's order.
    static QList<ICameraInfo> uvcCameraDevices();
};

#endif // IUVCAPI_H
