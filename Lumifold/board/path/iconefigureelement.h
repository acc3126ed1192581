#ifndef ICONEFIGUREELEMENT_H
#define ICONEFIGUREELEMENT_H

#include "board/path/iboxfigureelement.h"

// A cone standing on its base ellipse, the hidden half of the base dashed.
class IConeFigureElement : public IBoxFigureElement
{
public:
    explicit IConeFigureElement(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    IElement *deepCopy() const override;

    // Dash-dot height and axis lines; nothing turns them on.
    void setDrawFlagLine(bool on);
    bool drawFlagLine() const { return m_drawFlagLine; }

    bool m_drawFlagLine = false;
};

#endif // ICONEFIGUREELEMENT_H
