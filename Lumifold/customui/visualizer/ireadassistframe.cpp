/*
 * Draws the reading line or the mask over the picture and follows the pointer. setFrameVisible
 * moves through the styles, and m_style then decides what painting, clicks and moves do; m_lineY
 * and m_height hold the position and height that paintEvent uses. The magnifier belongs to style
 * 1: isNeedZoom tells whether it is showing, setZoomPicture fills it from a frame and
 * adjustZoomPos keeps it near the pointer.
 */
#include "ireadassistframe.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "board/iboard.h"
#include "customui/visualizer/ivisualizer.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"

IReadAssistFrame::IReadAssistFrame(IApplication *app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
{
    // Without tracking, moves would arrive only while a button is held, and the line would not
    // follow the pointer.
    setMouseTracking(true);
}

void IReadAssistFrame::setGeometryx(const QRect &rect)
{
    m_lineY = rect.height() / 2;
    setGeometry(rect);
}

void IReadAssistFrame::setFrameVisible(const bool &visible)
{
    // Hiding resets the style to 0, so the next show starts with the line again. A show during
    // style 2 also ends here, which closes the cycle.
    if (!visible || m_style == 2) {
        m_style = 0;
        update();
        hide();
        return;
    }
    if (m_style == 0) {
        m_style = 1;
        m_heightIndex = 0;
        m_height = m_lineHeights.at(0);
    } else {
        m_style = 2;
        m_heightIndex = 0;
        m_height = m_maskHeights.at(0);
        if (m_magnifier && m_magnifier->isVisible())
            m_magnifier->hide();
    }
    m_lineY = height() / 2;
    update();
    show();
}

bool IReadAssistFrame::isNeedZoom() const
{
    return m_magnifier && m_magnifier->isVisible();
}

void IReadAssistFrame::setZoomPicture(const QImage &frame)
{
    // The page's board: the application's, or the parent's when there is no main window.
    MainFrame *main = m_app ? m_app->mainFrame() : nullptr;
    IVisualizer *page = main ? main->visualizer() : qobject_cast<IVisualizer *>(parentWidget());
    IBoard *board = page ? page->board() : nullptr;
    if (!board || !m_magnifier)
        return;
    const QPoint p = QCursor::pos();
    const QRectF v = board->videoEleGlobalBoundingRect();
    // Outside the picture the magnifier keeps what it showed last.
    if (!v.contains(p) || v.width() <= 0 || v.height() <= 0)
        return;
    // Scales scene units to image pixels. A frame 1920 wide shown 960 wide gives sx 2, so scene x
    // 300 becomes 600, and a cut 200 wide starts at 500. QImage::copy keeps the full size of a cut
    // that sticks out over the edge, so the magnification does not change there.
    const double sx = frame.width() / v.width();
    const double sy = frame.height() / v.height();
    const QPointF s = board->mapToScene(board->viewport()->mapFromGlobal(p));
    const int zw = int(200 * IGSQUARERATE);
    const int zh = int(100 * IGSQUARERATE);
    const QRect cut(int(s.x() * sx - zw / 2), int(s.y() * sy - zh / 2), zw, zh);
    m_magnifier->setPixmap(QPixmap::fromImage(frame.copy(cut)));
}

void IReadAssistFrame::doZoom()
{
    if (!m_magnifier) {
        m_magnifier = new QLabel(this);
        // Mouse events pass through the label to this frame, so the line keeps moving and a click
        // can still switch the magnifier off.
        m_magnifier->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_magnifier->setFixedSize(2 * int(200 * IGSQUARERATE), 2 * int(100 * IGSQUARERATE));
        m_magnifier->setScaledContents(true);
        m_magnifier->setStyleSheet(QStringLiteral("QLabel{border:%1px solid gray;}").arg(2 * IGSQUARERATE));
    }
    m_magnifier->setVisible(!m_magnifier->isVisible());
    adjustZoomPos();
}

void IReadAssistFrame::adjustZoomPos()
{
    if (!m_magnifier || !m_magnifier->isVisible())
        return;
    const QPoint c = mapFromGlobal(QCursor::pos());
    const int w = m_magnifier->width(), h = m_magnifier->height();
    const int g = int(10 * IGSQUARERATE);
    int x = c.x() - w / 2;
    if (x < 0)
        x = 0;
    else if (width() < c.x() + w / 2)
        x = width() - w;
    int y = c.y() + g;
    // Flips above the pointer when there is no room below: in a frame 1000 high, with a magnifier
    // 200 high and a gap of 10, a pointer at 800 needs 1010, so y becomes 590.
    if (height() < c.y() + g + h)
        y = c.y() - g - h;
    m_magnifier->move(x, y);
}

void IReadAssistFrame::paintEvent(QPaintEvent *)
{
    // Near the top the line is held so that the band or window stays inside.
    if (m_lineY < m_height)
        m_lineY = m_height;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_style == 1) {
        painter.setPen(QPen(QBrush(Qt::white), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(0, m_lineY, width(), int(4 * IGSQUARERATE)), 2.0, 2.0);
        painter.fillRect(QRect(QPoint(0, m_lineY - m_height), QPoint(width() - 1, m_lineY - 1)),
                         QColor(255, 255, 0, 100));
    } else if (m_style == 2) {
        QPainterPath mask;
        // The window lies in both rectangles, and the odd-even rule leaves an area covered twice
        // unfilled.
        mask.setFillRule(Qt::OddEvenFill);
        mask.addRect(rect());
        mask.addRect(QRect(0, m_lineY - m_height, width(), m_height));
        painter.fillPath(mask, QColor(0, 0, 0, 255));
    }
}

void IReadAssistFrame::mousePressEvent(QMouseEvent *event)
{
    const Qt::MouseButtons buttons = QApplication::mouseButtons();
    if (buttons == Qt::LeftButton) {
        if (m_style == 1)
            doZoom();
    } else if (buttons == Qt::RightButton) {
        if (m_style == 1) {
            // The index is raised before use, and -1 after the last entry makes the next click
            // take entry 0: the heights run 0, 90, 120, 150, then 0 again.
            m_height = m_lineHeights.at(++m_heightIndex);
            if (m_heightIndex == 3)
                m_heightIndex = -1;
        } else if (m_style == 2) {
            m_height = m_maskHeights.at(++m_heightIndex);
            if (m_heightIndex == 2)
                m_heightIndex = -1;
        }
    }
    update();
    QWidget::mousePressEvent(event);
}

void IReadAssistFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

void IReadAssistFrame::mouseMoveEvent(QMouseEvent *event)
{
    m_lineY = qRound(event->localPos().y());
    update();
    if (m_style == 1)
        adjustZoomPos();
    QWidget::mouseMoveEvent(event);
}
