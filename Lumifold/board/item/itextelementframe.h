#ifndef ITEXTELEMENTFRAME_H
#define ITEXTELEMENTFRAME_H

#include <QCursor>
#include <QGraphicsRectItem>
#include <QObject>

#include "board/iboard_enum.h"
#include "board/item/isceneelementframe.h"

// The selection frame that lives in a page and frames one text item, on top of every element.
class ITextElementFrame : public QObject, public QGraphicsRectItem, public ISceneElementFrame
{
    Q_OBJECT
    Q_INTERFACES(IAbstractFrame ISceneElementFrame)
public:
    ITextElementFrame(bool flag, QGraphicsItem *parent = nullptr);

    int type() const override { return IBOARD_ENUM::ITEM_TEXT_FRAME; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setDelegated(QGraphicsItem *item) override;
    QGraphicsItem *delegated() override { return m_delegated; }
    bool isVisible() override { return QGraphicsRectItem::isVisible(); }

    void updateFrame(const QPointF &pos, double width, double height) override;
    void updateFrame() override;
    QSizeF frameSize() override { return m_frameSize; }
    QPointF framePosition() override { return m_framePos; }
    void setFramePosition(const QPointF &pos) override;
    void setFrameSize(double width, double height) override;
    void drawFrame(QPainter *painter) override;
    void drawFrameExtension(QPainter *) override {}
    void showFrame(bool shown) override;
    void setSelect(QList<QGraphicsItem *> items, bool selected) override;
    void setEventSource(QList<QGraphicsItem *> items) override;
    QList<QGraphicsItem *> eventSource() override { return m_eventSource; }
    void setItemGroupVisible(bool) override {}
    bool isItemGroup(QGraphicsItem *item) override;
    void inputMousePress(const QPointF &pos, Qt::KeyboardModifiers modifiers) override;
    void inputMouseMove(const QPointF &pos, Qt::KeyboardModifiers modifiers) override;
    void inputMouseRelease(const QPointF &pos, Qt::KeyboardModifiers modifiers) override;
    QWidget *getWidget() override { return nullptr; }
    int hitTest(const QPoint &pos) override;
    void setControlHandlerSize(const QSize &size) override;
    QRectF getTopLeftArea() const override;
    QRectF getTopRightArea() const override;
    QRectF getBottomLeftArea() const override;
    QRectF getBottomRightArea() const override;
    QRectF getLeftMidArea() const override;
    QRectF getTopMidArea() const override;
    QRectF getRightMidArea() const override;
    QRectF getBottomMidArea() const override;
    void emitSelectionChanged(bool selected) override;
    void setActiveOnShow(bool active) override { m_activeOnShow = active; }
    void textItemEndEdit() override;
    bool isTextItemEditing() override;

    bool isLocked() const { return m_locked; }

signals:
    void sgSelectionChanged(bool selected);
    void sgEnterTextEditor();
    void sgLeaveTextEditor();

private:
    void setLocked(bool locked);
    void takeLockFrom(QGraphicsItem *item);
    QRectF handleAt(const QPointF &centre) const;
    QRectF frameRect() const { return QRectF(m_framePos, m_frameSize); }

    QSizeF m_objectSize;
    QSizeF m_frameSize;
    QPointF m_framePos;
    QPointF m_objectPos;
    QSize m_handleSize = QSize(12, 12);
    QList<QGraphicsItem *> m_eventSource;
    bool m_selected = false;
    QGraphicsItem *m_delegated = nullptr;
    bool m_locked = false;
    bool m_activeOnShow = false;
    bool m_dragging = false;
    QPointF m_lastDragPos;
    QCursor m_savedCursor;
};

#endif // ITEXTELEMENTFRAME_H
