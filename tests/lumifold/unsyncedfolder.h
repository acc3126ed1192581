#ifndef UNSYNCEDFOLDER_H
#define UNSYNCEDFOLDER_H

// A disk that loses one folder's update: the sync of that folder fails, files sync. Set as
// IUserFile::s_sync with the folder's absolute path in UnsyncedFolder::path().

#include <QFile>
#include <QString>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace UnsyncedFolder {

inline QString &path()
{
    static QString folder;
    return folder;
}

inline int sync(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)
        && QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)) == path()) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

} // namespace UnsyncedFolder

#endif // UNSYNCEDFOLDER_H
