/*
 * Lets the user drag a rectangle and then cuts the passing frames to it. m_preview separates the
 * two phases: a drag that ends with an area turns it on, doSelectPreview then crops the frames it
 * is given, and the next click turns it off and clears the selection. Showing or hiding the
 * overlay resets both.
 */
#include "iselectpreviewwidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "board/iboard.h"
#include "customui/iitoolbutton.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/ivideorecordframe.h"
#include "customui/visualizer/ivisualizer.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"

namespace {

// The page the overlay lies on: the application's, or its parent when there is no main window.
IVisualizer *visualizerOf(IApplication *app, QWidget *parent)
{
    MainFrame *frame = app ? app->mainFrame() : nullptr;
    return frame ? frame->visualizer() : qobject_cast<IVisualizer *>(parent);
}

} // namespace

ISelectPreviewWidget::ISelectPreviewWidget(IApplication *app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
{
}

void ISelectPreviewWidget::setFrameVisible(const bool &visible)
{
    m_preview = false;
    m_selection = QRect();
    if (IVisualizer *page = visualizerOf(m_app, parentWidget())) {
        if (IBoardToolBar *bar = page->toolBar()) {
            for (QToolButton *button : bar->findChildren<QToolButton *>()) {
                if (button->objectName() != QLatin1String("SelectPreview"))
                    button->setEnabled(!visible);
            }
            // The recording frame keeps the photo button off while it shows.
            IVideoRecordFrame *record = page->videoRecordFrame();
            // The loop enables the tool buttons again on hiding, so this has to come after it.
            if (!visible && record && record->isVisible())
                bar->setButtonEnable(12, false);
        }
    }
    setVisible(visible);
}

QImage ISelectPreviewWidget::doSelectPreview(const QImage &frame)
{
    IVisualizer *page = visualizerOf(m_app, parentWidget());
    if (!m_preview || !page)
        return frame;
    const QSize c(g_camera_info.resolution.width, g_camera_info.resolution.height);
    const QSize s = page->board()->cameraShowsize().toSize();
    // The camera picture keeps its proportions inside the shown area: 3840 x 2160 in 1280 x 800
    // gives 1280 x 720, so both factors are 3, and a selection 200 wide at x 100 is cut 600 wide
    // from x 300. The test for empty sizes has to stay ahead of the divisions.
    const QSize f = c.scaled(s, Qt::KeepAspectRatio);
    if (c.isEmpty() || f.isEmpty())
        return frame;
    const double sx = double(c.width()) / f.width();
    const double sy = double(c.height()) / f.height();

    // A drag up or left leaves the corners reversed.
    const QRect old = m_selection;
    if (old.width() < 0 && old.height() < 0) {
        m_selection = QRect(old.bottomRight(), old.topLeft());
    } else if (old.width() < 0) {
        // QRect counts both edges, so a drag from x 300 to 100 has width -199. Swapping the edges
        // and moving each one pixel inwards gives 101 to 299, width 199. The result is kept in
        // m_selection, so later frames skip these branches.
        m_selection.setLeft(old.right() + 1);
        m_selection.setRight(old.left() - 1);
    } else if (old.height() < 0) {
        m_selection.setTop(old.bottom() + 1);
        m_selection.setBottom(old.top() - 1);
    }
    const QRect cut(m_selection.left() < 0 ? 0 : int(m_selection.left() * sx),
                    m_selection.top() < 0 ? 0 : int(m_selection.top() * sy),
                    int(sx * m_selection.width()), int(sy * m_selection.height()));
    // A cut that comes out empty would freeze the picture: show the whole frame instead.
    if (cut.width() <= 0 || cut.height() <= 0)
        return frame;
    return frame.copy(cut);
}

void ISelectPreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(Qt::magenta), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QString family = g_software_langid == QLatin1String("2052") ? QStringLiteral("微软雅黑")
                                                                      : QStringLiteral("Arial");
    QFont font(family, IIFontPointSize(18, logicalDpiX(), IGSQUARERATE));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    const QRect band(QPoint(0, 0), QPoint(width() - 1, 119));
    // The selection is not drawn in this phase, since the picture itself is now the cut.
    if (m_preview) {
        painter.drawText(band, Qt::AlignCenter, tr("鼠 标 点 击 任 意 位 置 退 出 预 览"));
        return;
    }
    painter.drawText(band, Qt::AlignCenter, tr("请 手 动 框 选 预 览 区 域"));
    if (!m_selection.isNull())
        painter.drawRect(m_selection);
}

void ISelectPreviewWidget::mousePressEvent(QMouseEvent *event)
{
    // A press during the preview starts no drag, so its release takes the other branch there and
    // ends the preview.
    if (event->button() == Qt::LeftButton && !m_preview) {
        m_dragging = true;
        m_pressPoint = event->localPos().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void ISelectPreviewWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->localPos().toPoint();
    // Points outside the overlay are ignored, so the selection stops at the last point inside it.
    if (m_dragging && rect().contains(p)) {
        m_selection = QRect(m_pressPoint, p);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void ISelectPreviewWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging) {
        m_dragging = false;
        // A first click without a move leaves the null rectangle, whose width and height are 0, so
        // no preview starts.
        if (m_selection.width() != 0 && m_selection.height() != 0)
            m_preview = true;
    } else {
        m_preview = false;
        m_selection = QRect();
    }
    update();
    QWidget::mouseReleaseEvent(event);
}
