#include "board/item/itextelementframe.h"

#include <QPainter>
#include <QTextDocument>

#include "board/islide.h"
#include "board/item/itextelement.h"

namespace {
constexpr Qt::TextInteractionFlags EditingFlags =
    Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
constexpr double MinObjectSize = 20.0;
} // namespace

ITextElementFrame::ITextElementFrame(bool, QGraphicsItem *parent) : QGraphicsRectItem(parent)
{
    setZValue(IBOARD_ENUM::Z_FRAME);
}

void ITextElementFrame::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    drawFrame(painter);
    drawFrameExtension(painter);
}

void ITextElementFrame::drawFrame(QPainter *painter)
{
    painter->save();
    QPen pen(QColor(95, 177, 222), 2);
    if (isTextItemEditing())
        pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frameRect());
    painter->restore();
}

void ITextElementFrame::setFramePosition(const QPointF &pos)
{
    const double v = int(frameObjectAndViewMargin());
    m_objectPos = pos;
    m_framePos = pos - QPointF(v, v);
    setRect(frameRect());
}

void ITextElementFrame::setFrameSize(double width, double height)
{
    const double v = int(frameObjectAndViewMargin());
    m_objectSize = QSizeF(qMax(width, MinObjectSize), qMax(height, MinObjectSize));
    m_frameSize = m_objectSize + QSizeF(2 * v, 2 * v);
    setRect(frameRect());
}

void ITextElementFrame::updateFrame(const QPointF &pos, double width, double height)
{
    setFramePosition(pos);
    setFrameSize(width, height);
}

void ITextElementFrame::updateFrame()
{
    if (!m_delegated)
        return;
    const QRectF r = m_delegated->sceneBoundingRect();
    updateFrame(r.topLeft(), r.width(), r.height());
}

void ITextElementFrame::showFrame(bool shown)
{
    if (shown) {
        if (!QGraphicsRectItem::isVisible())
            show();
        if (m_delegated)
            m_savedCursor = m_delegated->cursor();
    } else {
        hide();
        if (m_delegated)
            m_delegated->setCursor(m_savedCursor);
    }
}

void ITextElementFrame::setSelect(QList<QGraphicsItem *> items, bool selected)
{
    if (items.size() != 1)
        return;
    setEventSource(items);
    takeLockFrom(items.first());
    emitSelectionChanged(selected);
    showFrame(selected);
}

void ITextElementFrame::setEventSource(QList<QGraphicsItem *> items)
{
    if (items.size() != 1)
        return;
    m_eventSource = items;
    setDelegated(items.first());
}

void ITextElementFrame::setDelegated(QGraphicsItem *item)
{
    if (!item && m_delegated)
        return;
    if (item != m_delegated) {
        if (auto *old = dynamic_cast<ITextElement *>(m_delegated)) {
            old->setTextInteractionFlags(Qt::NoTextInteraction);
            disconnect(old, nullptr, this, nullptr);
            disconnect(old->document(), nullptr, this, nullptr);
            // An emptied text box does not stay behind on its page.
            if (old->toPlainText().isEmpty())
                if (auto *page = qobject_cast<ISlide *>(scene()))
                    page->remove(old, false);
        }
        m_delegated = item;
        if (auto *text = dynamic_cast<ITextElement *>(item)) {
            connect(text->document(), &QTextDocument::contentsChanged, this,
                    [this] { updateFrame(); });
            connect(text, &ITextElement::endEdit, this, &ITextElementFrame::sgLeaveTextEditor);
        }
    }
    if (item && !m_eventSource.contains(item))
        m_eventSource.append(item);
    takeLockFrom(item);
    updateFrame();
}

void ITextElementFrame::takeLockFrom(QGraphicsItem *item)
{
    const IElement *element = dynamic_cast<IElement *>(item);
    setLocked(element && element->isLocked());
}

void ITextElementFrame::setLocked(bool locked)
{
    m_locked = locked;
    if (auto *element = dynamic_cast<IElement *>(m_delegated))
        element->setLocked(locked);
}

bool ITextElementFrame::isItemGroup(QGraphicsItem *item)
{
    return item && (item == this || item->parentItem() == this);
}

void ITextElementFrame::inputMousePress(const QPointF &pos, Qt::KeyboardModifiers)
{
    if (m_locked || !m_delegated)
        return;
    m_dragging = true;
    m_lastDragPos = pos;
}

void ITextElementFrame::inputMouseMove(const QPointF &pos, Qt::KeyboardModifiers)
{
    if (m_locked || !m_dragging || !m_delegated)
        return;
    m_delegated->moveBy(pos.x() - m_lastDragPos.x(), pos.y() - m_lastDragPos.y());
    m_lastDragPos = pos;
    updateFrame();
}

void ITextElementFrame::inputMouseRelease(const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    inputMouseMove(pos, modifiers);
    m_dragging = false;
}

int ITextElementFrame::hitTest(const QPoint &pos)
{
    return frameRect().contains(pos) ? 1 : 0;
}

void ITextElementFrame::setControlHandlerSize(const QSize &size)
{
    if (size.width() > 0 && size.height() > 0)
        m_handleSize = size;
}

QRectF ITextElementFrame::handleAt(const QPointF &centre) const
{
    QRectF r(QPointF(0, 0), QSizeF(m_handleSize));
    r.moveCenter(centre);
    return r;
}

QRectF ITextElementFrame::getTopLeftArea() const { return handleAt(frameRect().topLeft()); }
QRectF ITextElementFrame::getTopRightArea() const { return handleAt(frameRect().topRight()); }
QRectF ITextElementFrame::getBottomLeftArea() const { return handleAt(frameRect().bottomLeft()); }
QRectF ITextElementFrame::getBottomRightArea() const { return handleAt(frameRect().bottomRight()); }

QRectF ITextElementFrame::getLeftMidArea() const
{
    const QRectF r = frameRect();
    return handleAt(QPointF(r.left(), r.center().y()));
}

QRectF ITextElementFrame::getTopMidArea() const
{
    const QRectF r = frameRect();
    return handleAt(QPointF(r.center().x(), r.top()));
}

QRectF ITextElementFrame::getRightMidArea() const
{
    const QRectF r = frameRect();
    return handleAt(QPointF(r.right(), r.center().y()));
}

QRectF ITextElementFrame::getBottomMidArea() const
{
    const QRectF r = frameRect();
    return handleAt(QPointF(r.center().x(), r.bottom()));
}

void ITextElementFrame::emitSelectionChanged(bool selected)
{
    m_selected = selected;
    emit sgSelectionChanged(selected);
}

void ITextElementFrame::textItemEndEdit()
{
    auto *text = dynamic_cast<ITextElement *>(m_delegated);
    if (!text)
        return;
    if (text->toPlainText().isEmpty()) {
        text->finishEdit();
    } else if (text->isEditable()) {
        text->finishEdit();
        emit sgLeaveTextEditor();
    }
}

bool ITextElementFrame::isTextItemEditing()
{
    const auto *text = dynamic_cast<QGraphicsTextItem *>(m_delegated);
    return text && (text->textInteractionFlags() & EditingFlags);
}
