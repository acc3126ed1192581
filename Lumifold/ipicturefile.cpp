#include "ipicturefile.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>

namespace {

// A file that is gone is simply unreadable; anything else that is no regular file is logged.
bool regularOrLogged(const QString &path)
{
    if (IPictureFile::isRegularFile(path))
        return true;
    if (QFileInfo::exists(path))
        qWarning() << "not a regular file, not read:" << path;
    return false;
}

bool withinLimitOrLogged(const QSize &size, const QString &path)
{
    if (!size.isValid() || qint64(size.width()) * size.height() <= IPictureFile::kMaxPixels)
        return true;
    qWarning() << "picture of" << size.width() << "x" << size.height() << "pixels is past the limit of"
               << IPictureFile::kMaxPixels << "pixels, not read:" << path;
    return false;
}

} // namespace

bool IPictureFile::isRegularFile(const QString &path)
{
    // QFileInfo follows links: a link to a pipe or a device is no file.
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool IPictureFile::mayOpen(const QString &path)
{
    return regularOrLogged(path) && withinLimitOrLogged(QImageReader(path).size(), path);
}

QImage IPictureFile::read(const QString &path)
{
    // The reader opens the file on first use: a pipe is turned away before that.
    if (!regularOrLogged(path))
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!withinLimitOrLogged(reader.size(), path))
        return QImage();
    return reader.read();
}

bool IPictureFile::needsTurning(const QString &path)
{
    return isRegularFile(path) && QImageReader(path).transformation() != QImageIOHandler::TransformationNone;
}

QImage IPictureFile::readThumbnail(const QString &path, const QSize &box, Qt::AspectRatioMode mode)
{
    if (!regularOrLogged(path))
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!withinLimitOrLogged(full, path))
        return QImage();
    if (full.isValid() && !box.isEmpty()) {
        // The size and the scaled size are those of the pixels as stored, before the turn.
        const bool across = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize fitted = full.scaled(across ? box.transposed() : box, mode);
        // Only ever smaller: a small picture is read whole and scaled up by the caller.
        if (fitted.width() < full.width() && fitted.height() < full.height())
            reader.setScaledSize(fitted);
    }
    return reader.read();
}
