#include "board/path/ifigureelement.h"

namespace {
enum FigureDataKey { KeyId = 0, KeyLayer = 1, KeyLocked = 3 };
} // namespace

IFigureElement::IFigureElement(QGraphicsItem *parent) : IAbstractGraphicsShapeElement(parent)
{
}

void IFigureElement::setId(const QString &id)
{
    IElement::setId(id);
    setData(KeyId, id);
}

QString IFigureElement::getId() const
{
    return data(KeyId).toString();
}

void IFigureElement::setLayer(double layer)
{
    setData(KeyLayer, layer);
    setZValue(layer);
}

double IFigureElement::getLayer() const
{
    return data(KeyLayer).toDouble();
}

void IFigureElement::setLocked(bool locked)
{
    setData(KeyLocked, locked);
}

bool IFigureElement::isLocked() const
{
    return data(KeyLocked).toBool();
}
