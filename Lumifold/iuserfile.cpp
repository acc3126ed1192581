#include "iuserfile.h"

#include <QDebug>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

IUserFile::SyncFn IUserFile::s_sync = &::fsync;

bool IUserFile::commit(QSaveFile &file)
{
    if (!file.isOpen())
        return false;
    if (!file.flush() || s_sync(file.handle()) != 0) {
        qDebug() << "file not synced:" << file.fileName();
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit() && syncFolderOf(file.fileName());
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
