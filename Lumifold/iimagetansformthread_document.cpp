#include "iimagetansformthread.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "ipagenames.h"
#include "ipicturefile.h"

namespace {

const QStringList &pictureFilters()
{
    static const QStringList filters{QStringLiteral("*.png"), QStringLiteral("*.jpeg"), QStringLiteral("*.jpg"),
                                     QStringLiteral("*.tiff"), QStringLiteral("*.bmp")};
    return filters;
}

QSize folderThumbSize()
{
    return QSize(int(43 * IGSQUARERATE), int(60 * IGSQUARERATE));
}

QSize pageThumbSize()
{
    return QSize(int(139 * IGSQUARERATE), int(90 * IGSQUARERATE));
}

QSize spreadThumbSize()
{
    return QSize(int(139 * IGSQUARERATE) / 2, int(90 * IGSQUARERATE));
}

QImage fitInto(const QImage &image, const QSize &size)
{
    return image.isNull() ? QImage() : image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Decoded at the thumbnail's size where the format allows; refused past the pixel limit.
QImage readThumbnail(const QString &path, const QSize &size)
{
    return fitInto(IPictureFile::readThumbnail(path, size), size);
}

// In the order the folder's pages are listed: its icon is its first page.
QStringList listPictures(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters(pictureFilters());
    dir.setFilter(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Unsorted);
    QStringList names = dir.entryList();
    IPageNames::sort(names);
    return names;
}

} // namespace

namespace {

bool spreadByName(const QString &left, const QString &right)
{
    const auto rightOf = [](QString path) { return path.replace(QLatin1String("-l"), QLatin1String("-r")); };
    if (!left.contains(QLatin1String("-l")))
        return false;
    // The right page as a spread is saved: only the page mark changes ("my-lib-1-l", "my-lib-1-r").
    if (rightOf(left) == right || IImageTansformThread::rightPagePath(left) == right)
        return true;
    // Two pages of one folder whose folder name holds "-l" (a "my-library" folder) pair by
    // their file names; replacing in the whole path would never find the partner.
    const int slash = left.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 && right.lastIndexOf(QLatin1Char('/')) == slash && left.leftRef(slash) == right.leftRef(slash)
           && rightOf(left.mid(slash + 1)) == right.mid(slash + 1);
}

} // namespace

bool IImageTansformThread::isSpread(const QString &left, const QString &right)
{
    if (spreadByName(left, right))
        return true;
    // Two files inserted as one spread keep their own formats ("-i0-l.png", "-i0-r.jpg").
    const QString l = IPageNames::withoutExtension(left), r = IPageNames::withoutExtension(right);
    return l != left && r != right && spreadByName(l, r);
}

QList<QPair<int, int>> IImageTansformThread::pairPages(const QStringList &paths)
{
    const auto extension = [](const QString &path) {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        return dot > slash ? path.mid(dot + 1).toCaseFolded() : QString();
    };
    constexpr int kWindow = 8; // a spread's pages stand within a few places of each other
    const int n = paths.size();
    std::vector<bool> taken(size_t(n), false);
    QList<QPair<int, int>> pages;
    for (int i = 0; i < n; ++i) {
        if (taken[size_t(i)])
            continue;
        int partner = -1;
        const int end = std::min(n, i + kWindow);
        for (int j = i + 1; j < end && partner < 0; ++j)
            if (!taken[size_t(j)] && isSpread(paths.at(i), paths.at(j)) && extension(paths.at(i)) == extension(paths.at(j)))
                partner = j;
        // A right page in another format, unless a left page in its own format is there for it.
        for (int j = i + 1; j < end && partner < 0; ++j) {
            if (taken[size_t(j)] || !isSpread(paths.at(i), paths.at(j)))
                continue;
            bool ownLeft = false;
            for (int k = i + 1; k < end && !ownLeft; ++k)
                ownLeft = k != j && !taken[size_t(k)] && extension(paths.at(k)) == extension(paths.at(j))
                          && isSpread(paths.at(k), paths.at(j));
            if (!ownLeft)
                partner = j;
        }
        taken[size_t(i)] = true;
        if (partner >= 0)
            taken[size_t(partner)] = true;
        pages.append({i, partner});
    }
    return pages;
}

void IImageTansformThread::sortPictures(QFileInfoList &files)
{
    IPageNames::sort(files);
}

void IImageTansformThread::LoadDocumentImages()
{
    // A. One thumbnail per sub-folder of the photo folder.
    QString root;
    bool byDate = false;
    {
        QMutexLocker lock(&m_mutex);
        root = m_folderListRoot;
        byDate = m_folderListByDate;
    }
    if (!root.isEmpty()) {
        QDir rootDir(root);
        if (rootDir.exists()) {
            const QStringList names = rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            if (!names.isEmpty() && m_quit)
                return;
            const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            QString todayFolder;
            for (const QString &name : names) {
                const QString folder = rootDir.filePath(name);
                const QStringList pictures = listPictures(folder);
                if (pictures.isEmpty()) {
                    // Only a truly empty folder goes: a folder holding any file stays.
                    rootDir.rmdir(name);
                    continue;
                }
                const QImage first = IPictureFile::readThumbnail(QDir(folder).filePath(pictures.first()),
                                                                 folderThumbSize(), Qt::IgnoreAspectRatio);
                const QImage thumb = first.isNull() ? QImage()
                                                    : first.scaled(folderThumbSize(), Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation);
                if (byDate && name == today) {
                    todayFolder = folder;
                    emit sgFolderList(thumb, folder, true);
                } else {
                    emit sgFolderList(thumb, folder, false);
                }
                if (m_quit)
                    return;
            }
            // Without date folders the scans are saved in the root itself, so its own pictures are
            // the ones to show.
            const QString pages = byDate ? todayFolder : root;
            if (!pages.isEmpty()) {
                QMutexLocker lock(&m_mutex);
                m_folderToList = pages;
            }
        }
        QMutexLocker lock(&m_mutex);
        if (m_folderListRoot == root)
            m_folderListRoot.clear();
    }

    // B. The pages of one folder, spreads paired.
    QString folder;
    {
        QMutexLocker lock(&m_mutex);
        folder = m_folderToList;
        if (!folder.isEmpty() && !QDir(folder).exists()) {
            m_folderToList.clear();
            folder.clear();
        }
    }
    if (!folder.isEmpty()) {
        QDir dir(folder);
        dir.setNameFilters(pictureFilters());
        dir.setFilter(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        QFileInfoList entries = dir.entryInfoList();
        sortPictures(entries);
        {
            // A request that came in while listing stays for the next call.
            QMutexLocker lock(&m_mutex);
            if (m_folderToList == folder) {
                m_folderToList.clear();
                m_folderReload = false;
            }
        }
        QStringList paths;
        paths.reserve(entries.size());
        for (const QFileInfo &entry : qAsConst(entries))
            paths << entry.absoluteFilePath();
        m_listLoadRunning = true;
        emit sgDocumentListFilling(true);
        for (const QPair<int, int> &page : pairPages(paths)) {
            if (m_quit) {
                m_listLoadRunning = false;
                emit sgDocumentListFilling(false);
                return;
            }
            if (m_serveQueuesDuringLoad) {
                ScannerImage();
                VisualizerImage();
            }
            const QString p = paths.at(page.first);
            if (page.second >= 0) {
                const QString q = paths.at(page.second);
                emit sgDocumentImage(readThumbnail(p, spreadThumbSize()), p, readThumbnail(q, spreadThumbSize()), q);
                continue;
            }
            {
                QMutexLocker lock(&m_mutex);
                if (m_folderReload)
                    break; // the newly requested folder is listed in the next call
            }
            emit sgDocumentImage(readThumbnail(p, pageThumbSize()), p, QImage(), QString());
        }
        m_listLoadRunning = false;
        emit sgDocumentListFilling(false);
    }

    // C. Files added one by one; no pairing.
    QStringList paths;
    {
        QMutexLocker lock(&m_mutex);
        paths = m_pathsToLoad;
    }
    if (!paths.isEmpty()) {
        for (const QString &path : paths) {
            if (m_quit)
                return;
            emit sgDocumentImage(readThumbnail(path, pageThumbSize()), path, QImage(), QString());
        }
        QMutexLocker lock(&m_mutex);
        if (m_pathsToLoad == paths)
            m_pathsToLoad.clear();
    }

    // D. Pictures handed over in memory, already thumbnails.
    QStringList handedPaths;
    QList<QImage> handedImages;
    {
        QMutexLocker lock(&m_mutex);
        handedPaths = m_handedPaths;
        handedImages = m_handedImages;
        m_handedImages.clear();
    }
    if (handedImages.isEmpty() || m_quit)
        return;
    for (int i = 0; i < handedImages.size(); ++i) {
        const QString path = handedPaths.value(i);
        if (i + 1 < handedImages.size() && isSpread(path, handedPaths.value(i + 1))) {
            emit sgDocumentImage(handedImages.at(i), path, handedImages.at(i + 1), handedPaths.value(i + 1));
            ++i;
        } else {
            emit sgDocumentImage(handedImages.at(i), path, QImage(), QString());
            if (m_newFolder.exchange(false)) {
                const QString parent = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
                const QImage thumb = handedImages.at(i).isNull()
                                         ? QImage()
                                         : handedImages.at(i).scaled(folderThumbSize(), Qt::IgnoreAspectRatio,
                                                                     Qt::SmoothTransformation);
                emit sgFolderList(thumb, parent, true);
            }
        }
        if (m_quit)
            return;
    }
}
