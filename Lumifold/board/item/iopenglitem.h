#ifndef IOPENGLITEM_H
#define IOPENGLITEM_H

#include <QGraphicsProxyWidget>

#include "board/item/iabstractvideoelement.h"

class IOpenglWidget;

// A video element that shows the camera frames through an embedded OpenGL widget.
class IOpenglItem : public QGraphicsProxyWidget, public IAbstractVideoElement
{
    Q_OBJECT
public:
    explicit IOpenglItem(const QSize &size, QGraphicsItem *parent = nullptr);

    bool hasOpenGL() override { return true; }
    void setImage(const QImage &image) override;
    void runCopyImage() override;
    // Embeds a new widget of the size holding the current picture; the old one is deleted.
    void setSize(const QSize &size) override;

    IOpenglWidget *openglWidget() const;
};

#endif // IOPENGLITEM_H
