#include "iimagetansformthread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QTextOption>

#include <cerrno>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ipagenames.h"
#include "opencv/iopencvapi.h"
#include "service/iconfigureservice.h"
#include "iuserfile.h"

namespace {

// stem + "." + ext, or the first stem + "(n)." + ext that does not exist yet. It keeps
// counting past any number, so an existing file is never chosen.
QString firstFreePath(const QString &stem, const QString &ext)
{
    const QString dotExt = ext.isEmpty() ? QString() : QStringLiteral(".") + ext;
    QString path = stem + dotExt;
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("(%1)").arg(n) + dotExt;
    return path;
}

// The path with its file name's last extension removed, and that extension.
void splitExtension(const QString &path, QString &stem, QString &ext)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > slash) {
        stem = path.left(dot);
        ext = path.mid(dot + 1);
    } else {
        stem = path;
        ext.clear();
    }
}

// The pictures the saving writes: 8 bits, grey, colour or colour with a fourth byte.
bool savable(const cv::Mat &mat)
{
    return !mat.empty() && mat.depth() == CV_8U && (mat.channels() == 1 || mat.channels() == 3 || mat.channels() == 4);
}

// Draws on the picture's own pixels: the pen's alpha blends the text into them.
void paintWatermark(QImage &image, const WatermarkData &watermark, int previewWidth)
{
    const double f = previewWidth > 0 ? double(image.width()) / previewWidth : 1.0;
    QFont font = watermark.font;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * f);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, int(font.pixelSize() * f)));
    // Per cent of the picture, held to it; the product is wide, it overflows an int.
    const int x0 = int(qint64(image.width()) * qBound(0, watermark.x, 100) / 100);
    const int y0 = int(qint64(image.height()) * qBound(0, watermark.y, 100) / 100);
    QPainter painter(&image);
    painter.setPen(watermark.color);
    painter.setFont(font);
    painter.drawText(QRectF(x0, y0, image.width() - x0, image.height() - y0), watermark.text, QTextOption());
    painter.end();
}

} // namespace

QString IImageTansformThread::freePathFor(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    QString stem, ext;
    splitExtension(path, stem, ext);
    return firstFreePath(stem, ext);
}

QSize IImageTansformThread::thumbnailSize(QSize picture, int w, int h)
{
    if (picture.isEmpty() || w <= 0 || h <= 0)
        return QSize();
    return picture.scaled(w, h, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QString IImageTansformThread::savePath(const IPhotoSettings &settings, QString const &format,
                                       QString const &suffix, bool const &video, const QDate &today)
{
    const TakePhoto &take = settings.takePhoto;
    // A replaced spread keeps both names: a right page saved alone goes to the right partner,
    // never over the left page's file.
    if (take.replaces())
        return suffix == QLatin1String("-r") ? rightPagePath(take.path) : take.path;
    // Every picture of one visit gets an inserted page's name of its own, the first from the
    // target's number on whose single page and both spread pages are all free.
    if (take.active && take.mode == 2) {
        QString stem, ext;
        int n = 0;
        // The file name loses its last extension only: data folders such as ~/.local contain dots.
        if (!IPageNames::parseInsertName(take.path, stem, n, ext))
            splitExtension(take.path, stem, ext);
        n = IPageNames::freeInsertNumber(stem, ext, ext, n);
        if (n >= 0)
            return IPageNames::insertName(stem, n, suffix, ext);
        // No inserted name free: the scan is named as any other, never over a file.
        qDebug() << "no free name to insert after" << take.path;
    }

    QString folder = video ? settings.videoFolder : settings.photoFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (settings.folderByDate)
        folder += today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('/');

    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder)) {
            // No new folder (its name may be taken by a file): the numbering goes on.
            qDebug() << "cannot create folder" << folder;
        } else {
            // A new folder starts its numbering again.
            IConfigureService::instance()->setFileCurrentName2(settings.firstNumber);
            m_newFolder = true;
        }
    }

    QString name = settings.prefix;
    if (settings.rule != 3) {
        bool ok = false;
        qlonglong r = IConfigureService::fileCurrentName2().toLongLong(&ok);
        if (!ok)
            r = 0;
        // Past every number the folder holds, so a new page never sorts in among older ones.
        r = IPageNames::nextRunningNumber(settings.rule, r, IPageNames::highestRunningNumber(folder, settings.prefix));
        name += QStringLiteral("-") + QString::number(r);
        IConfigureService::instance()->setFileCurrentName2(QString::number(settings.rule == 0 ? r + 1 : r));
    }
    return firstFreePath(folder + name + suffix, format);
}

std::vector<int> IImageTansformThread::matParams(int quality)
{
    return {cv::IMWRITE_JPEG_QUALITY, quality};
}

bool IImageTansformThread::isJpegFormat(const QString &format)
{
    const QString f = format.toLower();
    return f == QLatin1String("jpeg") || f == QLatin1String("jpg");
}

namespace {

bool patchJfif(char *data, qint64 size, int h, int v)
{
    static const char marker[] = {'\xFF', '\xD8', '\xFF', '\xE0'};
    if (size < 18 || memcmp(data, marker, 4) != 0 || memcmp(data + 6, "JFIF\0", 5) != 0)
        return false;
    h = qBound(0, h, 0xFFFF);
    v = qBound(0, v, 0xFFFF);
    data[13] = 1; // dots per inch
    data[14] = char(h >> 8);
    data[15] = char(h & 0xFF);
    data[16] = char(v >> 8);
    data[17] = char(v & 0xFF);
    return true;
}

} // namespace

bool IImageTansformThread::patchJfifDensity(QByteArray &data, int h, int v)
{
    return patchJfif(data.data(), data.size(), h, v);
}

bool IImageTansformThread::setDpiForJpg(QString path, int const &h, int const &v)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = in.readAll();
    in.close();
    if (!patchJfifDensity(data, h, v))
        return false;
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && IUserFile::commit(out);
}

bool IImageTansformThread::writeImageFile(const cv::Mat &mat, const QString &path, int quality, int dpiH, int dpiV,
                                          bool density)
{
    std::vector<uchar> encoded;
    return writeImageFile(mat, path, quality, dpiH, dpiV, density, encoded);
}

bool IImageTansformThread::writeImageFile(const cv::Mat &mat, const QString &path, int quality, int dpiH, int dpiV,
                                          bool density, std::vector<uchar> &encoded)
{
    return writeImage(mat, path, QFileInfo(path).suffix(), quality, dpiH, dpiV, density, encoded)
           == IUserFile::Outcome::Written;
}

IUserFile::Outcome IImageTansformThread::writeImage(const cv::Mat &mat, const QString &path, const QString &ext,
                                                    int quality, int dpiH, int dpiV, bool density,
                                                    std::vector<uchar> &encoded)
{
    bool encodedOk = false;
    try {
        encodedOk = !mat.empty() && !ext.isEmpty()
                    && cv::imencode(("." + ext).toStdString(), mat, encoded, matParams(quality));
    } catch (const cv::Exception &e) {
        qDebug() << "encode failed" << path << e.what();
    }
    if (!encodedOk) {
        errno = 0;
        return IUserFile::Outcome::NotWritten;
    }
    const auto size = qint64(encoded.size());
    auto *bytes = reinterpret_cast<char *>(encoded.data());
    if (density && isJpegFormat(ext))
        patchJfif(bytes, size, dpiH, dpiV);
    // Why it failed is taken where it fails: dropping the unfinished file may change errno.
    int cause = 0;
    IUserFile::Outcome outcome = IUserFile::Outcome::NotWritten;
    {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes, size) == size)
            outcome = IUserFile::put(file);
        if (outcome == IUserFile::Outcome::NotWritten)
            cause = errno;
    }
    errno = cause;
    return outcome;
}

QImage IImageTansformThread::addWatermark(QImage image, WatermarkData watermark, int previewWidth)
{
    if (watermark.text.isEmpty() || image.isNull())
        return image;
    // QPainter cannot draw on palette pictures.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono
        || image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(QImage::Format_RGB888);
    paintWatermark(image, watermark, previewWidth);
    return image;
}

cv::Mat IImageTansformThread::addWatermark(cv::Mat mat, WatermarkData watermark, int previewWidth)
{
    if (watermark.text.isEmpty() || !savable(mat))
        return mat;
    // QPainter draws on B, G, R bytes and on 32-bit pixels as they are, so the drawn pixels are
    // the result without converting back: the matrix's own when it is their only holder, else
    // one copy. Grey becomes colour: the text is drawn in its colour.
    cv::Mat marked;
    if (mat.channels() != 1 && mat.u && mat.u->refcount == 1) {
        marked = std::move(mat);
    } else {
        marked.create(mat.rows, mat.cols, mat.channels() == 4 ? CV_8UC4 : CV_8UC3);
        if (mat.channels() == 1)
            cv::cvtColor(mat, marked, cv::COLOR_GRAY2BGR);
        else
            mat.copyTo(marked);
    }
    QImage canvas(marked.data, marked.cols, marked.rows, qsizetype(marked.step),
                  marked.channels() == 4 ? QImage::Format_RGB32 : QImage::Format_BGR888);
    paintWatermark(canvas, watermark, previewWidth);
    return marked;
}

void IImageTansformThread::clearPairState()
{
    m_leftPending = false;
    m_rightExpected = false;
    m_keptLeftPath.clear();
    m_keptLeftTarget.clear();
    m_keptLeftCause = 0;
    m_keptLeftImage = QImage();
    m_keptLeftSize = QSize();
    m_stagedLeft.clear();
    m_leftInPlace = false;
}

QString IImageTansformThread::unsavedScanPath(const QString &target)
{
    QString name = QFileInfo(target).fileName();
    if (name.isEmpty())
        name = QStringLiteral("scan");
    // The encoder goes by the extension.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".jpg");
    return freePathFor(IDataPath(QStringLiteral("unsaved")) + QStringLiteral("/") + name);
}

bool IImageTansformThread::SaveMat(cv::Mat mat, QString const &requestedPath, WatermarkData watermark,
                                   const IPhotoSettings &settings)
{
    if (!savable(mat)) {
        // A spread without its right page is not put in place of the user's spread.
        if (!m_stagedLeft.isEmpty())
            QFile::remove(m_stagedLeft);
        emit sgError(NoPicture);
        clearPairState();
        tellNotSynced();
        return false;
    }
    if (!watermark.text.isEmpty())
        mat = addWatermark(std::move(mat), watermark, settings.previewWidth);

    // A pending replacement scan writes over its target on purpose; anything else never replaces
    // a file the user already has.
    const TakePhoto &take = settings.takePhoto;
    const QString target = take.replaces() ? requestedPath : freePathFor(requestedPath);
    const bool leftOfSpread = m_leftPending && m_rightExpected;
    const bool rightOfSpread = !leftOfSpread && !m_keptLeftPath.isEmpty();
    QString path = target;
    IUserFile::Outcome outcome = IUserFile::Outcome::NotWritten;
    // A spread stays in one folder: the right page follows a left page kept aside.
    if (rightOfSpread && !m_keptLeftTarget.isEmpty())
        outcome = IUserFile::Outcome::NotWritten;
    else if (leftOfSpread && take.replaces())
        outcome = stageReplacingLeft(mat, target, settings);
    else if (rightOfSpread && !m_stagedLeft.isEmpty())
        outcome = replaceSpread(mat, target, settings);
    else
        outcome = writeScanFile(mat, path, settings);
    bool written = outcome != IUserFile::Outcome::NotWritten;
    // A right page that follows its left page aside has no error of its own: its left page's.
    const int cause = written ? 0 : rightOfSpread && !m_keptLeftTarget.isEmpty() ? m_keptLeftCause : errno;
    qDebug() << "save mat--->" << (written ? "true" : "false") << path;
    if (!written) {
        // Not dropped: kept where the user can still reach and save it, and the user is told.
        const QString kept = unsavedScanPath(target);
        const bool keptWritten = writeScanFile(mat, kept, settings) != IUserFile::Outcome::NotWritten;
        qDebug() << "scan kept--->" << (keptWritten ? "true" : "false") << kept;
        if (leftOfSpread && keptWritten) {
            // Told once, with its right page.
            m_keptLeftTarget = target;
            m_keptLeftCause = cause;
        } else if (rightOfSpread) {
            QStringList targets, keptPaths;
            keepLeftWithRight(targets, keptPaths);
            targets << target;
            if (keptWritten)
                keptPaths << kept;
            emit sgScanNotSaved(targets.join(QLatin1Char('\n')), keptPaths.join(QLatin1Char('\n')), cause);
        } else {
            emit sgScanNotSaved(target, keptWritten ? kept : QString(), cause);
        }
        if (keptWritten) {
            path = kept;
            written = true;
        }
    }

    // Thumbnails come from the matrix reduced to their size, never from a full-size picture.
    const double r = IGSQUARERATE;
    const QSize size(mat.cols, mat.rows);
    const auto thumbnail = [&](int w, int h) { return IOpencvApi::cvMat2Thumbnail(mat, thumbnailSize(size, w, h)); };
    // The kept left page is already reduced; its thumbnail keeps the size the full page gives.
    const auto keptThumbnail = [&](int w, int h) {
        const QSize target = thumbnailSize(m_keptLeftSize, w, h);
        return target == m_keptLeftImage.size()
                   ? m_keptLeftImage
                   : IOpencvApi::cvMat2Thumbnail(IOpencvApi::cvImage2Mat(m_keptLeftImage), target);
    };
    const bool bigPreview = settings.autoPreview && settings.scannerMode == ISCANNER_MODE_DOCUMENT;
    if (!written) {
        // The left page of the spread was saved: announce it alone.
        if (!m_keptLeftPath.isEmpty())
            emit sgScannerImage(keptThumbnail(int(139 * r), int(90 * r)), m_keptLeftPath, QImage(), QString());
        clearPairState();
        emit sgError(NoPicture);
        tellNotSynced();
        return false;
    }
    m_savedPath = path;
    if (m_leftPending && m_rightExpected) {
        m_leftPending = false;
        // Reduced to the largest box its thumbnails can need.
        m_keptLeftImage = bigPreview ? thumbnail(int(1000 * r), int(750 * r)) : thumbnail(int(139 * r), int(90 * r));
        m_keptLeftSize = size;
        m_keptLeftPath = path;
        return true;
    }
    if (bigPreview) {
        const int w = int(1000 * r), h = int(750 * r);
        if (!m_keptLeftPath.isEmpty())
            emit sgScannerImage(keptThumbnail(w, h), m_keptLeftPath, thumbnail(w, h), path);
        else
            emit sgScannerImage(thumbnail(w, h), path, QImage(), QString());
    } else if (!m_keptLeftPath.isEmpty()) {
        const int w = int(139 * r) / 2, h = int(90 * r);
        emit sgScannerImage(keptThumbnail(w, h), m_keptLeftPath, thumbnail(w, h), path);
    } else {
        emit sgScannerImage(thumbnail(int(139 * r), int(90 * r)), path, QImage(), QString());
    }
    clearPairState();
    tellNotSynced();
    return true;
}
