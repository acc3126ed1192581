#ifndef IRESIZABLEITEM_H
#define IRESIZABLEITEM_H

#include <QObject>
#include <QSizeF>

// An item that a frame can resize by a size in scene units; how it reaches that size is its own.
class IResizableItem
{
public:
    virtual ~IResizableItem() = default;

    virtual void resize(const QSizeF &size) { resize(size.width(), size.height()); }
    virtual void resize(double width, double height) = 0;
    virtual QSizeF size() const = 0;
};

Q_DECLARE_INTERFACE(IResizableItem, "IResizableItem")

#endif // IRESIZABLEITEM_H
