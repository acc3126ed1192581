#ifndef IELEMENTIMPL_H
#define IELEMENTIMPL_H

#include <QDebug>
#include <QGraphicsItem>
#include <QTransform>

#include "board/item/ielement.h"

// Implements IElement on top of the Qt graphics item of T, the class that derives from it
// (T derives first from a Qt item class, then from IElementImpl<T>). Id, lock and layer live in
// the item's data store under the keys of their element properties.
template <class T>
class IElementImpl : public IElement
{
public:
    IElementImpl() = default;

    void setId(const QString &id) override
    {
        IElement::setId(id);
        item()->setData(IBOARD_ENUM::ELEMENT_ID, id);
    }

    QString getId() const override { return item()->data(IBOARD_ENUM::ELEMENT_ID).toString(); }

    // The z value is left alone: the page sets it when it adds the element.
    void setLayer(double layer) override { item()->setData(IBOARD_ENUM::ELEMENT_LAYER, layer); }
    double getLayer() const override { return item()->data(IBOARD_ENUM::ELEMENT_LAYER).toDouble(); }

    void setLocked(bool locked) override { item()->setData(IBOARD_ENUM::ELEMENT_LOCKED, locked); }
    bool isLocked() const override { return item()->data(IBOARD_ENUM::ELEMENT_LOCKED).toBool(); }

    void setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value) override
    {
        QGraphicsItem *it = item();
        switch (key) {
        case IBOARD_ENUM::ELEMENT_ID: setId(value.toString()); break;
        case IBOARD_ENUM::ELEMENT_LOCKED: setLocked(value.toBool()); break;
        case IBOARD_ENUM::ELEMENT_LAYER: {
            const double layer = value.toDouble();
            setLayer(layer);
            it->setZValue(layer);
            break;
        }
        case IBOARD_ENUM::ELEMENT_MATRIX:
            it->setTransform(QTransform(fromString(value.toString())));
            break;
        case IBOARD_ENUM::ELEMENT_POS_X: it->setPos(value.toDouble(), it->pos().y()); break;
        case IBOARD_ENUM::ELEMENT_POS_Y: it->setPos(it->pos().x(), value.toDouble()); break;
        case IBOARD_ENUM::ELEMENT_ACTION_TYPE:
        case IBOARD_ENUM::ELEMENT_ACTION_VALUE: IElement::setElementProperty(key, value); break;
        default: break;
        }
    }

    QVariant getElementProperty(IBOARD_ENUM::ElementStype key) override
    {
        const QGraphicsItem *it = item();
        switch (key) {
        case IBOARD_ENUM::ELEMENT_TYPE: return it->type();
        case IBOARD_ENUM::ELEMENT_ID: return getId();
        case IBOARD_ENUM::ELEMENT_LOCKED: return isLocked();
        case IBOARD_ENUM::ELEMENT_LAYER: return getLayer();
        // The item's own matrix, so that writing the text back does not move the element.
        case IBOARD_ENUM::ELEMENT_MATRIX: return fromMatrix(it->transform().toAffine());
        case IBOARD_ENUM::ELEMENT_POS_X: return it->pos().x();
        case IBOARD_ENUM::ELEMENT_POS_Y: return it->pos().y();
        case IBOARD_ENUM::ELEMENT_SOUND_FILE:
        case IBOARD_ENUM::ELEMENT_SOUND_FILE_ID:
        case IBOARD_ENUM::ELEMENT_ACTION_TYPE:
        case IBOARD_ENUM::ELEMENT_ACTION_VALUE: return IElement::getElementProperty(key);
        default: return QVariant();
        }
    }

    // Only a target of kind T (or derived from it) takes the parameters; the id is never copied.
    void copyItemParameters(IElement *target) const override
    {
        T *other = dynamic_cast<T *>(target);
        if (!other)
            return;
        const QGraphicsItem *source = item();
        other->setLayer(getLayer());
        other->setLocked(isLocked());
        qDebug() << "copyItemParameters - pos(): " << source->pos() << source->transform().toAffine();
        other->setPos(source->pos());
        other->setTransform(QTransform(source->transform().toAffine()));
        other->setSoundFile(soundFile());
        other->setActionLinkType(actionLinkType(), actionLinkValue());
    }

protected:
    ~IElementImpl() = default;

private:
    QGraphicsItem *item() { return static_cast<T *>(this); }
    const QGraphicsItem *item() const { return static_cast<const T *>(this); }
};

#endif // IELEMENTIMPL_H
