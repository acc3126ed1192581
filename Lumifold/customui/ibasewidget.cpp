/*
 * Paints a frameless rounded panel and handles its dragging and closing by hand. The constructors
 * all end in InitData, and the title setters go through setTitle, which stores the values and
 * repaints. A press sets m_closePressed, m_dragging or both, moves act on them, and the release
 * clears them and may close the panel. Painting and hit testing share titleHeight and closeRect,
 * so the mark is drawn where it can be clicked. Without a title there is no strip, mark or
 * dragging.
 */
#include "ibasewidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include "customui/iitoolbutton.h"
#include "iglobals.h"

IBaseWidget::IBaseWidget(QWidget *parent)
    : QDialog(parent)
{
    InitData();
}

IBaseWidget::IBaseWidget(const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_title(title)
{
    InitData();
}

IBaseWidget::IBaseWidget(const QString &title, const bool &closable, QWidget *parent)
    : QDialog(parent)
    , m_title(title)
    , m_closable(closable)
{
    InitData();
}

// Virtual, but called from the constructors, where a subclass's override is not reached yet. It
// leaves m_closable alone, because the three-argument constructor has already set it.
void IBaseWidget::InitData()
{
    m_moveIcon = false;
    m_movable = false;
    m_closePressed = false;
    m_dragging = false;
    m_titleFontSize = 10;
    m_titlePos = TITLE_LEFT;
    setAttribute(Qt::WA_TranslucentBackground);
    // With a parent the panel lives inside it (over the board); alone it floats as a tool window.
    setWindowFlags(parentWidget() ? Qt::FramelessWindowHint : Qt::Tool | Qt::FramelessWindowHint);
}

void IBaseWidget::setTitlePos(IBaseWidget::TitlePos pos)
{
    setTitle(m_title, m_titleFontSize, pos);
}

void IBaseWidget::setTitleTxt(const QString &text)
{
    setTitle(text, m_titleFontSize, TITLE_LEFT);
}

void IBaseWidget::setTitleFontSize(const int &size)
{
    setTitle(m_title, size, TITLE_LEFT);
}

void IBaseWidget::setTitle(const QString &text, const int &fontSize, IBaseWidget::TitlePos pos)
{
    m_title = text;
    m_titleFontSize = fontSize;
    m_titlePos = pos;
    update();
}

void IBaseWidget::setMoveState(const bool &movable)
{
    m_movable = movable;
}

void IBaseWidget::setCloseButtonState(const bool &closable)
{
    m_closable = closable;
    update();
}

void IBaseWidget::setMoveIcon(const bool &hint)
{
    m_moveIcon = hint;
    update();
}

bool IBaseWidget::isMoveIcon() const
{
    return m_moveIcon;
}

double IBaseWidget::titleHeight() const
{
    return 30 * GHEIGHTRATE;
}

QRect IBaseWidget::closeRect() const
{
    // With all scale factors at 1 and a width of 200, d is 16 and the mark starts at x = 200 - 10
    // - 16 = 174 and y = (30 - 16) / 2 = 7.
    const int d = int(16 * GWIDTHRATE);
    return QRect(int(width() - 10 * GSQUARERATE - d), int((titleHeight() - d) / 2), d, d);
}

void IBaseWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_title.isEmpty() && event->button() == Qt::LeftButton) {
        const QPoint pos = event->localPos().toPoint();
        // A press only arms the mark; closing waits for the release. While the move-icon hint is
        // on, the mark does not react.
        if (m_closable && !m_moveIcon && closeRect().contains(pos)) {
            m_closePressed = true;
            update();
        }
        // The mark lies inside the strip, so one press can set both flags; mouseMoveEvent checks
        // m_closePressed and then leaves the panel where it is.
        if (m_movable && pos.y() <= titleHeight()) {
            m_dragging = true;
            m_pressX = pos.x();
            m_pressY = pos.y();
        }
    }
    QDialog::mousePressEvent(event);
}

void IBaseWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_title.isEmpty()) {
        if (m_closePressed) {
            // Releasing outside the mark cancels the closing. The flag is cleared before close(),
            // so closeEvent runs with the mark no longer pressed.
            const bool inside = closeRect().contains(event->localPos().toPoint());
            m_closePressed = false;
            update();
            if (inside)
                close();
        }
        m_dragging = false;
    }
    QDialog::mouseReleaseEvent(event);
}

void IBaseWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_title.isEmpty() && m_movable && m_dragging && !m_closePressed) {
        // Keeps the pressed point under the pointer: pressed at (20, 10) and now at (25, 12), the
        // panel moves by (5, 2).
        move(pos() + event->localPos().toPoint() - QPoint(m_pressX, m_pressY));
        if (m_moveIcon)
            setMoveIcon(false);
    }
    QDialog::mouseMoveEvent(event);
}

void IBaseWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::transparent);
    const double radius = 10 * GSQUARERATE;
    const int rim = int(GSQUARERATE);
    const int innerWidth = int(width() - 2 * GSQUARERATE);

    painter.setBrush(QColor(230, 230, 230));
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), radius, radius);
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRoundedRect(QRectF(rim, rim, innerWidth, int(height() - 2 * GSQUARERATE)), radius, radius);
    if (m_title.isEmpty())
        return;

    // The strip is rounded, then its lower half squared off, so only its top corners are round.
    const double strip = titleHeight();
    const QColor stripColor(197, 228, 249);
    painter.setPen(Qt::NoPen);
    painter.setBrush(stripColor);
    painter.drawRoundedRect(QRectF(rim, rim, innerWidth, int(strip)), radius, radius);
    // With the factors at 1 the strip spans y 1 to 31 and this fill covers 16 to 31, over the
    // lower rounded corners.
    painter.fillRect(QRect(rim, int(strip / 2 + GSQUARERATE), innerWidth, int(strip / 2)), stripColor);

    int align = 0;
    switch (m_titlePos) {
    case TITLE_LEFT:
        align = Qt::AlignLeft;
        break;
    case TITLE_CENTER:
        align = Qt::AlignHCenter;
        break;
    case TITLE_RIGHT:
        align = Qt::AlignRight;
        break;
    }
    // For a position outside the enum, align stays 0 and no text is drawn.
    if (align) {
        const int dpi = QApplication::desktop()->logicalDpiX();
        painter.setFont(QFont(QStringLiteral("微软雅黑"), IIFontPointSize(m_titleFontSize, dpi, GSQUARERATE),
                              QFont::Bold));
        painter.setPen(Qt::black);
        const QRectF textRect(10 * GSQUARERATE, GSQUARERATE, width() - 20 * GSQUARERATE, strip);
        painter.drawText(textRect, align | Qt::AlignVCenter, m_title);
    }

    if (m_closable) {
        QRect mark = closeRect();
        if (m_closePressed)
            mark.translate(mark.width() / 10, mark.width() / 10);
        QSvgRenderer svg(QStringLiteral(":/itemframe/redclose.svg"));
        svg.render(&painter, mark);
    }
}

void IBaseWidget::closeEvent(QCloseEvent *event)
{
    // Sent before QDialog handles the event. Hiding the panel with hide() does not pass through
    // here, so it sends no sgClose.
    emit sgClose();
    QDialog::closeEvent(event);
}
