#include "iimagetansformthread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ipicturefile.h"
#include "opencv/ialgorithmapi.h"
#include "opencv/iopencvapi.h"

namespace {

QString cacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/cache");
}

// The cache root with the links on the way to the data folder resolved (a linked home or
// ~/.local is the user's own setup), or "" when there is none or the root itself is a link: a
// removal through it would delete the folder it points at. Links inside the root are judged
// on the resolved paths of what is removed.
QString resolvedCacheRoot()
{
    const QString data = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DataLocation)).canonicalFilePath();
    if (data.isEmpty())
        return QString();
    const QString root = data + QStringLiteral("/cache");
    const QFileInfo info(root);
    if (info.isSymLink() || !info.isDir())
        return QString();
    return root;
}

bool isBatchFolderName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}-batch\\d{1,2}$"));
    return pattern.match(name).hasMatch();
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
    // Only ever the cache root's batch folders or a folder inside the root, judged on the resolved
    // path, so neither a stored string nor a link can point the recursive removal anywhere else.
    const QString root = resolvedCacheRoot();
    if (root.isEmpty()) {
        qWarning() << "no cache folder, or it is a symbolic link; nothing removed:" << cacheRoot();
        return false;
    }
    const QString parent = QFileInfo(path.left(slash)).canonicalFilePath();
    if (parent.isEmpty())
        return false;
    if (parent.startsWith(root + QLatin1Char('/')))
        return QDir(parent).removeRecursively();
    if (parent != root)
        return false;
    bool removed = true;
    const QFileInfoList entries =
        QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink() && isBatchFolderName(entry.fileName()))
            removed = QDir(entry.absoluteFilePath()).removeRecursively() && removed;
    }
    // The root goes with its batch folders; anything else in it keeps it.
    return QDir().rmdir(root) && removed;
}

// Page files of a batch: read and written one at a time.

cv::Mat IImageTansformThread::readPage(const QString &path)
{
    std::vector<uchar> bytes;
    cv::Mat picture;
    readPageInto(path, bytes, picture);
    return picture;
}

namespace {

// Lends one block, kept from page to page, to the matrix it is set on: fresh full-page buffers on
// the worker thread are mapped anew for every page (its malloc arena is too small to keep them),
// and touching each new page of memory cost several times the decoding.
class KeptBlockAllocator : public cv::MatAllocator
{
public:
    ~KeptBlockAllocator() override { cv::fastFree(m_block); }

    cv::UMatData *allocate(int dims, const int *sizes, int type, void *data, size_t *step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        const cv::MatAllocator *standard = cv::Mat::getStdAllocator();
        if (data || m_lent)
            return standard->allocate(dims, sizes, type, data, step, flags, usage);
        size_t total = CV_ELEM_SIZE(type);
        for (int i = 0; i < dims; ++i)
            total *= size_t(sizes[i]);
        if (total > m_size) {
            cv::fastFree(m_block);
            m_block = cv::fastMalloc(total);
            m_size = total;
        }
        // Rows packed as for a fresh matrix, whatever steps the matrix had before.
        if (step)
            for (int i = 0; i < dims; ++i)
                step[i] = CV_AUTOSTEP;
        cv::UMatData *u = standard->allocate(dims, sizes, type, m_block, step, flags, usage);
        u->currAllocator = this;
        m_lent = true;
        return u;
    }

    bool allocate(cv::UMatData *u, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return cv::Mat::getStdAllocator()->allocate(u, flags, usage);
    }

    void deallocate(cv::UMatData *u) const override
    {
        if (u && u->origdata == m_block)
            m_lent = false;
        cv::Mat::getStdAllocator()->deallocate(u); // the block itself is user memory: kept
    }

private:
    mutable void *m_block = nullptr;
    mutable size_t m_size = 0;
    mutable bool m_lent = false;
};

} // namespace

bool IImageTansformThread::readPageInto(const QString &path, std::vector<uchar> &bytes, cv::Mat &picture)
{
    // A decoder that fails leaves its target as it was: only an empty target tells.
    picture.release();
    QFile file(path);
    if (!IPictureFile::mayOpen(path) || !file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    bytes.resize(size_t(file.size()));
    if (file.read(reinterpret_cast<char *>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
        return false;
    bytes.resize(bytes.size() + size_t(IPictureFile::bmpPadding(bytes.data(), qint64(bytes.size()))), 0);
    try {
        cv::imdecode(bytes, cv::IMREAD_COLOR, &picture);
    } catch (const cv::Exception &e) {
        qDebug() << "page read failed" << path << e.what();
        picture.release();
    }
    return !picture.empty();
}

bool IImageTansformThread::writePage(const cv::Mat &mat, const QString &path, const IPhotoSettings &settings,
                                     bool density)
{
    return writeImageFile(mat, path, settings.quality, settings.dpiH, settings.dpiV, density);
}

bool IImageTansformThread::writePage(const cv::Mat &mat, const QString &path, const IPhotoSettings &settings,
                                     bool density, std::vector<uchar> &encoded)
{
    return writeImageFile(mat, path, settings.quality, settings.dpiH, settings.dpiV, density, encoded);
}

// Pages of one job that share a file name (same name, other folder) must not overwrite each
// other: a later one gets the clash counter "(n)" before its extension.
QStringList IImageTansformThread::claimTargets(QSet<QString> &used, const QStringList &paths)
{
    QStringList out = paths;
    for (int n = 1; std::any_of(out.cbegin(), out.cend(), [&](const QString &p) { return used.contains(p); }); ++n) {
        for (int i = 0; i < paths.size(); ++i) {
            const QString &p = paths.at(i);
            const int slash = p.lastIndexOf(QLatin1Char('/'));
            const int dot = p.lastIndexOf(QLatin1Char('.'));
            const QString counter = QStringLiteral("(%1)").arg(n);
            out[i] = dot > slash ? p.left(dot) + counter + p.mid(dot) : p + counter;
        }
    }
    for (const QString &p : out)
        used.insert(p);
    return out;
}

QString IImageTansformThread::keptNameTarget(const QString &cache, const QString &page)
{
    return cache + QStringLiteral("/") + page.mid(page.lastIndexOf(QLatin1Char('/')) + 1);
}

// One call runs every pending job, in pass order; each job is taken (and its list emptied)
// under the mutex when its pass starts, so a job handed over meanwhile waits for the next call.
void IImageTansformThread::DocumentImage()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_filterFiles.isEmpty() && m_cropFiles.isEmpty() && m_rotationFiles.isEmpty() && m_balanceFiles.isEmpty()
            && m_formatFiles.isEmpty() && m_renameFiles.isEmpty() && m_bookPagingFiles.isEmpty()
            && m_pdfPictures.isEmpty() && m_ofdPictures.isEmpty())
            return;
        m_batchAbort = false;
    }
    const bool finished = filterPass() && cropPass() && rotationPass() && balancePass() && formatPass()
                          && renamePass() && bookPagingPass() && pdfPass();
    QMutexLocker lock(&m_mutex);
    if (finished)
        m_ofdPictures.clear(); // accepted and dropped: no OFD writer
    m_batchAbort = true;
}

void IImageTansformThread::clearBatchJobs()
{
    m_filterFiles.clear();
    m_cropFiles.clear();
    m_rotationFiles.clear();
    m_balanceFiles.clear();
    m_formatFiles.clear();
    m_renameFiles.clear();
    m_bookPagingFiles.clear();
    m_pdfPictures.clear();
    m_ofdPictures.clear();
}

// The stopped call takes the whole cache with it, and every waiting job.
void IImageTansformThread::abortBatch(bool removeCache)
{
    emit sgScheduleValue(0);
    QMutexLocker lock(&m_mutex);
    if (removeCache) {
        deleteParentDirectory(m_cacheDir);
        m_cacheDir.clear();
    }
    clearBatchJobs();
    m_batchAbort = true;
}

// Progress 1, then max(1, 100k/n) after each entry. A page that gives no result is left out and
// named by the pass (batchError with its path); the others are kept, so the job still ends with
// 100. A job without a cache folder cannot start: it ends with 0.
bool IImageTansformThread::runPass(const BatchJob &job, const std::function<void(const QStringList &)> &process)
{
    emit sgScheduleValue(1);
    const bool refused = job.cache.isEmpty();
    const int n = job.entries.size();
    for (int k = 1; k <= n; ++k) {
        if (!refused)
            process(job.entries.at(k - 1));
        int value = std::max(1, int(100LL * k / n));
        if (refused)
            value = std::min(value, 99);
        emit sgScheduleValue(value);
        if (batchAbortRequested()) {
            abortBatch(true);
            return false;
        }
    }
    if (refused) {
        batchError(NoPicture, QString());
        emit sgScheduleValue(0);
    }
    return true;
}

bool IImageTansformThread::pagePass(QList<QStringList> &queue, const std::function<void()> &read,
                                    const std::function<void(const cv::Mat &, cv::Mat &)> &operation)
{
    BatchJob job;
    if (!takeBatchJob(queue, job, read))
        return true;
    QSet<QString> used;
    std::vector<uchar> bytes, encoded;
    KeptBlockAllocator pictureBlock;
    cv::Mat picture, result;
    picture.allocator = &pictureBlock;
    return runPass(job, [&](const QStringList &entry) {
        for (const QString &page : entry) {
            if (page.isEmpty())
                continue;
            const QString target = claimTargets(used, {keptNameTarget(job.cache, page)}).first();
            // A result in the picture's own memory (no change) must not be decoded into.
            if (result.u && result.u == picture.u)
                result.release();
            bool done = false;
            if (readPageInto(page, bytes, picture)) {
                try {
                    operation(picture, result);
                    done = !result.empty();
                } catch (const cv::Exception &e) {
                    qDebug() << "batch page failed" << page << e.what();
                }
            }
            if (!done || !writePage(result, target, job.settings, false, encoded)) {
                qDebug() << "batch page gives no result:" << page;
                batchError(NoPicture, page);
            }
        }
    });
}

cv::Mat IImageTansformThread::filterPage(cv::Mat picture, int code)
{
    switch (code) {
    case 1:
        return IAlgorithmApi::cvImagePattern_BlackWhite(picture);
    case 2:
        return IOpencvApi::cvGrayscaleImage(picture);
    case 3:
        return IAlgorithmApi::cvImagePattern_Seal(picture);
    case 4:
        return IAlgorithmApi::cvImagePattern_IDcardBG(picture);
    default:
        return picture;
    }
}

cv::Mat IImageTansformThread::turnPage(cv::Mat picture, int code)
{
    cv::Mat out;
    turnPageInto(picture, out, code);
    return out;
}

void IImageTansformThread::turnPageInto(const cv::Mat &picture, cv::Mat &out, int code)
{
    // Flips read pixels they have already moved when out is the picture's memory.
    if ((code == 4 || code == 5) && out.data && out.datastart < picture.dataend && picture.datastart < out.dataend)
        out.release();
    switch (code) {
    // Quarter and half turns move whole pixels, exactly.
    case 1:
        rotateExact(picture, out, cv::ROTATE_90_CLOCKWISE);
        break;
    case 2:
        rotateExact(picture, out, cv::ROTATE_90_COUNTERCLOCKWISE);
        break;
    case 3:
        rotateExact(picture, out, cv::ROTATE_180);
        break;
    case 4:
        cv::flip(picture, out, 0);
        break;
    case 5:
        cv::flip(picture, out, 1);
        break;
    default:
        out = picture;
        break;
    }
}

namespace {

// The steps one after another on the whole picture.
cv::Mat balanceStepByStep(cv::Mat picture, int e, int h, int s, int c, int k)
{
    if (e != 0 || c != 0)
        picture = IOpencvApi::cvAlphaBetaImage(picture, c, e);
    if (k != 0)
        picture = IOpencvApi::cvSharpenImage(picture, k);
    if (h != 0 || s != 0)
        picture = IOpencvApi::cvHSLImage(picture, h, s, 0);
    return picture;
}

// Rows of a band, so that a band and its copies stay in a core's cache.
int bandRows(const cv::Mat &picture)
{
    return std::max(1, int((96 * 1024) / (size_t(picture.cols) * picture.elemSize())));
}

} // namespace

cv::Mat IImageTansformThread::balancePage(cv::Mat picture, const QList<int> &steps)
{
    cv::Mat out;
    balancePageInto(picture, out, steps);
    return out;
}

// The steps run band by band over the cores, each band through all of them while it is in cache,
// and give the bytes of the steps one after another: the exposure and contrast table is made by
// the same conversion from every byte value, and the sharpening filter runs on each band with
// the rows around it in place, so it sees the neighbours and borders it sees on the whole page.
void IImageTansformThread::balancePageInto(const cv::Mat &picture, cv::Mat &out, const QList<int> &steps)
{
    const auto step = [&](int i) { return i < steps.size() ? steps.at(i) : 0; };
    const int e = step(0), h = step(1), s = step(2), c = step(3), k = step(4);
    const bool level = e != 0 || c != 0, sharpen = k != 0, hue = h != 0 || s != 0;
    // A display picture's memory is filled as it is, the colours converted on the way.
    const bool opaque = out.type() == CV_8UC4 && out.size() == picture.size() && picture.type() == CV_8UC3;
    // The conversion takes narrower rows than its vector width one value at a time, where its
    // rounding may differ from the table's.
    if ((!level && !sharpen && !hue) || picture.type() != CV_8UC3 || picture.cols * 3 < 256) {
        const cv::Mat result = balanceStepByStep(picture, e, h, s, c, k);
        if (opaque)
            cv::cvtColor(result, out, cv::COLOR_BGR2BGRA);
        else
            out = result;
        return;
    }
    if (!opaque) {
        if (out.data && out.datastart < picture.dataend && picture.datastart < out.dataend)
            out.release();
        out.create(picture.size(), picture.type());
    }

    cv::Mat table;
    if (level) {
        cv::Mat ramp(1, 256, CV_8U);
        for (int i = 0; i < 256; ++i)
            ramp.at<uchar>(i) = uchar(i);
        table = IOpencvApi::cvAlphaBetaImage(ramp, c, e);
    }
    const cv::HSLSetting setting = hue ? IOpencvApi::cvHSLSetting(h, s, 0) : cv::HSLSetting();
    const int rows = bandRows(picture);
    const int bands = (picture.rows + rows - 1) / rows;
    const int margin = k > 0 ? 1 : 0; // the sharpening kernel reaches one row up and down
    cv::parallel_for_(
        cv::Range(0, bands),
        [&](const cv::Range &range) {
            // Before sharpening, the table is applied apart; the adjuster takes it otherwise.
            cv::HSLBands adjuster(setting, level && !sharpen ? table.ptr<uchar>() : nullptr);
            std::vector<uchar> buffer;
            cv::Mat colours;
            for (int band = range.start; band < range.end; ++band) {
                const int y0 = band * rows, y1 = std::min(picture.rows, y0 + rows);
                cv::Mat target = out.rowRange(y0, y1);
                cv::Mat &result = opaque ? colours : target;
                cv::Mat source = picture.rowRange(y0, y1);
                if (sharpen) {
                    if (level) {
                        const int ya = std::max(0, y0 - margin), yb = std::min(picture.rows, y1 + margin);
                        buffer.resize(size_t(yb - ya) * picture.cols * 3);
                        // Exactly these rows: the filter takes whatever lies around its band as
                        // neighbours, and mirrors only at the ends of this matrix.
                        cv::Mat levelled(yb - ya, picture.cols, CV_8UC3, buffer.data());
                        cv::LUT(picture.rowRange(ya, yb), table, levelled);
                        source = levelled.rowRange(y0 - ya, y1 - ya);
                    }
                    source = IOpencvApi::cvSharpenImage(source, k);
                    if (hue) {
                        result.create(source.size(), source.type());
                        adjuster.adjust(source, result);
                    } else if (opaque) {
                        result = source;
                    } else {
                        source.copyTo(result);
                    }
                } else if (hue) {
                    result.create(source.size(), source.type());
                    adjuster.adjust(source, result);
                } else {
                    cv::LUT(source, table, result);
                }
                if (opaque)
                    cv::cvtColor(result, target, cv::COLOR_BGR2BGRA);
            }
        },
        cv::getNumThreads() * 4.0);
}

bool IImageTansformThread::filterPass()
{
    int code = 0;
    return pagePass(m_filterFiles, [&] { code = m_filterCode; },
                    [&code](const cv::Mat &p, cv::Mat &out) { out = filterPage(p, code); });
}

bool IImageTansformThread::rotationPass()
{
    int code = 0;
    return pagePass(m_rotationFiles, [&] { code = m_rotationCode; },
                    [&code](const cv::Mat &p, cv::Mat &out) { turnPageInto(p, out, code); });
}

bool IImageTansformThread::balancePass()
{
    QList<int> steps;
    return pagePass(m_balanceFiles, [&] { steps = m_balanceSteps; },
                    [&steps](const cv::Mat &p, cv::Mat &out) { balancePageInto(p, out, steps); });
}

// Margins l, t, r, b in the rectangle's x, y, width and height; the kept area must lie inside
// the page.
QImage IImageTansformThread::cropPage(const QImage &page, const QRect &margins)
{
    const int w = page.width() - margins.x() - margins.width();
    const int h = page.height() - margins.y() - margins.height();
    if (page.isNull() || margins.x() < 0 || margins.y() < 0 || w <= 0 || h <= 0)
        return QImage();
    return page.copy(margins.x(), margins.y(), w, h);
}

bool IImageTansformThread::cropPass()
{
    BatchJob job;
    QList<QRect> rects;
    if (!takeBatchJob(m_cropFiles, job, [&] { rects = m_cropRects; }))
        return true;
    QSet<QString> used;
    return runPass(job, [&](const QStringList &entry) {
        for (int j = 0; j < entry.size() && j < 2; ++j) {
            const QString &page = entry.at(j);
            if (page.isEmpty())
                continue;
            const QString target = claimTargets(used, {keptNameTarget(job.cache, page)}).first();
            QImage kept = cropPage(IPictureFile::read(page), j < rects.size() ? rects.at(j) : QRect());
            // The kept area is already a copy: the matrix takes its pixels without another.
            if (kept.isNull() || !writePage(IOpencvApi::cvImage2Mat(std::move(kept)), target, job.settings, false)) {
                qDebug() << "crop gives no result:" << page;
                batchError(NoPicture, page);
            }
        }
    });
}
