/*
 * Paints the latest camera frame with QPainter, fitted into a target size, and draws the watermark
 * text over it when enabled. The bounds are computed from the frame and the target, so both
 * setters must announce a change before storing the new value.
 */
#include "board/item/ipixmapitem.h"

#include <QPainter>

#include "iglobals.h"
#include "service/iconfigureservice.h"

IPixmapItem::IPixmapItem(const QSize &size, QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent), m_size(size)
{
}

void IPixmapItem::setImage(const QImage &image)
{
    // The scene indexes items by their bounds: announce a change before it happens.
    if (image.size() != m_image.size())
        prepareGeometryChange();
    m_image = image;
    update();
}

void IPixmapItem::runCopyImage()
{
    // Going through setImage announces the change of bounds, which return to the full target size.
    setImage(QImage());
}

void IPixmapItem::setSize(const QSize &size)
{
    if (size != m_size)
        prepareGeometryChange();
    m_size = size;
    update();
}

QRectF IPixmapItem::boundingRect() const
{
    // Scaling an empty size gives the target itself.
    const QSize shown = m_image.size().scaled(m_size, Qt::KeepAspectRatio);
    return QRectF(0, 0, shown.width(), shown.height());
}

void IPixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (!m_image.isNull()) {
        const QRectF r = boundingRect();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawImage(r, m_image);

        if (g_watermark_enable) {
            QFont font;
            QColor color;
            int x = 0;
            int y = 0;
            const QString text = IConfigureService::instance()->watermarkContent(font, color, x, y);
            const int cameraWidth = g_camera_info.resolution.width;
            // The width check also guards the division below.
            if (!text.isEmpty() && cameraWidth > 0) {
                // Same ratio as on the saved picture: shown width over the camera's width.
                const double factor = r.width() / cameraWidth;
                // x and y are percentages of the shown picture: x = 10 on a width of 960 starts at
                // 96.
                const int px = int(r.width() * x / 100);
                const int py = int(y * r.height() / 100);
                // A font sized in pixels reports -1 and keeps its size. With a 1920 wide camera
                // shown at 960, 24 points become 12; the floor of 0.1 keeps the size positive, as
                // Qt requires.
                if (font.pointSizeF() > 0)
                    font.setPointSizeF(qMax(0.1, font.pointSizeF() * factor));
                painter->setPen(color);
                painter->setFont(font);
                painter->drawText(QRect(px, py, int(r.width() - px), int(r.height() - py)),
                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            }
        }
    }
    QGraphicsPixmapItem::paint(painter, option, widget);
}
