#include "iuserfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

std::atomic<IUserFile::SyncFn> IUserFile::s_sync{&::fsync};

namespace {

QByteArray localPath(const QString &path) { return QFile::encodeName(path); }

// rename(2) puts the file over a target of the same name in one step.
bool renameOver(const QString &from, const QString &to)
{
    return std::rename(localPath(from).constData(), localPath(to).constData()) == 0;
}

bool hardLink(const QString &from, const QString &to)
{
    return ::link(localPath(from).constData(), localPath(to).constData()) == 0;
}

QString freeSpareName(const QString &path)
{
    for (int n = 0; n < 100; ++n) {
        const QString spare = path + QStringLiteral(".kept") + QString::number(n);
        if (!QFileInfo(spare).exists() && !QFileInfo(spare).isSymLink())
            return spare;
    }
    return QString();
}

// One file of placeTogether.
struct Step
{
    IUserFile::Staged staged;
    QString spare; // the old file's second name while the others go in
    bool linked = false; // the spare is a hard link: the old file kept its name as well
    bool had = false; // the target was there before
};

// The old file under a spare name: a hard link, or the file moved there where the file system
// has none.
bool keepOld(Step &step)
{
    const QString spare = freeSpareName(step.staged.target);
    if (spare.isEmpty())
        return false;
    if (hardLink(step.staged.target, spare))
        step.linked = true;
    else if (!renameOver(step.staged.target, spare))
        return false;
    step.spare = spare;
    return true;
}

// The step whose own rename failed: its target still is the old file, or the old file is only
// under the spare name.
bool undoSpare(const Step &step)
{
    if (step.spare.isEmpty())
        return true;
    return step.linked ? QFile::remove(step.spare) : renameOver(step.spare, step.staged.target);
}

enum class TakenBack { Yes, NewStays, NameEmpty };

// A placed step taken back: the new file gets its staged name again, the old file its name. NewStays:
// the target still holds the new file (its staged name gone again); NameEmpty: the new file is only
// under its staged name and the old one only under its spare name.
TakenBack takeBack(const Step &step)
{
    const QString &target = step.staged.target;
    const QString &staged = step.staged.file;
    if (!step.had)
        return renameOver(target, staged) ? TakenBack::Yes : TakenBack::NewStays;
    if (hardLink(target, staged)) {
        if (renameOver(step.spare, target))
            return TakenBack::Yes;
        // Without a rename: the name freed (the new file keeps its staged one) and linked to the
        // old file again.
        if (step.linked && QFile::remove(target)) {
            if (hardLink(step.spare, target)) {
                QFile::remove(step.spare);
                return TakenBack::Yes;
            }
            if (!hardLink(staged, target))
                return TakenBack::NameEmpty;
        }
        QFile::remove(staged);
        return TakenBack::NewStays;
    }
    if (!renameOver(target, staged))
        return TakenBack::NewStays;
    if (renameOver(step.spare, target))
        return TakenBack::Yes;
    return renameOver(staged, target) ? TakenBack::NewStays : TakenBack::NameEmpty;
}

IUserFile::Outcome syncFolders(const QStringList &paths)
{
    QSet<QString> folders;
    bool synced = true;
    for (const QString &path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (folders.contains(folder))
            continue;
        folders.insert(folder);
        synced = IUserFile::syncFolderOf(path) && synced;
    }
    return synced ? IUserFile::Outcome::Written : IUserFile::Outcome::FolderNotSynced;
}

} // namespace

IUserFile::Outcome IUserFile::put(QSaveFile &file)
{
    if (!file.isOpen())
        return Outcome::NotWritten;
    if (!file.flush() || s_sync.load()(file.handle()) != 0) {
        // The caller tells the user why: the log line and the clean-up may change errno.
        const int cause = errno;
        qDebug() << "file not synced:" << file.fileName();
        file.cancelWriting();
        file.commit();
        errno = cause;
        return Outcome::NotWritten;
    }
    if (!file.commit())
        return Outcome::NotWritten;
    return syncFolderOf(file.fileName()) ? Outcome::Written : Outcome::FolderNotSynced;
}

bool IUserFile::commit(QSaveFile &file)
{
    return put(file) == Outcome::Written;
}

IUserFile::Outcome IUserFile::copyFile(const QString &from, const QString &to)
{
    QFile source(from);
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return Outcome::NotWritten;
    qint64 copied = 0;
    for (QByteArray block; !(block = source.read(1 << 20)).isEmpty(); copied += block.size()) {
        if (target.write(block) != block.size()) {
            target.cancelWriting();
            target.commit();
            return Outcome::NotWritten;
        }
    }
    // A read error ends the loop as the end of the file does: the size tells them apart.
    if (source.error() != QFileDevice::NoError || copied != source.size()) {
        target.cancelWriting();
        target.commit();
        return Outcome::NotWritten;
    }
    const Outcome outcome = put(target);
    if (outcome != Outcome::NotWritten && QFileInfo(to).size() != copied) {
        qWarning() << "copy is not whole:" << to;
        return Outcome::NotWritten;
    }
    return outcome;
}

bool IUserFile::copy(const QString &from, const QString &to)
{
    return copyFile(from, to) == Outcome::Written;
}

bool IUserFile::move(const QString &from, const QString &to)
{
    const Outcome outcome = copyFile(from, to);
    // Until the copy's name is on the disk the original is the one that surely lasts.
    if (outcome == Outcome::FolderNotSynced)
        QFile::remove(to);
    if (outcome != Outcome::Written)
        return false;
    if (!QFile::remove(from))
        qWarning() << "moved file's original not removed:" << from;
    else if (!syncFolderOf(from))
        qDebug() << "folder of a moved file not synced:" << from;
    return true;
}

IUserFile::Outcome IUserFile::placeTogether(const QList<Staged> &files, QStringList *leftNew)
{
    QList<Step> placed;
    bool ok = true;
    for (int i = 0; ok && i < files.size(); ++i) {
        Step step;
        step.staged = files.at(i);
        step.had = QFileInfo::exists(step.staged.target);
        // The last rename replaces its target in one step: nothing to put back after it.
        ok = !step.had || i + 1 == files.size() || keepOld(step);
        if (ok && renameOver(step.staged.file, step.staged.target)) {
            placed << step;
            continue;
        }
        ok = false;
        if (!undoSpare(step))
            qWarning() << "old file not put back:" << step.staged.target << "is kept as" << step.spare;
    }
    if (ok) {
        QStringList targets;
        for (const Step &step : placed) {
            targets << step.staged.target;
            if (!step.spare.isEmpty() && !QFile::remove(step.spare))
                qWarning() << "spare name not removed:" << step.spare;
        }
        return syncFolders(targets);
    }
    // Back as they were, the last placed first.
    QStringList touched;
    for (int i = placed.size() - 1; i >= 0; --i) {
        const Step &step = placed.at(i);
        touched << step.staged.target;
        const TakenBack back = takeBack(step);
        if (back == TakenBack::Yes)
            continue;
        qWarning() << "new file not taken back:" << step.staged.target << "old file kept as" << step.spare;
        if (back == TakenBack::NewStays && leftNew)
            *leftNew << step.staged.target;
    }
    syncFolders(touched);
    return Outcome::NotWritten;
}

bool IUserFile::syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // A second try: a passing fault need not leave the file's name at risk.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = fd >= 0 && s_sync.load()(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (synced)
            return true;
        qDebug() << "folder not synced:" << folder;
    }
    return false;
}

QString IUserFile::notSyncedMessage(const QStringList &paths)
{
    QStringList shown;
    for (const QString &path : paths)
        shown << QDir::toNativeSeparators(path);
    return QCoreApplication::translate("IUserFile", "已写入,但所在文件夹未能同步到磁盘;若此时断电或拔出磁盘,文件可能丢失:\n%1")
        .arg(shown.join(QLatin1Char('\n')));
}
