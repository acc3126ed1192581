#include "iuserfile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

IUserFile::SyncFn IUserFile::s_sync = &::fsync;

bool IUserFile::commit(QSaveFile &file)
{
    if (!file.isOpen())
        return false;
    if (!file.flush() || s_sync(file.handle()) != 0) {
        // The caller tells the user why: the log line and the clean-up may change errno.
        const int cause = errno;
        qDebug() << "file not synced:" << file.fileName();
        file.cancelWriting();
        file.commit();
        errno = cause;
        return false;
    }
    return file.commit() && syncFolderOf(file.fileName());
}

bool IUserFile::copy(const QString &from, const QString &to)
{
    QFile source(from);
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    qint64 copied = 0;
    for (QByteArray block; !(block = source.read(1 << 20)).isEmpty(); copied += block.size()) {
        if (target.write(block) != block.size()) {
            target.cancelWriting();
            target.commit();
            return false;
        }
    }
    // A read error ends the loop as the end of the file does: the size tells them apart.
    if (source.error() != QFileDevice::NoError || copied != source.size()) {
        target.cancelWriting();
        target.commit();
        return false;
    }
    return commit(target) && QFileInfo(to).size() == copied;
}

bool IUserFile::syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = s_sync(fd) == 0;
    ::close(fd);
    if (!synced)
        qDebug() << "folder not synced:" << folder;
    return synced;
}
