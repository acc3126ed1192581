// The scan road of the scanner page: trigger, capture, the job for the image worker, the
// worker's answer, and the hand-over of the scans when the page is left.
#include "iscanner.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QListWidgetItem>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include "board/iboard.h"
#include "camera/icamera.h"
#include "customui/document/idocument.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/document/ipagehistory.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/scanner/iautopreviewframe.h"
#include "customui/scanner/iautoscannerframe.h"
#include "customui/scanner/ireplacebar.h"
#include "customui/scanner/iscannoticebar.h"
#include "customui/scanner/iscannerrightbar.h"
#include "customui/scanner/itimerscannerframe.h"
#include "iapplication.h"
#include "iuserfile.h"
#include "mainframe.h"
#include "service/iconfigureservice.h"

IImageTansformThread *IScanner::worker() const
{
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    return frame ? frame->imageThread() : nullptr;
}

void IScanner::scanner(IScannerType type)
{
    switch (type) {
    case ISCANNER_TYPE_AUTO:
        startAutoScanner();
        break;
    case ISCANNER_TYPE_TIMER:
        startTimerScanner();
        break;
    case ISCANNER_TYPE_MANUAL:
        m_rightBar->setButtonEnable(10, false);
        m_stillPending = true;
        m_captureWatchdog->start();
        if (g_camera_info.hasLaser && g_scanner_mode == ISCANNER_MODE_BOOK) {
            // The page without lines now; the frame with them follows in slCaptureImage.
            m_noLaserImage = ICamera::instance()->captureImage(false);
            m_laserPending = true;
            ICamera::instance()->captureImage(true);
            return;
        }
        ICamera::instance()->stillCaptureImage();
        break;
    default:
        break;
    }
}

void IScanner::startAutoScanner()
{
    if (!m_autoScannerFrame) {
        m_autoScannerFrame = new IAutoScannerFrame(m_app, tr("自动扫描"), this);
        connect(m_autoScannerFrame, &IAutoScannerFrame::sgAutoScanner, this,
                [this] { scanner(ISCANNER_TYPE_MANUAL); }, Qt::DirectConnection);
    }
    m_autoScannerFrame->setFrameVisible(true);
}

void IScanner::startTimerScanner()
{
    if (!m_timerScannerFrame) {
        m_timerScannerFrame = new ITimerScannerFrame(m_app, tr("定时扫描"), this);
        connect(m_timerScannerFrame, &ITimerScannerFrame::sgTimeout, this,
                [this] { scanner(ISCANNER_TYPE_MANUAL); }, Qt::DirectConnection);
    }
    m_timerScannerFrame->setFrameVisible(true);
}

void IScanner::slCaptureImage(QImage const &image)
{
    if (!onView() || !m_laserPending)
        return;
    m_laserPending = false;
    m_laserImage = image;
    m_captureWatchdog->start();
    ICamera::instance()->stillCaptureImage();
}

ScannerData IScanner::scannerData(QImage const &still) const
{
    IConfigureService *settings = IConfigureService::instance();
    ScannerData data;
    data.stillImage = still;
    data.photoFormat = settings->photoFormat();
    data.photoFolder = settings->photoPath();
    data.captureSize = settings->scannerCaptureResolution();
    data.trim = settings->scannerTrim() ? 2 : 0;
    data.removeBlankPage = settings->scannerRemoveWhitePage();
    data.splitPages = settings->scannerLeftRightPage();
    data.fingerCot = settings->scannerIsCot() ? 1 : 0;
    data.idMerge = settings->scannerCertificatesMerge();
    data.colorMode = settings->scannerColorMode();
    data.scannerMode = settings->scannerMode();

    const QSize capture = data.captureSize;
    switch (data.scannerMode) {
    case ISCANNER_MODE_DOCUMENT:
    case ISCANNER_MODE_CERTIFICATE: {
        data.outlines = ICamera::instance()->autoEdgeData();
        // The preview runs at the mode the camera gave, which may not be the one asked for.
        QSize preview = ICamera::instance()->autoEdgeFrameSize();
        if (preview.isEmpty())
            preview = QSize(g_camera_info.resolution.width, g_camera_info.resolution.height);
        data.yScale = 1.0 / (double(preview.height()) / capture.height());
        data.xScale = 1.0 / (double(preview.width()) / capture.width());
        break;
    }
    case ISCANNER_MODE_BOOK:
        if (g_camera_info.hasLaser) {
            data.laserImage = m_laserImage;
            data.noLaserImage = m_noLaserImage;
        }
        break;
    case ISCANNER_MODE_AREA: {
        AutoEdgeData area;
        area.points = m_board->scannerArea();
        data.outlines = {area};
        const QSize s = capture.scaled(m_board->size(), Qt::KeepAspectRatio);
        data.yScale = 1.0 / (double(s.height()) / capture.height());
        data.xScale = 1.0 / (double(s.width()) / capture.width());
        break;
    }
    default:
        break;
    }
    if (data.scannerMode == ISCANNER_MODE_CERTIFICATE)
        data.idSide = m_certificateType;

    QFont font = data.watermark.font;
    QColor color = data.watermark.color;
    int x = data.watermark.x;
    int y = data.watermark.y;
    const QString text = settings->watermarkContent(font, color, x, y);
    if (!text.isEmpty())
        data.watermark = WatermarkData{text, font, color, x, y};
    return data;
}

void IScanner::slStillImage(QImage const &image)
{
    // A still that comes after the watchdog gave the scan up is not wanted any more.
    if (!onView() || !m_stillPending)
        return;
    m_stillPending = false;
    m_captureWatchdog->stop();
    const ScannerData data = scannerData(image);
    if (data.scannerMode == ISCANNER_MODE_CERTIFICATE && g_scanner_certificates_merge != 0) {
        m_certificateType = m_certificateType == 0 ? 1 : 0;
        m_board->setCertificateType(m_certificateType);
    }
    if (IImageTansformThread *thread = worker()) {
        // Only one scan of a visit replaces the page; the scans after it are new pages.
        const bool replacing = g_take_photo.replaces();
        if (!replacing && m_replacementPending)
            m_scannedAfterReplacement = true;
        thread->pushScannerData(data);
        if (replacing) {
            // Handed over: it can no longer be called back.
            m_replaceBar->cancelButton()->setEnabled(false);
            g_take_photo.replaced = true;
            m_replacementPending = true;
            m_scannedAfterReplacement = false;
        }
        return;
    }
    qDebug() << "scan dropped: no image worker";
    m_rightBar->setButtonEnable(10, true);
}

void IScanner::onCaptureTimeout()
{
    qDebug() << "--->拍书超时";
    m_stillPending = false;
    m_laserPending = false;
    m_rightBar->setButtonEnable(10, true);
    showMessage(tr("本次拍书失败..."));
    reportScannerFinished(false);
}

void IScanner::reportScannerFinished(bool ok)
{
    if (g_scanner_type == ISCANNER_TYPE_TIMER) {
        if (m_timerScannerFrame)
            m_timerScannerFrame->scannerFinished(ok);
    } else if (g_scanner_type == ISCANNER_TYPE_AUTO) {
        if (m_autoScannerFrame)
            m_autoScannerFrame->scannerFinished(ok);
    } else {
        return;
    }
    emit sgScannerFinished(ok);
}

bool IScanner::showAutoPreview(const QImage &image, const QString &path)
{
    if (!m_autoPreviewFrame) {
        const QRect video = m_board->mapFromScene(m_board->videoEleBoundingRect()).boundingRect();
        const QRect r = video.translated(m_board->pos());
        m_autoPreviewFrame = new IAutoPreviewFrame(m_app, r, parentWidget());
        m_autoPreviewFrame->setScannerPage(this, m_rightBar);
        connect(m_autoPreviewFrame, &IAutoPreviewFrame::sgSaveImage, this,
                [this](QImage thumbnail, QString savedPath, QImage, QString) {
                    insertItem(thumbnail, savedPath, QImage(), QString());
                },
                Qt::DirectConnection);
    }
    m_autoPreviewFrame->setPreviewImage(image, path, QImage(), QString());
    return true;
}

void IScanner::slScannerImage(const QImage &image, const QString &path, const QImage &image2, const QString &path2)
{
    if (!onView())
        return;
    if (m_replacementPending && g_take_photo.active && g_take_photo.mode == 1
        && (path == g_take_photo.path || path == IImageTansformThread::rightPagePath(g_take_photo.path)))
        replacementDone();
    if (!image.isNull() && g_scanner_auto_preview && g_scanner_mode == ISCANNER_MODE_DOCUMENT
        && showAutoPreview(image, path))
        return;
    insertItem(image, path, image2, path2);
}

void IScanner::insertItem(const QImage &image, const QString &path, const QImage &image2, const QString &path2)
{
    m_imgList->insertItemx(image, path, image2, path2);
    countInserted(path, path2);
    m_rightBar->setButtonEnable(10, true);
    reportScannerFinished(true);
}

void IScanner::slScannerError(const IImageTansformThread::ErrorCode &code)
{
    if (!onView())
        return;
    switch (code) {
    case IImageTansformThread::NoPicture:
    case IImageTansformThread::BookCaptureFailed:
        replacementFailed();
        showMessage(code == IImageTansformThread::NoPicture ? tr("处理后未生成图片...") : tr("本次拍书失败..."));
        // The worker holds no first side: the next card starts again with the first.
        if (g_scanner_mode == ISCANNER_MODE_CERTIFICATE && g_scanner_certificates_merge != 0
            && m_certificateType == 1) {
            m_certificateType = 0;
            m_board->setCertificateType(m_certificateType);
        }
        reportScannerFinished(false);
        break;
    case IImageTansformThread::FirstSideStored:
        if (m_certificateType == 1)
            reportScannerFinished(true);
        break;
    case IImageTansformThread::DocumentNotWritten: // a PDF export's, never sent on this signal
    case IImageTansformThread::DocumentNoRoom:
    case IImageTansformThread::DocumentNotSynced:
        break;
    }
    m_rightBar->setButtonEnable(10, true);
}

void IScanner::replacementDone()
{
    m_replacementPending = false;
    m_replaceBar->hide();
    // The page is replaced: scanning goes on as on any visit, each scan a new page.
    for (int id : {4, 5, 6, 7, 8, 11})
        m_rightBar->setButtonEnable(id, true);
    showMessage(tr("页面已替换,继续扫描将添加新页面"));
}

void IScanner::cancelReplacement()
{
    if (!g_take_photo.replaces())
        return;
    g_take_photo.active = false;
    m_replaceBar->hide();
    endTakePhoto();
    restoreUserModes();
}

void IScanner::endTakePhoto()
{
    m_replacementPending = false;
    m_scannedAfterReplacement = false;
    g_take_photo.replaced = false;
    for (int id : {4, 5, 6, 7, 8, 11})
        m_rightBar->setButtonEnable(id, true);
}

void IScanner::replacementFailed()
{
    // Only an answer that can be the replacing scan's own gives the replacement back: with a
    // later scan under way the answer may be that one's.
    if (!m_replacementPending || m_scannedAfterReplacement)
        return;
    m_replacementPending = false;
    g_take_photo.replaced = false;
    m_replaceBar->cancelButton()->setEnabled(true);
}

QString IScanner::notSavedMessage(const QString &target, const QString &kept, int cause)
{
    QString message = kept.isEmpty() ? tr("扫描无法保存到:\n%1").arg(QDir::toNativeSeparators(target))
                                     : tr("扫描无法保存到:\n%1\n已暂存到:\n%2")
                                           .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(kept));
    // What the user can act on: room on the disk, or what the system said.
    if (cause == ENOSPC || cause == EDQUOT)
        message += QStringLiteral("\n\n") + tr("磁盘空间不足:请释放空间或选择其他位置后重试");
    else if (cause != 0)
        message += QStringLiteral("\n\n") + tr("系统报告的错误:%1").arg(QString::fromLocal8Bit(std::strerror(cause)));
    return message;
}

void IScanner::slScanNotSaved(const QString &target, const QString &kept, int cause)
{
    replacementFailed();
    // Said until dismissed: the scan is not where the user looks for it.
    m_noticeBar->addNotice(notSavedMessage(target, kept, cause));
}

void IScanner::slScanNotSynced(const QString &paths)
{
    m_noticeBar->addNotice(IUserFile::notSyncedMessage(paths.split(QLatin1Char('\n'))));
}

void IScanner::slScanKeptWhole(const QString &path)
{
    // Not the replacing scan: the spread being replaced is still there to be replaced.
    if (path != g_take_photo.path)
        replacementFailed();
    m_noticeBar->addNotice(tr("未找到跨页或只有单页:已作为一页保存") + QLatin1Char('\n') + QDir::toNativeSeparators(path));
}

namespace {

// The folder whose pages the document list shows, "" when it shows no one folder.
QString listedFolder(const IFolderListFrame *folders)
{
    const QListWidgetItem *loaded = folders ? folders->loadedItem() : nullptr;
    const QString folder = loaded ? loaded->data(Qt::WhatsThisRole).toString() : QString();
    return folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

} // namespace

void IScanner::closeScanner()
{
    // A scan still on preview is kept first, so it goes to the workspace with the others.
    if (m_autoPreviewFrame && m_autoPreviewFrame->isShown())
        m_autoPreviewFrame->slSave();
    hideFrames();
    m_retryTimer->stop();
    m_captureWatchdog->stop();
    m_stillPending = false;
    m_laserPending = false;

    IImageTansformThread *thread = worker();
    const TakePhoto take = g_take_photo;
    IDocument *document = m_app ? m_app->document() : nullptr;
    IImgList *documentList = document ? document->listWidget() : nullptr;
    const QString openFolder = document ? listedFolder(document->folderListFrame()) : QString();
    // Inserting goes on after the user stopped it for the scans already named so.
    const QString insertTarget = !m_insertTarget.isEmpty() ? m_insertTarget
                                 : take.active && take.mode == 2 ? take.path : QString();
    int insertedPages = 0;
    QStringList paths;
    QList<QImage> images;
    for (int i = 0; i < m_imgList->count(); ++i) {
        IImgListItem *item = m_imgList->listItem(i);
        if (!item)
            continue;
        const QString path = item->filePath();
        // The scan that replaced the page takes its place; the scans inserted after the page go
        // there in their order; every other scan joins the list at its end.
        const bool replacing = take.active && take.mode == 1
                               && (path == take.path || path == IImageTansformThread::rightPagePath(take.path));
        const bool inserted = !insertTarget.isEmpty() && isInsertedAfter(insertTarget, path);
        if (documentList && replacing) {
            documentList->replaceCurrentItemx(item->thumbnail(), path, item->thumbnail2(), item->filePath2());
            document->pageHistory()->pendingReplaced({path, item->filePath2()});
            continue;
        }
        if (documentList && inserted) {
            insertedPages += item->filePath2().isEmpty() ? 1 : 2;
            documentList->insertCurrentItemx(item->thumbnail(), path, item->thumbnail2(), item->filePath2());
            document->pageHistory()->record(QString(), {}, {path, item->filePath2()});
            continue;
        }
        for (const QString &p : {path, item->filePath2()}) {
            if (p.isEmpty() || paths.contains(p))
                continue;
            // A scan joins only the list of its own folder; another folder's list stays as it is.
            if (!openFolder.isEmpty() && QFileInfo(p).absolutePath() != openFolder) {
                document->folderListFrame()->addFolderOf(p);
                continue;
            }
            paths << p;
            images << (p == path ? item->thumbnail() : item->thumbnail2());
        }
    }
    if (thread && !paths.isEmpty())
        thread->addDocumentImages(paths, images);
    m_imgList->deleteAll(true);
    // No replacing scan came back: the page's copy goes, unless a scan was written over the page.
    if (document)
        document->pageHistory()->dropPending();

    if (thread)
        thread->stopThread();
    ICamera::instance()->closeCamera();
    m_rightBar->setButtonEnable(10, true);
    m_replaceBar->hide();
    m_replacementPending = false;
    m_scannedAfterReplacement = false;
    if (take.active) {
        g_take_photo.active = false;
        endTakePhoto();
    }
    restoreUserModes();
    if (!insertTarget.isEmpty())
        reportInsertion(insertTarget, insertedPages);
    m_insertTarget.clear();
    m_insertAfter.clear();
    m_insertedPages = 0;
}
