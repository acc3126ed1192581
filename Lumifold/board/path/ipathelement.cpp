#include "board/path/ipathelement.h"

IPathElement::IPathElement(QGraphicsItem *parent) : IAbstractPathElement(parent)
{
    IElementImpl::setLayer(IBOARD_ENUM::LAYER_PATH);
}

IPathElement::IPathElement(const QPainterPath &path, QGraphicsItem *parent)
    : IAbstractPathElement(path, parent)
{
    IElementImpl::setLayer(IBOARD_ENUM::LAYER_PATH);
}

void IPathElement::setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value)
{
    IElement::setElementProperty(key, value);
}

QVariant IPathElement::getElementProperty(IBOARD_ENUM::ElementStype key)
{
    return IElement::getElementProperty(key);
}

IElement *IPathElement::deepCopy() const
{
    auto *copy = new IPathElement(path());
    copy->setPen(pen());
    copy->setBrush(brush());
    copyItemParameters(copy);
    return copy;
}
