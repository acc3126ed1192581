/*
 * Fits a selection frame around one item in a page, draws its line and keeps the handle buttons,
 * lock state and visibility in step with that item. Selecting runs from setSelect() through
 * setEventSource() to setDelegated(), which swaps the signal connections, takes over the item's
 * lock and calls updateFrame(). That refit reads the item's scene rectangle, sets the position
 * before the size, derives the handle areas and puts the buttons on them. A growing text reaches
 * the same refit through its document's signal. When the item leaves its page or is destroyed,
 * forgetDelegated() drops it and hides the frame.
 */
#include "board/item/itextelementframe.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>

#include "board/islide.h"
#include "board/item/iitemutils.h"
#include "board/item/itextelement.h"
#include "board/item/itextframebutton.h"

namespace {
constexpr double MinObjectSize = 20.0;

QCursor moveCursor()
{
    // A hot spot of -1, -1 makes Qt use the centre of the pixmap.
    return QCursor(QPixmap(QStringLiteral(":/cursors/cursors/move.png")), -1, -1);
}
} // namespace

ITextElementFrame::ITextElementFrame(bool flag, QGraphicsItem *parent)
    : QGraphicsRectItem(parent), m_flag(flag)
{
    // sgTransformAfterChanged carries this set type, and a queued connection can only deliver
    // registered types.
    qRegisterMetaType<QSet<QGraphicsItem *>>();
    setZValue(IBOARD_ENUM::Z_FRAME);
    // No rotation handle is made here: m_rotationButton stays null, so code that uses it has to
    // test for null.
    m_leftMidButton = makeHandle(Qt::SizeHorCursor);
    m_rightMidButton = makeHandle(Qt::SizeHorCursor);
    m_bottomRightButton = makeHandle(Qt::SizeFDiagCursor);
    m_topLeftButton = makeHandle(Qt::SizeFDiagCursor);
    m_topRightButton = makeHandle(Qt::SizeBDiagCursor);
    m_bottomLeftButton = makeHandle(Qt::SizeBDiagCursor);
    m_unlockButton = makeHandle(Qt::ArrowCursor);
    setCursor(moveCursor());
    // The handles stay hidden until setLocked() decides, with the first delegated item, which of
    // them to show.
    showHandleButtons(false);
}

ITextFrameButton *ITextElementFrame::makeHandle(Qt::CursorShape shape)
{
    auto *button = new ITextFrameButton(true, nullptr);
    // As a child the button moves, hides and dies with the frame, and its position is in frame
    // coordinates.
    button->setParentItem(this);
    connect(button, &ITextFrameButton::mousePress, this, &ITextElementFrame::inputMousePressEvent);
    connect(button, &ITextFrameButton::mouseMove, this, &ITextElementFrame::inputMouseMoveEvent);
    connect(button, &ITextFrameButton::mouseRelease, this, &ITextElementFrame::inputMouseReleaseEvent);
    button->setCursor(shape);
    return button;
}

// Collects the handles that exist and skips null ones. The unlock button is left out because
// setLocked() shows it just when these are hidden.
QList<ITextFrameButton *> ITextElementFrame::transformHandles() const
{
    QList<ITextFrameButton *> handles;
    for (ITextFrameButton *b : {m_rotationButton, m_topLeftButton, m_topRightButton, m_bottomLeftButton,
                                m_bottomRightButton, m_leftMidButton, m_rightMidButton})
        if (b)
            handles.append(b);
    return handles;
}

QPointF ITextElementFrame::pageScale() const
{
    if (const auto *page = qobject_cast<ISlide *>(scene())) {
        const QMatrix m = page->slideMatrix();
        // A page scale of 2 with a matrix diagonal of (1.5, 1.5) gives (3, 3). Drags divide by
        // this factor and the pen width uses its inverse.
        return QPointF(page->scale() * m.m11(), page->scale() * m.m22());
    }
    return QPointF(1, 1);
}

// Geometry ---------------------------------------------------------------------------------------

void ITextElementFrame::setFramePosition(const QPointF &pos)
{
    // The item's local origin is the outer corner of the margins, placed so that frameRect()
    // starts at m_framePos. For an object at x = 100 with a view margin of 10, a frame margin of 5
    // and a left margin of 3, the line starts at x = 90 and the frame item at x = 82.
    const int m = int(frameMargin());
    const int v = int(frameObjectAndViewMargin());
    m_objectPos = pos;
    m_framePos = pos - QPointF(v, v);
    setPos(m_framePos - QPointF(m + m_leftMargin, m + m_topMargin));
}

QSizeF ITextElementFrame::limitSize(const QSizeF &size) const
{
    return limitSize(size.width(), size.height());
}

QSizeF ITextElementFrame::limitSize(double width, double height) const
{
    // Each side is raised on its own, so 5 x 200 becomes 20 x 200.
    return QSizeF(qMax(width, MinObjectSize), qMax(height, MinObjectSize));
}

void ITextElementFrame::setFrameSize(double width, double height)
{
    const QSizeF limited = limitSize(width, height);
    // A width of 10 is limited to 20, so dx is (10 - 20) / 2 = -5: the frame starts 5 units
    // further left and the item stays in its middle.
    const int dx = limited.width() != width ? int((width - limited.width()) / 2) : 0;
    const int dy = limited.height() != height ? int((height - limited.height()) / 2) : 0;
    // The shift builds on m_objectPos, so the position has to be set before the size, as both
    // updateFrame() versions do.
    if (dx != 0 || dy != 0)
        setFramePosition(m_objectPos + QPointF(dx, dy));
    m_objectSize = QSize(int(limited.width()), int(limited.height()));
    // Qt needs this call before boundingRect() changes, and m_frameSize feeds boundingRect().
    // Without it the scene would go on using the old rectangle.
    prepareGeometryChange();
    const int v = int(frameObjectAndViewMargin());
    m_frameSize = limited + QSizeF(2 * v, 2 * v);
    calcAllRects();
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
    // The scene rectangle includes the item's rotation and scaling, so a turned item gets the
    // upright box around it.
    const QRectF r = m_delegated->sceneBoundingRect();
    setFramePosition(r.topLeft());
    setFrameSize(r.width(), r.height());
    update();
    calcAllRects();
    const auto place = [](ITextFrameButton *button, const QRectF &area) {
        if (!button)
            return;
        // The button's own size is halved, not the area's, so the offset also fits a button that
        // is larger or smaller than its area.
        const QRectF b = button->sceneBoundingRect();
        button->setPos(area.center() - QPointF(b.width() / 2, b.height() / 2));
    };
    // A rotation handle, where there is one, shares the top right area with the corner handle.
    place(m_rotationButton, getTopRightArea());
    place(m_bottomRightButton, getBottomRightArea());
    place(m_topLeftButton, getTopLeftArea());
    place(m_leftMidButton, getLeftMidArea());
    place(m_rightMidButton, getRightMidArea());
    place(m_topRightButton, getTopRightArea());
    place(m_bottomLeftButton, getBottomLeftArea());
    place(m_unlockButton, getUnlockAread());
}

QRectF ITextElementFrame::boundingRect() const
{
    // These margins are the ones frameRect() takes off again and setFramePosition() allows for, so
    // the three have to change together.
    const int m = int(frameMargin());
    return QRectF(0, 0, m_frameSize.width() + int(2 * m + m_leftMargin + m_rightMargin),
                  m_frameSize.height() + 2 * m + m_topMargin + m_bottomMargin);
}

QRectF ITextElementFrame::frameRect() const
{
    const int m = int(frameMargin());
    return boundingRect().adjusted(m + m_leftMargin, m + m_topMargin, -(m + m_rightMargin),
                                   -(m + m_bottomMargin));
}

QPainterPath ITextElementFrame::shape() const
{
    // Only a ring around the item counts as the frame, so presses inside the hole reach the item
    // beneath. Without extra margins the hole is inset on each side by the frame margin plus the
    // view margin, which leaves the item's own rectangle.
    const int mv = int(frameMargin()) + int(frameObjectAndViewMargin());
    const QRectF bounds = boundingRect();
    const QRectF outer = bounds.adjusted(0, m_topMargin, 0, 0);
    const QRectF inner = bounds.adjusted(mv + m_leftMargin, mv + m_topMargin, -mv, -mv);
    QPainterPath ring;
    ring.addRect(outer);
    QPainterPath hole;
    hole.addRect(inner);
    return ring.subtracted(hole);
}

void ITextElementFrame::calcAllRects()
{
    const QRectF r = frameRect();
    const double X = r.x(), Y = r.y(), W = r.width(), H = r.height();
    const double hw = m_handleSize.width(), hh = m_handleSize.height();
    // Areas are centred on a corner or an edge middle of the line: a 12 x 12 handle at the corner
    // (50, 40) covers (44, 34) to (56, 46).
    const auto area = [hw, hh](double cx, double cy) { return QRectF(cx - hw / 2, cy - hh / 2, hw, hh); };
    m_topLeftArea = area(X, Y);
    m_topRightArea = area(X + W, Y);
    m_bottomLeftArea = area(X, Y + H);
    m_bottomRightArea = area(X + W, Y + H);
    m_leftMidArea = area(X, Y + H / 2);
    m_topMidArea = area(X + W / 2, Y);
    m_rightMidArea = area(X + W, Y + H / 2);
    m_bottomMidArea = area(X + W / 2, Y + H);
    // Begins where the top right area ends, so the two lie side by side without overlapping.
    m_unlockArea = QRectF(X + W + hw / 2, Y - hh / 2, hw, hh);
}

void ITextElementFrame::setControlHandlerSize(const QSize &size)
{
    // An empty or negative size is ignored and the old one stays. The areas change at once, the
    // buttons move to them at the next updateFrame().
    if (size.width() <= 0 || size.height() <= 0)
        return;
    m_handleSize = size;
    calcAllRects();
}

// Replaces the margin by base + amount instead of adding to the current one, so calling twice with
// base 5 and amount 10 still gives 15. An amount of zero or less changes nothing. With update
// false the bounding rectangle grows at once, while the position and the handle areas wait for the
// next updateFrame(). The three methods below work alike.
void ITextElementFrame::increaseTop(double amount, double base, bool update)
{
    if (amount <= 0)
        return;
    prepareGeometryChange();
    m_topMargin = base + amount;
    if (update)
        updateFrame();
}

void ITextElementFrame::increaseRight(double amount, double base, bool update)
{
    if (amount <= 0)
        return;
    prepareGeometryChange();
    m_rightMargin = base + amount;
    if (update)
        updateFrame();
}

void ITextElementFrame::increaseLeft(double amount, double base, bool update)
{
    if (amount <= 0)
        return;
    prepareGeometryChange();
    m_leftMargin = base + amount;
    if (update)
        updateFrame();
}

void ITextElementFrame::increaseBottom(double amount, double base, bool update)
{
    if (amount <= 0)
        return;
    prepareGeometryChange();
    m_bottomMargin = base + amount;
    if (update)
        updateFrame();
}

// Drawing ----------------------------------------------------------------------------------------

void ITextElementFrame::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // No line is drawn while the item is being changed; it comes back with the repaint after the
    // flags are cleared.
    if (m_moving || m_rotating || m_scaling)
        return;
    drawFrame(painter);
    drawFrameExtension(painter);
}

void ITextElementFrame::drawFrame(QPainter *painter)
{
    double k = 1.0;
    if (qobject_cast<ISlide *>(scene())) {
        // The inverse scale keeps the line about 2 pixels wide at any zoom: at a page scale of 2,
        // k is 0.5 and the pen is 1 unit, which the page shows as 2.
        const QPointF s = pageScale();
        k = (1 / s.x() + 1 / s.y()) / 2;
    }
    painter->save();
    QPen pen(QColor(95, 177, 222));
    pen.setWidthF(2 * k);
    const auto *text = dynamic_cast<QGraphicsTextItem *>(m_delegated);
    // Only exactly the editor flags give the dotted line, whereas isTextItemEditing() is content
    // with any one of them.
    const bool editing = isDelegatedItemTextItem() && text
                         && text->textInteractionFlags() == Qt::TextEditorInteraction;
    pen.setStyle(editing ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frameRect());
    painter->restore();
}

// Selection and locking --------------------------------------------------------------------------

bool ITextElementFrame::isDelegatedItemTextItem() const
{
    if (!m_delegated)
        return false;
    // Goes by type() and not by class. It is also true for a simple text item, which is no
    // QGraphicsTextItem, so callers still check the result of their cast.
    const int t = m_delegated->type();
    return t == IBOARD_ENUM::ITEM_OTHER_TEXT || t == IBOARD_ENUM::ITEM_RICH_TEXT
           || t == IBOARD_ENUM::ITEM_QT_TEXT || t == QGraphicsSimpleTextItem::Type;
}

bool ITextElementFrame::isWidgetItem() const
{
    return m_delegated && m_delegated->type() == IBOARD_ENUM::ITEM_WIDGET;
}

// Frames exactly one item; an empty or longer list leaves the frame as it is. The selection signal
// goes out before the frame is shown or hidden.
void ITextElementFrame::setSelect(QList<QGraphicsItem *> items, bool selected)
{
    if (items.size() != 1)
        return;
    setEventSource(items);
    // The item's own lock decides the frame's state, so selecting a locked item shows only the
    // unlock button.
    const IElement *element = dynamic_cast<IElement *>(items.first());
    if (element && element->isLocked())
        lock(false);
    else
        unlock(false);
    emitSelectionChanged(selected);
    showFrame(selected);
}

// Makes the list the set of items reported with sgTransformAfterChanged, then frames its single
// item.
void ITextElementFrame::setEventSource(QList<QGraphicsItem *> items)
{
    if (items.size() != 1)
        return;
    if (items != m_eventSource)
        m_eventSource = items;
    setDelegated(items.first());
}

// Hooks the frame to a newly framed item: document size changes refit it, caret moves report the
// format at the caret, and the end of editing is passed on as sgLeaveTextEditor.
void ITextElementFrame::connectText(QGraphicsItem *item)
{
    if (auto *text = dynamic_cast<ITextElement *>(item)) {
        connect(text->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &ITextElementFrame::onDocumentSizeChanged);
        connect(text, &ITextElement::cursorPositionChanged, this, &ITextElementFrame::onCursorPositionChanged);
        connect(text, &ITextElement::endEdit, this, &ITextElementFrame::sgLeaveTextEditor);
    }
    // QObject emits destroyed after the QGraphicsItem part of the object is gone, so the handler
    // passes true, which keeps forgetDelegated() from touching the item.
    if (auto *object = dynamic_cast<QGraphicsObject *>(item))
        m_destroyedConnection = connect(object, &QObject::destroyed, this, [this] { forgetDelegated(true); });
}

void ITextElementFrame::disconnectText(QGraphicsItem *item)
{
    // Breaking an empty or already broken connection does nothing, so this also suits an item that
    // never had one.
    disconnect(m_destroyedConnection);
    if (auto *text = dynamic_cast<ITextElement *>(item)) {
        disconnect(text->document()->documentLayout(), nullptr, this, nullptr);
        disconnect(text, nullptr, this, nullptr);
    }
}

// Switches the frame to another item, or refits it when the item is the same. The old text loses
// its editing flags and its connections before the new item is connected.
void ITextElementFrame::setDelegated(QGraphicsItem *item)
{
    if (item == m_delegated) {
        if (item && !m_eventSource.contains(item))
            m_eventSource.append(item);
    } else if (!item) {
        // Null does not clear the frame: only forgetDelegated() lets go of an item.
        return;
    } else {
        QGraphicsItem *old = m_delegated;
        // The new item is delegated before the old one leaves its page, so that the page's
        // removal notice does not read as the framed item going away.
        m_delegated = item;
        if (!m_eventSource.contains(item))
            m_eventSource.append(item);
        if (auto *oldText = dynamic_cast<ITextElement *>(old)) {
            oldText->setTextInteractionFlags(Qt::NoTextInteraction);
            // Cut off before the removal below, so that signals the old text sends on its way out
            // no longer reach the frame.
            disconnectText(old);
            // An emptied text box does not stay behind on its page.
            if (oldText->toPlainText().isEmpty())
                if (auto *page = qobject_cast<ISlide *>(scene())) {
                    page->remove(oldText, false);
                    // The text is discarded only once the page no longer holds it; otherwise the
                    // page would keep a discarded item.
                    if (!page->contains(oldText))
                        IItemUtils::discard(oldText);
                }
        } else if (old) {
            disconnectText(old);
        }
        connectText(item);
    }
    // The frame takes over the new item's lock before the refit, so the right set of buttons is
    // visible.
    const IElement *element = dynamic_cast<IElement *>(m_delegated);
    if (element && element->isLocked())
        lock(false);
    else
        unlock(false);
    updateFrame();
}

// With destroyed true the item is already dead: its pointer is compared and removed from the list
// but never followed. Otherwise the item still lives and its signals are disconnected.
void ITextElementFrame::forgetDelegated(bool destroyed)
{
    QGraphicsItem *item = m_delegated;
    if (!item)
        return;
    // Cleared first, so a nested call finds no item and returns at once.
    m_delegated = nullptr;
    m_eventSource.removeAll(item);
    if (destroyed)
        disconnect(m_destroyedConnection);
    else
        disconnectText(item);
    // A drag may be under way when the item goes; flags left set would keep paint() from drawing
    // the line around the next item.
    m_moving = m_rotating = m_scaling = m_sideResizing = false;
    m_documentSizeGuard = false;
    hide();
}

QVariant ITextElementFrame::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The frame listens to the page it lives in, so the connection has to follow it from scene to
    // scene.
    if (change == ItemSceneHasChanged) {
        if (m_page)
            disconnect(m_page, nullptr, this, nullptr);
        m_page = qobject_cast<ISlide *>(scene());
        if (m_page) {
            connect(m_page, &ISlide::sgElementsRemovedEvent, this,
                    [this](const QString &, const QList<IElement *> &elements) {
                        // The cast turns the element into its graphics item, since the two base
                        // pointers of one object can differ. Once the framed item is found
                        // m_delegated is null, and the rest of the list is passed over.
                        for (IElement *element : elements)
                            if (m_delegated && dynamic_cast<QGraphicsItem *>(element) == m_delegated)
                                forgetDelegated(false);
                    });
        }
    }
    return QGraphicsRectItem::itemChange(change, value);
}

// True for the frame itself and for its buttons, false for null and for the framed item.
bool ITextElementFrame::isItemGroup(QGraphicsItem *item)
{
    if (!item)
        return false;
    if (item == this)
        return true;
    for (ITextFrameButton *b : transformHandles())
        if (item == b)
            return true;
    return item == m_unlockButton;
}

void ITextElementFrame::emitSelectionChanged(bool selected)
{
    m_selected = selected;
    emit sgSelectionChanged(selected);
}

void ITextElementFrame::showFrame(bool shown)
{
    if (shown) {
        // The base class is named because this class has its own show(), which does nothing.
        if (!QGraphicsRectItem::isVisible())
            QGraphicsRectItem::show();
        // Remembered here so that hiding the frame can give the item back the cursor it had before
        // editing or dragging changed it.
        if (m_delegated)
            m_savedCursor = m_delegated->cursor();
    } else {
        QGraphicsRectItem::hide();
        if (m_delegated)
            m_delegated->setCursor(m_savedCursor);
    }
}

// Locks the frame and the item together; setLocked() alone changes only the frame.
void ITextElementFrame::lock(bool)
{
    setLocked(true);
    if (auto *element = dynamic_cast<IElement *>(m_delegated))
        element->setLocked(true);
}

void ITextElementFrame::unlock(bool)
{
    setLocked(false);
    if (auto *element = dynamic_cast<IElement *>(m_delegated))
        element->setLocked(false);
}

void ITextElementFrame::setLocked(bool locked)
{
    m_locked = locked;
    // showHandleButtons() also switches the unlock button along with the others, so that button
    // has to be set last: for a locked item it is first hidden, then shown.
    showHandleButtons(!locked);
    if (m_unlockButton)
        m_unlockButton->setVisible(locked);
}

void ITextElementFrame::showHandleButtons(bool shown)
{
    for (ITextFrameButton *b : transformHandles())
        if (b->isVisible() != shown)
            b->setVisible(shown);
    if (m_unlockButton && m_unlockButton->isVisible() != shown)
        m_unlockButton->setVisible(shown);
}

void ITextElementFrame::setHandleButtonOpaque(bool opaque)
{
    for (ITextFrameButton *b : transformHandles())
        b->setIconTransparent(!opaque);
    if (m_unlockButton)
        m_unlockButton->setIconTransparent(!opaque);
}
