#ifndef IFIGUREELEMENT_H
#define IFIGUREELEMENT_H

#include "board/item/iabstractgraphicselement.h"

// Base of the scene figures. Id, layer and lock live under item data keys 0, 1 and 3, and the
// layer is also the z value. Each figure supplies its own shape and deepCopy.
class IFigureElement : public IAbstractGraphicsShapeElement
{
public:
    explicit IFigureElement(QGraphicsItem *parent = nullptr);

    int type() const override { return IBOARD_ENUM::ITEM_FIGURE; }
    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

    void setId(const QString &id) override;
    QString getId() const override;
    void setLayer(double layer) override;
    double getLayer() const override;
    void setLocked(bool locked) override;
    bool isLocked() const override;
};

#endif // IFIGUREELEMENT_H
