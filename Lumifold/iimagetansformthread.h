#ifndef IIMAGETANSFORMTHREAD_H
#define IIMAGETANSFORMTHREAD_H

// The one worker thread that processes and saves pictures. Pages hand work over from the GUI
// thread as copied records; results come back as queued signals.

#include <QColor>
#include <QDate>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "camera/icamerainfo.h"
#include "iglobals.h"
#include "iuserfile.h"

class IApplication;
class QFileInfo;
template <typename T>
class QSet;

// The text watermark; an empty text means none.
struct WatermarkData
{
    QString text;
    QFont font{QStringLiteral("Arial"), 12};
    QColor color{Qt::red};
    int x = 10; // left edge, per cent of the picture width
    int y = 10; // top edge, per cent of the picture height
};

// The settings a picture is processed, named and saved with. Taken in the GUI thread when the
// record or job is handed over, so a settings or page change never alters a picture still in the
// queue and the worker thread reads no settings global.
struct IPhotoSettings
{
    QString photoFolder; // always ends with "/"
    QString videoFolder;
    bool folderByDate = false;
    int rule = 0; // 0 next number, 1 next even, 2 next odd, 3 prefix alone
    QString prefix;
    QString firstNumber;
    TakePhoto takePhoto;
    int quality = 100;
    int dpiH = 0;
    int dpiV = 0;
    bool autoPreview = false;
    int scannerMode = ISCANNER_MODE_ORIGINAL;
    int previewWidth = 0; // the camera's preview width, for the watermark's font scale
    bool hasLaser = false; // the camera in use has laser lines (book scans)
    bool fillHoles = false;
    bool removeBlackBorder = false;
    bool oldBook = false;
    bool removeBlankPage = false; // book pages the engine finds blank are left out
    int certificatesMerge = 1; // 0 apart, 1 top-bottom, 2 left-right
    bool save3Photo = false;   // debug copies of book scans

    // The current settings globals (GUI thread).
    static IPhotoSettings current();
};

// One scan of the scanner page.
struct ScannerData
{
    IColorMode colorMode = ICOLOR_MODE_COLOR;
    IScannerMode scannerMode = ISCANNER_MODE_ORIGINAL;
    bool removeBlankPage = false;
    int trim = 0; // 2 on, 0 off
    bool splitPages = false;
    int fingerCot = 0;
    int idMerge = 0; // 0 apart, 1 top-bottom, 2 left-right
    int idSide = -1; // -1 no card, 0 first merged side, 1 second merged side, 2 not merged
    QImage laserImage;
    QImage noLaserImage;
    QImage stillImage;
    QString photoFolder;
    QString photoFormat;
    QSize captureSize;
    double xScale = 1.0;
    double yScale = 1.0;
    WatermarkData watermark;
    QList<AutoEdgeData> outlines;
    IPhotoSettings photo; // filled by pushScannerData
};

// One photo of the visualizer page.
struct VisualizerData
{
    QImage cameraImage;
    QImage overlay;
    double xScale = 1.0;
    double yScale = 1.0;
    int rotation = 0;
    QString photoFolder; // empty: hand the composed picture back unsaved
    QString photoFormat;
    QRect crop; // null: the whole picture
    WatermarkData watermark;
    double polygonAngle = -1; // -1: no polygon crop
    QVector<QPointF> polygon;
    IPhotoSettings photo; // filled by pushVisualizerData
};

class IImageTansformThread : public QThread
{
    Q_OBJECT
public:
    enum ErrorCode {
        BookCaptureFailed = 0,
        NoPicture = 1,
        FirstSideStored = 2,
        // 3 is not used.
        // A batch job's own: the PDF document could not be written whole (the target's folder,
        // a full disk, a failed sync or rename); sent with the target, which is left as it was.
        DocumentNotWritten = 4,
        // The same for want of room on the target's disk.
        DocumentNoRoom = 5,
        // The PDF document is written whole and in place, but its folder could not be synced.
        DocumentNotSynced = 6
    };
    Q_ENUM(ErrorCode)

    IImageTansformThread(IApplication *app, QObject *parent = nullptr);
    ~IImageTansformThread() override;

    void startThread();
    void stopThread();
    void pushScannerData(ScannerData const &data);
    void pushVisualizerData(VisualizerData const &data);

    // Document workspace.
    void addDocumentImages(QString const &folder);
    void addDocumentImages(QStringList const &paths);
    // Thumbnails handed over by a camera page; added to a hand-over that still waits.
    void addDocumentImages(QStringList const &paths, QList<QImage> const &images);
    void loadFolderList(QString const &root);
    QString addFilterImage(int filter, QList<QStringList> files);
    QString addRotaeImage(int rotation, QList<QStringList> files);
    QString addFormatImage(QStringList parameters, QList<QStringList> files);
    QString addParameterImage(QList<int> steps, QList<QStringList> files);
    QString addRenameImage(QStringList parameters, QList<QStringList> files);
    QString addCaptureImage(QList<QRect> rects, QList<QStringList> files);
    QString addBookPaging(int mode, QList<QStringList> files);
    void saveImageToPdf(QString target, QStringList pictures, bool fit);
    void saveImageToOfd(QString target, QStringList pictures);
    void setCacheDir(QString const &dir);
    QString cacheDir();
    void stopBatchDocument();
    // A new batch cache folder for the given day, created on disk; "" when none is free.
    static QString createCacheDir(const QDate &day = QDate::currentDate());
    // The unified-format page of one file, with the format job's parameters.
    QImage formatImage(QString const &path);
    // The page for a picture: parameters width and height in millimetres, dots per inch, colour
    // name, vertical and horizontal alignment (0 start, 1 centre, 2 end), adjust mode (0 shrink
    // only when too large, 1 fit, 2 stretch). Null for an unreadable picture or an empty page.
    static QImage formatPage(const QImage &source, const QStringList &parameters);
    // A page file as the batch jobs read it (BGR); empty when it cannot be read.
    static cv::Mat readPage(const QString &path);
    // The same through a kept file buffer, into the picture's own allocator (a pass lends it
    // the same memory page after page). False, and the picture empty, when it cannot be read.
    static bool readPageInto(const QString &path, std::vector<uchar> &bytes, cv::Mat &picture);
    // The operations of the filter, rotation and colour-balance jobs on one page (BGR).
    static cv::Mat filterPage(cv::Mat picture, int code);
    static cv::Mat turnPage(cv::Mat picture, int code);
    // turnPage into out, which keeps its memory when the turned size is the one it has.
    static void turnPageInto(const cv::Mat &picture, cv::Mat &out, int code);
    static cv::Mat balancePage(cv::Mat picture, const QList<int> &steps);
    // balancePage into out, which keeps its memory when it has the page's size. An out of four
    // channels and the page's size (a view of an RGB32 picture) is filled in place with the
    // result and an opaque fourth byte.
    static void balancePageInto(const cv::Mat &picture, cv::Mat &out, const QList<int> &steps);
    // The kept area of a page inside margins l, t, r, b (the rectangle's x, y, width, height).
    static QImage cropPage(const QImage &page, const QRect &margins);
    static int nextRenameNumber(int n, int mode, bool first);

    // The PDF drawing area of an A4 page at 300 dpi.
    enum { PdfPageWidth = 2479, PdfPageHeight = 3508 };

    // Naming: the target path of a picture (rule, running number, date folder, suffix, clash
    // counter, or the pending document-workspace target). Advances the running number.
    QString savePath(const IPhotoSettings &settings, QString const &format, QString const &suffix,
                     bool const &video, const QDate &today = QDate::currentDate());
    // Watermark, write, then announce (thumbnail signal, keeping a spread's left page for its
    // right page). A failed conversion emits sgError and announces nothing; a failed write keeps
    // the picture in the data folder's "unsaved" folder (sgScanNotSaved), announced from there.
    bool SaveMat(cv::Mat mat, QString const &path, WatermarkData watermark, const IPhotoSettings &settings);
    static std::vector<int> matParams(int quality);
    // Patches the JFIF density of a JPEG file in place (whole file rewritten safely).
    static bool setDpiForJpg(QString path, int const &h, int const &v);
    static QImage addWatermark(QImage image, WatermarkData watermark, int previewWidth);
    // The matrix variant draws on the matrix's own pixels when it is their only holder (pass it
    // with std::move), else on one copy, and returns it (grey becomes colour).
    static cv::Mat addWatermark(cv::Mat mat, WatermarkData watermark, int previewWidth);
    // A picture's thumbnail size in a w x h box: as QImage::scaled keeping the aspect ratio
    // sizes it, at least 1 x 1; empty for an empty picture or box.
    static QSize thumbnailSize(QSize picture, int w, int h);
    // Steps of the visualizer photo before naming: compose, polygon crop, rotate, watermark, crop.
    static QImage composeVisualizerImage(const VisualizerData &data);

    // The kinds of picture files saving and writing recognise.
    static bool isJpegFormat(const QString &format);
    // Sets JFIF units to dots per inch and both densities when the data begins with a JFIF
    // APP0 segment; anything else is left untouched and false returned.
    static bool patchJfifDensity(QByteArray &data, int h, int v);
    // Encodes by the path's extension and writes the file whole through QSaveFile.
    // Without density the encoder's own JFIF header is kept. False leaves errno at the system's
    // error of the failed step (0 when the picture could not be encoded).
    static bool writeImageFile(const cv::Mat &mat, const QString &path, int quality, int dpiH, int dpiV,
                               bool density = true);
    // The same encoding into a buffer kept between pages.
    static bool writeImageFile(const cv::Mat &mat, const QString &path, int quality, int dpiH, int dpiV,
                               bool density, std::vector<uchar> &encoded);

    // Scan geometry: the document cut out along its outline and deskewed; a picture turned
    // clockwise (as displayed) on a canvas holding the whole result; scaling and clamping.
    static cv::Mat BorderTrim(cv::Mat picture, const AutoEdgeData &outline, QSize size, double xScale,
                              double yScale);
    static cv::Mat rotateImage(cv::Mat mat, double angle);
    // What cv::rotate gives for its code, moved tile by tile.
    static cv::Mat rotateExact(const cv::Mat &mat, int code);
    static void rotateExact(const cv::Mat &mat, cv::Mat &out, int code);
    static QRectF scaleRect(QRectF rect, double xScale, double yScale);
    static QPointF scalePoint(QPointF point, double xScale, double yScale);
    static QPoint limitMaxMin(QPointF point, int xMin, int xMax, int yMin, int yMax);
    // Where a scan that cannot be written to its target is kept: the data folder's "unsaved"
    // folder, under the target's file name (a free one).
    static QString unsavedScanPath(const QString &target);
    // path, or the first free "(n)" name beside it.
    static QString freePathFor(const QString &path);
    // Encodes by ext and writes path whole through QSaveFile; the encoding stays in encoded.
    static IUserFile::Outcome writeImage(const cv::Mat &mat, const QString &path, const QString &ext, int quality,
                                         int dpiH, int dpiV, bool density, std::vector<uchar> &encoded);
    // The right page's path from the left page's: "-l" becomes "-r" in the file name only.
    static QString rightPagePath(const QString &leftPath);
    // In place, the 8-bit B, G, R picture the library's book and margin functions take: four
    // channels lose the fourth, a grey picture (a grey camera's) becomes three equal channels.
    static void toThreeChannels(cv::Mat &mat);

    // The book flattening engines; replaceable so the page choice can be exercised without them.
    using BookSpreadNoLaserFn = int (*)(cv::Mat, cv::Mat &, cv::Mat &, cv::Mat &, int, int *, int, int, int);
    using BookSpreadWithLaserFn = int (*)(cv::Mat, cv::Mat, cv::Mat, cv::Mat &, cv::Mat &, cv::Mat &, int,
                                          int *, int, int, int);
    static BookSpreadNoLaserFn s_bookSpreadNoLaser;
    static BookSpreadWithLaserFn s_bookSpreadWithLaser;

    // The folder walk's order, the one order of a folder's pages (IPageNames): IMG-2 before
    // IMG-10, IMG-7-l before IMG-7-r before IMG-7-i0-l, IMG-7-r before the counted IMG-7-l(1).
    static void sortPictures(QList<QFileInfo> &files);
    // Whether the two paths are the left and right page of one spread (their formats may differ).
    static bool isSpread(const QString &left, const QString &right);
    // The pages of a list in its order, each [index, partner index or -1]: a left page takes
    // the right page of its spread among the next few, one in its own format first (a name saved
    // in two formats lists "A-l.jpg", "A-l.png", "A-r.jpg", "A-r.png").
    static QList<QPair<int, int>> pairPages(const QStringList &paths);

    // Whether naming had to create the folder a picture went into (cleared when announced).
    bool isNewFolder() const { return m_newFolder; }

signals:
    void sgError(IImageTansformThread::ErrorCode code);
    void sgVisualizerImage(QImage thumbnail, QString path);
    void sgDocumentImage(QImage thumbnail, QString path, QImage thumbnail2 = QImage(), QString path2 = QString());
    // A folder's pages start (true) and stop (false) coming as sgDocumentImage entries.
    void sgDocumentListFilling(bool filling);
    void sgScannerImage(QImage thumbnail, QString path, QImage thumbnail2 = QImage(), QString path2 = QString());
    // A scan could not be written to target. kept: where it was written instead (announced as
    // any scan is), "" when it could not be kept either. A spread's pages come in one signal,
    // one path a line. cause: errno of the failed write, 0 when unknown.
    void sgScanNotSaved(QString target, QString kept, int cause);
    // A book photo with no spread to split was saved whole, as one page, at path.
    void sgScanKeptWhole(QString path);
    // Scans written and announced whose folder could not be synced: saved, at risk only from a
    // power cut or an unplugged disk. One path a line.
    void sgScanNotSynced(QString paths);
    void sgFolderList(QImage thumbnail, QString path, bool today = false);
    void sgScheduleValue(int value);
    // A batch job's own failure, apart from the scans' errors: NoPicture for a page that could not
    // be read, processed or written (left out), BookCaptureFailed for a book page that could not
    // be split (kept whole); the job goes on. NoPicture with an empty path: the job could not
    // start. DocumentNotWritten: the PDF document could not be written. DocumentNotSynced: it was,
    // but its folder could not be synced (a warning).
    void sgBatchError(IImageTansformThread::ErrorCode code, QString path);

protected:
    void run() override;

    // One step each of the run loop.
    void VisualizerImage();
    void ScannerImage();
    void LoadDocumentImages();
    void DocumentImage();

    // One scan record from its still picture to the saved files (the still is taken from the
    // record, so its matrix can use the decoded pixels without a copy).
    void serveScan(ScannerData &data);
    // The per-mode work on one scan (P already at capture size).
    void processScan(const ScannerData &data, cv::Mat picture);
    void scanDocument(const ScannerData &data, cv::Mat picture);
    void scanBook(const ScannerData &data, cv::Mat picture);
    // A photo the book engine refused, saved whole as one page (sgScanKeptWhole).
    void keepBookPhotoWhole(const ScannerData &data, cv::Mat picture);
    // One page written whole to path (its folder noted when it could not be synced).
    IUserFile::Outcome writeScanFile(const cv::Mat &mat, const QString &path, const IPhotoSettings &settings);
    // A replaced spread is replaced whole or not at all: its left page waits written beside its
    // target, and the right page, written beside its own, goes in with it.
    IUserFile::Outcome stageReplacingLeft(const cv::Mat &mat, const QString &target, const IPhotoSettings &settings);
    IUserFile::Outcome replaceSpread(const cv::Mat &mat, const QString &target, const IPhotoSettings &settings);
    // The spread's right page failed: its left page joins it in "unsaved" (moved whole, or left
    // where it is). Appends the left page's target and where it is now to what the message names.
    void keepLeftWithRight(QStringList &targets, QStringList &kept);
    // Tells the scans whose folder could not be synced, once.
    void tellNotSynced();
    void scanArea(const ScannerData &data, cv::Mat picture);
    void scanCertificate(const ScannerData &data, cv::Mat picture);
    // Colour mode, then the identity-card side rule, then SaveMat.
    void SaveScannerImage(IColorMode mode, WatermarkData watermark, QString const &path, cv::Mat mat,
                          int idSide, const IPhotoSettings &settings);

    // Batch passes in their order; each returns false when the call was stopped.
    bool filterPass();
    bool cropPass();
    bool rotationPass();
    bool balancePass();
    bool formatPass();
    bool renamePass();
    bool bookPagingPass();
    bool pdfPass();
    // A pass's job as taken from its queue, with the cache folder and page settings of the call.
    struct BatchJob {
        QList<QStringList> entries;
        QString cache;
        IPhotoSettings settings;
    };
    // Under one lock, so a pass reads its parameters with the job they were handed over with:
    // empties queue into taken and lets read copy the rest. False when the queue is empty.
    template <typename Queue, typename Read>
    bool takeQueue(Queue &queue, Queue &taken, Read &&read)
    {
        QMutexLocker lock(&m_mutex);
        if (queue.isEmpty())
            return false;
        taken.swap(queue);
        read();
        return true;
    }
    template <typename Read>
    bool takeBatchJob(QList<QStringList> &queue, BatchJob &job, Read &&read)
    {
        return takeQueue(queue, job.entries, [&] {
            job.cache = m_cacheDir;
            job.settings = m_batchSettings;
            read();
        });
    }
    // The frame of a pass: progress per entry, stop requests. process names every page it
    // leaves out (batchError with the page's path).
    bool runPass(const BatchJob &job, const std::function<void(const QStringList &)> &process);
    // The operation writes a page's result into its second argument, which holds the page
    // before's result (never the picture itself), so a same-sized result reuses its memory.
    // read copies, with the job, what the operation needs.
    bool pagePass(QList<QStringList> &queue, const std::function<void()> &read,
                  const std::function<void(const cv::Mat &, cv::Mat &)> &operation);
    void abortBatch(bool removeCache);
    void clearBatchJobs(); // under the mutex
    static bool writePage(const cv::Mat &mat, const QString &path, const IPhotoSettings &settings, bool density);
    static bool writePage(const cv::Mat &mat, const QString &path, const IPhotoSettings &settings, bool density,
                          std::vector<uchar> &encoded);
    static QStringList claimTargets(QSet<QString> &used, const QStringList &paths);
    static QString keptNameTarget(const QString &cache, const QString &page);
    // A refused batch job (no free cache folder) is reported from the GUI thread's event loop.
    void reportRefusedJob();
    // Both the scanner page's code 1 and the batch job's own report.
    void batchError(ErrorCode code, const QString &path);

    // A shut-down or a stopBatchDocument asks the running batch call to stop.
    bool batchAbortRequested() const { return m_batchAbort.load() || m_quit.load(); }

    bool readyToExit() const; // under the mutex
    void clearPairState();

private:
    friend class TestIImageTansformThread;
    friend class TestScanProcessing;
    friend struct BatchRun;
    friend class TestIDocumentOutput;

    std::atomic<bool> m_quit{false};
    bool m_stopWhenIdle = false;
    QMutex m_mutex;
    IApplication *m_app = nullptr;
    std::atomic<bool> m_newFolder{false};
    QList<VisualizerData> m_visualizerQueue;
    cv::Mat m_firstIdSide;
    QList<ScannerData> m_scannerQueue;
    bool m_folderReload = false;
    QString m_folderToList;
    QStringList m_pathsToLoad;
    QString m_folderListRoot;
    bool m_folderListByDate = false; // taken with the root: today's folder is announced as such
    QStringList m_handedPaths{QString()};
    QList<QImage> m_handedImages;
    bool m_leftPending = false;
    bool m_rightExpected = false;
    QImage m_keptLeftImage; // reduced to the largest thumbnail it may give
    QSize m_keptLeftSize; // the full page's size, which sizes its thumbnails
    QString m_keptLeftPath;
    QString m_keptLeftTarget; // the left page's own target when it went to "unsaved"
    QString m_stagedLeft; // a replacing spread's left page, written beside its target
    bool m_leftInPlace = false; // a replacing left page that could not be taken back
    QStringList m_notSynced; // pages of this scan written whose folder could not be synced
    int m_keptLeftCause = 0; // errno of the left page's failed write, told with its right page
    QString m_savedPath; // where SaveMat last wrote a page
    int m_filterCode = 0;
    QList<QStringList> m_filterFiles;
    QList<QRect> m_cropRects;
    QList<QStringList> m_cropFiles;
    int m_rotationCode = 0;
    QList<QStringList> m_rotationFiles;
    QList<int> m_balanceSteps;
    QList<QStringList> m_balanceFiles;
    QStringList m_formatParameters;
    QList<QStringList> m_formatFiles;
    QStringList m_renameParameters;
    QList<QStringList> m_renameFiles;
    int m_bookPagingMode = 0;
    QList<QStringList> m_bookPagingFiles;
    QString m_pdfTarget;
    QStringList m_pdfPictures;
    bool m_pdfFit = false;
    QString m_ofdTarget;
    QStringList m_ofdPictures;
    std::atomic<bool> m_batchAbort{true};
    QString m_cacheDir;
    IPhotoSettings m_batchSettings; // taken with the last batch job: quality and density
    std::atomic<bool> m_listLoadRunning{false};
    std::atomic<bool> m_serveQueuesDuringLoad{false};

    // Whether run() is looping or about to; decided under the mutex, so a hand-over never
    // finds a loop that has already chosen to end.
    bool m_loopActive = false;
};

Q_DECLARE_METATYPE(WatermarkData)
Q_DECLARE_METATYPE(ScannerData)
Q_DECLARE_METATYPE(VisualizerData)

// Removes the folder holding the path, with everything in it; false for a path without "/".
bool deleteParentDirectory(QString path);

#endif // IIMAGETANSFORMTHREAD_H
