/*
 * Paints the configured watermark text into a fixed-size box, with position and point size scaled
 * down from the capture picture; the settings are read again at each paint, so refresh() only has
 * to ask for one.
 */
#include "watermarkpreview.h"

#include <QPainter>

#include "iglobals.h"
#include "service/iconfigureservice.h"

WatermarkPreview::WatermarkPreview(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(int(200 * IGSQUARERATE), int(150 * IGSQUARERATE));
}

void WatermarkPreview::refresh() { update(); }

QRect WatermarkPreview::textRect(const QSize &size, int x, int y)
{
    // Both corners are inclusive, hence the -1. A 200 x 150 box with x 10 and y 20 gives (20, 30)
    // to (199, 149); x 100 gives an invalid rectangle, which paintEvent() skips.
    return QRect(QPoint(size.width() * x / 100, size.height() * y / 100),
                 QPoint(size.width() - 1, size.height() - 1));
}

double WatermarkPreview::scaledPointSize(double pointSize, int previewWidth, int captureWidth)
{
    if (captureWidth <= 0)
        return pointSize;
    return pointSize * previewWidth / captureWidth;
}

void WatermarkPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::gray, 2));
    painter.drawRect(rect());

    QFont font;
    QColor color;
    int x = 0;
    int y = 0;
    const QString text = IConfigureService::instance()->watermarkContent(font, color, x, y);
    if (text.isEmpty())
        return;
    // A font sized in pixels reports -1 points; it then keeps its own size.
    const double points = scaledPointSize(font.pointSizeF(), width(), g_camera_info.resolution.width);
    if (points > 0)
        font.setPointSizeF(points);
    painter.setFont(font);
    painter.setPen(color);
    const QRect area = textRect(size(), x, y);
    if (area.isValid())
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}
