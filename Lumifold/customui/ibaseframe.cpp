/*
 * Paints a flat or rounded background, forwards the clicks of registered buttons as one signal,
 * and slides a page into place by animating its geometry. The second colour replaces the flat fill
 * as soon as it is not transparent, and m_token picks the side a slide starts from.
 */
#include "ibaseframe.h"

#include <QPainter>
#include <QPropertyAnimation>

IBaseFrame::IBaseFrame(QWidget *parent)
    : QWidget(parent)
{
    m_backgroundColor = QColor(51, 55, 62);
    m_backgroundColor2 = QColor(Qt::transparent);
}

void IBaseFrame::setFrameVisible(const bool &visible)
{
    setVisible(visible);
}

void IBaseFrame::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void IBaseFrame::setBackgroundColor2(const QColor &color)
{
    m_backgroundColor2 = color;
    update();
}

void IBaseFrame::insertButton(QVariant flag, IIToolButton *button)
{
    m_buttonMap[flag] = button;
    connect(button, &IIToolButton::sgButtonClick, this, &IBaseFrame::sgButtonClick);
}

void IBaseFrame::runAnimation()
{
    // One animation per page, restarted on each switch, so switching back and forth adds nothing.
    if (!m_animation) {
        // The page is both target and parent, so the animation is deleted with it.
        m_animation = new QPropertyAnimation(this, "geometry", this);
        m_animation->setDuration(800);
    }
    // A switch during a running slide aims at the place that slide was heading for.
    const QRect end = m_animation->state() == QAbstractAnimation::Running ? m_animation->endValue().toRect()
                                                                           : geometry();
    m_animation->stop();
    // For a page 800 wide, the scanner page starts at x 1600 and the others at -800; only x
    // differs from the end rectangle, so the slide is purely horizontal.
    const int startX = m_token == ISCANNER_TOKEN ? 2 * end.width() : -end.width();
    m_animation->setStartValue(QRect(startX, end.y(), end.width(), end.height()));
    m_animation->setEndValue(end);
    m_animation->start();
}

void IBaseFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::transparent);
    if (m_backgroundColor2 == QColor(Qt::transparent)) {
        painter.fillRect(0, 0, width(), height(), m_backgroundColor);
    } else {
        painter.setBrush(m_backgroundColor2);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRect(0, 0, width(), height()), 10, 10);
    }
}
