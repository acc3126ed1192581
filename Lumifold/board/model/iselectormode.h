#ifndef ISELECTORMODE_H
#define ISELECTORMODE_H

#include <QList>
#include <QPointF>

#include "board/iboard_enum.h"
#include "board/model/imode.h"

class QGestureEvent;
class QGraphicsItem;
class QRubberBand;

// The element-era selector: a press on an element selects it into the widget frame (or, for
// text, the page's scene frame), a drag moves it through that frame and the release leaves it
// selected; a press on empty space hides both frames. Built with every board; no tool number
// selects it.
class ISelectorMode : public IMode
{
public:
    explicit ISelectorMode(IBoard *board);
    virtual ~ISelectorMode() = default;

    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    void deviceUp(IDeviceEventArgs *args) override;
    QCursor cursor() override { return QCursor(Qt::ArrowCursor); }
    void switchOn() override;
    void switchOff() override;
    virtual int type() const { return 1; }

    void setSelectionType(IBOARD_ENUM::SelectionType type) { m_selectionType = type; }
    QList<QGraphicsItem *> selectedItems() const { return m_selectedItems; }
    QGraphicsItem *pressedItem() const { return m_pressedItem; }

    // An ink piece answers for its stroke.
    QGraphicsItem *findInkElement(QGraphicsItem *item);
    QGraphicsItem *deletermineItemToPress(QGraphicsItem *item);
    bool itemShouldMove(QGraphicsItem *item);
    void determinFrameType(const QList<QGraphicsItem *> &items);
    bool isTextLike() const { return m_textLike; }
    bool itemShouldAcceptMousePressEvent(QGraphicsItem *item);
    void handleItemMousePress(IDeviceEventArgs *args);
    QGraphicsItem *findAncestorElement(QGraphicsItem *item);
    QGraphicsItem *findEndArrowLineFigureElement(QGraphicsItem *item) { return item; }
    bool inputGestureEvent(QGestureEvent *) { return false; }
    void updateRubberBand(const QPointF &point);
    void showRubberBand(bool show);

private:
    QPointF framePoint(const QPointF &viewPoint) const;
    void hideEverything();
    void toSceneFrame(bool ctrlHeld);

    IBOARD_ENUM::SelectionType m_selectionType = IBOARD_ENUM::SELECTION_NORMAL;
    QPointF m_pressPoint;
    QPointF m_scenePressPoint;
    QRubberBand *m_rubberBand = nullptr;
    QGraphicsItem *m_pressedItem = nullptr;
    QList<QGraphicsItem *> m_selectedItems;
    bool m_moveArmed = false;
    bool m_ctrlHeld = false;
    bool m_pressedOnItem = false;
    bool m_sceneFrameDrag = false;
    bool m_textLike = false;
};

#endif // ISELECTORMODE_H
