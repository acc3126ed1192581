#include "iimagetansformthread.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

QString IImageTansformThread::createCacheDir(const QDate &day)
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/cache");
    const QString stem = root + QStringLiteral("/") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-batch");
    for (int n = 1; n < 99; ++n) {
        const QString dir = stem + QString::number(n);
        if (!QDir(dir).exists()) {
            QDir().mkpath(dir);
            return dir;
        }
    }
    const QString last = stem + QStringLiteral("99");
    QDir().mkpath(last);
    return last;
}

bool deleteParentDirectory(QString path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (path.isEmpty() || slash < 0)
        return false;
    const QString parent = path.left(slash);
    if (parent.isEmpty())
        return false; // never the file system root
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
