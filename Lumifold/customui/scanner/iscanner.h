#ifndef ISCANNER_H
#define ISCANNER_H

#include <QImage>
#include <QList>
#include <QSize>
#include <QVariant>

#include "camera/icamerainfo.h"
#include "customui/ibaseframe.h"
#include "iglobals.h"
#include "iimagetansformthread.h"

class IApplication;
class IAutoPreviewFrame;
class IAutoScannerFrame;
class IBoard;
class IImgList;
class IReplaceBar;
class IScanNoticeBar;
class IScannerRightBar;
class IScannerSettingFrame;
class IScannerTypeFrame;
class ITimerScannerFrame;
class QTimer;

// The scanner page (token 1): the live picture of the scanner camera on a board, the list of
// finished scans and the right bar. It opens the camera when it comes on view, keeps the
// camera's edge finding in step with the scan mode, and turns each trigger into one job for
// the image worker.
class IScanner : public IBaseFrame
{
    Q_OBJECT
public:
    // The camera model whose opening switches on the extra scan options (product, vendor).
    static constexpr const char *kStyleCameraProductId = "0C13";
    static constexpr const char *kStyleCameraVendorId = "FA01";
    // How long a page without camera waits before it looks again.
    static constexpr int kRetryMs = 3000;
    // How long a still (or the laser frame before it) may take before the scan is given up.
    static constexpr int kCaptureTimeoutMs = 8000;

    IScanner(ITOKEN token, IApplication *app, QWidget *parent = nullptr);
    ~IScanner() override;

    IBoard *board() const { return m_board; }
    IScannerRightBar *rightBar() const { return m_rightBar; }
    IImgList *imgList() const { return m_imgList; }
    IScannerTypeFrame *scannerTypeFrame() const { return m_scannerTypeFrame; }
    IReplaceBar *replaceBar() const { return m_replaceBar; }
    // What the scans of the visit left to be told, until the user closes it.
    IScanNoticeBar *noticeBar() const { return m_noticeBar; }
    // Null until the settings button is first clicked.
    IScannerSettingFrame *scannerSettingFrame() const { return m_scannerSettingFrame; }
    // Null until first used.
    IAutoPreviewFrame *autoPreviewFrame() const { return m_autoPreviewFrame; }
    IAutoScannerFrame *autoScannerFrame() const { return m_autoScannerFrame; }
    ITimerScannerFrame *timerScannerFrame() const { return m_timerScannerFrame; }
    QTimer *retryTimer() const { return m_retryTimer; }
    QTimer *captureWatchdog() const { return m_captureWatchdog; }
    int certificateType() const { return m_certificateType; }

    void openCamera();
    // Hands the scans to the document workspace, empties the list and closes the camera.
    void closeScanner();
    void hideFrames();
    // Starts a scan of this type: one scan for manual, the automatic or timer scanning otherwise.
    void scanner(IScannerType type);
    // The one way a finished scan enters the list.
    void insertItem(const QImage &image, const QString &path, const QImage &image2, const QString &path2);
    // The job for a still picture, from the settings, the camera's outlines and the board.
    ScannerData scannerData(QImage const &still) const;

    // The camera record names the model that unlocks the extra options (ids ignore case).
    static bool isStyleCamera(const QString &productId, const QString &vendorId);
    // The capture size after an open: kept when the camera lists it, else the largest listed
    // mode; an empty list keeps it.
    static QSize captureSizeFor(const QList<CameraResolution> &modes, const QSize &current);
    // The message of a scan not written to target (kept: where it went instead, "" nowhere) with
    // why: a full disk, or the system's own words for errno cause (0: no reason known).
    static QString notSavedMessage(const QString &target, const QString &kept, int cause);

    // Applies a new certificate merge choice of the scan settings while in certificate mode.
    void setCertificatesMerge(int merge);

    // Whether a scan of a visit that inserts after a page (target: the first inserted page's
    // path) was named as an inserted page.
    static bool isInsertedAfter(const QString &target, const QString &path);

signals:
    // The scan asked for by the automatic or timer scanning is answered (false: it failed).
    void sgScannerFinished(bool ok);

public slots:
    void slResult(IResult const &result);
    void slStillImage(QImage const &image);
    void slCaptureImage(QImage const &image);
    void slPreviewImage(QImage const &image);
    void slScannerImage(const QImage &image, const QString &path, const QImage &image2, const QString &path2);
    void slScannerError(const IImageTansformThread::ErrorCode &code);
    // A scan could not be written to its target; kept names where it was kept instead ("": lost).
    // cause: errno of the failed write (0 unknown), said as a full disk or the system's words.
    void slScanNotSaved(const QString &target, const QString &kept, int cause);
    void slScanKeptWhole(const QString &path);
    // Scans saved whose folder could not be synced: a warning naming them, no lost scan.
    void slScanNotSynced(const QString &paths);
    void slRightBarButtonClick(bool checked, QVariant flag);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void InitBorad();
    void CreateUI();
    bool onView() const;
    bool windowMinimized() const;
    void applyCertificateRule(int merge);
    void applyTakePhotoSetup();
    void toggleScannerTypeFrame();
    void showMessage(const QString &text);
    IImageTansformThread *worker() const;
    void onCaptureTimeout();
    void reportScannerFinished(bool ok);
    // The preview returns whether it took the scan.
    void showScannerSetting();
    void startAutoScanner();
    void startTimerScanner();
    bool showAutoPreview(const QImage &image, const QString &path);
    // The replacing scan of a "replace by scan" visit was saved, or gave no picture.
    void replacementDone();
    void replacementFailed();
    // The user gave up the replacement before its scan: the visit scans new pages.
    void cancelReplacement();
    // The page's buttons after a visit that replaced or inserted.
    void endTakePhoto();
    // The user's scan mode and type, which a replacement chooses for its scan, kept before it
    // does and put back when it is cancelled or the visit ends, unless the user chose others.
    void keepUserModes();
    void restoreUserModes();
    // "Insert a scan": the strip names the page the scans go after, counts them and can stop.
    void startInsertion();
    void stopInsertion();
    void countInserted(const QString &path, const QString &path2);
    // The strip's button: cancel the replacement or stop inserting.
    void onTakePhotoBarCancel();
    // Said when the visit ends: how many pages went in after the page.
    void reportInsertion(const QString &target, int pages);

    QImage m_laserImage;
    QImage m_noLaserImage;
    int m_certificateType = -1;
    IBoard *m_board = nullptr;
    IImgList *m_imgList = nullptr;
    IScannerTypeFrame *m_scannerTypeFrame = nullptr;
    IReplaceBar *m_replaceBar = nullptr;
    IScanNoticeBar *m_noticeBar = nullptr;
    IScannerSettingFrame *m_scannerSettingFrame = nullptr;
    IAutoPreviewFrame *m_autoPreviewFrame = nullptr;
    IAutoScannerFrame *m_autoScannerFrame = nullptr;
    ITimerScannerFrame *m_timerScannerFrame = nullptr;
    IScannerRightBar *m_rightBar = nullptr;
    QTimer *m_retryTimer = nullptr;
    QTimer *m_captureWatchdog = nullptr;
    bool m_stillPending = false; // a still was asked for and not given up
    bool m_laserPending = false; // the frame with laser lines was asked for
    bool m_replacementPending = false; // the replacing scan is with the worker
    bool m_scannedAfterReplacement = false; // another scan followed it before its answer
    bool m_userModesKept = false;
    IScannerMode m_userMode = ISCANNER_MODE_ORIGINAL;
    IScannerType m_userType = ISCANNER_TYPE_MANUAL;
    IScannerMode m_replaceMode = ISCANNER_MODE_ORIGINAL; // the mode the replacement chose
    QString m_insertTarget;    // the visit inserts after a page: its first inserted name
    QStringList m_insertAfter; // that page's files
    int m_insertedPages = 0;
};

#endif // ISCANNER_H
