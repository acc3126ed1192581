/*
 * Turns the mouse events of a small pixmap item into signals, with the click sent on press or on
 * release as chosen at construction. A left press sets m_pressed and takes the mouse grab, moves
 * are reported while it is set, and the release clears both before it signals.
 */
#include "board/item/itextframebutton.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QIcon>

ITextFrameButton::ITextFrameButton(bool clickOnPress, QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent), m_clickOnPress(clickOnPress)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setCacheMode(NoCache, QSize(-1, -1));
}

ITextFrameButton::ITextFrameButton(const QString &fileName, bool clickOnPress, QGraphicsItem *parent)
    : ITextFrameButton(clickOnPress, parent)
{
    m_fileName = fileName;
    setPixmap(QPixmap(fileName));
}

void ITextFrameButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsPixmapItem::paint(painter, option, widget);
}

void ITextFrameButton::setFileName(const QString &fileName, double scale)
{
    QPixmap pixmap(fileName);
    // The first load supplies the natural size: a 20 by 16 image at scale 1.5 is asked for again
    // at 30 by 24.
    if (scale != 1.0)
        pixmap = QIcon(fileName).pixmap(QSize(int(pixmap.width() * scale), int(pixmap.height() * scale)));
    setPixmap(pixmap);
}

void ITextFrameButton::setIconTransparent(bool transparent)
{
    m_transparent = transparent;
    setOpacity(transparent ? 0.0001 : 1.0);
}

void ITextFrameButton::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // The scene has usually made the item its grabber already; grabbing a second time would only
    // draw a Qt warning.
    if (scene() && scene()->mouseGrabberItem() != this)
        grabMouse();
    if (m_clickOnPress)
        emit clicked(false);
    // The event belongs to the scene and lives only for this call, so receivers need direct
    // connections and must not keep the pointer.
    emit mousePress(event);
    event->accept();
}

void ITextFrameButton::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_pressed)
        emit mouseMove(event);
}

void ITextFrameButton::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_pressed = false;
    if (scene() && scene()->mouseGrabberItem() == this)
        ungrabMouse();
    if (!m_clickOnPress)
        emit clicked(false);
    emit mouseRelease(event);
    event->accept();
}

void ITextFrameButton::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // The second press of a quick pair arrives as a double click, so it is handled as a press to
    // give its own click.
    mousePressEvent(event);
}
