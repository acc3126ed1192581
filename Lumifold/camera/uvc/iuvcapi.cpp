/*
 * Lists the connected UVC cameras as ICameraInfo records through a temporary libuvc context. The
 * context ends with the call, so the records hold copied text and no libuvc pointers. If libuvc
 * cannot start or list its devices, the result is empty.
 */
#include "camera/uvc/iuvcapi.h"

#include <QDebug>

#include <libuvc/libuvc.h>

namespace {

// Lower-case hexadecimal, four digits.
QString hexId(quint16 id)
{
    // Padding keeps leading zeros: 0x00a1 gives "00a1", not "a1".
    return QString::number(id, 16).rightJustified(4, QLatin1Char('0'));
}

} // namespace

QList<ICameraInfo> IUvcApi::uvcCameraDevices()
{
    QList<ICameraInfo> cameras;

    uvc_context_t *ctx = nullptr;
    const uvc_error_t res = uvc_init(&ctx, nullptr);
    if (res < 0) {
        uvc_perror(res, "uvc_init");
        return cameras;
    }
    qDebug() << "uvc initialized";

    uvc_device_t **list = nullptr;
    const uvc_error_t listed = uvc_get_device_list(ctx, &list);
    if (listed < 0) {
        uvc_perror(listed, "uvc_get_device_list");
        uvc_exit(ctx);
        return cameras;
    }

    // The list ends with a null pointer.
    for (uvc_device_t **dev = list; *dev; ++dev) {
        uvc_device_descriptor_t *desc = nullptr;
        if (uvc_get_device_descriptor(*dev, &desc) != UVC_SUCCESS) {
            qDebug() << "skipped a device whose descriptor cannot be read";
            continue;
        }
        ICameraInfo info;
        // Counts accepted cameras, so a skipped device leaves no gap.
        info.index = cameras.size();
        info.productId = hexId(desc->idProduct);
        info.vendorId = hexId(desc->idVendor);
        // Device-supplied text: shown and logged, never used to build anything.
        info.productName = desc->product ? QString::fromUtf8(desc->product) : QString();
        info.serialNumber = desc->serialNumber ? QString::fromUtf8(desc->serialNumber) : QString();
        // Product id first, then vendor id, as startCapture splits it.
        info.deviceKey = QStringLiteral("%1:%2").arg(info.productId, info.vendorId);
        cameras.append(info);
        qDebug() << "camera" << info.index << "pid" << info.productId << "vid" << info.vendorId
                 << "product" << info.productName << "serial" << info.serialNumber << "key" << info.deviceKey;
        uvc_free_device_descriptor(desc);
    }

    // The 1 also drops the list's device references, which must happen before the context goes.
    uvc_free_device_list(list, 1);
    uvc_exit(ctx);
    return cameras;
}
