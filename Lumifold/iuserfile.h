#ifndef IUSERFILE_H
#define IUSERFILE_H

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

class QSaveFile;

// The last step of every file the user keeps (scans, pages, PDF documents): the data flushed
// and synced to the disk, checked, then put in place and the folder synced. QSaveFile::commit()
// alone ignores a failed sync, and a file whose sync failed may come back empty or old after a
// crash or an unplugged disk while the program said it was saved.
class IUserFile
{
public:
    IUserFile() = delete;

    // The fsync of a file or folder: 0, or -1 with errno (tests put a failing one in, also while
    // the worker thread saves).
    using SyncFn = int (*)(int fd);
    static std::atomic<SyncFn> s_sync;

    // What became of a file put in place. FolderNotSynced: the file is whole, synced and in place,
    // but its name may not outlast a power cut; it is no lost file and must not be said to be one.
    enum class Outcome { NotWritten, Written, FolderNotSynced };

    // Flush, sync, commit, sync the folder (a second time when the first fails). NotWritten leaves
    // the target untouched, with errno telling why.
    static Outcome put(QSaveFile &file);
    // A whole copy of from put in place of to as put() does, checked against the source's size.
    static Outcome copyFile(const QString &from, const QString &to);
    // The file copied whole to to, synced with its folder, then the original removed; false leaves
    // the original as it was and no copy.
    static bool move(const QString &from, const QString &to);

    // A file written whole beside its target, to take the target's place.
    struct Staged
    {
        QString file;
        QString target;
    };
    // Puts every staged file in place of its target, all or none: each old file keeps a spare name
    // until the last new one is in, so a failed rename puts back the ones already in. NotWritten:
    // the targets are as they were and the staged files are left for the caller, except the
    // targets listed in leftNew, which could not be taken back and hold their new file (an old
    // file there keeps its spare name).
    static Outcome placeTogether(const QList<Staged> &files, QStringList *leftNew = nullptr);

    // put() and copyFile() that count only Written: false may also mean that the file is in place
    // while its folder is not synced.
    static bool commit(QSaveFile &file);
    static bool copy(const QString &from, const QString &to);
    // Syncs the folder holding path, so a rename into it lasts.
    static bool syncFolderOf(const QString &path);

    // The warning for files written whose folder could not be synced, one path a line.
    static QString notSyncedMessage(const QStringList &paths);
};

#endif // IUSERFILE_H
