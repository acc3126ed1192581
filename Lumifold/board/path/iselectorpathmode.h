#ifndef ISELECTORPATHMODE_H
#define ISELECTORPATHMODE_H

#include <QGraphicsObject>
#include <QPointer>

#include "board/model/imode.h"

// The selection mode of the visualizer board, mode number 1, the mode every board starts in. A
// press on a rich-text element hands it to the page's scene text frame, a press on that frame is
// forwarded to it, and a press anywhere else hides both frames and ends any text editing.
class ISelectorPathMode : public IMode
{
public:
    // The steps of a press, drag and release.
    enum class Phase { Press, Move, Release };

    explicit ISelectorPathMode(IBoard *board);
    virtual ~ISelectorPathMode() = default;

    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    void deviceUp(IDeviceEventArgs *args) override;
    QCursor cursor() override;
    void switchOn() override;
    void switchOff() override;
    virtual int type() const { return 1; }

    // Only rich-text elements are selected here; path elements stay unselectable.
    static bool isSelectableText(QGraphicsItem *item);
    // Routing of one step on an element to the board's element frame. Nothing admits an item to it
    // (see isSelectableText), so it runs for no item on the board.
    void routeToElementFrame(Phase phase, QGraphicsItem *item, IDeviceEventArgs *args);

    // The text element under the press in progress; null once that element is deleted.
    QGraphicsItem *pressedItem() const { return m_pressedItem.data(); }

private:
    // Only text elements are acted on after the press, and they are graphics objects: the
    // pointer forgets an element the moment it is deleted. Strokes are deleted under the tool by
    // the flash timer and the eraser, so a plain pointer would be read after it is gone.
    QPointer<QGraphicsObject> m_pressedItem;
    bool m_elementPressed = false;
    bool m_framePressed = false;
};

#endif // ISELECTORPATHMODE_H
