#ifndef ITEXTFRAMEBUTTON_H
#define ITEXTFRAMEBUTTON_H

#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QObject>

#include "board/iboard_enum.h"

// A handle button of the scene text frame: it reports its own press, drag and release so that
// the frame can tell by the sender which handle is being dragged.
class ITextFrameButton : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
public:
    ITextFrameButton(bool clickOnPress, QGraphicsItem *parent = nullptr);
    ITextFrameButton(const QString &fileName, bool clickOnPress, QGraphicsItem *parent = nullptr);

    int type() const override { return IBOARD_ENUM::ITEM_TEXT_FRAME_BUTTON; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Loads the image; a scale other than 1 renders the file's icon at the scaled size, so that
    // a vector image stays sharp.
    void setFileName(const QString &fileName, double scale);
    // A transparent handle is nearly invisible but still takes the mouse.
    void setIconTransparent(bool transparent);
    bool isIconTransparent() const { return m_transparent; }
    bool isPressed() const { return m_pressed; }

signals:
    void clicked(bool checked = false);
    void mousePress(QGraphicsSceneMouseEvent *event);
    void mouseMove(QGraphicsSceneMouseEvent *event);
    void mouseRelease(QGraphicsSceneMouseEvent *event);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool m_pressed = false;
    bool m_clickOnPress;
    bool m_transparent = false;
    QString m_fileName;
};

#endif // ITEXTFRAMEBUTTON_H
