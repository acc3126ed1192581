// A spread's two pages saved together: a replaced spread is put in place whole or not at all, and
// a spread whose right page fails joins its left page in "unsaved".
#include "iimagetansformthread.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

IUserFile::Outcome IImageTansformThread::writeScanFile(const cv::Mat &mat, const QString &path,
                                                       const IPhotoSettings &settings)
{
    std::vector<uchar> encoded;
    const IUserFile::Outcome outcome = writeImage(mat, path, QFileInfo(path).suffix(), settings.quality,
                                                  settings.dpiH, settings.dpiV, true, encoded);
    if (outcome == IUserFile::Outcome::FolderNotSynced)
        m_notSynced << path;
    return outcome;
}

IUserFile::Outcome IImageTansformThread::stageReplacingLeft(const cv::Mat &mat, const QString &target,
                                                            const IPhotoSettings &settings)
{
    // Under a free page name of its own, so a page left there by a crash is still a scan.
    const QString staged = freePathFor(target);
    std::vector<uchar> encoded;
    const IUserFile::Outcome outcome = writeImage(mat, staged, QFileInfo(target).suffix(), settings.quality,
                                                  settings.dpiH, settings.dpiV, true, encoded);
    if (outcome != IUserFile::Outcome::NotWritten)
        m_stagedLeft = staged;
    return outcome;
}

IUserFile::Outcome IImageTansformThread::replaceSpread(const cv::Mat &mat, const QString &target,
                                                       const IPhotoSettings &settings)
{
    const QString staged = freePathFor(target);
    std::vector<uchar> encoded;
    if (writeImage(mat, staged, QFileInfo(target).suffix(), settings.quality, settings.dpiH, settings.dpiV, true,
                   encoded)
        == IUserFile::Outcome::NotWritten)
        return IUserFile::Outcome::NotWritten;
    const QString leftTarget = m_keptLeftPath;
    QStringList leftNew;
    const IUserFile::Outcome outcome =
        IUserFile::placeTogether({{m_stagedLeft, leftTarget}, {staged, target}}, &leftNew);
    qDebug() << "spread replaced--->" << (outcome != IUserFile::Outcome::NotWritten ? "true" : "false") << leftTarget
             << target;
    if (outcome != IUserFile::Outcome::NotWritten) {
        m_stagedLeft.clear();
        if (outcome == IUserFile::Outcome::FolderNotSynced)
            m_notSynced << leftTarget << target;
        return outcome;
    }
    // The right page goes to "unsaved" as any page that failed, told with the rename's reason.
    const int cause = errno;
    QFile::remove(staged);
    if (leftNew.contains(leftTarget)) {
        // The new left page could not be taken back: it is the spread's left page now.
        m_stagedLeft.clear();
        m_leftInPlace = true;
    }
    errno = cause;
    return outcome;
}

void IImageTansformThread::keepLeftWithRight(QStringList &targets, QStringList &kept)
{
    if (!m_keptLeftTarget.isEmpty()) {
        targets << m_keptLeftTarget;
        kept << m_keptLeftPath;
        return;
    }
    // Announced where it is.
    if (m_leftInPlace)
        return;
    const QString target = m_keptLeftPath;
    const QString from = m_stagedLeft.isEmpty() ? target : m_stagedLeft;
    const QString aside = unsavedScanPath(target);
    // Whole and synced before the page leaves its folder; never a cut copy.
    const bool moved = IUserFile::move(from, aside);
    qDebug() << "left page kept with its right page--->" << (moved ? "true" : "false") << aside;
    if (moved) {
        m_keptLeftPath = aside;
    } else if (from == target) {
        // Saved where it was meant to go: announced from there, not named as unsaved.
        return;
    } else {
        // A replacing left page keeps the free name it was written under; the user's page is untouched.
        m_keptLeftPath = from;
    }
    m_stagedLeft.clear();
    m_keptLeftTarget = target;
    targets << target;
    kept << m_keptLeftPath;
}

void IImageTansformThread::tellNotSynced()
{
    if (m_notSynced.isEmpty())
        return;
    emit sgScanNotSynced(m_notSynced.join(QLatin1Char('\n')));
    m_notSynced.clear();
}
