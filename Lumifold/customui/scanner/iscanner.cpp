/*
 * Joins the camera to the scanner page. Showing the page opens the camera, and slResult then fits
 * the capture size, board, edge finding and any pending take-photo job to the opened device;
 * preview pictures go from the camera to the board. Clicks on the right bar arrive in one
 * dispatcher that changes settings, starts a scan or opens a popup. Camera results and previews
 * count only while g_page_token equals this page's token. The enabled state of button 10, the scan
 * button, also decides whether the preview may be redrawn.
 */
#include "iscanner.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "board/iboard.h"
#include "board/item/icommonelementframe.h"
#include "board/islide.h"
#include "board/item/ipixmapitem.h"
#include "camera/icamera.h"
#include "customui/iimglist.h"
#include "customui/itimemsgbox.h"
#include "customui/scanner/ireplacebar.h"
#include "customui/scanner/iscannoticebar.h"
#include "customui/scanner/iscannerrightbar.h"
#include "customui/scanner/iscannersettingframe.h"
#include "customui/scanner/iscannertypeframe.h"
#include "iapplication.h"
#include "ilinuxusbdevice.h"
#include "itwain.h"
#include "mainframe.h"
#include "opencv/ialgorithmapi.h"
#include "service/iconfigureservice.h"

IScanner::IScanner(ITOKEN token, IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_token = token;
    m_app = app;

    // One timer: a retry asked for while one waits replaces it instead of adding another.
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(kRetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &IScanner::openCamera);
    m_captureWatchdog = new QTimer(this);
    m_captureWatchdog->setSingleShot(true);
    m_captureWatchdog->setInterval(kCaptureTimeoutMs);
    connect(m_captureWatchdog, &QTimer::timeout, this, &IScanner::onCaptureTimeout);

    // The board must exist before CreateUI, which puts it into the layout, and both must be done
    // before camera signals are connected.
    InitBorad();
    CreateUI();

    ICamera *camera = ICamera::instance();
    connect(camera, &ICamera::sgResult, this, &IScanner::slResult);
    connect(camera, &ICamera::sgStillImage, this, &IScanner::slStillImage);
    connect(camera, &ICamera::sgCaptureImage, this, &IScanner::slCaptureImage);
    connect(camera, &ICamera::sgPreviewImage, this, &IScanner::slPreviewImage);
    // Runs in the closing thread, before the camera's buffers go.
    connect(camera, &ICamera::sgRunCopyImage, this, [this] {
        if (g_page_token == int(m_token))
            m_board->runCopyImage();
    }, Qt::DirectConnection);
}

IScanner::~IScanner()
{
    qDebug() << "delete IScanner--->";
}

void IScanner::InitBorad()
{
    m_board = new IBoard(IBOARD_ENUM::SCENE_DISPLAY_SCANNER, this);
    m_board->setObjectName(QStringLiteral("iboard"));
    m_board->setStyleSheet(QStringLiteral("QWidget#iboard{background-color:%1;border:none;}")
                               .arg(QColor(51, 55, 62).name()));
    // Starts at -2^30 and is 2^31 - 1 wide and high, so the scene reaches about as far on each
    // side of the origin.
    m_board->setSceneRect(-1073741824, -1073741824, 2147483647, 2147483647);
    m_board->unsetCursor();
    auto *frame = new ICommonElementFrame(m_board);
    frame->showFrame(false);
    m_board->setElementFrame(frame);

    // The board never destroys its pages: the slide goes with the board.
    m_board->insert(new ISlide(m_board), true);
    // A first value only; slResult sets it again once the camera has opened.
    m_board->setCameraResolution(QSizeF(g_camera_info.resolution.width, g_camera_info.resolution.height));
    m_board->setCameraPadingMargin(0, 0, 0, 0, 0);

    auto *video = new IPixmapItem(m_board->size());
    // Far below ordinary stacking values, so the camera picture stays behind the other items.
    video->setZValue(-9999999);
    m_board->setVideoElement(video);
    m_board->setMode(IBOARD_ENUM::MODE_SCANNER_AREA);
    connect(m_board, &IBoard::sgClickOnBoard, this, &IScanner::hideFrames);
}

void IScanner::CreateUI()
{
    m_imgList = new IImgList(IImgList::IMODE_3, this);
    m_rightBar = new IScannerRightBar(m_app, this);
    // Not in the layout: it floats over the page, and toggleScannerTypeFrame places it.
    m_scannerTypeFrame = new IScannerTypeFrame(m_app, this);
    m_scannerTypeFrame->hide();

    m_replaceBar = new IReplaceBar(this);
    connect(m_replaceBar, &IReplaceBar::sgCancel, this, &IScanner::onTakePhotoBarCancel);
    m_noticeBar = new IScanNoticeBar(this);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_replaceBar);
    column->addWidget(m_noticeBar);
    column->addWidget(m_board);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_imgList);
    layout->addLayout(column);
    layout->addWidget(m_rightBar);
    adjustSize();

    connect(m_rightBar, &IBaseFrame::sgButtonClick, this, &IScanner::slRightBarButtonClick);
    // In TWAIN mode button 12 sends the scanned files, so it is enabled only while the list has
    // items.
    if (g_twain_app)
        connect(m_imgList, &IImgList::sgHasItem, this, [this](bool has) { m_rightBar->setButtonEnable(12, has); });
}

void IScanner::showEvent(QShowEvent *event)
{
    if (g_page_token == int(m_token))
        openCamera();
    IBaseFrame::showEvent(event);
}

bool IScanner::onView() const
{
    return g_page_token == int(m_token);
}

// Without a main frame the page's own top-level window is asked.
bool IScanner::windowMinimized() const
{
    const QWidget *window = (m_app && m_app->mainFrame()) ? static_cast<QWidget *>(m_app->mainFrame()) : this->window();
    return window->windowState() & Qt::WindowMinimized;
}

void IScanner::showMessage(const QString &text)
{
    if (ITimeMsgBox *toast = ITimeMsgBox::instance())
        toast->showMessageBox(text, 1000, ITimeMsgBox::kCentre);
}

// Failure disables the right bar and starts the retry timer, which calls this again, so the search
// repeats until a camera starts. An attempt made while the page is hidden or minimised returns
// without a new timer, which ends the chain.
void IScanner::openCamera()
{
    // A minimised window or a hidden page looks no further; showing the page again opens.
    if (windowMinimized() || !isVisible() || !m_board || ICamera::instance()->isRuning())
        return;
    if (ICamera::instance()->startScannering(QSize(1600, 1200))) {
        // A show event can get here while a retry is still waiting.
        m_retryTimer->stop();
        m_board->resetTransformx();
        m_rightBar->setEnabled(true);
        // In TWAIN mode the driver says when scanning may start.
        if (!g_twain_app)
            m_rightBar->setButtonEnable(10, true);
        qDebug() << "--->打开拍书设备";
        return;
    }
    m_rightBar->setEnabled(false);
    showMessage(tr("未发现设备，请检查设备连接..."));
    m_retryTimer->start();
}

// The ids are hexadecimal text, where upper and lower case mean the same number.
bool IScanner::isStyleCamera(const QString &productId, const QString &vendorId)
{
    return productId.compare(QLatin1String(kStyleCameraProductId), Qt::CaseInsensitive) == 0
           && vendorId.compare(QLatin1String(kStyleCameraVendorId), Qt::CaseInsensitive) == 0;
}

// Keeps the current size if the camera offers exactly that width and height, or if it lists no
// modes; otherwise takes the last mode listed. With 1600x1200 and 3264x2448 on offer, 1920x1080
// becomes 3264x2448.
QSize IScanner::captureSizeFor(const QList<CameraResolution> &modes, const QSize &current)
{
    if (modes.isEmpty())
        return current;
    for (const CameraResolution &mode : modes)
        if (mode.width == current.width() && mode.height == current.height())
            return current;
    return QSize(modes.last().width, modes.last().height);
}

void IScanner::slResult(IResult const &result)
{
    if (!onView())
        return;
    switch (result) {
    case IRESULT_OPEN_FAILED:
        qDebug() << "--->打开拍书设备--->失败";
        showMessage(tr("打开设备失败，请检查设备..."));
        return;
    case IRESULT_PARAM_FAILED:
        qDebug() << "--->打开拍书设备--->参数错误";
        showMessage(tr("设备参数设置失败，请检查设备..."));
        return;
    case IRESULT_PREVIEW_FAILED:
        qDebug() << "--->打开拍书设备--->开启预览失败";
        showMessage(tr("设备开启预览失败，请检查设备..."));
        return;
    case IRESULT_OPENED:
        break;
    default:
        return;
    }

    if (isStyleCamera(g_camera_info.productId, g_camera_info.vendorId))
        g_ui_style = 1;
    IAlgorithmApi::setDeviceType(g_camera_info.kind);
    // The list is refreshed first because both the capture size and an already created settings
    // dialog depend on it.
    g_camera_info.resolutions = ICamera::instance()->resolutions();
    g_scanner_capture_size = captureSizeFor(g_camera_info.resolutions, g_scanner_capture_size);
    if (m_scannerSettingFrame)
        m_scannerSettingFrame->updateResolutions();
    m_board->setScannerMode(int(g_scanner_mode));
    m_board->setCameraResolution(QSizeF(g_camera_info.resolution.width, g_camera_info.resolution.height));
    // Before the edge finding below, as the clicks made in it can change the scanner mode.
    applyTakePhotoSetup();

    if (g_scanner_mode == ISCANNER_MODE_DOCUMENT)
        ICamera::instance()->setAutoEdgeFlag(true, false);
    else if (g_scanner_mode == ISCANNER_MODE_CERTIFICATE)
        applyCertificateRule(g_scanner_certificates_merge);

    qDebug() << "--->打开拍书设备--->成功";
    // Both ids are parsed as base 16, so "1a2b" becomes 6699; the product id goes first.
    ILinuxUsbDevice::instance()->start(g_camera_info.productId.toInt(nullptr, 16),
                                       g_camera_info.vendorId.toInt(nullptr, 16));
}

// Mode 2 inserts scans after a page and mode 1 replaces a page; without an active job nothing
// changes.
void IScanner::applyTakePhotoSetup()
{
    if (g_take_photo.active && g_take_photo.mode == 2)
        startInsertion();
    if (!g_take_photo.active || g_take_photo.mode != 1)
        return;
    // Must precede the clicks below, which write a new mode into the settings.
    keepUserModes();
    // Named before the first scan, so the user sees what will be overwritten.
    if (!g_take_photo.replaced)
        m_replaceBar->showFor({g_take_photo.path, g_take_photo.isPair
                                                      ? IImageTansformThread::rightPagePath(g_take_photo.path)
                                                      : QString()});
    // Clicked, not set: the click runs the same dispatch as the user's.
    if (QAbstractButton *manual = m_scannerTypeFrame->button(int(ISCANNER_TYPE_MANUAL)))
        manual->click();
    if (g_take_photo.isPair) {
        if (QAbstractButton *book = m_rightBar->button(int(ISCANNER_MODE_BOOK)))
            book->click();
        // Locked only after the clicks, because click() does nothing on a disabled button. A
        // spread locks all the mode buttons, 4 to 8, and the type button 11.
        for (int id : {4, 5, 6, 7, 8, 11})
            m_rightBar->setButtonEnable(id, false);
    } else {
        if (QAbstractButton *original = m_rightBar->button(int(ISCANNER_MODE_ORIGINAL)))
            original->click();
        // A single page leaves the other mode buttons usable.
        for (int id : {5, 11})
            m_rightBar->setButtonEnable(id, false);
    }
    // Read after the click, so it holds the mode the replacement starts with.
    m_replaceMode = g_scanner_mode;
}

void IScanner::applyCertificateRule(int merge)
{
    // Merged sides use type 0 and separate sides type 2; camera and board have to be told
    // together.
    m_certificateType = merge != 0 ? 0 : 2;
    // Several cards are looked for only when their sides stay apart.
    ICamera::instance()->setAutoEdgeFlag(true, merge == 0);
    m_board->setCertificateType(m_certificateType);
}

// In other modes nothing is applied now; choosing the certificate mode later reads the stored
// value.
void IScanner::setCertificatesMerge(int merge)
{
    if (g_scanner_mode == ISCANNER_MODE_CERTIFICATE)
        applyCertificateRule(merge);
}

// A disabled button 10 is the sign of a running scan, so in document and certificate mode the
// picture stays frozen until that button is enabled again. Other modes keep updating.
void IScanner::slPreviewImage(QImage const &image)
{
    if (!onView())
        return;
    // While a document or card scan runs the board keeps the picture of the moment of the scan.
    if (!m_rightBar->isEnable(10)
        && (g_scanner_mode == ISCANNER_MODE_DOCUMENT || g_scanner_mode == ISCANNER_MODE_CERTIFICATE))
        return;
    m_board->setVideoImage(image);
}

// Button ids double as enum values: 0 to 3 are cast to IColorMode and 4 to 8 to IScannerMode, so
// renumbering either side breaks the dispatch.
void IScanner::slRightBarButtonClick(bool, QVariant flag)
{
    const int id = flag.toInt();
    // Button 11 toggles the type popup. Hiding it here first would make the toggle show it again,
    // and it could never be closed by its button.
    if (id != 11)
        hideFrames();
    IConfigureService *settings = IConfigureService::instance();
    switch (id) {
    case 0:
    case 1:
    case 2:
    case 3:
        settings->setScannerColorMode(IColorMode(id));
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        settings->setScannerMode(IScannerMode(id));
        m_board->setScannerMode(id);
        if (id == ISCANNER_MODE_DOCUMENT)
            ICamera::instance()->setAutoEdgeFlag(true, false);
        else if (id == ISCANNER_MODE_CERTIFICATE)
            applyCertificateRule(g_scanner_certificates_merge);
        else
            ICamera::instance()->setAutoEdgeFlag(false, false);
        break;
    case 9:
        showScannerSetting();
        break;
    case 10:
        scanner(g_scanner_type);
        break;
    case 11:
        toggleScannerTypeFrame();
        break;
    case 12:
        ITwain::instance()->doTwainCmd(ITwain::CmdSendFiles);
        // No new scan while the files are handed over; in this mode the driver decides when
        // scanning may start again.
        m_rightBar->setButtonEnable(10, false);
        break;
    default:
        break;
    }
}

void IScanner::toggleScannerTypeFrame()
{
    // The popup is a child of this page, so the button's global position is converted to page
    // coordinates.
    const QPoint p = mapFromGlobal(m_rightBar->buttonGlobslPos(11));
    const int halfWidth = m_scannerTypeFrame->width() / 2;
    // Above the button, its centre 24 scaled pixels right of the button's left edge; a wide one
    // (longer texts) moves left to stay on the page.
    const int x = int(24 * IGSQUARERATE + (p.x() - halfWidth));
    m_scannerTypeFrame->move(qMax(0, qMin(x, width() - m_scannerTypeFrame->width())),
                             p.y() - m_scannerTypeFrame->height());
    m_scannerTypeFrame->setFrameVisible(!m_scannerTypeFrame->isVisible());
}

void IScanner::showScannerSetting()
{
    // Created on first use and then kept, so the signal is connected once. Until then the pointer
    // is null, which slResult checks.
    if (!m_scannerSettingFrame) {
        m_scannerSettingFrame = new IScannerSettingFrame(m_app, tr("扫描设置"), this);
        connect(m_scannerSettingFrame, &IScannerSettingFrame::sgScannerCertificatesMerge, this,
                &IScanner::setCertificatesMerge);
    }
    m_scannerSettingFrame->setFrameVisible(true);
}

// Also runs on a click on the board, so clicking beside the popup closes it.
void IScanner::hideFrames()
{
    if (m_scannerTypeFrame)
        m_scannerTypeFrame->setFrameVisible(false);
}
