#ifndef ITEXTFRAMEBUTTON_H
#define ITEXTFRAMEBUTTON_H

#include <QGraphicsPixmapItem>
#include <QObject>

#include "board/iboard_enum.h"

// A handle button of the scene text frame.
class ITextFrameButton : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
public:
    ITextFrameButton(bool clickOnPress, QGraphicsItem *parent = nullptr);
    int type() const override { return IBOARD_ENUM::ITEM_TEXT_FRAME_BUTTON; }

signals:
    void clicked(bool checked = false);

private:
    bool m_clickOnPress;
};

#endif // ITEXTFRAMEBUTTON_H
