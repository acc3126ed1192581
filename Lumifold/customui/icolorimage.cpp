/*
 * Paints a colour spectrum in a widget that serves only as a drawing surface. getRGBImage resizes
 * the shared instance and renders it, which runs paintEvent at that size; the instance keeps the
 * last size asked for.
 */
#include "icolorimage.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

namespace {
IColorImage *s_instance = nullptr;

void destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}
} // namespace

IColorImage *IColorImage::instance()
{
    if (!s_instance) {
        s_instance = new IColorImage;
        // Runs while the application object is being destroyed, since a widget must not outlive
        // it.
        qAddPostRoutine(destroyInstance);
    }
    return s_instance;
}

IColorImage::IColorImage(QWidget *parent)
    : QWidget(parent)
{
}

QImage IColorImage::getRGBImage(const QSize &size)
{
    setFixedSize(size);
    update();
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before rendering.
    image.fill(Qt::transparent);
    render(&image);
    return image;
}

void IColorImage::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QLinearGradient hues(0, h / 2, w, h / 2);
    hues.setColorAt(0.0, QColor(0x80, 0x00, 0x00));
    hues.setColorAt(0.2, QColor(0xff, 0xff, 0x00));
    hues.setColorAt(0.4, QColor(0x00, 0xff, 0x00));
    hues.setColorAt(0.6, QColor(0x00, 0x00, 0xff));
    hues.setColorAt(0.7, QColor(0x00, 0x00, 0x80));
    hues.setColorAt(0.9, QColor(0xff, 0x00, 0xff));
    hues.setColorAt(1.0, QColor(0xff, 0x00, 0x00));
    painter.fillRect(QRect(0, 0, w, h), hues);

    // At a height of 300, d is 60: rows 0 to 59 fade from white and rows 240 to 299 fade to black,
    // while the rows between keep the plain hues.
    const int d = h / 5;
    QLinearGradient top(w / 2, 0, w / 2, d);
    top.setColorAt(0.0, QColor(255, 255, 255, 255));
    top.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(QRect(0, 0, w, d), top);

    QLinearGradient bottom(w / 2, h, w / 2, h - d);
    bottom.setColorAt(0.0, QColor(0, 0, 0, 255));
    bottom.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, h - d, w, d), bottom);
}
