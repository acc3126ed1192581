#include "ipagehistory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "customui/document/idocument.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "iglobals.h"
#include "iuserfile.h"

namespace {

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

} // namespace

IPageHistory::IPageHistory(IImgList *list, QObject *parent)
    : QObject(parent)
    , m_list(list)
{
}

IPageHistory::~IPageHistory()
{
    if (m_folder.isEmpty())
        return;
    QDir(m_folder).removeRecursively();
    // The history's own folder goes too once no other run keeps pages in it.
    QDir().rmdir(QFileInfo(m_folder).absolutePath());
}

QString IPageHistory::newChangeFolder()
{
    if (m_folder.isEmpty())
        m_folder = IDataPath(QStringLiteral("page-history")) + QLatin1Char('/')
                   + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")) + QLatin1Char('-')
                   + QString::number(QCoreApplication::applicationPid());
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
    change.after = pagesOf(after);
    if (change.before.isEmpty() && change.after.isEmpty()) {
        discard(change.folder);
        return;
    }
    // A new change drops the changes that were undone, with their kept pages.
    while (m_changes.size() > m_done)
        discard(m_changes.takeLast().folder);
    m_changes << change;
    m_done = m_changes.size();
    announce();
}

void IPageHistory::setPending(const QString &folder, const QStringList &before)
{
    dropPending();
    m_pendingFolder = folder;
    m_pendingBefore = pagesOf(before);
}

void IPageHistory::pendingReplaced(const QStringList &after)
{
    if (m_pendingFolder.isEmpty())
        return;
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
    m_pendingFolder.clear();
    m_pendingBefore.clear();
    QStringList now;
    bool changed = false;
    for (const QString &page : before) {
        const bool there = QFileInfo::exists(page);
        if (there)
            now << page;
        const QString copy = keptCopy(folder, kBefore, page);
        changed = changed || (QFileInfo::exists(copy) ? !sameBytes(page, copy) : there);
    }
    if (changed)
        record(folder, before, now);
    else
        discard(folder);
}

bool IPageHistory::undo()
{
    if (!canUndo() || !turn(m_changes[m_done - 1], true))
        return false;
    --m_done;
    announce();
    return true;
}

bool IPageHistory::redo()
{
    if (!canRedo() || !turn(m_changes[m_done], false))
        return false;
    ++m_done;
    announce();
    return true;
}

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
        if (!from.contains(page) && QFileInfo::exists(page))
            return refuse(tr("文件已存在,未恢复:\n%1"), page);
    }
    // The pages that go are kept first, for the way back.
    for (const QString &page : from) {
        const QString copy = keptCopy(change.folder, fromSide, page);
        if (!QFileInfo(page).isFile())
            QFile::remove(copy);
        else if (!IUserFile::copy(page, copy))
            return refuse(tr("页面无法留存,未作改动:\n%1"), page);
    }
    for (int i = 0; i < to.size(); ++i) {
        if (IUserFile::copy(keptCopy(change.folder, toSide, to.at(i)), to.at(i)))
            continue;
        // A spread is never left half turned: the pages already put back go again.
        for (int j = 0; j < i; ++j) {
            if (!from.contains(to.at(j)))
                QFile::remove(to.at(j));
            else
                IUserFile::copy(keptCopy(change.folder, fromSide, to.at(j)), to.at(j));
        }
        return refuse(tr("页面无法恢复,未作改动:\n%1"), to.at(i));
    }
    for (const QString &page : from)
        if (!to.contains(page))
            QFile::remove(page);
    showInList(change, from, to);
    return true;
}

void IPageHistory::showInList(Change &change, const QStringList &from, const QStringList &to)
{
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
        change.neighbour = above ? above->filePath() : below ? below->filePath() : QString();
        change.belowNeighbour = above != nullptr;
        m_list->removeItemAt(row);
        return;
    }
    const int at = m_list->rowOf(change.neighbour);
    if (at >= 0)
        m_list->insertItemAt(change.belowNeighbour ? at + 1 : at, leftImage, left, rightImage, right);
}

void IPageHistory::announce()
{
    emit sgCanUndo(canUndo());
    emit sgCanRedo(canRedo());
}
