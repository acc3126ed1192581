#ifndef IPATHELEMENT_H
#define IPATHELEMENT_H

#include "board/item/iabstractgraphicselement.h"

// An element of the path overlay layer drawn over the live picture. It starts on the path
// layer, below the text elements, and answers only the sound and link properties.
class IPathElement : public IAbstractPathElement
{
public:
    explicit IPathElement(QGraphicsItem *parent = nullptr);
    explicit IPathElement(const QPainterPath &path, QGraphicsItem *parent = nullptr);

    int type() const override { return IBOARD_ENUM::ITEM_PATH; }

    void setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value) override;
    QVariant getElementProperty(IBOARD_ENUM::ElementStype key) override;
    IElement *deepCopy() const override;
};

#endif // IPATHELEMENT_H
