#include "board/item/itextframebutton.h"

ITextFrameButton::ITextFrameButton(bool clickOnPress, QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent), m_clickOnPress(clickOnPress)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setCacheMode(NoCache);
}
