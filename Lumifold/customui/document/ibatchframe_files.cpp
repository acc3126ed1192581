// The file-adjust page: the checked page of the document list replaced or joined by a new scan
// or by chosen files.
#include "ibatchframe.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "customui/document/idocument.h"
#include "customui/document/ipagehistory.h"
#include "customui/iimglist.h"
#include "customui/itimemsgbox.h"
#include "iapplication.h"
#include "iglobals.h"
#include "ipagenames.h"
#include "ipicturefile.h"
#include "iuserfile.h"
#include "mainframe.h"

namespace {

// The text after the last "." of the file name; a dot in a folder name is no extension.
QString extensionOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.mid(dot + 1) : QString();
}

QString withExtension(const QString &base, const QString &extension)
{
    return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// One page of a file replacement: the chosen file goes under the page's name with the chosen
// file's extension.
struct Replacement
{
    QString current;
    QString source;
    QString target;
    QString temporary;
    bool unchanged() const { return source.isEmpty() || sameFile(source, current); }
};

// One page a line; a single page's empty partner is no line.
QString pageLines(const QStringList &paths)
{
    QStringList shown;
    for (const QString &path : paths)
        if (!path.isEmpty())
            shown << QDir::toNativeSeparators(path);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

void IBatchFrame::slFilesButtonClick(bool, QVariant flag)
{
    IDocument *doc = document();
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    if (!doc || !frame)
        return;
    const int id = flag.toInt();
    if (id < 0 || id > 3)
        return;
    IImgList *list = doc->listWidget();
    // The page the user checked, not the row that happens to be highlighted: it becomes the
    // current row, which the scanner page replaces or inserts after when it hands the scan back.
    const QList<int> checked = list->checkedRows();
    if (checked.size() != 1) {
        IDocument::hooks().tell(tr("请只勾选一页:替换和插入作用于勾选的那一页(现已勾选 %1 页)").arg(checked.size()),
                                this);
        return;
    }
    list->setCurrentRow(checked.first());
    const QStringList current = list->currentThumbnailPath();
    if (current.isEmpty() || current.first().isEmpty())
        return;
    const bool pair = current.size() == 2 && !current.at(1).isEmpty();

    switch (id) {
    case 0: {
        // Copied aside before the scanner page may write over it, so the replacement can be undone.
        const QString kept = doc->pageHistory()->keep(current);
        if (kept.isEmpty()) {
            tellNotKept(current.first());
            return;
        }
        doc->pageHistory()->setPending(kept, current);
        g_take_photo.active = true;
        g_take_photo.mode = 1;
        g_take_photo.isPair = pair;
        g_take_photo.path = current.first();
        g_take_photo.replaced = false;
        frame->switchPage(IBaseFrame::ISCANNER_TOKEN, true);
        return;
    }
    case 1: {
        const QString stem = IPageNames::insertStem(current.first());
        // The scan may be a spread: its right page's name has to be free as well.
        const int n = IPageNames::freeInsertNumber(stem, g_photo_format, g_photo_format);
        // Every number taken: a scan would only overwrite the bare stem.
        if (n < 0) {
            IDocument::hooks().tell(tr("没有可用的插入文件名\n%1").arg(stem), this);
            return;
        }
        g_take_photo.active = true;
        g_take_photo.mode = 2;
        g_take_photo.path = IPageNames::insertName(stem, n, QString(), g_photo_format);
        frame->switchPage(IBaseFrame::ISCANNER_TOKEN, true);
        return;
    }
    case 2:
        replaceCurrentFiles(current, pair);
        return;
    case 3:
        insertFiles(current);
        return;
    default:
        return;
    }
}

void IBatchFrame::replaceCurrentFiles(const QStringList &current, bool pair)
{
    const QStringList files = IDocument::hooks().chooseFiles();
    if (files.isEmpty())
        return;
    if (pair && files.size() < 2) {
        ITimeMsgBox::instance()->showMessageBox(tr("请至少选择两个文件"), 1000, ITimeMsgBox::kCentre);
        return;
    }
    QList<Replacement> pages;
    pages << Replacement{current.first(), pair ? files.at(files.size() - 2) : files.last(), {}, {}};
    if (pair)
        pages << Replacement{current.at(1), files.last(), {}, {}};
    bool any = false;
    for (Replacement &p : pages) {
        if (p.unchanged())
            continue;
        any = true;
        p.target = withExtension(IPageNames::withoutExtension(p.current), extensionOf(p.source));
        // Another file under the new name is never overwritten.
        if (p.target != p.current && QFileInfo::exists(p.target)) {
            IDocument::hooks().tell(tr("文件已存在,未替换:\n%1").arg(p.target), this);
            return;
        }
    }
    // The page itself chosen again: nothing to do.
    if (!any)
        return;
    IPageHistory *history = document()->pageHistory();
    const QString kept = history->keep(current);
    if (kept.isEmpty()) {
        tellNotKept(current.first());
        return;
    }

    // Every new page is whole and synced beside its target before any old page goes.
    const auto dropTemporaries = [&pages] {
        for (const Replacement &p : pages)
            if (!p.temporary.isEmpty())
                QFile::remove(p.temporary);
    };
    QList<IUserFile::Staged> staged;
    for (Replacement &p : pages) {
        if (p.unchanged())
            continue;
        // A free name beside the target: nothing that is there is touched.
        int free = 0;
        do
            p.temporary = p.target + QStringLiteral(".replacing") + QString::number(free++);
        while (QFileInfo::exists(p.temporary) && free < 100);
        if (QFileInfo::exists(p.temporary)
            || IUserFile::copyFile(p.source, p.temporary) == IUserFile::Outcome::NotWritten) {
            // Not ours, or never made: a failed copy leaves nothing.
            p.temporary.clear();
            dropTemporaries();
            history->discard(kept);
            IDocument::hooks().tell(tr("文件复制失败:\n%1").arg(p.source), this);
            return;
        }
        staged << IUserFile::Staged{p.temporary, p.target};
    }
    // The new pages go in together: a rename that fails puts back the pages already replaced, so
    // a spread is never left half new.
    QStringList leftNew;
    const IUserFile::Outcome outcome = IUserFile::placeTogether(staged, &leftNew);
    dropTemporaries();
    if (outcome == IUserFile::Outcome::NotWritten && leftNew.isEmpty()) {
        history->discard(kept);
        IDocument::hooks().tell(tr("页面未能替换,原页面保持不变:\n%1").arg(pageLines(current)), this);
        return;
    }
    QStringList placed, replaced;
    bool removed = false;
    for (const Replacement &p : pages) {
        // Only a page that could not be taken back is new after a failed replacement.
        if (p.unchanged() || (outcome == IUserFile::Outcome::NotWritten && !leftNew.contains(p.target))) {
            placed << p.current;
            continue;
        }
        if (p.target != p.current)
            removed = QFile::remove(p.current) || removed;
        placed << p.target;
        replaced << p.target;
    }
    if (removed)
        IUserFile::syncFolderOf(placed.first());
    history->record(kept, current, placed);
    IImgList *list = document()->listWidget();
    list->replaceCurrentItemx(IImgList::thumbnailOf(placed.first(), pair), placed.first(),
                              pair ? IImgList::thumbnailOf(placed.at(1), true) : QImage(), pair ? placed.at(1) : QString());
    if (outcome == IUserFile::Outcome::FolderNotSynced)
        IDocument::hooks().tell(IUserFile::notSyncedMessage(replaced), this);
    else if (outcome == IUserFile::Outcome::NotWritten)
        IDocument::hooks().tell(tr("页面只替换了一部分,以下页面已是新文件:\n%1").arg(pageLines(replaced)),
                                this);
}

void IBatchFrame::insertFiles(const QStringList &current)
{
    const QStringList files = IDocument::hooks().chooseFiles();
    if (files.isEmpty())
        return;
    const bool right = files.size() >= 2;
    const QString left = right ? files.at(files.size() - 2) : files.first();
    const QString rightFile = right ? files.last() : QString();
    const QString stem = IPageNames::insertStem(current.first());
    const QString extension = extensionOf(left);
    const QString rightExtension = right ? extensionOf(rightFile) : extension;
    const int n = IPageNames::freeInsertNumber(stem, extension, rightExtension);
    if (n < 0) {
        IDocument::hooks().tell(tr("没有可用的插入文件名\n%1").arg(stem), this);
        return;
    }
    const QString target = IPageNames::insertName(stem, n, right ? QStringLiteral("-l") : QString(), extension);
    const QString rightTarget = right ? IPageNames::insertName(stem, n, QStringLiteral("-r"), rightExtension) : QString();
    // Each copy whole and synced with its folder, or none: a spread goes in with both pages.
    QStringList notSynced;
    const auto copied = [&notSynced](const QString &from, const QString &to) {
        const IUserFile::Outcome outcome = IUserFile::copyFile(from, to);
        if (outcome == IUserFile::Outcome::FolderNotSynced)
            notSynced << to;
        return outcome != IUserFile::Outcome::NotWritten;
    };
    if (!copied(left, target)) {
        IDocument::hooks().tell(tr("文件复制失败:\n%1").arg(left), this);
        return;
    }
    if (right && !copied(rightFile, rightTarget)) {
        QFile::remove(target);
        IDocument::hooks().tell(tr("文件复制失败:\n%1").arg(rightFile), this);
        return;
    }
    document()->listWidget()->insertCurrentItemx(IImgList::thumbnailOf(target, right), target,
                                                 right ? IImgList::thumbnailOf(rightTarget, true) : QImage(),
                                                 rightTarget);
    document()->pageHistory()->record(QString(), {}, {target, rightTarget});
    if (!notSynced.isEmpty())
        IDocument::hooks().tell(IUserFile::notSyncedMessage(notSynced), this);
}

void IBatchFrame::tellNotKept(const QString &page)
{
    IDocument::hooks().tell(tr("原页面无法留存以便撤销,未替换:\n%1").arg(page), this);
}
