#ifndef ITEXTELEMENT_H
#define ITEXTELEMENT_H

#include "board/item/iabstractgraphicselement.h"

// The board's rich-text element. Its id, layer and lock live under item data keys 0, 1 and 3,
// and its layer is also its z value; it starts on the text layer, above the path elements.
class ITextElement : public IAbstractGraphicsTextElement
{
    Q_OBJECT
public:
    explicit ITextElement(QGraphicsItem *parent = nullptr);
    explicit ITextElement(const QString &text, QGraphicsItem *parent = nullptr);

    int type() const override { return IBOARD_ENUM::ITEM_RICH_TEXT; }

    void setId(const QString &id) override;
    QString getId() const override;
    void setLayer(double layer) override;
    double getLayer() const override;
    void setLocked(bool locked) override;
    bool isLocked() const override;
    IElement *deepCopy() const override;

    // Editing on gives the interaction of a text editor; off gives none.
    void setEditable(bool editable);
    bool isEditable() const;
    // Ends editing: selection cleared, interaction off, item deselected.
    virtual void finishEdit();

signals:
    void endEdit();
    void cursorPositionChanged();

private:
    void initialize();
};

#endif // ITEXTELEMENT_H
