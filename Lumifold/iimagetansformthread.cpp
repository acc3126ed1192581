/*
 * Takes work from the pages and runs the worker loop that serves it. A request is stored under
 * m_mutex, then startThread() starts the loop unless it is already active, and run() repeats its
 * four steps until readyToExit() lets it end. Scans and photos are queued and clear
 * m_stopWhenIdle, so the loop stays up for more. Document requests sit in fields of their own and
 * set that flag, so the loop ends when they are done. Batch jobs also pass through
 * storeBatchJob(), which gives them a cache folder.
 */
#include "iimagetansformthread.h"

#include <QDebug>

#include "service/iconfigureservice.h"

IPhotoSettings IPhotoSettings::current()
{
    IPhotoSettings s;
    s.photoFolder = g_photo_savepath;
    s.videoFolder = g_video_savepath;
    s.folderByDate = g_create_folder_byDate;
    s.rule = g_file_rule;
    s.prefix = g_file_name1;
    s.firstNumber = g_file_name2;
    s.takePhoto = g_take_photo;
    s.quality = g_mjpg_compress;
    s.dpiH = g_dpi_h;
    s.dpiV = g_dpi_v;
    s.autoPreview = g_scanner_auto_preview;
    s.scannerMode = g_scanner_mode;
    s.previewWidth = g_camera_info.resolution.width;
    s.hasLaser = g_camera_info.hasLaser;
    s.fillHoles = g_scanner_fill_holes;
    s.removeBlackBorder = g_scanner_remove_black_border;
    s.oldBook = g_scanner_old_book;
    s.removeBlankPage = g_scanner_remove_white_page;
    s.certificatesMerge = g_scanner_certificates_merge;
    s.save3Photo = g_save_3photo;
    return s;
}

IImageTansformThread::IImageTansformThread(IApplication *app, QObject *parent)
    : QThread(parent)
    , m_app(app)
{
    // Queued signals need the type registered, under the very name the signal declarations use.
    qRegisterMetaType<IImageTansformThread::ErrorCode>("IImageTansformThread::ErrorCode");
}

IImageTansformThread::~IImageTansformThread()
{
    // Queued scans and photos are still saved; a running batch is asked to stop first, and the
    // document-side inputs no longer keep the loop alive once the quit flag is set.
    m_batchAbort = true;
    {
        QMutexLocker lock(&m_mutex);
        m_stopWhenIdle = true;
    }
    // m_quit by itself would not end the loop: readyToExit() tests m_stopWhenIdle first, so both
    // are set before wait().
    m_quit = true;
    wait();
    qDebug() << "delete IImageTansformThread--->";
}

void IImageTansformThread::startThread()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_loopActive)
            return;
        m_loopActive = true;
    }
    // A loop that has just decided to end may still be returning from run().
    wait();
    // start() does nothing while the old run() is still returning. Without the wait() above,
    // m_loopActive would be true with no loop left to serve the queues.
    start(QThread::InheritPriority);
}

void IImageTansformThread::stopThread()
{
    QMutexLocker lock(&m_mutex);
    // This only asks: what is already queued is still served, and the loop ends at the first check
    // that finds nothing left.
    if (m_loopActive)
        m_stopWhenIdle = true;
}

void IImageTansformThread::pushScannerData(ScannerData const &data)
{
    ScannerData copy = data;
    // Read in the calling thread, before the lock is taken, so the record keeps the settings of
    // this moment.
    copy.photo = IPhotoSettings::current();
    {
        QMutexLocker lock(&m_mutex);
        // Cancels an earlier request to end, so the loop waits for further scans until
        // stopThread() or a document request sets the flag again.
        m_stopWhenIdle = false;
        m_scannerQueue.append(copy);
        m_serveQueuesDuringLoad = m_listLoadRunning.load();
    }
    startThread();
}

void IImageTansformThread::pushVisualizerData(VisualizerData const &data)
{
    VisualizerData copy = data;
    copy.photo = IPhotoSettings::current();
    {
        QMutexLocker lock(&m_mutex);
        m_stopWhenIdle = false;
        m_visualizerQueue.append(copy);
        m_serveQueuesDuringLoad = m_listLoadRunning.load();
    }
    startThread();
}

bool IImageTansformThread::readyToExit() const
{
    if (!m_stopWhenIdle || !m_visualizerQueue.isEmpty() || !m_scannerQueue.isEmpty())
        return false;
    // At shut-down only the user's scans and photos must be finished; document work is dropped.
    if (m_quit)
        return true;
    // m_handedPaths is left out because it starts with one empty entry and would look like waiting
    // work; m_handedImages tells whether a hand-over waits.
    return m_pathsToLoad.isEmpty() && m_folderToList.isEmpty() && m_folderListRoot.isEmpty()
           && m_handedImages.isEmpty() && m_filterFiles.isEmpty() && m_cropFiles.isEmpty()
           && m_rotationFiles.isEmpty() && m_balanceFiles.isEmpty() && m_formatFiles.isEmpty()
           && m_renameFiles.isEmpty() && m_pdfPictures.isEmpty() && m_ofdPictures.isEmpty()
           && m_bookPagingFiles.isEmpty();
}

void IImageTansformThread::run()
{
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            if (readyToExit()) {
                // Cleared under the same lock as the check, so a request either comes before it
                // and is served, or finds the loop inactive and starts a new one.
                m_loopActive = false;
                break;
            }
        }
        VisualizerImage();
        ScannerImage();
        LoadDocumentImages();
        DocumentImage();
        // The loop polls, so a request made during this pause waits up to about 10 ms.
        QThread::msleep(10);
    }
    qDebug() << "ImageTansformThread eixt!";
}

// Document-side entry points: store the request, let the thread end when it is done.

void IImageTansformThread::addDocumentImages(QString const &folder)
{
    {
        QMutexLocker lock(&m_mutex);
        m_folderToList = folder;
        m_folderReload = true;
        m_stopWhenIdle = true;
    }
    startThread();
}

void IImageTansformThread::addDocumentImages(QStringList const &paths)
{
    {
        QMutexLocker lock(&m_mutex);
        m_pathsToLoad = paths;
        m_stopWhenIdle = true;
    }
    startThread();
}

void IImageTansformThread::addDocumentImages(QStringList const &paths, QList<QImage> const &images)
{
    {
        QMutexLocker lock(&m_mutex);
        // A hand-over still waiting (the other camera page's) is added to, so no picture drops out.
        if (m_handedImages.isEmpty()) {
            m_handedPaths = paths;
            m_handedImages = images;
        } else {
            // Path i belongs to picture i, so the waiting paths are first padded or cut to the
            // number of waiting pictures. With paths a and b for three pictures, adding path c and
            // its picture gives a, b, "", c, and c meets the fourth picture.
            while (m_handedPaths.size() < m_handedImages.size())
                m_handedPaths.append(QString());
            m_handedPaths = m_handedPaths.mid(0, m_handedImages.size()) + paths;
            m_handedImages += images;
        }
        m_stopWhenIdle = true;
    }
    startThread();
}

void IImageTansformThread::loadFolderList(QString const &root)
{
    {
        QMutexLocker lock(&m_mutex);
        m_folderListRoot = root;
        m_folderListByDate = g_create_folder_byDate;
        m_stopWhenIdle = true;
    }
    startThread();
}

namespace {

// Stores one batch job with a new cache folder and returns that folder.
template <typename Store>
QString storeBatchJob(QMutex &mutex, QString &cacheDir, IPhotoSettings &settings, bool &stopWhenIdle, Store store)
{
    const QString dir = IImageTansformThread::createCacheDir();
    if (dir.isEmpty())
        return dir; // no free cache folder: the job is refused, nothing is made
    const IPhotoSettings current = IPhotoSettings::current();
    QMutexLocker lock(&mutex);
    // The pages, their parameters, the cache folder and the settings change under one lock, so
    // takeBatchJob() cannot see a job that is half stored.
    store();
    cacheDir = dir;
    settings = current;
    stopWhenIdle = true;
    return dir;
}

} // namespace

QString IImageTansformThread::addFilterImage(int filter, QList<QStringList> files)
{
    const QString dir = storeBatchJob(m_mutex, m_cacheDir, m_batchSettings, m_stopWhenIdle, [&] {
        m_filterCode = filter;
        m_filterFiles = files;
    });
    if (dir.isEmpty())
        reportRefusedJob();
    else
        startThread();
    return dir;
}

QString IImageTansformThread::addRotaeImage(int rotation, QList<QStringList> files)
{
    // Each kind of job has its own fields: a rotation leaves a waiting filter job's pages alone
    // but replaces a rotation not yet taken.
    const QString dir = storeBatchJob(m_mutex, m_cacheDir, m_batchSettings, m_stopWhenIdle, [&] {
        m_rotationCode = rotation;
        m_rotationFiles = files;
    });
    if (dir.isEmpty())
        reportRefusedJob();
    else
        startThread();
    return dir;
}

QString IImageTansformThread::addFormatImage(QStringList parameters, QList<QStringList> files)
{
    const QString dir = storeBatchJob(m_mutex, m_cacheDir, m_batchSettings, m_stopWhenIdle, [&] {
        m_formatParameters = parameters;
        m_formatFiles = files;
    });
    if (dir.isEmpty())
        reportRefusedJob();
    else
        startThread();
    // The folder is handed back at once, without waiting for the pages to be finished; an empty
    // text means the job was refused.
    return dir;
}

QString IImageTansformThread::addParameterImage(QList<int> steps, QList<QStringList> files)
{
    const QString dir = storeBatchJob(m_mutex, m_cacheDir, m_batchSettings, m_stopWhenIdle, [&] {
        m_balanceSteps = steps;
        m_balanceFiles = files;
    });
    if (dir.isEmpty())
        reportRefusedJob();
    else
        startThread();
    return dir;
}

QString IImageTansformThread::addRenameImage(QStringList parameters, QList<QStringList> files)
{
    const QString dir = storeBatchJob(m_mutex, m_cacheDir, m_batchSettings, m_stopWhenIdle, [&] {
        m_renameParameters = parameters;
        m_renameFiles = files;
    });
    if (dir.isEmpty())
        reportRefusedJob();
    else
        startThread();
    return dir;
}

QString IImageTansformThread::addCaptureImage(QList<QRect> rects, QList<QStringList> files)
{
    const QString dir = storeBatchJob(m_mutex, m_cacheDir, m_batchSettings, m_stopWhenIdle, [&] {
        m_cropRects = rects;
        m_cropFiles = files;
    });
    if (dir.isEmpty())
        reportRefusedJob();
    else
        startThread();
    return dir;
}

QString IImageTansformThread::addBookPaging(int mode, QList<QStringList> files)
{
    const QString dir = storeBatchJob(m_mutex, m_cacheDir, m_batchSettings, m_stopWhenIdle, [&] {
        m_bookPagingMode = mode;
        m_bookPagingFiles = files;
    });
    if (dir.isEmpty())
        reportRefusedJob();
    else
        startThread();
    return dir;
}

void IImageTansformThread::reportRefusedJob()
{
    // Queued, so the panel that asked has done its own bookkeeping before it hears.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Runs in the thread this object lives in, which for a QThread is not the one run()
            // executes in.
            batchError(NoPicture, QString());
            emit sgScheduleValue(0);
        },
        Qt::QueuedConnection);
}

void IImageTansformThread::batchError(ErrorCode code, const QString &path)
{
    // The general signal keeps the plain code: the scanner page answers BookCaptureFailed with a
    // message of its own, which a batch job's page must not raise.
    emit sgError(NoPicture);
    emit sgBatchError(code, path);
}

void IImageTansformThread::saveImageToPdf(QString target, QStringList pictures, bool fit)
{
    {
        QMutexLocker lock(&m_mutex);
        m_pdfTarget = target;
        // The picture list is what marks the document as waiting, so an empty one leaves nothing
        // to do.
        m_pdfPictures = pictures;
        m_pdfFit = fit;
        m_stopWhenIdle = true;
    }
    startThread();
}

void IImageTansformThread::saveImageToOfd(QString target, QStringList pictures)
{
    {
        QMutexLocker lock(&m_mutex);
        m_ofdTarget = target;
        m_ofdPictures = pictures;
        m_stopWhenIdle = true;
    }
    startThread();
}

void IImageTansformThread::setCacheDir(QString const &dir)
{
    QMutexLocker lock(&m_mutex);
    m_cacheDir = dir;
}

QString IImageTansformThread::cacheDir()
{
    QMutexLocker lock(&m_mutex);
    return m_cacheDir;
}

void IImageTansformThread::stopBatchDocument()
{
    QMutexLocker lock(&m_mutex);
    // The flag starts as true, so true is taken to mean that no batch is running, and the cache
    // folder is removed here. Otherwise only the flag is set. batchAbortRequested() reads it
    // without the mutex, which is why it is atomic.
    if (m_batchAbort) {
        deleteParentDirectory(m_cacheDir);
        // Once the text is cleared, a second call finds no "/" in it and removes nothing.
        m_cacheDir.clear();
    } else {
        m_batchAbort = true;
    }
}
