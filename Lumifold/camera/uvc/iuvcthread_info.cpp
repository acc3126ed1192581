// The camera information file: libuvc's diagnostic dump of the open camera, read back for its
// MJPEG capture modes.
#include "camera/uvc/iuvcthread.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <libuvc/libuvc.h>

#include "iglobals.h"

QString IUvcThread::cameraInfoPath()
{
    return IDataPath(QStringLiteral("other")) + QStringLiteral("/camerainfo");
}

bool IUvcThread::writeCameraInfo()
{
    m_cameraInfoWritten = false;
    uvc_device_handle *devh = m_devh.loadAcquire();
    if (!devh)
        return false;

    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    if (!stream)
        return false;
    uvc_print_diag(devh, stream);
    std::fclose(stream);
    const QByteArray dump(buffer, int(size));
    std::free(buffer);

    QSaveFile file(cameraInfoPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(dump) != dump.size() || !file.commit()) {
        qDebug() << "camera information file not written:" << file.fileName() << file.errorString();
        return false;
    }
    m_cameraInfoWritten = true;
    return true;
}

CameraResolution IUvcThread::analysisFile()
{
    // A file left by an earlier camera must not be read as if it described this one.
    QByteArray dump;
    if (m_cameraInfoWritten) {
        QFile file(cameraInfoPath());
        if (file.open(QIODevice::ReadOnly))
            dump = file.readAll();
    }

    CameraResolution requested;
    {
        QMutexLocker locker(&m_mutex);
        requested = m_resolution;
    }
    QList<CameraResolution> modes;
    const CameraResolution chosen = parseCameraInfo(dump, requested, &modes);
    {
        QMutexLocker locker(&m_mutex);
        m_resolutions = modes;
    }
    for (const CameraResolution &mode : qAsConst(modes))
        qDebug() << "mode" << mode.width << "x" << mode.height << "at" << mode.frameRate;
    return chosen;
}

CameraResolution IUvcThread::parseCameraInfo(const QByteArray &dump, const CameraResolution &requested,
                                             QList<CameraResolution> *modes)
{
    const int nul = dump.indexOf('\0');
    QString text = QString::fromLatin1(nul >= 0 ? dump.left(nul) : dump);

    // Keep the MJPEG section: from its fourcc to the next format header.
    const int mjpeg = text.indexOf(QLatin1String("(MJPG)"));
    if (mjpeg >= 0)
        text = text.mid(mjpeg);
    const int nextFormat = text.indexOf(QLatin1String("Format("));
    if (nextFormat > 0)
        text = text.left(nextFormat);
    const int firstFrame = text.indexOf(QLatin1String("FrameDescriptor"));
    if (firstFrame >= 0)
        text = text.mid(firstFrame);

    QList<CameraResolution> found;
    const QStringList blocks = text.split(QStringLiteral("FrameDescriptor"), Qt::SkipEmptyParts);
    for (const QString &block : blocks) {
        CameraResolution current(0, 0, 0);
        const QStringList lines = block.split(QStringLiteral("\n\t\t\t"), Qt::SkipEmptyParts);
        for (const QString &raw : lines) {
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1String("size"))) {
                const QString size = line.split(QLatin1Char(' ')).last();
                const QStringList wh = size.split(QLatin1Char('x'));
                current.width = wh.first().toInt();
                current.height = wh.last().toInt();
            } else if (line.startsWith(QLatin1String("interval"))) {
                // Only listed rates are modes; the default interval and range limits are not.
                const QString first = line.section(QLatin1Char('\n'), 0, 0);
                const QString rate = first.split(QLatin1Char(' ')).last();
                current.frameRate = rate.split(QLatin1Char('/')).last().toInt();
                found.append(current);
            }
        }
    }

    // The requested size only when the device lists it, and at a listed rate: a rate of 0 on a
    // size whose rates are a range breaks the stream negotiation.
    CameraResolution chosen(0, 0, 0);
    for (const CameraResolution &mode : qAsConst(found)) {
        if (mode.width == requested.width && mode.height == requested.height) {
            chosen = mode;
            break;
        }
    }

    std::stable_sort(found.begin(), found.end(),
                     [](const CameraResolution &a, const CameraResolution &b) { return a.width < b.width; });
    if (chosen.width == 0 && chosen.height == 0 && !found.isEmpty())
        chosen = found.first();

    if (modes)
        *modes = found;
    return chosen;
}
