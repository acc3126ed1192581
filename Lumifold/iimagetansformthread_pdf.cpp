#include "iimagetansformthread.h"
#include "ipdfpicture.h"
#include "ipdfwriter.h"
#include "iuserfile.h"

#include <QDebug>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#include <malloc.h>
#include <unistd.h>

namespace {

// One point is 1/72 inch; the pages are laid out in pixels at 300 dots per inch.
constexpr double kPointsPerPixel = 72.0 / 300.0;
// A4, and the smallest and largest page sides readers take, in points.
constexpr double kA4Width = 595.276, kA4Height = 841.89;
constexpr double kSmallestPage = 3, kLargestPage = 14400;

// The page for a picture of the given pixel size, and where the picture lies on it in points from
// the page's top left. Fitted pictures and unscaled ones that fit stay on A4; an unscaled picture
// larger than A4 gets a page of its own size at 300 dpi, so nothing is cut, and one past the
// largest page is scaled down into that page.
QSizeF layOutPage(const QSize &size, bool fit, QRectF &drawn)
{
    const QSize a4(IImageTansformThread::PdfPageWidth, IImageTansformThread::PdfPageHeight);
    if (fit || (size.width() <= a4.width() && size.height() <= a4.height())) {
        QRect placed(QPoint(0, 0), size);
        if (fit) {
            const QSize scaled = size.scaled(a4, Qt::KeepAspectRatio);
            placed = QRect(QPoint((a4.width() - scaled.width()) / 2, (a4.height() - scaled.height()) / 2), scaled);
        }
        drawn = QRectF(placed.x() * kPointsPerPixel, placed.y() * kPointsPerPixel, placed.width() * kPointsPerPixel,
                       placed.height() * kPointsPerPixel);
        return QSizeF(kA4Width, kA4Height);
    }
    QSizeF own = QSizeF(size) * kPointsPerPixel;
    if (own.width() > kLargestPage || own.height() > kLargestPage)
        own.scale(kLargestPage, kLargestPage, Qt::KeepAspectRatio);
    drawn = QRectF(QPointF(0, 0), own);
    // A strip thinner than the smallest page lies along the top of that page.
    return QSizeF(std::max(own.width(), kSmallestPage), std::max(own.height(), kSmallestPage));
}

// Why the document was not written, told so the user can act on it. cause: errno right after
// the failure (Qt keeps a full disk's write error as a resource error).
IImageTansformThread::ErrorCode notWritten(const QSaveFile &file, int cause)
{
    const bool noRoom = cause == ENOSPC || cause == EDQUOT || file.error() == QFileDevice::ResourceError;
    return noRoom ? IImageTansformThread::DocumentNoRoom : IImageTansformThread::DocumentNotWritten;
}

} // namespace

// Two rounds over the pictures: each is checked and laid out (progress up to 50), then the
// document is written, each picture coded as its turn comes (up to 100). A picture that cannot
// be read whole is left out and named; the others make the document. The document goes through
// QSaveFile: the target is replaced only by a complete, synced file, and a failed or stopped
// export leaves it as it was.
bool IImageTansformThread::pdfPass()
{
    QString target;
    QStringList pictures;
    bool fit = false;
    if (!takeQueue(m_pdfPictures, pictures, [&] {
            target = m_pdfTarget;
            fit = m_pdfFit;
        }))
        return true;
    emit sgScheduleValue(1);

    bool finished = true;
    bool written = false;
    {
        QSaveFile file(target);
        IPdfWriter writer;
        const bool opened = file.open(QIODevice::WriteOnly);
        if (!opened) {
            const int cause = errno;
            qDebug() << "pdf target cannot be written:" << target << file.errorString();
            batchError(cause == ENOSPC || cause == EDQUOT ? DocumentNoRoom : DocumentNotWritten, target);
        }
        const int n = opened ? pictures.size() : 0;
        for (int k = 1; finished && k <= n; ++k) {
            const QString &path = pictures.at(k - 1);
            IPdfPicture picture;
            QRectF drawn;
            if (!IPdfPicture::inspect(path, picture)
                || !writer.addPage(picture, layOutPage(picture.size(), fit, drawn), drawn))
                batchError(NoPicture, path);
            emit sgScheduleValue(std::max(1, int(50LL * k / n)));
            finished = !batchAbortRequested();
        }
        // A picture that fails while the document is written (gone or changed since its check)
        // is left out as one that fails its check: named, and the document written again without
        // it. Every other picture is checked once more before that, so the document is written
        // twice at most; one that fails in the second round too leaves the document unwritten.
        // The bar holds its place while a round repeats pages already counted.
        int shown = 50;
        IPdfWriter::Result result = IPdfWriter::PictureFailed;
        for (int round = 0; finished && round < 2 && result == IPdfWriter::PictureFailed; ++round) {
            if (round > 0)
                for (const QString &changed : writer.dropChangedPictures())
                    batchError(NoPicture, changed);
            const int pages = writer.pageCount();
            // With every page left out (each named already) there is no document to write.
            if (pages == 0)
                break;
            if (!file.seek(0) || !file.resize(0)) {
                result = IPdfWriter::WriteFailed;
                break;
            }
            result = writer.write(file, [&](int k) {
                // The last value comes once the file is in place: 100, or 0 when it is not.
                const int value = 50 + int(50LL * k / pages);
                if (k < pages && value > shown) {
                    shown = value;
                    emit sgScheduleValue(value);
                }
                return !batchAbortRequested();
            });
            finished = result != IPdfWriter::Stopped;
            if (result == IPdfWriter::PictureFailed)
                batchError(NoPicture, writer.failedPicture());
        }
        if (finished && writer.pageCount() > 0) {
            // A delayed write fails in the sync, before the target is replaced.
            const IUserFile::Outcome placed =
                result == IPdfWriter::Written ? IUserFile::put(file) : IUserFile::Outcome::NotWritten;
            written = placed != IUserFile::Outcome::NotWritten;
            // In place: a warning, not a document that failed.
            if (placed == IUserFile::Outcome::FolderNotSynced)
                batchError(DocumentNotSynced, target);
            if (!written) {
                const ErrorCode why = result == IPdfWriter::PictureFailed ? DocumentNotWritten : notWritten(file, errno);
                qDebug() << "pdf not written:" << target << file.errorString();
                batchError(why, target);
            }
        }
    }
    // The pages' memory goes back to the system, not only to the allocator, once the export ends.
    malloc_trim(0);
    if (!finished) {
        abortBatch(false);
        return false;
    }
    emit sgScheduleValue(written ? 100 : 0);
    return true;
}
