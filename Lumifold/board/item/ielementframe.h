#ifndef IELEMENTFRAME_H
#define IELEMENTFRAME_H

#include <QList>
#include <QWidget>

#include "board/item/iabstractframe.h"

// The widget selection frame over the board view. Only its bookkeeping is built so far: it keeps
// the items it is given and shows or hides itself; it draws no handles and moves nothing yet.
class IElementFrame : public QWidget, public IAbstractFrame
{
    Q_OBJECT
    Q_INTERFACES(IAbstractFrame)
public:
    explicit IElementFrame(QWidget *parent = nullptr);

    // The process-wide current widget frame.
    static void setInstance(IAbstractFrame *frame) { s_theElementFrame = frame; }
    static IAbstractFrame *instance() { return s_theElementFrame; }

    void setEventSource(QList<QGraphicsItem *> items) override { m_items = items; }
    QList<QGraphicsItem *> eventSource() override { return m_items; }
    void updateFrame(const QPointF &pos, double width, double height) override;
    QSizeF frameSize() override { return m_frameSize; }
    QPointF framePosition() override { return m_framePos; }
    void setFramePosition(const QPointF &pos) override { m_framePos = pos; }
    void setFrameSize(double width, double height) override { m_frameSize = QSizeF(width, height); }
    void drawFrame(QPainter *) override {}
    void drawFrameExtension(QPainter *) override {}
    void showFrame(bool shown) override { setVisible(shown); }
    void updateFrame() override {}
    void setItemGroupVisible(bool visible) override { m_groupVisible = visible; }
    bool isItemGroup(QGraphicsItem *) override { return false; }
    void inputMousePress(const QPointF &, Qt::KeyboardModifiers) override {}
    void inputMouseMove(const QPointF &, Qt::KeyboardModifiers) override {}
    void inputMouseRelease(const QPointF &, Qt::KeyboardModifiers) override {}
    QWidget *getWidget() override { return this; }
    void setControlHandlerSize(const QSize &size) override { m_handleSize = size; }
    QSize controlHandlerSize() const override { return m_handleSize; }
    // Selecting replaces the framed items; deselecting empties them.
    void setSelect(QList<QGraphicsItem *> items, bool selected) override;
    int hitTest(const QPoint &) override { return 0; }
    QRectF getTopLeftArea() const override { return {}; }
    QRectF getTopRightArea() const override { return {}; }
    QRectF getBottomLeftArea() const override { return {}; }
    QRectF getBottomRightArea() const override { return {}; }
    QRectF getLeftMidArea() const override { return {}; }
    QRectF getTopMidArea() const override { return {}; }
    QRectF getRightMidArea() const override { return {}; }
    QRectF getBottomMidArea() const override { return {}; }
    void emitSelectionChanged(bool selected) override;

    bool isItemGroupVisible() const { return m_groupVisible; }

signals:
    void selectionChanged(bool isSelected);

private:
    static IAbstractFrame *s_theElementFrame;

    QPointF m_objectPos;
    QSizeF m_objectSize;
    QSize m_handleSize = QSize(12, 12);
    QSizeF m_frameSize;
    QPointF m_framePos;
    QList<QGraphicsItem *> m_items;
    bool m_selected = false;
    bool m_groupVisible = false;
};

#endif // IELEMENTFRAME_H
