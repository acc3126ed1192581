#ifndef IPIXMAPITEM_H
#define IPIXMAPITEM_H

#include <QGraphicsPixmapItem>
#include <QImage>
#include <QSize>

#include "board/item/iabstractvideoelement.h"

// The live camera picture inside the board: the latest frame scaled into the target size with
// its aspect ratio kept, and the text watermark over it where the saved picture will carry it.
class IPixmapItem : public QGraphicsPixmapItem, public IAbstractVideoElement
{
public:
    explicit IPixmapItem(const QSize &size, QGraphicsItem *parent = nullptr);

    bool hasOpenGL() override { return false; }
    void setImage(const QImage &image) override;
    // Drops the picture, so nothing of the closing camera's buffers is kept.
    void runCopyImage() override;
    void setSize(const QSize &size) override;

    // The frame's size fitted into the target; the whole target before the first frame.
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QImage image() const { return m_image; }
    QSize targetSize() const { return m_size; }

private:
    QImage m_image;
    QSize m_size;
};

#endif // IPIXMAPITEM_H
