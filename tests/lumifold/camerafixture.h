#ifndef CAMERAFIXTURE_H
#define CAMERAFIXTURE_H

// What the camera tests share: JPEG frames drawn in code, devices of the device table for the
// libuvc stand-in, and the program's log lines.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QStringList>

#include <vector>

#include "camera/icamera.h"
#include "fakeuvc.h"

namespace CameraFixture {

inline std::vector<unsigned char> toJpeg(const QImage &image, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

inline std::vector<unsigned char> jpeg(const QSize &size, const QColor &color, bool grey = false)
{
    QImage image(size, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Distinct frame colours, told apart after JPEG coding.
inline QColor frameColor(int i)
{
    return QColor::fromHsv((i * 47) % 360, 255, 255);
}

inline int frameIndex(const QImage &image, int count)
{
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    int best = -1;
    int bestDistance = INT_MAX;
    for (int i = 0; i < count; ++i) {
        const QColor e = frameColor(i);
        const int d = qAbs(c.red() - e.red()) + qAbs(c.green() - e.green()) + qAbs(c.blue() - e.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// A connected camera matching a row (0-based) of the device table, listing these MJPEG modes.
inline FakeUvc::Device tableDevice(int row, const std::vector<FakeUvc::FrameSize> &sizes)
{
    const ICameraDevice d = ICamera::instance()->cameraDevices().at(row);
    FakeUvc::Device device;
    device.productId = uint16_t(d.productId.toUInt(nullptr, 16));
    device.vendorId = uint16_t(d.vendorId.toUInt(nullptr, 16));
    device.product = "camera";
    FakeUvc::Format mjpeg;
    mjpeg.frames = sizes;
    device.formats = {mjpeg};
    return device;
}

// The device key the enumeration gives that camera.
inline QString deviceKey(int row)
{
    const ICameraDevice d = ICamera::instance()->cameraDevices().at(row);
    return d.productId.toLower() + ":" + d.vendorId.toLower();
}

// Every log line of the program, from any thread.
class Log
{
public:
    static void install() { qInstallMessageHandler(&Log::handler); }
    static void clear()
    {
        QMutexLocker locker(&mutex());
        lines().clear();
    }
    static int count(const QString &text)
    {
        QMutexLocker locker(&mutex());
        int n = 0;
        for (const QString &line : qAsConst(lines()))
            n += line.contains(text) ? 1 : 0;
        return n;
    }
    static bool contains(const QString &text)
    {
        QMutexLocker locker(&mutex());
        for (const QString &line : qAsConst(lines()))
            if (line.contains(text))
                return true;
        return false;
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker locker(&mutex());
        lines().append(message);
    }
};

} // namespace CameraFixture

#endif // CAMERAFIXTURE_H
