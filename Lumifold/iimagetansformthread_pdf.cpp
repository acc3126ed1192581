#include "iimagetansformthread.h"
#include "ipicturefile.h"

#include <QDebug>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

// The PDF goes to a temporary file beside the target and replaces it only when whole: a failed
// or stopped export leaves no partial file and never destroys the file that was there.
bool IImageTansformThread::pdfPass()
{
    QString target;
    QStringList pictures;
    bool fit = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_pdfPictures.isEmpty())
            return true;
        target = m_pdfTarget;
        pictures.swap(m_pdfPictures);
        fit = m_pdfFit;
    }
    emit sgScheduleValue(1);

    const QSize area(PdfPageWidth, PdfPageHeight);
    QSaveFile file(target);
    bool ok = file.open(QIODevice::WriteOnly);
    if (!ok)
        qDebug() << "pdf target cannot be written:" << target << file.errorString();
    const int n = pictures.size();
    bool missing = false;
    if (ok) {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        ok = painter.isActive();
        for (int k = 1; ok && k <= n; ++k) {
            const QImage picture = IPictureFile::read(pictures.at(k - 1));
            if (k > 1)
                writer.newPage();
            if (picture.isNull()) {
                // The page stays, empty, so the document keeps one page per picture.
                qDebug() << "pdf picture cannot be read:" << pictures.at(k - 1);
                emit sgError(NoPicture);
                missing = true;
            } else if (fit) {
                const QImage scaled = picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                painter.drawImage(QPoint((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2),
                                  scaled);
            } else {
                painter.drawImage(QPoint(0, 0), picture);
            }
            // The last value comes once the file is in place: 100, or 0 when it is not.
            if (k < n)
                emit sgScheduleValue(std::max(1, int(100LL * k / n)));
            if (batchAbortRequested()) {
                painter.end();
                file.cancelWriting();
                abortBatch(false);
                return false;
            }
        }
        if (painter.isActive())
            painter.end();
    }
    if (!ok || !file.commit()) {
        qDebug() << "pdf not written:" << target;
        emit sgError(NoPicture);
        emit sgScheduleValue(0);
        return true;
    }
    // A document with an empty page for an unreadable picture is kept, but not announced as done.
    emit sgScheduleValue(missing ? 0 : 100);
    return true;
}
