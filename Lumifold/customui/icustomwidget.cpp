/*
 * Draws a frameless dialog's title strip and close mark itself, and handles dragging and closing
 * through its own mouse events. An empty title selects a second look: paintEvent fills one rounded
 * panel, and the mouse handlers ignore the strip, the mark and dragging. A press only sets
 * m_closePressed or m_dragging; the move and release handlers then act on those flags. Changes to
 * title text, font size or position all go through setTitle, which stores them and asks for a
 * repaint.
 */
#include "icustomwidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include "iglobals.h"

ICustomWidget::ICustomWidget(QWidget *parent)
    : QDialog(parent)
{
    initColors();
    InitData();
}

ICustomWidget::ICustomWidget(const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_title(title)
{
    initColors();
    InitData();
}

ICustomWidget::ICustomWidget(const QString &title, const bool &closable, QWidget *parent)
    : QDialog(parent)
    , m_title(title)
    , m_closable(closable)
{
    initColors();
    InitData();
}

void ICustomWidget::initColors()
{
    m_pressX = 0;
    m_pressY = 0;
    m_titleColor = QColor(255, 255, 255);
    m_titleBackground = QColor(43, 46, 51);
}

// Virtual, but a subclass override is not reached when the constructors call it. It leaves m_title
// and m_closable alone, so the constructor arguments survive.
void ICustomWidget::InitData()
{
    m_moveIcon = false;
    m_movable = false;
    m_closePressed = false;
    m_dragging = false;
    m_titleFontSize = 12;
    m_titlePos = TITLE_LEFT;
    setAttribute(Qt::WA_TranslucentBackground);
    // Changing window flags hides a window that is already visible, so this belongs before the
    // first show.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

// Fills the dialog only while it has a title; without one, paintEvent uses the second background
// colour instead.
void ICustomWidget::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void ICustomWidget::setBackgroundColor2(const QColor &color)
{
    m_backgroundColor2 = color;
    update();
}

void ICustomWidget::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void ICustomWidget::setTitleBackgroundColor(const QColor &color)
{
    m_titleBackground = color;
    update();
}

void ICustomWidget::setTitlePos(ICustomWidget::TitlePos pos)
{
    setTitle(m_title, m_titleFontSize, pos);
}

void ICustomWidget::setTitleTxt(const QString &text)
{
    setTitle(text, m_titleFontSize, TITLE_LEFT);
}

void ICustomWidget::setTitleFontSize(const int &size)
{
    setTitle(m_title, size, TITLE_LEFT);
}

void ICustomWidget::setTitle(const QString &text, const int &fontSize, ICustomWidget::TitlePos pos)
{
    m_title = text;
    m_titleFontSize = fontSize;
    m_titlePos = pos;
    update();
}

// Needs no repaint, as nothing painted depends on it. mouseMoveEvent checks it too, so clearing it
// in mid-drag stops the window at once.
void ICustomWidget::setMoveState(const bool &movable)
{
    m_movable = movable;
}

void ICustomWidget::setCloseButtonState(const bool &closable)
{
    m_closable = closable;
    update();
}

void ICustomWidget::setMoveIcon(const bool &hint)
{
    m_moveIcon = hint;
    update();
}

bool ICustomWidget::isMoveIcon() const
{
    return m_moveIcon;
}

// The button's signal is chained straight to the dialog's own. A second button under the same flag
// replaces the map entry, but the first stays connected.
void ICustomWidget::insertButton(QVariant flag, IIToolButton *button)
{
    m_buttonMap[flag] = button;
    connect(button, &IIToolButton::sgButtonClick, this, &ICustomWidget::sgButtonClick);
}

int ICustomWidget::titleHeight() const
{
    return int(40 * IGHEIGHTRATE);
}

// Shared by painting and hit testing, so the two agree. With all rates at 1 and a width of 400,
// the mark is 20 pixels square at x = 400 - 16 - 20 = 364 and y = (40 - 20) / 2 = 10.
QRect ICustomWidget::closeRect() const
{
    const double strip = 40 * IGHEIGHTRATE;
    const int d = int(20 * IGWIDTHRATE);
    return QRect(int(width() - 16 * IGSQUARERATE - d), int((strip - d) / 2), d, d);
}

void ICustomWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_title.isEmpty() && event->button() == Qt::LeftButton) {
        const QPoint pos = event->localPos().toPoint();
        // The press only arms the mark. The dialog closes on release, so sliding off the mark
        // first cancels it.
        if (m_closable && !m_moveIcon && closeRect().contains(pos)) {
            m_closePressed = true;
            update();
        }
        // A press on the mark can set this flag as well; mouseMoveEvent gives the mark priority
        // and does not drag.
        if (m_movable && pos.y() <= 40 * IGHEIGHTRATE) {
            m_dragging = true;
            m_pressX = pos.x();
            m_pressY = pos.y();
        }
    }
    QDialog::mousePressEvent(event);
}

void ICustomWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_title.isEmpty()) {
        if (m_closePressed) {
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

void ICustomWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_title.isEmpty() && m_movable && m_dragging && !m_closePressed) {
        const QPoint pos = event->localPos().toPoint();
        // The press point stays fixed because positions are relative to the moving window. Pressed
        // at (50, 10) and now at (58, 13), the window moves by (8, 3), which brings the cursor
        // back to (50, 10).
        move(this->pos() + pos - QPoint(m_pressX, m_pressY));
        if (m_moveIcon)
            setMoveIcon(false);
    }
    QDialog::mouseMoveEvent(event);
}

// QDialog's handler would reject the dialog on Escape, so that key returns before reaching it.
void ICustomWidget::keyPressEvent(QKeyEvent *event)
{
    // Dialogs end only through their own buttons or the close mark.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void ICustomWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::transparent);
    const QRect whole(0, 0, width(), height());

    if (m_title.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_backgroundColor2);
        painter.drawRoundedRect(whole, 10, 10);
        return;
    }

    painter.fillRect(whole, m_backgroundColor);
    painter.setPen(QPen(m_titleBackground, IGHEIGHTRATE, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(whole);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(0, 0, width(), titleHeight()), m_titleBackground);

    const QRect textRect(int(16 * IGSQUARERATE), 0, int(width() - 32 * IGSQUARERATE), titleHeight());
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
    // A position outside the three enum values leaves align at 0, and no title is drawn.
    if (align) {
        painter.setFont(IIFont(m_titleFontSize, QFont::Bold));
        painter.setPen(m_titleColor);
        painter.drawText(textRect, align | Qt::AlignVCenter, m_title);
    }

    if (m_closable) {
        QRect mark = closeRect();
        // A pressed mark shifts right and down by a tenth of its width, 2 pixels for a 20-pixel
        // mark.
        if (m_closePressed)
            mark.translate(mark.width() / 10, mark.width() / 10);
        QSvgRenderer svg(QStringLiteral(":/title/title/tclosenormal.svg"));
        svg.render(&painter, mark);
    }
}

void ICustomWidget::closeEvent(QCloseEvent *event)
{
    // Emitted before the base class handles the event, so directly connected slots run before the
    // dialog is hidden.
    emit sgClose();
    QDialog::closeEvent(event);
}
