/*
 * Passes frames on to an embedded OpenGL widget and resizes by swapping that widget for a new one.
 * A pointer taken from openglWidget() is therefore invalid after setSize.
 */
#include "board/item/iopenglitem.h"

#include "board/item/iopenglwidget.h"

IOpenglItem::IOpenglItem(const QSize &size, QGraphicsItem *parent) : QGraphicsProxyWidget(parent)
{
    setWidget(new IOpenglWidget(size));
}

IOpenglWidget *IOpenglItem::openglWidget() const
{
    return qobject_cast<IOpenglWidget *>(widget());
}

void IOpenglItem::setImage(const QImage &image)
{
    if (IOpenglWidget *w = openglWidget())
        w->setImage(image);
}

void IOpenglItem::runCopyImage()
{
    if (IOpenglWidget *w = openglWidget())
        w->runCopyImage();
}

void IOpenglItem::setSize(const QSize &size)
{
    IOpenglWidget *old = openglWidget();
    auto *replacement = new IOpenglWidget(size);
    // Without this the new widget would paint black until the next frame.
    if (old)
        replacement->setImage(old->image());
    setWidget(replacement);
    // The proxy hands an unembedded widget back instead of deleting it.
    delete old;
}
