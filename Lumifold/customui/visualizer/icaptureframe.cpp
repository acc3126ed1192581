/*
 * Runs the screenshot selection on top of the page. The selection itself lives in the base class;
 * this class keeps a strip with two buttons in its corner. Showing the frame sets the selection
 * size and then places the strip from the resulting rectangle, so that order matters. The title
 * and the tool bar are switched the opposite way to the frame, so closing has to go through
 * setFrameVisible to enable them again.
 */
#include "icaptureframe.h"

#include <QHBoxLayout>
#include <QMouseEvent>

#include "customui/iedittitle.h"
#include "customui/iitoolbutton.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/ivisualizer.h"
#include "iapplication.h"
#include "mainframe.h"

namespace {

// The page the frame lies on: the application's, or its parent when there is no main window.
IVisualizer *pageOf(IApplication *app, QWidget *parent)
{
    MainFrame *frame = app ? app->mainFrame() : nullptr;
    return frame ? frame->visualizer() : qobject_cast<IVisualizer *>(parent);
}

} // namespace

ICaptureFrame::ICaptureFrame(IApplication *app, QWidget *parent)
    : IFreeZoneWidget(parent)
    , m_app(app)
{
    CreateUI();
}

void ICaptureFrame::CreateUI()
{
    IIToolButton *back = CreateButton(0, tr("Back"), QStringLiteral(":/title/title/tclosenormal.svg"),
                                      QStringLiteral(":/title/title/tcloseclick.svg"), 20, false, QSize(40, 40), this);
    IIToolButton *select = CreateButton(1, tr("Select"), QStringLiteral(":/utils/utils/right.svg"),
                                        QStringLiteral(":/utils/utils/right2.svg"), 20, false, QSize(40, 40), this);
    // Adding the buttons to this layout makes the strip their parent, so moving or hiding the
    // strip takes both along. The strip is in no layout itself, so adjustSize has to give it the
    // size that setButtonsVisible reads.
    m_strip = new QWidget(this);
    auto *layout = new QHBoxLayout(m_strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(back);
    layout->addWidget(select);
    m_strip->adjustSize();
    m_strip->setVisible(false);
}

IIToolButton *ICaptureFrame::CreateButton(QVariant flag, const QString &text, const QString &normalImage,
                                          const QString &pressedImage, int, bool checkable, QSize size, QWidget *)
{
    auto *button = new IIToolButton(flag, text, normalImage, pressedImage, checkable, size, 8, this);
    // A child without its own cursor shows its parent's, so the arrow keeps the frame's cursor off
    // the buttons.
    button->setCursor(Qt::ArrowCursor);
    connect(button, &IIToolButton::sgButtonClick, this, [this](bool, QVariant id) { onButton(id); },
            Qt::DirectConnection);
    return button;
}

void ICaptureFrame::onButton(const QVariant &flag)
{
    if (flag.toInt() == 0) {
        setFrameVisible(false);
    } else if (flag.toInt() == 1) {
        // The photo hides the frame and is cut to the selection; without a camera the frame stays.
        if (IVisualizer *page = pageOf(m_app, parentWidget()))
            page->doCaptureImage();
    }
}

void ICaptureFrame::setFrameVisible(const bool &visible)
{
    if (MainFrame *frame = m_app ? m_app->mainFrame() : nullptr) {
        if (frame->editTitle())
            frame->editTitle()->setEnabled(!visible);
    }
    if (IVisualizer *page = pageOf(m_app, parentWidget())) {
        if (page->toolBar())
            page->toolBar()->setEnabled(!visible);
    }
    // A picture smaller than 800 x 600 gets a selection held inside it.
    if (visible)
        setSelectSize(QSize(800, 600));
    setVisible(visible);
    setButtonsVisible(visible);
}

void ICaptureFrame::setButtonsVisible(const bool &visible)
{
    if (visible) {
        setPainterState(true);
        const QRect s = getSelectRect();
        // The strip ends just inside the right edge if that leaves x at 0 or more: with right 899
        // and a strip 90 wide, 809 gives x 807. With right 60 the difference is -30, so the strip
        // starts two pixels inside the left edge instead.
        const int x = s.right() - m_strip->width() > 1 ? s.right() - m_strip->width() - 2 : s.left() + 2;
        m_strip->move(x, s.bottom() - m_strip->height() - 2);
    }
    m_strip->setVisible(visible);
}

void ICaptureFrame::mousePressEvent(QMouseEvent *event)
{
    // Read before the base handler runs, so a change it makes to the state does not affect the
    // test below.
    const bool editing = painterState();
    IFreeZoneWidget::mousePressEvent(event);
    // Out of the way while the selection is dragged.
    if (editing && event->button() == Qt::LeftButton && controlType() != NOTHING)
        m_strip->setVisible(false);
}

void ICaptureFrame::mouseReleaseEvent(QMouseEvent *event)
{
    const bool editing = painterState();
    IFreeZoneWidget::mouseReleaseEvent(event);
    if (editing && event->button() == Qt::LeftButton)
        setButtonsVisible(true);
}
