/*
 * Records a chosen area of the visualizer page through IFFmpegApi. Showing the frame offers size
 * presets, a draggable selection and Start; after Start the frame turns into corner brackets that
 * let the mouse through, with a clock and the pause and stop buttons in a bar on the page. Stop
 * first takes the frame down and then ends the recorder, whose signals later report the file as
 * finished or failed. Those signals are matched by path with the recording started here. With an
 * external recorder, numbered messages drive the same steps. Dialogs, messages and opening files
 * go through replaceable hooks.
 */
#include "ivideorecordframe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "customui/iedittitle.h"
#include "customui/iitoolbutton.h"
#include "customui/imsgbox.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/ivisualizer.h"
#include "ffmpeg/iffmpegapi.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"
#include "service/iconfigureservice.h"

namespace {

// The numbers are stored in the buttons' "flag" property and select the action in the click
// handlers. 1 to 4 are left to the size presets.
enum Flag { FullPage = 0, Quit = 5, Start = 6, Resume = 7, Pause = 8, Stop = 9 };

// The sizes of the presets 1 to 4, as their labels say.
QSize presetSize(int flag)
{
    // The empty first entry lets the flag serve as the index, so 3 gives 800 x 600. Full screen
    // and flags outside the presets yield an empty size, which fitPresets() reads as fitting.
    static const QSize sizes[] = {QSize(), QSize(1024, 768), QSize(1080, 720), QSize(800, 600), QSize(640, 480)};
    return flag > 0 && flag < 5 ? sizes[flag] : QSize();
}

// The open hook looks up tell when a message comes, not when the hooks are built. A tell replaced
// later therefore gets these messages too, and hooks() is not entered again while its static is
// being set up.
IVideoRecordHooks defaultRecordHooks()
{
    IVideoRecordHooks h;
    h.exec = [](QDialog *box) { return box->exec(); };
    h.open = [](const QString &path) {
        return openUrlOrTell(path, [](const QString &message) {
            IVideoRecordFrame::hooks().tell(message, QApplication::activeWindow());
        });
    };
    h.tell = [](const QString &message, QWidget *parent) { IMsgBox::showMsg(message, parent); };
    return h;
}

// The page the frame lies on: the application's, or its parent when there is no main window.
IVisualizer *recordingPageOf(IApplication *app, QWidget *parent)
{
    // Without a main window, a parent that is no IVisualizer gives null, which enablePage() checks
    // for.
    MainFrame *frame = app ? app->mainFrame() : nullptr;
    return frame ? frame->visualizer() : qobject_cast<IVisualizer *>(parent);
}

int recordScaled(double value)
{
    return qRound(value * IGSQUARERATE);
}

} // namespace

// Returns a reference to one shared set, built at the first call, so a caller can replace single
// hooks. resetHooks() puts all the defaults back.
IVideoRecordHooks &IVideoRecordFrame::hooks()
{
    static IVideoRecordHooks h = defaultRecordHooks();
    return h;
}

void IVideoRecordFrame::resetHooks() { hooks() = defaultRecordHooks(); }

IVideoRecordMsgBox::IVideoRecordMsgBox(QWidget *parent)
    : ICustomWidget(tr("Screen recording"), true, parent)
{
    CreateUI();
    setMoveState(true);
}

void IVideoRecordMsgBox::CreateUI()
{
    m_pathLabel = new QLabel(this);
    m_pathLabel->setStyleSheet(QStringLiteral("color:black;background-color:transparent;"));
    m_pathLabel->setFont(IIFont(12, QFont::Normal));
    m_pathLabel->setWordWrap(true);
    m_pathLabel->setMinimumWidth(int(400 * IGWIDTHRATE));
    m_pathLabel->setMinimumHeight(int(60 * IGWIDTHRATE));
    m_pathLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    const QColor background(85, 99, 119);
    auto *openFile = new IIToolButton(0, tr("Open file"), QSize(150, 35), background, this);
    auto *openDir = new IIToolButton(0, tr("Open directory"), QSize(150, 35), background, this);
    auto *close = new IIToolButton(0, tr("Close"), QSize(150, 35), background, this);
    auto *row = new QHBoxLayout;
    row->addWidget(openFile);
    row->addWidget(openDir);
    row->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    const int margin = int(20 * IGSQUARERATE);
    layout->setContentsMargins(margin, int(20 * IGSQUARERATE + 40 * IGHEIGHTRATE), margin, margin);
    layout->addWidget(m_pathLabel);
    layout->addSpacing(margin);
    layout->addLayout(row);
    adjustSize();

    // accept() hides the modal box before the file is opened, so it does not stand over a message
    // from a failed opening. The label's text is the path itself, set by setFrameVisible().
    connect(openFile, &QToolButton::clicked, this, [this] {
        accept();
        openExisting(m_pathLabel->text());
    });
    connect(openDir, &QToolButton::clicked, this, [this] {
        accept();
        openExisting(IConfigureService::instance()->videoPath());
    });
    connect(close, &QToolButton::clicked, this, &QWidget::close);
}

void IVideoRecordMsgBox::openExisting(const QString &path)
{
    // The canonical path names what is really there; a missing target opens nothing.
    const QString target = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) {
        qDebug() << "openUrl: no such file or folder" << path;
        return;
    }
    IVideoRecordFrame::hooks().open(target);
}

// With the default hook, showing blocks until the user closes the box, so the path has to be in
// the label before.
void IVideoRecordMsgBox::setFrameVisible(const bool &visible, const QString &path)
{
    if (visible) {
        m_pathLabel->setText(path);
        IVideoRecordFrame::hooks().exec(this);
    } else {
        accept();
    }
}

IVideoRecordFrame::IVideoRecordFrame(IApplication *app, QWidget *parent)
    : IFreeZoneWidget(parent)
    , m_app(app)
{
    if (MainFrame *frame = m_app ? m_app->mainFrame() : nullptr)
        m_titleBar = frame->editTitle();
    // Creates the bars and buttons that the calls below hide and mark. Preset 3 matches the 800 x
    // 600 that setFrameVisible() selects.
    CreateUI();
    setButtonsVisible(false);
    setVideoButtonsVisible(false);
    setButtonsSelect(3);
    IFFmpegApi::instance()->initData();
}

void IVideoRecordFrame::CreateUI()
{
    const char *presetTexts[] = {QT_TR_NOOP("Full screen"), "1024*768", "1080*720", "800*600", "640*480"};
    // The presets are made without a parent; adding them to the layout of m_sizeBar gives them
    // one.
    for (int flag = 0; flag < 5; ++flag)
        CreateButton(flag, flag == FullPage ? tr(presetTexts[0]) : QString::fromLatin1(presetTexts[flag]),
                     QSize(flag == FullPage ? 150 : 100, 35));
    m_quitButton = CreateButton(Quit, tr("Quit"), QStringLiteral(":/title/title/tclosenormal.svg"),
                                QStringLiteral(":/title/title/tcloseclick.svg"), 2, QSize(35, 35), this);
    m_startButton = CreateButton(Start, tr("Start"), QStringLiteral(":/utils/utils/rstartclick.svg"),
                                 QStringLiteral(":/utils/utils/rstartnormal.svg"), 40, QSize(80, 80), this);

    QWidget *page = parentWidget();
    m_sizeBar = new QWidget(page);
    auto *sizeLayout = new QHBoxLayout(m_sizeBar);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(0);
    sizeLayout->addStretch();
    for (QToolButton *preset : qAsConst(m_presets))
        sizeLayout->addWidget(preset);
    // The layout moves the button from the frame to the bar, whereas Start remains a child of the
    // frame.
    sizeLayout->addWidget(m_quitButton);
    // setButtonsVisible() places the bar by its width and height, so it needs its size before it
    // is first shown.
    m_sizeBar->adjustSize();
    m_sizeBar->raise();

    m_clockLabel = new QLabel(QStringLiteral("00 : 00 : 00"));
    m_clockLabel->setStyleSheet(QStringLiteral("color:black;background-color:transparent;"));
    m_clockLabel->setFont(IIFont(12, QFont::Normal));
    m_clockLabel->setAlignment(Qt::AlignCenter);
    m_clockLabel->setFont(IIFont(20, QFont::Bold));
    m_clockLabel->setStyleSheet(QStringLiteral("color:red;background-color:transparent;"));

    m_resumeButton = CreateButton(Resume, tr("Start"), QStringLiteral(":/utils/utils/rstartclick.svg"),
                                  QStringLiteral(":/utils/utils/rstartnormal.svg"), 20, QSize(40, 40), this);
    m_pauseButton = CreateButton(Pause, tr("Halt"), QStringLiteral(":/utils/utils/rpausenormal.svg"),
                                 QStringLiteral(":/utils/utils/rpauseclick.svg"), 20, QSize(40, 40), this);
    m_stopButton = CreateButton(Stop, tr("Stop"), QStringLiteral(":/utils/utils/rstopnormal.svg"),
                                QStringLiteral(":/utils/utils/rstopclick.svg"), 20, QSize(40, 40), this);
    m_resumeButton->setVisible(false);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &IVideoRecordFrame::onTick);

    // A child of the page, not of the frame: it stays clickable while the frame lets input through.
    m_videoBar = new QWidget(page);
    auto *videoLayout = new QHBoxLayout(m_videoBar);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch comes first and takes the spare width, which keeps the buttons and the clock at
    // the right end.
    videoLayout->addStretch();
    videoLayout->addWidget(m_resumeButton);
    videoLayout->addWidget(m_pauseButton);
    videoLayout->addWidget(m_stopButton);
    videoLayout->addWidget(m_clockLabel);
    m_videoBar->adjustSize();
    m_videoBar->setFixedWidth(int(m_videoBar->width() * 1.2));

    m_msgBox = new IVideoRecordMsgBox(page);
    m_msgBox->setVisible(false);

    IFFmpegApi *api = IFFmpegApi::instance();
    // A direct connection runs the slot inside the emit and in the emitting thread. These slots
    // touch widgets, so the signals have to be emitted in the GUI thread.
    connect(api, &IFFmpegApi::sgRecordVideo, this, &IVideoRecordFrame::onRecordFinished, Qt::DirectConnection);
    connect(api, &IFFmpegApi::sgRecordFailed, this, &IVideoRecordFrame::onRecordFailed, Qt::DirectConnection);
    connect(api, &IFFmpegApi::recordMessage, this, &IVideoRecordFrame::onRecordMessage, Qt::DirectConnection);
}

// Builds a size preset: checkable, listed in m_presets and wired to onPreset(). setButtonsSelect()
// and fitPresets() find it again by its "flag" property.
QToolButton *IVideoRecordFrame::CreateButton(QVariant flag, const QString &text, const QSize &size)
{
    auto *button = new QToolButton;
    button->setProperty("flag", flag);
    button->setCheckable(true);
    button->setText(text);
    button->setCursor(Qt::ArrowCursor);
    button->setFont(IIFont(12, QFont::Bold));
    button->setFixedSize(recordScaled(size.width()), recordScaled(size.height()));
    button->setStyleSheet(
        QStringLiteral("QToolButton{border:none;border:1px solid black;color:white;background-color:%1;}"
                       "QToolButton:hover{color:rgb(235,120,7);background-color:%2;}"
                       "QToolButton:pressed{color:rgb(235,120,7);background-color:%2;}"
                       "QToolButton:checked{color:rgb(235,120,7);background-color:%2;}"
                       // A size the page cannot hold is greyed out.
                       "QToolButton:disabled{color:rgb(110,110,110);}")
            .arg(qss1, qss2));
    const int id = flag.toInt();
    connect(button, &QToolButton::clicked, this, [this, id] { onPreset(id); });
    m_presets.append(button);
    return button;
}

// Builds an image button wired to onButton(). It is neither checkable nor listed in m_presets, so
// the preset loops do not touch it.
QToolButton *IVideoRecordFrame::CreateButton(QVariant flag, const QString &text, const QString &image,
                                             const QString &pressedImage, int radius, QSize size, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setProperty("flag", flag);
    button->setCursor(Qt::ArrowCursor);
    button->setFixedSize(recordScaled(size.width()), recordScaled(size.height()));
    const QFont font = IIFont(16, QFont::Normal);
    button->setToolTip(QStringLiteral("<font style = 'font-family:%1; font-size:%2px; color:%3;'>%4</font>")
                           .arg(font.family())
                           .arg(font.pointSize())
                           .arg(QColor(87, 118, 118).name(), text));
    // The four strings fill %1 to %4 in one call, then the scaled radius and padding take %5 and
    // %6. A radius of 20 at a rate of 1.25 is written as 25.
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;background-color:%1;image: url(%3);"
                                         "border-radius:%5px;padding:%6px;}"
                                         "QToolButton:hover{background-color:%2;image: url(%3);}"
                                         "QToolButton:pressed{background-color:%2;image: url(%4);}")
                              .arg(qss2, qss1, image, pressedImage)
                              .arg(radius * IGSQUARERATE, 0, 'g', 6)
                              .arg(8 * IGSQUARERATE, 0, 'g', 6));
    const int id = flag.toInt();
    connect(button, &QToolButton::clicked, this, [this, id] { onButton(id); });
    return button;
}

// The selection changes first, because setButtonsVisible() places the bar and Start by it.
void IVideoRecordFrame::onPreset(int flag)
{
    if (flag == FullPage)
        setSelectMaxSize();
    else if (flag > 0 && flag < 5)
        setSelectSize(presetSize(flag));
    setButtonsVisible(true);
    // A click toggles a checkable button, so clicking the chosen preset would clear it; this sets
    // the marks again from the flag.
    setButtonsSelect(flag);
}

void IVideoRecordFrame::onButton(int flag)
{
    IFFmpegApi *api = IFFmpegApi::instance();
    switch (flag) {
    case Quit:
        setFrameVisible(false);
        break;
    case Start:
        // Only the Start the user sees starts: not one sent while recording.
        if (m_startButton->isHidden())
            break;
        // With an external recorder the frame only hides itself and waits: onRecordMessage()
        // brings it back when recording begins.
        if (api->isUseExternalApp()) {
            api->startRecordVideo(IConfigureService::instance()->videoPath(), getGlobalSelectRect());
            // Kept so that the finish and failure signals can be recognised as belonging to this
            // recording.
            m_recordPath = api->outputPath();
            setVisible(false);
            break;
        }
        if (api->startRecordVideo(IConfigureService::instance()->videoPath(), getGlobalSelectRect())) {
            m_recordPath = api->outputPath();
            m_clockLabel->setText(QStringLiteral("00 : 00 : 00"));
            beginRecording();
            // Showing the frame disabled the title bar. It becomes usable again during the
            // recording, while the two tool-bar buttons from enablePage() stay disabled until the
            // frame is hidden.
            if (m_titleBar)
                m_titleBar->setEnabled(true);
        } else {
            // The recorder has told the user already.
            setFrameVisible(false);
        }
        break;
    case Resume:
        // m_seconds is left alone, so the clock goes on from where it stopped, with the next tick
        // a full second away.
        api->pauseRecordVideo(false);
        m_timer->start(1000);
        m_resumeButton->setVisible(false);
        m_pauseButton->setVisible(true);
        break;
    case Pause:
        api->pauseRecordVideo(true);
        m_timer->stop();
        m_resumeButton->setVisible(true);
        m_pauseButton->setVisible(false);
        break;
    case Stop:
        // The frame is taken down before the recorder stops: the finish signal is handled directly
        // and may open a modal box, which should not find the recording controls still up.
        leaveRecording();
        // The finish box follows once the file is complete.
        api->stopRecordVideo();
        break;
    default:
        break;
    }
}

// The painter state has to be false before anything is drawn, because paintEvent() shows the
// brackets only then.
void IVideoRecordFrame::beginRecording()
{
    setPainterState(false);
    setButtonsVisible(false);
    setVideoButtonsVisible(true);
    m_timer->start(1000);
    m_seconds = 0;
    // Reset together with m_seconds. With an old value of 90, the brackets would keep one colour
    // for the first 90 seconds of the next recording.
    m_colouredSecond = 0;
    // The pen draws through the recorded area onto the board.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

// Hiding through setFrameVisible() also resets the selection and the clock and enables the page
// again. Pause and Resume return to their starting state, in case the recording was stopped while
// paused.
void IVideoRecordFrame::leaveRecording()
{
    setVideoButtonsVisible(false);
    setFrameVisible(false);
    m_timer->stop();
    m_resumeButton->setVisible(false);
    m_pauseButton->setVisible(true);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void IVideoRecordFrame::startVideoRecord()
{
    IFFmpegApi::instance()->startRecordVideo(IConfigureService::instance()->videoPath(), getGlobalSelectRect());
}

// Sends the button's signal instead of calling click(), which does nothing on a disabled button;
// the rest is the same path as a user's Stop.
void IVideoRecordFrame::stopVideoRecord()
{
    emit m_stopButton->clicked(false);
}

// The geometry is set before the selection, the presets and the buttons, since each of these
// depends on the frame's size or on the selection within it. Hiding runs the selection step as
// well, so the next showing starts from the default.
void IVideoRecordFrame::setFrameVisible(const bool &visible)
{
    setVisible(visible);
    if (visible) {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // Over the whole page, which may have been resized since the last time.
        if (QWidget *page = parentWidget())
            setGeometryx(0, 0, page->width(), page->height());
        raise();
        m_sizeBar->raise();
        m_videoBar->raise();
    }
    // Held inside a page smaller than 800 x 600.
    setSelectSize(QSize(800, 600));
    if (visible)
        fitPresets();
    setButtonsVisible(visible);
    if (!visible) {
        setButtonsSelect(3);
        m_clockLabel->setText(QStringLiteral("00 : 00 : 00"));
    }
    // The title bar and the two tool-bar buttons are disabled while the frame shows and enabled
    // again when it hides.
    enablePage(!visible);
}

void IVideoRecordFrame::fitPresets()
{
    // A size the page cannot hold would give a recording of another size than its label says:
    // it is not offered, and not shown as the one chosen.
    for (QToolButton *preset : qAsConst(m_presets)) {
        const QSize size = presetSize(preset->property("flag").toInt());
        // On a page of 1000 x 700, the presets 1024 x 768 and 1080 x 720 are disabled and the two
        // smaller ones stay. Full screen has an empty size and so fits.
        const bool fits = size.isEmpty() || (size.width() <= width() && size.height() <= height());
        preset->setEnabled(fits);
        if (!fits)
            preset->setChecked(false);
    }
}

// Without a page or its tool bar nothing changes, the title bar included.
void IVideoRecordFrame::enablePage(bool enable)
{
    IVisualizer *page = recordingPageOf(m_app, parentWidget());
    if (!page || !page->toolBar())
        return;
    if (m_titleBar)
        m_titleBar->setEnabled(enable);
    page->toolBar()->setButtonEnable(12, enable);
    page->toolBar()->setButtonEnable(13, enable);
}

// The bar is a child of the page but is placed by the frame's coordinates; the two agree because
// setFrameVisible() lays the frame over the page from (0, 0). Showing also turns the painter state
// on, while hiding leaves it as it is.
void IVideoRecordFrame::setButtonsVisible(const bool &visible)
{
    if (visible) {
        setPainterState(true);
        const QRect s = getSelectRect();
        const int x1 = s.left(), y1 = s.top(), x2 = s.right(), y2 = s.bottom();
        const int bw = m_sizeBar->width(), bh = m_sizeBar->height();
        // The bar sits 2 pixels inside the lower right corner. With the selection's right edge at
        // 899 and a bar 500 wide, x is 397. With the edge at 399 the bar would leave the page on
        // the left, so it starts at the selection's left edge plus 2.
        m_sizeBar->move(x2 - bw > 1 ? x2 - bw - 2 : x1 + 2, y2 - bh - 2);
        m_startButton->move((x1 + x2) / 2 - m_startButton->width() / 2, (y1 + y2) / 2 - m_startButton->height() / 2);
    }
    m_sizeBar->setVisible(visible);
    m_startButton->setVisible(visible);
}

// A flag that matches no preset clears all the marks.
void IVideoRecordFrame::setButtonsSelect(const QVariant &flag)
{
    for (QToolButton *preset : qAsConst(m_presets))
        preset->setChecked(preset->property("flag") == flag);
}

// Showing starts from the running state, with Pause visible and Resume hidden, and places the bar
// before it appears.
void IVideoRecordFrame::setVideoButtonsVisible(const bool &visible)
{
    if (visible) {
        m_resumeButton->setVisible(false);
        m_pauseButton->setVisible(true);
        m_stopButton->setVisible(true);
        adjustSizex();
    }
    m_videoBar->setVisible(visible);
}

// Holds the bar near the page's lower right corner. The update() also repaints the brackets, which
// is how a clock tick leads to their next colour.
void IVideoRecordFrame::adjustSizex()
{
    if (QWidget *page = parentWidget())
        m_videoBar->move(int(page->width() - m_videoBar->width() - 185 * IGSQUARERATE),
                         int(page->height() - m_videoBar->height() - 10 * IGSQUARERATE));
    update();
}

// Counts ticks, and the timer stands still during a pause, so paused time is not shown. 3725 ticks
// read 01 : 02 : 05; after 24 hours QTime wraps to zero.
void IVideoRecordFrame::onTick()
{
    ++m_seconds;
    m_clockLabel->setText(QTime(0, 0).addSecs(m_seconds).toString(QStringLiteral("hh : mm : ss")));
    m_clockLabel->adjustSize();
    adjustSizex();
}

void IVideoRecordFrame::paintEvent(QPaintEvent *event)
{
    if (!painterState()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_bracketColor, 20 * IGSQUARERATE, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        const QRect s = getSelectRect();
        // The lines run 12 outside the selection with a pen 20 wide. Half the pen reaches inwards,
        // so at a rate of 1 the brackets end 2 pixels short of the recorded area.
        const int d = int(12 * IGSQUARERATE);
        const int l = int(200 * IGSQUARERATE) / 2;
        const int left = s.left() - d, top = s.top() - d, right = s.right() + d, bottom = s.bottom() + d;
        painter.drawLine(left, top, left + l, top);
        painter.drawLine(left, top, left, top + l);
        painter.drawLine(right, top, right - l, top);
        painter.drawLine(right, top, right, top + l);
        painter.drawLine(left, bottom, left, bottom - l);
        painter.drawLine(left, bottom, left + l, bottom);
        painter.drawLine(right, bottom, right - l, bottom);
        painter.drawLine(right, bottom, right, bottom - l);
        // One colour step per second: red, blue, green, red.
        if (m_timer->isActive() && m_seconds > m_colouredSecond) {
            // Further repaints within the same second find the two values equal and leave the
            // colour alone. The new colour shows from the next repaint, as the lines are already
            // drawn.
            m_colouredSecond = m_seconds;
            m_bracketColor = QColor(m_bracketColor.green(), m_bracketColor.blue(), m_bracketColor.red(),
                                    m_bracketColor.alpha());
        }
    }
    IFreeZoneWidget::paintEvent(event);
}

void IVideoRecordFrame::mousePressEvent(QMouseEvent *event)
{
    // Read before the base class handles the press, so the test below rests on the state in which
    // the press arrived.
    const bool placing = painterState();
    IFreeZoneWidget::mousePressEvent(event);
    // Out of the way while the selection is dragged.
    if (placing && event->button() == Qt::LeftButton && controlType() != NOTHING) {
        m_sizeBar->setVisible(false);
        m_startButton->setVisible(false);
    }
}

// A left release while placing brings the bar and Start back, at positions computed from the
// selection as it now is.
void IVideoRecordFrame::mouseReleaseEvent(QMouseEvent *event)
{
    const bool placing = painterState();
    IFreeZoneWidget::mouseReleaseEvent(event);
    if (placing && event->button() == Qt::LeftButton)
        setButtonsVisible(true);
}

void IVideoRecordFrame::onRecordMessage(int code)
{
    switch (code) {
    // The recorder has begun: the frame that Start hid is shown again and goes into the recording
    // state.
    case 2:
        setVisible(true);
        beginRecording();
        break;
    case 3:
        setFrameVisible(false);
        break;
    case 4:
        // A frame already hidden, as after its own Stop, has left the recording state, so the
        // steps are not run twice.
        if (!isVisible())
            break;
        leaveRecording();
        break;
    default:
        break;
    }
}

bool IVideoRecordFrame::mayShowBox() const
{
    if (QCoreApplication::closingDown())
        return false;
    // A closing main window has hidden itself: no modal box inside the shut-down.
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    const QWidget *window = frame ? static_cast<QWidget *>(frame) : nullptr;
    // Without a main window nothing stands against a box. A disabled or hidden one suppresses it.
    return !window || (window->isEnabled() && window->isVisible());
}

void IVideoRecordFrame::onRecordFinished(const QString &path)
{
    if (path != m_recordPath)
        return;
    // Cleared before the box opens, because exec() runs its own event loop and a repeated signal
    // for this file could arrive meanwhile. It then no longer matches.
    m_recordPath.clear();
    if (mayShowBox())
        m_msgBox->setFrameVisible(true, path);
}

// Takes the path as onRecordFinished() does, so whichever of the two signals comes first settles
// the recording.
void IVideoRecordFrame::onRecordFailed(const QString &path)
{
    if (path != m_recordPath)
        return;
    m_recordPath.clear();
    // Never "Open file" on a broken file.
    if (mayShowBox())
        hooks().tell(tr("录屏文件保存失败：%1").arg(QDir::toNativeSeparators(path)), parentWidget());
}
