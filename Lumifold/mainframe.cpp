/*
 * Builds the main window around three stacked pages (document, scanner, visualizer) and steers
 * what passes between them. The constructor reads the configuration and creates the image worker
 * and the pages; InitData() then sizes and shows the window and, in TWAIN mode, ties the scanner
 * page to the driver bridge. The worker's results reach the pages through signals connected once.
 * g_page_token names the page on view and has to agree with the stacked layout's index, because
 * key presses, camera removal and resizing are routed by it.
 */
#include "mainframe.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QListWidget>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "board/iboard.h"
#include "camera/icamera.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/document/iocrwidget.h"
#include "customui/framelesswidget.h"
#include "customui/iedittitle.h"
#include "customui/iimglist.h"
#include "customui/isettingframe.h"
#include "customui/itimemsgbox.h"
#include "customui/scanner/iscanner.h"
#include "customui/scanner/iscannerrightbar.h"
#include "customui/visualizer/ivideorecordframe.h"
#include "customui/visualizer/ivisualizer.h"
#include "ffmpeg/iffmpegapi.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "ilinuxusbdevice.h"
#include "itwain.h"
#include "service/iconfigureservice.h"

MainFrame::MainFrame(IApplication *app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
{
    // Read before CreateUI(), so the pages are constructed with the configuration already loaded.
    IConfigureService::instance()->readConfigure();
    CreateUI();
}

MainFrame::~MainFrame() { qDebug() << "delete MainFrame--->"; }

void MainFrame::CreateUI()
{
    setWindowFlag(Qt::FramelessWindowHint);
    // Created before the pages, so imageThread() already returns the worker while they are being
    // built.
    m_imageThread = new IImageTansformThread(m_app, this);
    // Named before the native window exists: the application recognises it as "mainframeWindow".
    setObjectName(QStringLiteral("mainframe"));
    setStyleSheet(QStringLiteral("QWidget#mainframe{background-color:#33373e;}"));
    setWindowTitle(g_software_name);

    m_editTitle = new IEditTitle(m_app, this);
    m_scanner = new IScanner(IBaseFrame::ISCANNER_TOKEN, m_app, this);
    m_document = new IDocument(IBaseFrame::IDOCUMENT_TOKEN, m_app, this);
    m_visualizer = new IVisualizer(IBaseFrame::IVISUALIZER_TOKEN, m_app, this);

    m_stackedLayout = new QStackedLayout;
    // The page token doubles as the layout index, so pages go in by ascending token: an index past
    // the end only appends, and inserting a lower one later would shift the pages behind it.
    m_stackedLayout->insertWidget(IBaseFrame::IDOCUMENT_TOKEN, m_document);
    m_stackedLayout->insertWidget(IBaseFrame::ISCANNER_TOKEN, m_scanner);
    m_stackedLayout->insertWidget(IBaseFrame::IVISUALIZER_TOKEN, m_visualizer);
    m_stackedLayout->setCurrentIndex(IBaseFrame::IDOCUMENT_TOKEN);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_editTitle);
    layout->addLayout(m_stackedLayout);
    adjustSize();

    // The worker emits from its own thread: these arrive queued.
    connect(m_imageThread, &IImageTansformThread::sgError, m_scanner, &IScanner::slScannerError);
    // These connections do not depend on the page on view: a result that arrives after a page
    // switch still reaches the page it belongs to.
    connect(m_imageThread, &IImageTansformThread::sgScannerImage, m_scanner, &IScanner::slScannerImage);
    connect(m_imageThread, &IImageTansformThread::sgScanNotSaved, m_scanner, &IScanner::slScanNotSaved);
    connect(m_imageThread, &IImageTansformThread::sgScanKeptWhole, m_scanner, &IScanner::slScanKeptWhole);
    connect(m_imageThread, &IImageTansformThread::sgScanNotSynced, m_scanner, &IScanner::slScanNotSynced);
    connect(m_imageThread, &IImageTansformThread::sgFolderList, m_document, &IDocument::slFolderList);
    connect(m_imageThread, &IImageTansformThread::sgDocumentImage, m_document, &IDocument::slDocumentImage);
    connect(m_imageThread, &IImageTansformThread::sgDocumentListFilling, m_document,
            &IDocument::slDocumentListFilling);
    connect(m_imageThread, &IImageTansformThread::sgScheduleValue, m_document, &IDocument::slScheduleValue);
    // Only a batch job's own failures: a scan's error says nothing about the job running.
    connect(m_imageThread, &IImageTansformThread::sgBatchError, m_document, &IDocument::slBatchError);
    connect(m_imageThread, &IImageTansformThread::sgVisualizerImage, m_visualizer,
            &IVisualizer::slVisualizerImage);

    connect(m_editTitle, &IEditTitle::sgMove, this, [this] { hideFrames(g_page_token); }, Qt::DirectConnection);
}

// Second half of the setup: it uses the title bar and pages made by CreateUI() and puts the window
// on screen.
void MainFrame::InitData()
{
    // The base size is scaled and cut to whole pixels: a rate of 1.5 gives 1800 x 1125.
    setMinimumSize(int(1200 * IGSQUARERATE), int(750 * IGSQUARERATE));

    FramelessWidget *resizer = FramelessWidget::instance();
    resizer->setWidget(this, false);
    if (m_app) {
        // The resizer gets its mouse input from the application object's signals, not from this
        // window's own mouse handlers.
        connect(m_app, &IApplication::sgGMouseMoveEvent, resizer, &FramelessWidget::addMouseMove);
        connect(m_app, &IApplication::sgGMousePressEvent, resizer, &FramelessWidget::addMousePress);
        connect(m_app, &IApplication::sgGMouseReleaseEvent, resizer, &FramelessWidget::addMouseRelease);
    }
    connect(resizer, &FramelessWidget::sgAdjustSize, this, &MainFrame::onAdjustSize);
    // Reported from the watcher's thread.
    connect(ILinuxUsbDevice::instance(), &ILinuxUsbDevice::connectionChanged, this,
            &MainFrame::onUsbConnectionChanged, Qt::QueuedConnection);

    // The maximised state alone sizes the window only where a window manager acts on it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();

    if (g_twain_app) {
        // Token and layout index change together, as in switchPage(), so that boardOnView() and
        // the hotkey already act on the scanner page.
        g_page_token = IBaseFrame::ISCANNER_TOKEN;
        m_editTitle->switchTwainMode(true);
        m_stackedLayout->setCurrentIndex(IBaseFrame::ISCANNER_TOKEN);
        connectTwain();
    }
    loadFolderList(IConfigureService::instance()->photoPath());
}

// Fills in the scanner link and the bridge's signals. The bridge starts connecting as soon as it
// is created, but it queues the client's signals, so no driver command is handled before this
// method has returned to the event loop.
void MainFrame::connectTwain()
{
    ITwain *twain = ITwain::instance();
    ITwainScannerLink link;
    // The link's lambdas use this window and its scanner page whenever the bridge calls them, so
    // both must still exist while commands can arrive.
    link.allPaths = [this] { return m_scanner->imgList()->getAllPath(false); };
    link.clearList = [this] { m_scanner->imgList()->deleteAll(true); };
    link.enableScanButton = [this] { m_scanner->rightBar()->setButtonEnable(10, true); };
    twain->setScannerLink(link);
    connect(twain, &ITwain::sgError, this,
            [](QString text) { ITimeMsgBox::instance()->showMessageBox(text, 3000, ITimeMsgBox::kCentre); });
    // Without the driver its exit command never comes: the title bar's close button ends the program.
    connect(twain, &ITwain::sgDriverLost, this, [this] {
        if (QWidget *close = m_editTitle->button(IEditTitle::BUTTON_CLOSE))
            close->setVisible(true);
    });
}

// Leaves one page and enters another: the old page is closed while g_page_token still names it,
// then the token and the layout move on, and only then does the new page start. Asking for the
// current page or an unknown token does nothing.
void MainFrame::switchPage(IBaseFrame::ITOKEN token, bool updateTitle)
{
    if (int(token) == g_page_token || token < IBaseFrame::IDOCUMENT_TOKEN || token > IBaseFrame::IVISUALIZER_TOKEN)
        return;
    // The title bar's buttons stay off until the last line of this method; a return added in
    // between would leave them disabled.
    m_editTitle->setButtonEnable(false);
    if (g_page_token == IBaseFrame::ISCANNER_TOKEN)
        m_scanner->closeScanner();
    else if (g_page_token == IBaseFrame::IVISUALIZER_TOKEN)
        m_visualizer->closeVisualizer();
    if (updateTitle)
        m_editTitle->switchPage(token);

    // Stored before the new page starts, so code that reads the token during runAnimation() sees
    // the page being entered.
    g_page_token = token;
    m_stackedLayout->setCurrentIndex(token);
    if (token == IBaseFrame::ISCANNER_TOKEN)
        m_scanner->runAnimation();
    else if (token == IBaseFrame::IVISUALIZER_TOKEN)
        m_visualizer->runAnimation();
    m_editTitle->setButtonEnable(true);
}

void MainFrame::hideFrames(int token)
{
    switch (token) {
    case IBaseFrame::ISCANNER_TOKEN:
        m_scanner->hideFrames();
        break;
    case IBaseFrame::IVISUALIZER_TOKEN:
        m_visualizer->hideFrames(0);
        break;
    case IBaseFrame::IDOCUMENT_TOKEN:
        m_document->hideFrames();
        break;
    // A value that is no page token hides the frames of all three pages.
    default:
        m_document->hideFrames();
        m_scanner->hideFrames();
        m_visualizer->hideFrames(0);
        break;
    }
}

ISettingFrame *MainFrame::settingFrame()
{
    // Made at the first request and reused afterwards.
    if (!m_settingFrame)
        m_settingFrame = new ISettingFrame(m_app, this);
    return m_settingFrame;
}

void MainFrame::loadFolderList(const QString &folder)
{
    // Board and list are emptied before loading starts, so nothing of the previous folder stays in
    // them.
    m_document->documentBoard()->clear();
    m_document->listWidget()->clear();
    m_document->folderListFrame()->loadFiles(folder);
}

IImageTansformThread *MainFrame::imageThread() const { return m_imageThread; }

void MainFrame::setOldWidowState(Qt::WindowStates state) { m_oldWindowState = state; }

// True only for the removal of the camera in use. An empty cameraKey means no match, even if the
// reported key is empty too; case is ignored, so a removed "ab12" matches "AB12".
bool MainFrame::isCameraUnplugged(bool connected, const QString &key, const QString &cameraKey)
{
    return !connected && !cameraKey.isEmpty() && key.compare(cameraKey, Qt::CaseInsensitive) == 0;
}

bool MainFrame::isTakePhotoHotkey(int key, Qt::KeyboardModifiers modifiers, const QString &hotkey)
{
    // With "Space" configured this test fails for every key, the space bar included.
    if (hotkey == QLatin1String("Space"))
        return false;
    // Modifiers and key are added into one key code and compared as text: Ctrl with P becomes
    // "Ctrl+P". Portable text does not change with the interface language, but the comparison is
    // exact, so the setting must use the same spelling and case.
    return QKeySequence(int(modifiers) + key).toString(QKeySequence::PortableText) == hotkey;
}

// Returns the scale factor for a zoom key, or 0.0 as the mark for any other key, which
// keyPressEvent() tests before zooming.
double MainFrame::zoomFactor(int key, QLocale::Language language)
{
    if (key == Qt::Key_Plus)
        return 1.1;
    if (key == Qt::Key_Minus)
        return 0.9;
    // On these keyboards the two keys beside the digits stand in for plus and minus.
    if (language == QLocale::German || language == QLocale::Mongolian) {
        if (key == Qt::Key_ssharp)
            return 1.1;
        if (key == Qt::Key_Shift)
            return 0.9;
    }
    return 0.0;
}

// Null on the document page, which is why zoomBoardOnView() checks the result and zoom keys do
// nothing there.
IBoard *MainFrame::boardOnView() const
{
    if (g_page_token == IBaseFrame::ISCANNER_TOKEN)
        return m_scanner->board();
    if (g_page_token == IBaseFrame::IVISUALIZER_TOKEN)
        return m_visualizer->board();
    return nullptr;
}

void MainFrame::zoomBoardOnView(double factor)
{
    if (IBoard *board = boardOnView())
        board->scalex(factor);
}

// Runs in the window's thread through the queued connection. Anything but the removal of the
// current camera is only logged; otherwise the watcher and the camera are stopped on whichever
// page is on view, and a camera page then opens the camera again.
void MainFrame::onUsbConnectionChanged(bool connected, QString key)
{
    qDebug() << "usb device change " << (connected ? "true" : "false") << key << g_camera_info.deviceKey;
    if (!isCameraUnplugged(connected, key, g_camera_info.deviceKey))
        return;
    ILinuxUsbDevice::instance()->stop();
    // Closed before the page branches below call openCamera(), so the reopening starts from a
    // closed camera.
    ICamera::instance()->closeCamera();
    if (g_page_token == IBaseFrame::ISCANNER_TOKEN) {
        m_scanner->openCamera();
    } else if (g_page_token == IBaseFrame::IVISUALIZER_TOKEN) {
        // A recording whose microphone went with the camera cannot go on.
        // The recording frame is made on first use: without one nothing is recording.
        if (m_visualizer->videoRecordFrame() && IFFmpegApi::instance()->deviceDropped())
            m_visualizer->videoRecordFrame()->stopVideoRecord();
        m_visualizer->ResetBoard();
        m_visualizer->openCamera();
    }
    // On the document workspace the camera opens again when a camera page comes on view.
}

void MainFrame::onAdjustSize()
{
    // Only the document page's board and text recognition widget are adjusted here.
    if (g_page_token != IBaseFrame::IDOCUMENT_TOKEN)
        return;
    m_document->documentBoard()->resetTransformx();
    m_document->ocrWidget()->adjustPos();
}

// Restores the maximised or full-screen state after minimising. The event carries on to QWidget in
// every case.
bool MainFrame::event(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // windowState() already holds the new state here, so the previous one has to come from the
        // member kept since the last change.
        const bool wasMinimized = m_lastWindowState & Qt::WindowMinimized;
        // Updated before the restore below, because showMaximized() and showFullScreen() cause
        // another state change that comes through here. Example: minimised to plain with an old
        // state of maximised calls showMaximized(); the second event finds the plain state stored
        // and does not restore again.
        m_lastWindowState = windowState();
        // Back from the task bar (or the raise message) maximised or full screen, never framed.
        if (wasMinimized && !(windowState() & Qt::WindowFullScreen)) {
            // The state to return to is the one handed to setOldWidowState(). Full screen wins
            // when both flags are set; with neither, the window stays as it is.
            if (m_oldWindowState & Qt::WindowFullScreen)
                showFullScreen();
            else if (m_oldWindowState & Qt::WindowMaximized)
                showMaximized();
            m_lastWindowState = windowState();
        }
    }
    return QWidget::event(event);
}

// Three independent checks on the same key. Zooming needs a page with a board and the photo hotkey
// needs a camera page, while F9 and F10 work on every page.
void MainFrame::keyPressEvent(QKeyEvent *event)
{
    const double factor = zoomFactor(event->key(), QLocale().language());
    if (factor > 0.0)
        zoomBoardOnView(factor);

    if (event->key() == Qt::Key_F9)
        ICamera::instance()->synDeviceA3A4Info(false);
    else if (event->key() == Qt::Key_F10)
        ICamera::instance()->synDeviceA3A4Info(true);

    if (isTakePhotoHotkey(event->key(), event->modifiers(), g_take_photo_hotkey)) {
        // The hotkey calls the slots used for button clicks, with identifier 10 on the scanner
        // page and 12 on the visualizer; on the document page it has no effect.
        if (g_page_token == IBaseFrame::ISCANNER_TOKEN)
            m_scanner->slRightBarButtonClick(false, 10);
        else if (g_page_token == IBaseFrame::IVISUALIZER_TOKEN)
            m_visualizer->slBoardToolBarClick(false, 12);
    }
    QWidget::keyPressEvent(event);
}

void MainFrame::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
}

// Asks first, because the steps after the question cannot be undone: camera and recorder are
// closed, the configuration is written and the batch job is stopped. Only then do the TWAIN and
// the normal exit part ways.
void MainFrame::closeEvent(QCloseEvent *event)
{
    // A batch result not saved yet is not dropped unasked; No keeps the window open.
    if (!m_document->mayDiscardResults()) {
        event->ignore();
        return;
    }
    ICamera::instance()->closeCamera();
    IFFmpegApi::instance()->destoryRecord();
    IConfigureService::instance()->writeConfigure();
    ITimeMsgBox *toast = ITimeMsgBox::instance();
    if (toast && toast->isVisible())
        toast->hide();
    if (m_imageThread) {
        // The batch results go with the program (a running batch removes them when it stops);
        // queued scans are still saved before the worker ends.
        m_imageThread->stopBatchDocument();
        if (m_imageThread->isRunning())
            m_imageThread->deleteLater();
    }
    if (g_twain_app) {
        // The bridge tells the driver, keeps serving events for a second, then quits.
        ITwain::instance()->doTwainCmd(ITwain::CmdExit);
        // Reached only after the bridge's nested event loop of 1000 ms has ended and quit() has
        // been called. Returning here bypasses the base handler, so the event is accepted
        // explicitly.
        event->accept();
        return;
    }
    qDebug() << "exit app--->";
    QWidget::closeEvent(event);
}
