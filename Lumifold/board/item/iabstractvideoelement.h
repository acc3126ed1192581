#ifndef IABSTRACTVIDEOELEMENT_H
#define IABSTRACTVIDEOELEMENT_H

#include <QImage>
#include <QSize>

// What the board needs of the item that shows the live camera picture. The board reaches it
// from the item by a cross cast; the item is destroyed through its graphics item only.
class IAbstractVideoElement
{
public:
    virtual bool hasOpenGL() = 0;
    virtual void setImage(const QImage &image) = 0;
    // Called while the camera closes, before its frame buffers go away.
    virtual void runCopyImage() = 0;
    virtual void setSize(const QSize &size) = 0;

protected:
    IAbstractVideoElement() = default;
    IAbstractVideoElement(const IAbstractVideoElement &) = default;
    IAbstractVideoElement &operator=(const IAbstractVideoElement &) = default;
    ~IAbstractVideoElement() = default;
};

#endif // IABSTRACTVIDEOELEMENT_H
