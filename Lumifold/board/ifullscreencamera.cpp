/*
 * Composes the turned camera picture with the stored board picture and shows it in the label.
 */
#include "board/ifullscreencamera.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

IFullScreenCamera::IFullScreenCamera(QWidget *parent)
    : QLabel(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
}

void IFullScreenCamera::setPixmapx(const QImage &image, const double &angle)
{
    // Only the camera picture is turned. The board picture is drawn afterwards, unturned and
    // unscaled, from the top-left corner, so it must already match the turned result.
    QImage composed = image.transformed(QTransform().rotate(angle)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!composed.isNull() && !m_boardImage.isNull()) {
        QPainter painter(&composed);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QPointF(0, 0), m_boardImage);
    }
    // Shown, so the window has something to show.
    setPixmap(QPixmap::fromImage(composed));
}

void IFullScreenCamera::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Hidden before the signal, so receivers find the window closed.
    hide();
    emit sgShutDown();
}
