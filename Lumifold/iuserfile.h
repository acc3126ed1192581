#ifndef IUSERFILE_H
#define IUSERFILE_H

#include <QString>

class QSaveFile;

// The last step of every file the user keeps (scans, pages, PDF documents): the data flushed
// and synced to the disk, checked, then put in place and the folder synced. QSaveFile::commit()
// alone ignores a failed sync, and a file whose sync failed may come back empty or old after a
// crash or an unplugged disk while the program said it was saved.
class IUserFile
{
public:
    IUserFile() = delete;

    // The fsync of a file or folder: 0, or -1 with errno (tests put a failing one in).
    using SyncFn = int (*)(int fd);
    static SyncFn s_sync;

    // Flush, sync, commit, sync the folder; false when any of them fails (the target is then
    // untouched unless only the folder's sync failed), with errno telling why.
    static bool commit(QSaveFile &file);
    // Syncs the folder holding path, so a rename into it lasts.
    static bool syncFolderOf(const QString &path);
    // A whole copy of from put in place of to as commit() does, checked against the source's size;
    // false leaves to as it was.
    static bool copy(const QString &from, const QString &to);
};

#endif // IUSERFILE_H
