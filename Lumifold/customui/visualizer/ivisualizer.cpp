/*
 * Drives the visualizer page: camera frames arrive in slPreviewImage and go to the board as its
 * video image, while tool bar clicks arrive in slBoardToolBarClick and turn into board service
 * calls, floating panels or overlay frames. openCamera starts the camera and retries while no
 * device is found; slResult handles the reported outcome and resets the tools once a camera is
 * open. The camera slots ignore signals while another page's token is current. The overlay frames
 * are made on first use, so code outside their own click case tests the pointer first.
 * closeVisualizer ends a recording, hands the photos to the image thread and then closes the
 * camera.
 */
#include "ivisualizer.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/icommonelementframe.h"
#include "board/item/ipixmapitem.h"
#include "camera/icamera.h"
#include "customui/itexticonbutton.h"
#include "customui/itimemsgbox.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/icaptureframe.h"
#include "customui/visualizer/icolorframe.h"
#include "customui/visualizer/ieraseframe.h"
#include "customui/visualizer/ifigureframe.h"
#include "customui/visualizer/ireadassistframe.h"
#include "customui/visualizer/iselectpreviewwidget.h"
#include "customui/visualizer/ispotlightwidget.h"
#include "customui/visualizer/ithicknessframe.h"
#include "customui/visualizer/itransparentframe.h"
#include "customui/visualizer/ivideorecordframe.h"
#include "customui/visualizer/ivisualizertypeframe.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "ilinuxusbdevice.h"
#include "mainframe.h"
#include "service/iboardservice.h"
#include "service/iconfigureservice.h"

IVisualizer::IVisualizer(ITOKEN token, IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_token = token;
    m_app = app;
    // Queued signals can carry an IResult only if the type is registered, which matters when the
    // sender lives in another thread.
    qRegisterMetaType<IResult>("IResult");

    // One timer: a retry asked for while one waits replaces it instead of adding another.
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(kRetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &IVisualizer::openCamera);

    // The board must exist before CreateUI, which puts it into the layout.
    InitBoard();
    CreateUI();

    ICamera *camera = ICamera::instance();
    connect(camera, &ICamera::sgResult, this, &IVisualizer::slResult);
    connect(camera, &ICamera::sgPreviewImage, this, &IVisualizer::slPreviewImage);
    // Runs in the closing thread, before the camera's buffers go.
    connect(camera, &ICamera::sgRunCopyImage, this, [this] {
        // The direct connection makes the copy inside the emit itself; a queued call would arrive
        // after the sender had already moved on.
        if (onView())
            m_board->runCopyImage();
    }, Qt::DirectConnection);
}

IVisualizer::~IVisualizer()
{
    // The frames are children of this widget and are deleted by the base destructor after this
    // body, so the recording frame can still be stopped here.
    stopRecording();
    qDebug() << "delete IVisualizer--->";
}

void IVisualizer::InitBoard()
{
    m_board = new IBoard(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER, this);
    m_board->setStyleSheet(QStringLiteral("background-color:rgb(105,105,105)"));
    // The rectangle runs from -1073741824 to 1073741823 on both axes (-1073741824 + 2147483647),
    // which puts the origin practically in its centre and leaves room to move in every direction.
    m_board->setSceneRect(-1073741824, -1073741824, 2147483647, 2147483647);
    auto *frame = new ICommonElementFrame(m_board);
    frame->showFrame(false);
    m_board->setElementFrame(frame);

    // The board never destroys its pages: the slide goes with the board.
    m_board->insert(new ISlide(m_board), true);
    // Uses the resolution known at construction; ResetBoard sets it again once a camera has
    // opened, perhaps with another size.
    m_board->setCameraResolution(QSizeF(g_camera_info.resolution.width, g_camera_info.resolution.height));
    m_board->setCameraPadingMargin(0, 0, 0, 0, 0);

    auto *video = new IPixmapItem(m_board->size());
    // The very low z value keeps the camera picture beneath the strokes and other items.
    video->setZValue(-9999999);
    m_board->setVideoElement(video);
    m_board->setMode(IBOARD_ENUM::MODE_PATH_SELECTOR);
    // Every press on the board closes the panels before the tool gets it.
    connect(m_board, &IBoard::sgClickOnBoard, this, [this] { hideFrames(0); });
}

void IVisualizer::CreateUI()
{
    m_toolBar = new IBoardToolBar(m_app, this);
    // The panels float over the page, outside its layout.
    m_figureFrame = new IFigureFrame(m_app, this);
    m_colorFrame = new IColorFrame(m_app, this);
    m_thicknessFrame = new IThicknessFrame(m_app, this);
    m_transparentFrame = new ITransparentFrame(m_app, this);
    m_eraseFrame = new IEraseFrame(m_app, this);
    m_typeFrame = new IVisualizerTypeFrame(m_app, this);
    // Children made before the page is first shown would appear together with it, so each panel is
    // hidden explicitly.
    for (QWidget *panel : panels())
        panel->setVisible(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The board goes left and the tool bar right; adjustReadAssistSize relies on this order when
    // it starts at x 0 and subtracts the tool bar's width.
    layout->addWidget(m_board);
    layout->addWidget(m_toolBar);
    adjustSize();

    connect(m_toolBar, &IBaseFrame::sgButtonClick, this, &IVisualizer::slBoardToolBarClick);
    // A choice relabels the large button and closes the panel.
    connect(m_typeFrame, &IBaseFrame::sgButtonClick, this, [this](bool, QVariant flag) {
        auto *photo = qobject_cast<ITextIconButton *>(m_toolBar->button(12));
        if (!photo)
            return;
        // The label has to agree with case 12 of slBoardToolBarClick, where type 0 captures an
        // image and type 1 opens the recording frame.
        if (flag.toInt() == 0)
            photo->setTextx(tr("拍照"));
        else if (flag.toInt() == 1)
            photo->setTextx(tr("录屏"));
        m_typeFrame->setFrameVisible(false);
    });
}

void IVisualizer::showEvent(QShowEvent *event)
{
    // Qt marks a widget visible before sending its show event, so the isVisible() test in
    // openCamera already passes here.
    if (onView())
        openCamera();
    IBaseFrame::showEvent(event);
}

void IVisualizer::resizeEvent(QResizeEvent *event)
{
    // The layout places just the board and the tool bar, so these overlays are refitted by hand
    // while they are visible.
    if (m_readAssist && m_readAssist->isVisible())
        adjustReadAssistSize();
    if (m_spotlight && m_spotlight->isVisible())
        m_spotlight->adjustSizex();
    if (m_videoRecordFrame && m_videoRecordFrame->isVisible())
        m_videoRecordFrame->adjustSizex();
    IBaseFrame::resizeEvent(event);
}

bool IVisualizer::onView() const
{
    // The camera is a shared instance whose signals reach this page even while another one is
    // current, so its slots ask this first.
    return g_page_token == int(m_token);
}

bool IVisualizer::windowMinimized() const
{
    const QWidget *window = (m_app && m_app->mainFrame()) ? static_cast<QWidget *>(m_app->mainFrame()) : this->window();
    // The state is a set of flags, so the bit is tested instead of comparing for equality: a
    // maximised window that is minimised has 1 | 2 = 3, and 3 & 1 still reports it.
    return window->windowState() & Qt::WindowMinimized;
}

void IVisualizer::showMessage(const QString &text)
{
    // With no toast instance the message is simply dropped.
    if (ITimeMsgBox *toast = ITimeMsgBox::instance())
        toast->showMessageBox(text, 1000, ITimeMsgBox::kCentre);
}

IImageTansformThread *IVisualizer::worker() const
{
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    // Null without an application, a main window or a thread, so callers test the result.
    return frame ? frame->imageThread() : nullptr;
}

// Called by the show event and by the retry timer. Each failed start arms the one-shot timer
// again, so the search goes on until a device starts or a test below returns early, which arms
// nothing.
void IVisualizer::openCamera()
{
    // A minimised window or a hidden page looks no further; showing the page again opens.
    if (windowMinimized() || !isVisible() || !m_board || ICamera::instance()->isRuning())
        return;
    // True is not the final word: slResult can still report that opening, the parameters or the
    // preview failed.
    if (ICamera::instance()->startVisualizer(QSize(1920, 1080))) {
        // The show event can succeed while an earlier retry is still waiting.
        m_retryTimer->stop();
        m_toolBar->setEnabled(true);
        m_board->resetTransformx();
        qDebug() << "--->打开展台设备";
        return;
    }
    // The tools stay disabled until a later attempt succeeds.
    m_toolBar->setEnabled(false);
    showMessage(tr("未发现设备，请检查设备连接..."));
    qDebug() << "--->未找到展台设备";
    m_retryTimer->start();
}

void IVisualizer::slResult(IResult const &result)
{
    if (!onView())
        return;
    switch (result) {
    case IRESULT_OPENED:
        g_camera_info.resolutions = ICamera::instance()->resolutions();
        ResetBoard();
        qDebug() << "--->打开展台设备--->成功";
        // The ids are hexadecimal text, hence base 16: "00ff" gives 255. Text that does not parse
        // gives 0.
        ILinuxUsbDevice::instance()->start(g_camera_info.productId.toInt(nullptr, 16),
                                           g_camera_info.vendorId.toInt(nullptr, 16));
        break;
    case IRESULT_OPEN_FAILED:
        qDebug() << "--->打开展台设备--->失败";
        showMessage(tr("打开设备失败，请检查设备..."));
        break;
    case IRESULT_PARAM_FAILED:
        qDebug() << "--->打开展台设备--->参数错误";
        // Cameras without the wide mode get one more try at the 4:3 one.
        if (g_camera_info.resolution.width == 1920 && g_camera_info.resolution.height == 1080)
            ICamera::instance()->startVisualizer(QSize(1600, 1200));
        else
            showMessage(tr("设备参数设置失败，请检查设备..."));
        break;
    case IRESULT_PREVIEW_FAILED:
        qDebug() << "--->打开展台设备--->开启预览失败";
        showMessage(tr("设备开启预览失败，请检查设备..."));
        break;
    default:
        break;
    }
}

void IVisualizer::slPreviewImage(QImage const &image)
{
    if (!onView())
        return;
    if (m_selectPreview && m_selectPreview->isVisible())
        m_board->setVideoImage(m_selectPreview->doSelectPreview(image));
    else
        m_board->setVideoImage(image);
    // The reading aid gets the full camera image, not the picture returned by the selection
    // preview.
    if (m_readAssist && m_readAssist->isNeedZoom())
        m_readAssist->setZoomPicture(image);
}

QList<IBaseFrame *> IVisualizer::panels() const
{
    return {m_eraseFrame, m_colorFrame, m_figureFrame, m_thicknessFrame, m_transparentFrame, m_typeFrame};
}

// Maps a tool bar button's id to the panel it opens; null for buttons without a panel.
IBaseFrame *IVisualizer::panel(int flag) const
{
    switch (flag) {
    case 2:
        return m_thicknessFrame;
    case 3:
        return m_colorFrame;
    case 4:
        return m_transparentFrame;
    case 6:
        return m_figureFrame;
    case 7:
        return m_eraseFrame;
    case 13:
        return m_typeFrame;
    default:
        return nullptr;
    }
}

void IVisualizer::hideFrames(const QVariant &flag)
{
    // One pointer stands for all the panels: InitBoard connects the board's press signal before
    // CreateUI has made them.
    if (!m_colorFrame)
        return;
    // The click on the open panel's own button toggles it off itself.
    bool isInt = false;
    // With the colour panel open, flag 3 returns early and togglePanel(3) then closes it; flag 2
    // closes it here and togglePanel(2) opens the thickness panel. Flag 0 has no panel, so it
    // closes everything, as does a flag that is not a number.
    const int id = flag.toInt(&isInt);
    if (IBaseFrame *open = isInt ? panel(id) : nullptr; open && open->isVisible())
        return;
    // Hiding the eraser and transparency panels stores their values.
    for (IBaseFrame *p : panels())
        p->setFrameVisible(false);
}

void IVisualizer::togglePanel(int flag)
{
    if (IBaseFrame *p = panel(flag))
        p->setFrameVisible(!p->isVisible());
}

void IVisualizer::slBoardToolBarClick(bool checked, QVariant flag)
{
    // Must come first: closing a panel can store its value, and the cases below read the settings.
    hideFrames(flag);
    IBoardService *board = IBoardService::instance();
    IConfigureService *settings = IConfigureService::instance();
    switch (flag.toInt()) {
    case 0:
        board->switchSelect(IBOARD_ENUM::SceneDisplayMode(0));
        break;
    case 1:
        board->switchPencil(settings->pencilColor(), double(settings->pencilThickness()),
                            double(settings->pencilTransparent()), IBOARD_ENUM::SceneDisplayMode(0));
        break;
    case 2:
    case 3:
    case 4:
    case 6:
    case 13:
        togglePanel(flag.toInt());
        break;
    case 5:
        board->switchTextEdit(IBOARD_ENUM::SceneDisplayMode(0));
        break;
    case 7:
        // The eraser is selected on every click, including the one that closes its panel.
        board->switchEraserPoint(100, IBOARD_ENUM::SceneDisplayMode(0));
        togglePanel(7);
        break;
    case 8:
        board->clearCurrentSlidePathItems();
        break;
    case 10:
        board->setPencilFlashMode(checked);
        break;
    case 12:
        switch (m_typeFrame->takeType()) {
        case 0:
            doCaptureImage();
            break;
        case 1:
            // The recording frame takes the picture area: the reading aid steps aside.
            stopReadAssist();
            if (!m_videoRecordFrame)
                m_videoRecordFrame = new IVideoRecordFrame(m_app, this);
            // The photo hot key reaches here while a recording runs: that one stays as it is.
            if (!m_videoRecordFrame->isVisible())
                m_videoRecordFrame->setFrameVisible(true);
            break;
        default:
            break;
        }
        break;
    case 9:
        if (!m_captureFrame)
            m_captureFrame = new ICaptureFrame(m_app, this);
        // Measuring the picture area also resets the board's zoom, see videoRectInPage.
        m_captureFrame->setGeometryx(videoRectInPage());
        m_captureFrame->setFrameVisible(true);
        m_captureFrame->raise();
        break;
    case 11:
        if (!m_readAssist)
            m_readAssist = new IReadAssistFrame(m_app, this);
        if (checked)
            adjustReadAssistSize();
        // The line steps on to the mask: the button stays checked through both styles.
        if (m_readAssist->style() == 1)
            m_toolBar->setButtonChecked(11, true);
        // A click that unchecks the button gets here too; this page hides the frame only from
        // stopReadAssist, ResetBoard and nowhere in this case.
        m_readAssist->setFrameVisible(true);
        m_readAssist->raise();
        break;
    case 14:
        // Over the board, not the page, so it covers the picture and not the tool bar. An
        // open spotlight is closed with its own button.
        if (!m_spotlight)
            m_spotlight = new ISpotlightWidget(m_board);
        if (!m_spotlight->isVisible()) {
            // Runs at each opening, before the widget appears; a spotlight already open is left as
            // it is.
            m_spotlight->InitData();
            m_spotlight->setVisible(true);
        }
        break;
    case 15:
        if (!m_selectPreview)
            m_selectPreview = new ISelectPreviewWidget(m_app, this);
        if (!checked) {
            m_selectPreview->setFrameVisible(false);
            break;
        }
        // The preview disables button 11: a reading aid left on would hold its mask over the
        // framed picture with no way to switch it off.
        stopReadAssist();
        m_selectPreview->setGeometry(videoRectInPage());
        m_selectPreview->setFrameVisible(true);
        m_selectPreview->raise();
        break;
    default:
        break;
    }
}

void IVisualizer::stopReadAssist()
{
    if (m_readAssist && m_readAssist->isVisible()) {
        m_readAssist->setFrameVisible(false);
        // Were the button left checked, the next click would uncheck it and reach case 11 with
        // checked false, skipping adjustReadAssistSize.
        m_toolBar->setButtonChecked(11, false);
    }
}

void IVisualizer::adjustReadAssistSize()
{
    // Covers the page except the tool bar: a page of 1920x1080 with a tool bar 120 wide gives 0,
    // 0, 1800, 1080.
    if (m_toolBar && m_readAssist)
        m_readAssist->setGeometryx(QRect(0, 0, width() - m_toolBar->width(), height()));
}

// Returns the picture's area in page coordinates, for overlays that are children of the page. It
// is not a plain getter: any zoom the user has set is reset first, so that the area is measured at
// the board's normal scale.
QRect IVisualizer::videoRectInPage()
{
    m_board->resetScalex();
    const QRectF global = m_board->videoEleGlobalBoundingRect();
    // Position and size are rounded separately: x 10.6 and width 99.5 become 11 and 100.
    const QRect rounded(qRound(global.x()), qRound(global.y()), qRound(global.width()), qRound(global.height()));
    // Only the corner needs mapping, since going from screen to page coordinates shifts a point
    // without scaling.
    return QRect(mapFromGlobal(rounded.topLeft()), rounded.size());
}

// Returns the tools to their starting state after each successful open, which also clears the
// strokes on the current slide.
void IVisualizer::ResetBoard()
{
    IBoardService *board = IBoardService::instance();
    board->switchSelect(IBOARD_ENUM::SceneDisplayMode(0));
    board->setPencilFlashMode(false);
    board->clearCurrentSlidePathItems();
    m_board->setCameraResolution(QSizeF(g_camera_info.resolution.width, g_camera_info.resolution.height));
    if (m_toolBar) {
        if (auto *photo = qobject_cast<ITextIconButton *>(m_toolBar->button(12)))
            photo->setTextx(tr("拍照"));
        // Buttons and state must match: button 0 goes with switchSelect, 10 with flash mode off,
        // and 11 and 15 with the two overlays hidden below.
        m_toolBar->setButtonChecked(0, true);
        for (int id : {10, 11, 15})
            m_toolBar->setButtonChecked(id, false);
    }
    if (m_readAssist && m_readAssist->isVisible())
        m_readAssist->setFrameVisible(false);
    if (m_selectPreview && m_selectPreview->isVisible())
        m_selectPreview->setFrameVisible(false);
    // Type 0 goes with the photo label set above.
    if (m_typeFrame)
        m_typeFrame->button(0)->setChecked(true);
}

void IVisualizer::stopRecording()
{
    // The recording frame is made on first use: a page that never recorded has none.
    if (m_videoRecordFrame && m_videoRecordFrame->isVisible())
        m_videoRecordFrame->stopVideoRecord();
}

void IVisualizer::closeVisualizer()
{
    stopRecording();
    // A retry still waiting would otherwise open the camera again after it was closed.
    m_retryTimer->stop();
    // Without a main window just the recording and the retry are stopped.
    if (!m_app || !m_app->mainFrame())
        return;
    hideFrames(0);
    if (IImageTansformThread *thread = worker()) {
        // The photos are handed over before the thread is told to stop. The lists are emptied only
        // after that, so without a thread they keep their contents.
        thread->addDocumentImages(m_photoPaths, m_photoImages);
        m_photoPaths.clear();
        m_photoImages.clear();
        thread->stopThread();
    }
    ICamera::instance()->closeCamera();
}
