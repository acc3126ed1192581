#include "iimagetansformthread.h"
#include "ipicturefile.h"
#include "iuserfile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QSet>

// Unified page format, renaming and book paging: the batch passes that make new pages or names.

QImage IImageTansformThread::formatImage(QString const &path)
{
    QStringList parameters;
    {
        QMutexLocker lock(&m_mutex);
        parameters = m_formatParameters;
    }
    return formatPage(IPictureFile::read(path), parameters);
}

// Parameters: width and height in millimetres, dots per inch, background colour, vertical and
// horizontal alignment (0 start, 1 centre, 2 end), adjust mode (0 shrink only when too large,
// 1 fit, 2 stretch).
QImage IImageTansformThread::formatPage(const QImage &source, const QStringList &parameters)
{
    const auto value = [&](int i) { return i < parameters.size() ? parameters.at(i).toInt() : 0; };
    const int dpi = value(2);
    const int pw = int((value(0) * dpi) / 25.4);
    const int ph = int((value(1) * dpi) / 25.4);
    if (source.isNull() || pw <= 0 || ph <= 0)
        return QImage();

    QImage page(pw, ph, QImage::Format_RGB888);
    page.fill(QColor(parameters.value(3)));
    page.setDotsPerMeterX(int(dpi / 0.0254));
    page.setDotsPerMeterY(int(dpi / 0.0254));

    QSize target = source.size();
    const int mode = value(6);
    if (mode == 2)
        target = QSize(pw, ph);
    else if (mode == 1 || target.width() > pw || target.height() > ph)
        target = target.scaled(pw, ph, Qt::KeepAspectRatio);
    const auto place = [](int code, int room) { return code == 1 ? room / 2 : code == 2 ? room : 0; };
    const int x = place(value(5), pw - target.width());
    const int y = place(value(4), ph - target.height());

    QPainter painter(&page);
    painter.drawImage(QRect(QPoint(x, y), target), source);
    painter.end();
    return page;
}

bool IImageTansformThread::formatPass()
{
    BatchJob job;
    QStringList parameters;
    if (!takeBatchJob(m_formatFiles, job, [&] { parameters = m_formatParameters; }))
        return true;
    QSet<QString> used;
    return runPass(job, [&](const QStringList &entry) {
        for (const QString &page : entry) {
            if (page.isEmpty())
                continue;
            const QString target = claimTargets(used, {keptNameTarget(job.cache, page)}).first();
            const QImage formatted = formatPage(IPictureFile::read(page), parameters);
            QSaveFile file(target);
            if (formatted.isNull() || !file.open(QIODevice::WriteOnly)
                || !formatted.save(&file, QFileInfo(target).suffix().toLatin1().constData()) || !IUserFile::commit(file)) {
                qDebug() << "page format gives no result:" << page;
                batchError(NoPicture, page);
            }
        }
    });
}

// The running number of the rename job: mode 0 counts on from the start (which the first entry
// keeps), 1 and 2 step to the next even or odd number, anything else keeps it.
int IImageTansformThread::nextRenameNumber(int n, int mode, bool first)
{
    switch (mode) {
    case 0:
        return first ? n : n + 1;
    case 1:
        return n + (n % 2 == 0 ? 2 : 1);
    case 2:
        return n + (n % 2 == 0 ? 1 : 2);
    default:
        return n;
    }
}

bool IImageTansformThread::renamePass()
{
    BatchJob job;
    QStringList parameters;
    if (!takeBatchJob(m_renameFiles, job, [&] { parameters = m_renameParameters; }))
        return true;
    const QString prefix = parameters.value(0);
    const int mode = parameters.value(2).toInt();
    int n = parameters.value(1).toInt();
    bool first = true;
    // A copy never replaces a file: one that finds its target taken fails and is reported.
    const auto copy = [this](const QString &from, const QString &to) {
        if (IPictureFile::isRegularFile(from) && QFile::copy(from, to))
            return;
        qDebug() << "rename copy error: " << from << to;
        batchError(NoPicture, from);
    };
    return runPass(job, [&](const QStringList &entry) {
        n = nextRenameNumber(n, mode, first);
        first = false;
        const QString page = entry.value(0);
        const QString partner = entry.value(1);
        if (page.isEmpty() && partner.isEmpty())
            return;
        const QString name = job.cache + QStringLiteral("/") + prefix + QStringLiteral("-") + QString::number(n);
        const QString fileName = QFileInfo(page.isEmpty() ? partner : page).fileName();
        const QString ext = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1);
        if (page.isEmpty() || partner.isEmpty()) {
            copy(page.isEmpty() ? partner : page, name + QStringLiteral(".") + ext);
            return;
        }
        copy(partner, name + QStringLiteral("-r.") + ext);
        copy(page, name + QStringLiteral("-l.") + ext);
    });
}

// Each page is split into its left and right page; a photo that holds no spread is kept whole.
// A blank page is left out only where scans leave it out too (the remove-blank-page setting), so
// a photo gives the same pages here as in a book scan.
bool IImageTansformThread::bookPagingPass()
{
    BatchJob job;
    if (!takeBatchJob(m_bookPagingFiles, job, [] {}))
        return true;
    QSet<QString> used;
    return runPass(job, [&](const QStringList &entry) {
        for (int j = 0; j < entry.size() && j < 2; ++j) {
            const QString &page = entry.at(j);
            if (page.isEmpty())
                continue;
            // Only the last suffix goes: "book.001.jpg" keeps its page number as "book.001-l.jpg".
            const QFileInfo file(page);
            const QString base = job.cache + QStringLiteral("/") + file.completeBaseName();
            const QString ext = file.suffix();
            const QStringList targets = claimTargets(
                used, {base + QStringLiteral("-l.") + ext, base + QStringLiteral("-r.") + ext});

            cv::Mat whole, left, right;
            int blank[2] = {0, 0};
            const cv::Mat picture = readPage(page);
            if (picture.empty()) {
                qDebug() << "book page cannot be read:" << page;
                batchError(NoPicture, page);
                continue;
            }
            // A photo the engine refuses (a single page, a cover) is kept whole in its place, as
            // the file it is, and named; the engine has changed the decoded picture in place.
            const int result = s_bookSpreadNoLaser(picture, whole, left, right, 1, blank, 2,
                                                   job.settings.removeBlankPage ? 1 : 0, 0);
            if (result < 0) {
                qDebug() << "book paging refused, kept whole:" << page << result;
                const QString kept = claimTargets(used, {base + QStringLiteral(".") + ext}).first();
                batchError(QFile::copy(page, kept) ? BookCaptureFailed : NoPicture, page);
                continue;
            }
            // The density goes into the encoded bytes of a JPEG page, so each page is written once, whole.
            const bool leftWritten = blank[0] != 0 || writePage(left, targets.at(0), job.settings, true);
            const bool rightWritten = blank[1] != 0 || writePage(right, targets.at(1), job.settings, true);
            if (!leftWritten || !rightWritten) {
                qDebug() << "book page not written:" << page;
                batchError(NoPicture, page);
            }
        }
    });
}
