#include "iimagetansformthread.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString cacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/cache");
}

} // namespace

QString IImageTansformThread::createCacheDir(const QDate &day)
{
    const QString stem = cacheRoot() + QStringLiteral("/") + day.toString(QStringLiteral("yyyy-MM-dd"))
                         + QStringLiteral("-batch");
    for (int n = 1; n <= 99; ++n) {
        const QString dir = stem + QString::number(n);
        if (!QDir(dir).exists())
            return QDir().mkpath(dir) ? dir : QString();
    }
    // Reusing the last folder would overwrite the state an undo goes back to.
    qWarning() << "all batch cache folders of" << day << "are taken";
    return QString();
}

bool deleteParentDirectory(QString path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (path.isEmpty() || slash < 0)
        return false;
    // Only ever the cache root or a folder inside it, judged on the resolved path, so neither a
    // stored string nor a link can point the recursive removal anywhere else.
    const QString parent = QFileInfo(path.left(slash)).canonicalFilePath();
    const QString root = QFileInfo(cacheRoot()).canonicalFilePath();
    if (parent.isEmpty() || root.isEmpty())
        return false;
    if (parent != root && !parent.startsWith(root + QLatin1Char('/')))
        return false;
    return QDir(parent).removeRecursively();
}

// Stand-in until the batch jobs are built: jobs are accepted and dropped, so a thread started
// for them still ends.
void IImageTansformThread::DocumentImage()
{
    QMutexLocker lock(&m_mutex);
    if (m_filterFiles.isEmpty() && m_cropFiles.isEmpty() && m_rotationFiles.isEmpty() && m_balanceFiles.isEmpty()
        && m_formatFiles.isEmpty() && m_renameFiles.isEmpty() && m_pdfPictures.isEmpty() && m_ofdPictures.isEmpty()
        && m_bookPagingFiles.isEmpty())
        return;
    qDebug() << "document batch jobs are not available; job dropped";
    m_filterFiles.clear();
    m_cropFiles.clear();
    m_rotationFiles.clear();
    m_balanceFiles.clear();
    m_formatFiles.clear();
    m_renameFiles.clear();
    m_pdfPictures.clear();
    m_ofdPictures.clear();
    m_bookPagingFiles.clear();
}
