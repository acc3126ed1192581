#ifndef IPICTUREFILE_H
#define IPICTUREFILE_H

#include <QImage>
#include <QSize>
#include <QString>

// Opening picture files from folders the user can fill with anything: only regular files
// (links resolved) are opened, since a named pipe or a device would block the worker in open()
// or never end; and a picture whose header states more than kMaxPixels is refused before it is
// decoded. A refused or unreadable file gives a null picture. Pictures come out as they are meant
// to be seen: a photo's orientation (EXIF) is applied, as the batch jobs' decoder applies it.
class IPictureFile
{
public:
    // About a 600 dpi A2 page; a small PNG can state far more, and decoding it would take
    // gigabytes.
    static constexpr qint64 kMaxPixels = 100000000;

    static bool isRegularFile(const QString &path);
    // A regular file whose header, where it states a size, stays within kMaxPixels; a refusal is
    // logged. For readers other than QImageReader.
    static bool mayOpen(const QString &path);
    // The whole picture, upright.
    static QImage read(const QString &path);
    // Whether the file's pixels are stored other than upright (an orientation to apply).
    static bool needsTurning(const QString &path);
    // The picture, upright, decoded at the size it takes in box (its aspect kept, or the box's
    // size exactly with Qt::IgnoreAspectRatio), never larger than the picture itself.
    static QImage readThumbnail(const QString &path, const QSize &box,
                                Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
};

#endif // IPICTUREFILE_H
