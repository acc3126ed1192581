/*
 * Keeps copies of page files around each change and swaps them back for undo and redo. A change
 * starts with keep, which copies the old pages, and ends with record, which puts it on the list; a
 * scan still under way waits in between as the pending change. The first m_done entries of
 * m_changes are in effect and the rest can be redone. Both directions go through turn, which moves
 * the files first and then brings the image list into line.
 */
#include "ipagehistory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include "customui/document/idocument.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "iuserfile.h"

namespace {

// Drops the empty slots of an entry, so a list of one page and an empty second slot counts as one
// page in the comparisons below.
QStringList pagesOf(const QStringList &entry)
{
    QStringList pages;
    for (const QString &page : entry)
        if (!page.isEmpty())
            pages << page;
    return pages;
}

// Where a page of one side of a change is kept: the pages of one side have names of their own.
QString keptCopy(const QString &folder, const QString &side, const QString &page)
{
    return folder + QLatin1Char('/') + side + QLatin1Char('/') + QFileInfo(page).fileName();
}

// A file that cannot be opened or read counts as different, which makes dropPending record the
// change rather than throw the kept copy away.
bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return fa.error() == QFileDevice::NoError && fb.error() == QFileDevice::NoError;
}

const QString kBefore = QStringLiteral("before");
const QString kAfter = QStringLiteral("after");
const QString kRunLock = QStringLiteral("run.lock");

QString historyRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/page-history");
}

qint64 folderBytes(const QString &folder)
{
    qint64 bytes = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

} // namespace

IPageHistory::IPageHistory(IImgList *list, QObject *parent)
    : QObject(parent)
    , m_list(list)
{
    removeEndedRuns();
}

IPageHistory::~IPageHistory()
{
    if (m_folder.isEmpty())
        return;
    // The lock file lies inside the folder being removed, and a platform that refuses to delete
    // open files would otherwise leave it behind.
    if (m_lock)
        m_lock->unlock();
    QDir(m_folder).removeRecursively();
    // The history's own folder goes too once no other run keeps pages in it.
    QDir().rmdir(QFileInfo(m_folder).absolutePath());
}

void IPageHistory::removeEndedRuns()
{
    const QString root = historyRoot();
    for (const QFileInfo &run : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // A lock whose process is gone (or was never taken) is stale at once; a run still going
        // holds its own.
        QLockFile lock(run.absoluteFilePath() + QLatin1Char('/') + kRunLock);
        // Zero turns off ageing, so a lock held for days by a live process is not taken for an
        // abandoned one.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        if (!QDir(run.absoluteFilePath()).removeRecursively())
            qWarning() << "page history of an ended run not removed:" << run.absoluteFilePath();
    }
}

void IPageHistory::setLimits(int steps, qint64 bytes)
{
    m_maxSteps = steps;
    m_maxBytes = bytes;
    trim();
}

void IPageHistory::trim()
{
    qint64 total = 0;
    for (const Change &change : qAsConst(m_changes))
        total += change.bytes;
    // Only changes in effect go, the oldest first: the redo steps still follow on from them.
    bool dropped = false;
    // With a limit of 50 steps and 51 changes in effect, the first one goes and m_done falls from
    // 51 to 50. The loop also stops when m_done reaches 0, even if the undone changes alone exceed
    // a limit.
    while (m_done > 0 && m_changes.size() > 1 && (m_changes.size() > m_maxSteps || total > m_maxBytes)) {
        const Change oldest = m_changes.takeFirst();
        --m_done;
        total -= oldest.bytes;
        discard(oldest.folder);
        dropped = true;
    }
    if (dropped)
        announce();
}

QString IPageHistory::newChangeFolder()
{
    // The run's folder is made only when the first change needs it. The process number in its name
    // keeps two runs started within the same second apart.
    if (m_folder.isEmpty()) {
        m_folder = IDataPath(QStringLiteral("page-history")) + QLatin1Char('/')
                   + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")) + QLatin1Char('-')
                   + QString::number(QCoreApplication::applicationPid());
        // Taken at once: the next run's start removes folders whose lock nobody holds.
        if (QDir().mkpath(m_folder)) {
            m_lock = std::make_unique<QLockFile>(m_folder + QLatin1Char('/') + kRunLock);
            m_lock->setStaleLockTime(0);
            if (!m_lock->tryLock(0))
                qWarning() << "page history not locked:" << m_folder;
        }
    }
    // The number only grows, so a folder name is not used again after its change was trimmed or
    // discarded.
    const QString folder = m_folder + QLatin1Char('/') + QString::number(++m_made);
    return QDir().mkpath(folder + QLatin1Char('/') + kBefore) && QDir().mkpath(folder + QLatin1Char('/') + kAfter)
               ? folder
               : QString();
}

QString IPageHistory::keep(const QStringList &entry)
{
    const QString folder = newChangeFolder();
    if (folder.isEmpty())
        return QString();
    for (const QString &page : pagesOf(entry)) {
        // A page gone from the disk has nothing to lose.
        if (!QFileInfo::exists(page))
            continue;
        // One failed copy gives up the whole folder, since a partly kept entry could not be undone
        // in full.
        if (!IUserFile::copy(page, keptCopy(folder, kBefore, page))) {
            qWarning() << "page not kept for undo:" << page;
            discard(folder);
            return QString();
        }
    }
    return folder;
}

void IPageHistory::discard(const QString &folder)
{
    // The slash at the end matters: without it, a run folder ending in 12 would also match one
    // ending in 123. An empty path or the run folder itself is left alone.
    if (!folder.isEmpty() && !m_folder.isEmpty() && folder.startsWith(m_folder + QLatin1Char('/')))
        QDir(folder).removeRecursively();
}

void IPageHistory::record(const QString &folder, const QStringList &before, const QStringList &after)
{
    Change change;
    change.folder = folder.isEmpty() ? newChangeFolder() : folder;
    // Only the pages that were there come back.
    for (const QString &page : pagesOf(before))
        if (QFileInfo::exists(keptCopy(change.folder, kBefore, page)))
            change.before << page;
    // The new pages are only named here; turn copies them when the change is first undone.
    change.after = pagesOf(after);
    if (change.before.isEmpty() && change.after.isEmpty()) {
        discard(change.folder);
        return;
    }
    // A new change drops the changes that were undone, with their kept pages.
    while (m_changes.size() > m_done)
        discard(m_changes.takeLast().folder);
    change.bytes = folderBytes(change.folder);
    m_changes << change;
    m_done = m_changes.size();
    announce();
    trim();
}

void IPageHistory::setPending(const QString &folder, const QStringList &before)
{
    // Settles an earlier pending change first, as its folder and page names are about to be
    // overwritten.
    dropPending();
    m_pendingFolder = folder;
    m_pendingBefore = pagesOf(before);
}

void IPageHistory::pendingReplaced(const QStringList &after)
{
    if (m_pendingFolder.isEmpty())
        return;
    // record takes the members by reference, so they may be cleared only after it returns.
    record(m_pendingFolder, m_pendingBefore, after);
    m_pendingFolder.clear();
    m_pendingBefore.clear();
}

void IPageHistory::dropPending()
{
    if (m_pendingFolder.isEmpty())
        return;
    const QString folder = m_pendingFolder;
    const QStringList before = m_pendingBefore;
    // Cleared before record emits its signals, so a slot that calls back into the pending
    // functions finds nothing pending.
    m_pendingFolder.clear();
    m_pendingBefore.clear();
    QStringList now;
    bool changed = false;
    for (const QString &page : before) {
        const bool there = QFileInfo::exists(page);
        if (there)
            now << page;
        const QString copy = keptCopy(folder, kBefore, page);
        // A page with a copy has changed when its bytes differ or it is gone; a page without one
        // was missing at the start and has changed if it exists now.
        changed = changed || (QFileInfo::exists(copy) ? !sameBytes(page, copy) : there);
    }
    if (changed)
        record(folder, before, now);
    else
        discard(folder);
}

bool IPageHistory::undo()
{
    // With m_done at 3 this turns back m_changes[2], while redo would turn m_changes[3] forward.
    // The count moves only after the files did.
    if (!canUndo() || !turn(m_changes[m_done - 1], true))
        return false;
    --m_done;
    announce();
    // The turn may have added copies of the other side, so the byte limit is checked again.
    trim();
    return true;
}

bool IPageHistory::redo()
{
    if (!canRedo() || !turn(m_changes[m_done], false))
        return false;
    ++m_done;
    announce();
    trim();
    return true;
}

// Works in stages: check the target side, keep the current files, write the target pages, delete
// the pages that have no place in the target, then update the list. Refusals in the first two
// stages leave the pages themselves untouched.
bool IPageHistory::turn(Change &change, bool back)
{
    const QStringList &from = back ? change.after : change.before;
    const QStringList &to = back ? change.before : change.after;
    const QString &fromSide = back ? kAfter : kBefore;
    const QString &toSide = back ? kBefore : kAfter;
    const auto refuse = [this](const QString &text, const QString &page) {
        IDocument::hooks().tell(text.arg(QDir::toNativeSeparators(page)), m_list);
        return false;
    };
    // Everything checked before any file changes.
    for (const QString &page : to) {
        if (!QFileInfo(keptCopy(change.folder, toSide, page)).isFile())
            return refuse(tr("页面无法恢复,未作改动:\n%1"), page);
        // A page on both sides is meant to be overwritten; any other file at a target path belongs
        // to something else and must not be lost.
        if (!from.contains(page) && QFileInfo::exists(page))
            return refuse(tr("文件已存在,未恢复:\n%1"), page);
    }
    // The pages that go are kept first, for the way back.
    for (const QString &page : from) {
        const QString copy = keptCopy(change.folder, fromSide, page);
        // A copy left from an earlier turn would otherwise pass for the present state of a page
        // that no longer exists.
        if (!QFileInfo(page).isFile())
            QFile::remove(copy);
        else if (!IUserFile::copy(page, copy))
            return refuse(tr("页面无法留存,未作改动:\n%1"), page);
    }
    change.bytes = folderBytes(change.folder);
    QStringList notSynced;
    for (int i = 0; i < to.size(); ++i) {
        const IUserFile::Outcome outcome = IUserFile::copyFile(keptCopy(change.folder, toSide, to.at(i)), to.at(i));
        // The page itself was written in this case, so the turn goes on and the user is told at
        // the end.
        if (outcome == IUserFile::Outcome::FolderNotSynced)
            notSynced << to.at(i);
        if (outcome != IUserFile::Outcome::NotWritten)
            continue;
        // A spread is never left half turned: the pages already put back go again.
        QStringList notBack;
        for (int j = 0; j < i; ++j) {
            // A page absent from the side being left was created by this turn and is deleted; the
            // others get back the copies made a moment ago.
            const bool back = !from.contains(to.at(j))
                                  ? QFile::remove(to.at(j))
                                  : IUserFile::copyFile(keptCopy(change.folder, fromSide, to.at(j)), to.at(j))
                                        != IUserFile::Outcome::NotWritten;
            if (!back)
                notBack << to.at(j);
        }
        if (notBack.isEmpty())
            return refuse(tr("页面无法恢复,未作改动:\n%1"), to.at(i));
        tellHalfTurned(change, fromSide, from, notBack);
        return false;
    }
    // Deleting comes last, so a failed write above still finds these pages in place.
    for (const QString &page : from)
        if (!to.contains(page))
            QFile::remove(page);
    // The thumbnails are made from the page paths, so the files have to be in place by now.
    showInList(change, from, to);
    if (!notSynced.isEmpty())
        IDocument::hooks().tell(IUserFile::notSyncedMessage(notSynced), m_list);
    return true;
}

void IPageHistory::tellHalfTurned(const Change &change, const QString &fromSide, const QStringList &from,
                                  const QStringList &notBack)
{
    // The pages as they were before the turn outlast this run where the user keeps unsaved scans.
    QStringList pages, copies;
    for (const QString &page : notBack) {
        pages << QDir::toNativeSeparators(page);
        if (!from.contains(page))
            continue;
        const QString copy = keptCopy(change.folder, fromSide, page);
        const QString aside = IImageTansformThread::unsavedScanPath(page);
        // If the copy cannot be set aside, the message names the one in the history, which lasts
        // only until this history is destroyed.
        copies << QDir::toNativeSeparators(IUserFile::copy(copy, aside) ? aside : copy);
    }
    qWarning() << "page history left half turned:" << notBack;
    QString text = tr("页面无法恢复,以下页面已改动且未能还原:\n%1").arg(pages.join(QLatin1Char('\n')));
    if (!copies.isEmpty())
        text += QLatin1Char('\n') + tr("它们改动前的文件留存于:\n%1").arg(copies.join(QLatin1Char('\n')));
    IDocument::hooks().tell(text, m_list);
}

void IPageHistory::showInList(Change &change, const QStringList &from, const QStringList &to)
{
    // value gives an empty string past the end, so a single page leaves the right side empty.
    const QString left = to.value(0);
    const QString right = to.value(1);
    const QImage leftImage = left.isEmpty() ? QImage() : IImgList::thumbnailOf(left, !right.isEmpty());
    const QImage rightImage = right.isEmpty() ? QImage() : IImgList::thumbnailOf(right, true);
    // A list showing another folder is left as it is: the files are back where its folder lists them.
    const int row = from.isEmpty() ? -1 : m_list->rowOf(from.first());
    if (!from.isEmpty() && !to.isEmpty()) {
        if (row >= 0)
            m_list->replaceItemx(row, leftImage, left, rightImage, right);
        return;
    }
    if (to.isEmpty()) {
        if (row < 0)
            return;
        IImgListItem *above = row > 0 ? m_list->listItem(row - 1) : nullptr;
        IImgListItem *below = m_list->listItem(row + 1);
        // Remembers a neighbour's path rather than a row, since rows may shift before redo. Taking
        // out row 3 stores the page of row 2, and redo inserts one below it; taking out row 0
        // stores the page that followed, and redo inserts above that.
        change.neighbour = above ? above->filePath() : below ? below->filePath() : QString();
        change.belowNeighbour = above != nullptr;
        m_list->removeItemAt(row);
        return;
    }
    const int at = m_list->rowOf(change.neighbour);
    // When the neighbour is not in the list, the files are back but the list stays as it is.
    if (at >= 0)
        m_list->insertItemAt(change.belowNeighbour ? at + 1 : at, leftImage, left, rightImage, right);
}

void IPageHistory::announce()
{
    emit sgCanUndo(canUndo());
    emit sgCanRedo(canRedo());
}
