/*
 * Builds the main window's title bar and turns its buttons and mouse gestures into calls on the
 * MainFrame held by IApplication. The page buttons call the frame's switchPage directly, while the
 * window buttons share onButtonClick, which branches on the button's flag. The frame is looked up
 * at each use, so clicks and drags do nothing while there is no application object or frame. The
 * full-screen and maximise buttons take turns in one slot, and code here that makes the window
 * full-screen, maximised or normal has to swap them as well.
 */
#include "iedittitle.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "customui/iitoolbutton.h"
#include "customui/isettingframe.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"

namespace {

// The screen under the cursor, or the primary screen when none holds it.
QScreen *screenUnderCursor()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

IEditTitle::IEditTitle(IApplication *app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
{
    // The height must be fixed before CreateUI runs, because the logo label takes its height from
    // height().
    setFixedHeight(int(70 * IGHEIGHTRATE));
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(43, 46, 50));
    setPalette(pal);
    // A child widget does not fill its own background by default, so without this the palette
    // colour would not show.
    setAutoFillBackground(true);
    CreateUI();
}

void IEditTitle::CreateUI()
{
    const int logoWidth = int(200 * IGSQUARERATE);
    const QPixmap logo(QCoreApplication::applicationDirPath() + QStringLiteral("/logo/") + g_software_logoname);
    m_logo = new QLabel(this);
    // The label has a fixed size even when no logo loads, so the rest of the row keeps its place.
    m_logo->setFixedSize(logoWidth, height());
    m_logo->setAlignment(Qt::AlignCenter);
    if (!logo.isNull())
        m_logo->setPixmap(logo.scaled(logoWidth, int(40 * IGSQUARERATE), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation));

    m_settingButton = CreateButton(BUTTON_SETTING, tr("Settings"), ":/title/title/tsettingnormal.svg",
                                   ":/title/title/tsettingclick.svg", ":/title/title/tsettingclick.svg");
    m_minButton = CreateButton(BUTTON_MINIMIZE, tr("Minimize"), ":/title/title/tminnormal.svg",
                               ":/title/title/tminclick.svg", ":/title/title/tminclick.svg");
    m_fullButton = CreateButton(BUTTON_FULLSCREEN, tr("Maximize"), ":/title/title/tfullnormal.svg",
                                ":/title/title/tfullclick.svg", ":/title/title/tfullclick.svg");
    m_maxButton = CreateButton(BUTTON_MAXIMIZE, tr("Restore"), ":/title/title/tmaxnormal.svg",
                               ":/title/title/tmaxclick.svg", ":/title/title/tmaxclick.svg");
    m_closeButton = CreateButton(BUTTON_CLOSE, tr("Close"), ":/title/title/tclosenormal.svg",
                                 ":/title/title/tcloseclick.svg", ":/title/title/tcloseclick.svg");
    // Only one of the full-screen and maximise buttons is visible at a time. An explicit hide also
    // lasts when the title bar is shown later.
    m_maxButton->hide();

    const QSize pageSize(200, 34);
    m_scannerButton = new IIToolButton(BUTTON_SCANNER, tr("扫描仪"), pageSize, IIToolButton::RADIUS_ALL,
                                       true, this);
    m_documentButton = new IIToolButton(BUTTON_DOCUMENT, tr("文件处理"), pageSize,
                                        IIToolButton::RADIUS_ALL, true, this);
    m_visualizerButton = new IIToolButton(BUTTON_VISUALIZER, tr("视频展台"), pageSize,
                                          IIToolButton::RADIUS_ALL, true, this);
    auto *group = new QButtonGroup(this);
    // Exclusive, so checking one page button unchecks the other two; switchPage relies on this.
    group->setExclusive(true);
    group->addButton(m_scannerButton);
    group->addButton(m_documentButton);
    group->addButton(m_visualizerButton);
    m_documentButton->setChecked(true);

    auto *row = new QHBoxLayout;
    row->setSpacing(int(15 * IGSQUARERATE));
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_logo);
    row->addStretch();
    row->addWidget(m_scannerButton);
    row->addWidget(m_documentButton);
    row->addWidget(m_visualizerButton);
    row->addStretch();
    row->addWidget(m_settingButton);
    row->addWidget(m_minButton);
    row->addWidget(m_fullButton);
    row->addWidget(m_maxButton);
    row->addWidget(m_closeButton);
    row->addSpacing(int(20 * IGSQUARERATE));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();
    // Adding the row to a layout installed on this widget also gives the buttons from
    // CreateButton, made without a parent, this widget as their parent and owner.
    column->addLayout(row);
    column->addStretch();

    // Makes one click handler per page. The token is captured by value, but the frame is fetched
    // at click time, so the title bar can be built before the frame exists.
    const auto toPage = [this](IBaseFrame::ITOKEN token) {
        return [this, token](bool, QVariant) {
            if (MainFrame *frame = m_app ? m_app->mainFrame() : nullptr)
                frame->switchPage(token, false);
        };
    };
    connect(m_scannerButton, &IIToolButton::sgButtonClick, this, toPage(IBaseFrame::ISCANNER_TOKEN));
    connect(m_documentButton, &IIToolButton::sgButtonClick, this, toPage(IBaseFrame::IDOCUMENT_TOKEN));
    connect(m_visualizerButton, &IIToolButton::sgButtonClick, this, toPage(IBaseFrame::IVISUALIZER_TOKEN));
}

// Buttons made here all report to onButtonClick, so a new flag also needs a case there and, to be
// found by identifier, one in button().
IIToolButton *IEditTitle::CreateButton(QVariant flag, const QString &text, const QString &normalImage,
                                       const QString &hoverImage, const QString &pressedImage)
{
    auto *button = new IIToolButton(flag, text, normalImage, hoverImage, pressedImage, QSize(21, 21), false, true,
                                    nullptr);
    connect(button, &IIToolButton::sgButtonClick, this, &IEditTitle::onButtonClick);
    return button;
}

QWidget *IEditTitle::button(int id) const
{
    switch (id) {
    case BUTTON_SETTING:
        return m_settingButton;
    case BUTTON_MINIMIZE:
        return m_minButton;
    case BUTTON_FULLSCREEN:
        return m_fullButton;
    case BUTTON_MAXIMIZE:
        return m_maxButton;
    case BUTTON_CLOSE:
        return m_closeButton;
    case BUTTON_SCANNER:
        return m_scannerButton;
    case BUTTON_DOCUMENT:
        return m_documentButton;
    case BUTTON_VISUALIZER:
        return m_visualizerButton;
    default:
        return nullptr;
    }
}

void IEditTitle::setButtonEnable(const bool &enable)
{
    m_scannerButton->setEnabled(enable);
    m_documentButton->setEnabled(enable);
    m_visualizerButton->setEnabled(enable);
}

// An unknown token leaves the current page button checked.
void IEditTitle::switchPage(int token)
{
    switch (token) {
    case IBaseFrame::IDOCUMENT_TOKEN:
        m_documentButton->setChecked(true);
        break;
    case IBaseFrame::ISCANNER_TOKEN:
        m_scannerButton->setChecked(true);
        break;
    case IBaseFrame::IVISUALIZER_TOKEN:
        m_visualizerButton->setChecked(true);
        break;
    default:
        break;
    }
}

// Leaves the minimise, full-screen and maximise buttons alone, so the swapped pair keeps its
// current state.
void IEditTitle::switchTwainMode(const bool &twain)
{
    m_scannerButton->setVisible(!twain);
    m_documentButton->setVisible(!twain);
    m_visualizerButton->setVisible(!twain);
    m_closeButton->setVisible(!twain);
    m_settingButton->setVisible(!twain);
}


QWidget *IEditTitle::mainWindow() const { return m_app ? m_app->mainFrame() : nullptr; }

void IEditTitle::onButtonClick(bool, QVariant flag)
{
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    if (!frame)
        return;
    switch (flag.toInt()) {
    case BUTTON_SETTING:
        frame->hideFrames(-1);
        // Comes after hideFrames, so that call cannot hide the setting frame again.
        frame->settingFrame()->setFrameVisible(true);
        break;
    case BUTTON_MINIMIZE:
        // The state has to be saved before minimising, which changes what windowState() returns.
        frame->setOldWidowState(frame->windowState());
        frame->showMinimized();
        break;
    case BUTTON_FULLSCREEN:
        frame->showFullScreen();
        m_fullButton->hide();
        m_maxButton->show();
        break;
    case BUTTON_MAXIMIZE:
        // Leaves full screen first, then places the window on the cursor's screen, so that it is
        // maximised there and not on the screen it came from.
        frame->showNormal();
        frame->setGeometry(screenUnderCursor()->availableGeometry());
        frame->showMaximized();
        m_fullButton->show();
        m_maxButton->hide();
        break;
    case BUTTON_CLOSE:
        frame->close();
        break;
    default:
        break;
    }
}

// For a width of 100, x may run from 8 to 91, which leaves out pixels 0 to 7 and 92 to 99. The
// bottom edge has no such band: y may go up to height - 1.
bool IEditTitle::isInDragArea(const QPoint &pos, const QSize &size)
{
    return pos.x() >= 8 && pos.y() >= 8 && pos.x() <= size.width() - 9 && pos.y() <= size.height() - 1;
}

// An available area of 1920 x 1040 at the origin gives a window of 1320 x 840 at (300, 100).
QRect IEditTitle::restoredGeometry(const QRect &available) { return available.adjusted(300, 100, -300, -100); }

void IEditTitle::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->localPos().toPoint();
    if (event->button() == Qt::LeftButton && isInDragArea(pos, size())) {
        m_dragging = true;
        m_pressX = pos.x();
        m_pressY = pos.y();
    }
    QWidget::mousePressEvent(event);
}

void IEditTitle::mouseMoveEvent(QMouseEvent *event)
{
    QWidget *frame = mainWindow();
    // Without a drag the base class gets the event; during a drag it is consumed here.
    if (!m_dragging || !frame) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QScreen *screen = screenUnderCursor();
    const QRect geometry = frame->geometry();
    // Full size is recognised by comparing rectangles with the screen under the cursor, which
    // covers both full screen (whole screen) and a window filling the available area.
    if (geometry == screen->geometry() || geometry == screen->availableGeometry()) {
        // Leaves full size first, so the drag carries a normal window.
        m_fullButton->hide();
        m_maxButton->show();
        // The maximised or full-screen state is dropped before the smaller geometry is set, so the
        // new rectangle applies to a normal window.
        frame->setWindowState(Qt::WindowActive);
        frame->setGeometry(restoredGeometry(screen->availableGeometry()));
    }
    const QPoint pos = event->localPos().toPoint();
    // The title bar travels with the frame, so the offset from the press point is exactly the step
    // still to go. Pressed at x = 40 and now at x = 45, the frame moves 5 pixels and the cursor is
    // at 40 again.
    frame->move(frame->pos() + QPoint(pos.x() - m_pressX, pos.y() - m_pressY));
    emit sgMove();
}

void IEditTitle::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void IEditTitle::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (QWidget *frame = mainWindow()) {
        m_maxButton->hide();
        m_fullButton->show();
        frame->setGeometry(screenUnderCursor()->availableGeometry());
        frame->showMaximized();
    }
    // The base implementation forwards to mousePressEvent, so the second press can also start a
    // drag, which lasts until the release.
    QWidget::mouseDoubleClickEvent(event);
}
