// The file-adjust page: the current page of the document list replaced or joined by a new scan
// or by chosen files.
#include "ibatchframe.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstdio>

#include "customui/document/idocument.h"
#include "customui/iimglist.h"
#include "customui/itimemsgbox.h"
#include "iapplication.h"
#include "iglobals.h"
#include "ipicturefile.h"
#include "mainframe.h"

namespace {

// The text after the last "." of the file name; a dot in a folder name is no extension.
QString extensionOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.mid(dot + 1) : QString();
}

QString withoutExtension(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.left(dot) : path;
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

QImage thumbnailOf(const QString &path)
{
    const QImage image = IPictureFile::read(path);
    if (image.isNull())
        return image;
    return image.scaled(int(139 * IGSQUARERATE), int(90 * IGSQUARERATE), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

// The inserted names: stem + "-i<n>" + mark + "." + extension.
QString insertName(const QString &stem, int n, const char *mark, const QString &extension)
{
    return withExtension(stem + QStringLiteral("-i") + QString::number(n) + QLatin1String(mark), extension);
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

} // namespace

QString IBatchFrame::insertStem(const QString &path)
{
    // Only a trailing left-page mark of the file's own name goes; folders keep theirs.
    QString stem = withoutExtension(path);
    const int slash = stem.lastIndexOf(QLatin1Char('/'));
    if (stem.endsWith(QLatin1String("-l")) && stem.size() - 2 > slash + 1)
        stem.chop(2);
    return stem;
}

int IBatchFrame::freeInsertNumber(const QString &stem, const QString &extension, bool right,
                                  const QString &rightExtension)
{
    for (int n = 0; n < 100; ++n) {
        if (QFileInfo::exists(insertName(stem, n, "", extension))
            || QFileInfo::exists(insertName(stem, n, "-l", extension)))
            continue;
        // A right page never lands on a file that is there already.
        if (right && QFileInfo::exists(insertName(stem, n, "-r", rightExtension)))
            continue;
        return n;
    }
    return -1;
}

void IBatchFrame::slFilesButtonClick(bool, QVariant flag)
{
    IDocument *doc = document();
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    if (!doc || !frame)
        return;
    IImgList *list = doc->listWidget();
    const QStringList current = list->currentThumbnailPath();
    if (current.isEmpty() || current.first().isEmpty())
        return;
    const bool pair = current.size() == 2 && !current.at(1).isEmpty();

    switch (flag.toInt()) {
    case 0:
        g_take_photo.active = true;
        g_take_photo.mode = 1;
        g_take_photo.isPair = pair;
        g_take_photo.path = current.first();
        frame->switchPage(IBaseFrame::ISCANNER_TOKEN, true);
        return;
    case 1: {
        const QString stem = insertStem(current.first());
        const int n = freeInsertNumber(stem, g_photo_format);
        // Every number taken: a scan would only overwrite the bare stem.
        if (n < 0) {
            IDocument::hooks().tell(tr("没有可用的插入文件名\n%1").arg(stem), this);
            return;
        }
        g_take_photo.active = true;
        g_take_photo.mode = 2;
        g_take_photo.path = insertName(stem, n, "", g_photo_format);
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
    pages << Replacement{current.first(), pair ? files.at(files.size() - 2) : files.last(), QString(), QString()};
    if (pair)
        pages << Replacement{current.at(1), files.last(), QString(), QString()};
    bool any = false;
    for (Replacement &p : pages) {
        if (p.unchanged())
            continue;
        any = true;
        p.target = withExtension(withoutExtension(p.current), extensionOf(p.source));
        // Another file under the new name is never overwritten.
        if (p.target != p.current && QFileInfo::exists(p.target)) {
            IDocument::hooks().tell(tr("文件已存在,未替换:\n%1").arg(p.target), this);
            return;
        }
    }
    // The page itself chosen again: nothing to do.
    if (!any)
        return;

    // Every new page is whole beside its target before any old page goes.
    const auto dropTemporaries = [&pages] {
        for (const Replacement &p : pages)
            if (!p.temporary.isEmpty())
                QFile::remove(p.temporary);
    };
    for (Replacement &p : pages) {
        if (p.unchanged())
            continue;
        // A free name beside the target: nothing that is there is touched.
        int free = 0;
        do
            p.temporary = p.target + QStringLiteral(".replacing") + QString::number(free++);
        while (QFileInfo::exists(p.temporary) && free < 100);
        if (QFileInfo::exists(p.temporary) || !QFile::copy(p.source, p.temporary)) {
            p.temporary.clear();
            dropTemporaries();
            IDocument::hooks().tell(tr("文件复制失败:\n%1").arg(p.source), this);
            return;
        }
    }
    QStringList placed;
    QString failed;
    for (const Replacement &p : pages) {
        if (p.unchanged()) {
            placed << p.current;
            continue;
        }
        // rename(2) puts the new file over a target of the same name in one step.
        if (failed.isEmpty()
            && std::rename(QFile::encodeName(p.temporary).constData(), QFile::encodeName(p.target).constData())
                   == 0) {
            if (p.target != p.current)
                QFile::remove(p.current);
            placed << p.target;
        } else {
            QFile::remove(p.temporary);
            failed = p.source;
            placed << p.current;
        }
    }
    IImgList *list = document()->listWidget();
    list->replaceCurrentItemx(thumbnailOf(placed.first()), placed.first(),
                              pair ? thumbnailOf(placed.at(1)) : QImage(), pair ? placed.at(1) : QString());
    if (!failed.isEmpty())
        IDocument::hooks().tell(tr("文件复制失败:\n%1").arg(failed), this);
}

void IBatchFrame::insertFiles(const QStringList &current)
{
    const QStringList files = IDocument::hooks().chooseFiles();
    if (files.isEmpty())
        return;
    const bool right = files.size() >= 2;
    const QString left = right ? files.at(files.size() - 2) : files.first();
    const QString rightFile = right ? files.last() : QString();
    const QString stem = insertStem(current.first());
    const QString extension = extensionOf(left);
    const QString rightExtension = right ? extensionOf(rightFile) : QString();
    const int n = freeInsertNumber(stem, extension, right, rightExtension);
    if (n < 0) {
        IDocument::hooks().tell(tr("没有可用的插入文件名\n%1").arg(stem), this);
        return;
    }
    const QString target = insertName(stem, n, right ? "-l" : "", extension);
    const QString rightTarget = right ? insertName(stem, n, "-r", rightExtension) : QString();
    if (!QFile::copy(left, target)) {
        IDocument::hooks().tell(tr("文件复制失败:\n%1").arg(left), this);
        return;
    }
    if (right && !QFile::copy(rightFile, rightTarget)) {
        QFile::remove(target);
        IDocument::hooks().tell(tr("文件复制失败:\n%1").arg(rightFile), this);
        return;
    }
    document()->listWidget()->insertCurrentItemx(thumbnailOf(target), target,
                                                 right ? thumbnailOf(rightTarget) : QImage(), rightTarget);
}
