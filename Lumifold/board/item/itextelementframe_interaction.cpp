// How the text frame's handle drags, a mode's press, drag and release on the framed item, and a
// pinch change the item, each change bracketed by the frame's three transform signals.
#include "board/item/itextelementframe.h"

#include <QAbstractTextDocumentLayout>
#include <QGestureEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPinchGesture>
#include <QPixmap>
#include <QTextCursor>
#include <QTextDocument>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/iresizableitem.h"
#include "board/item/itextelement.h"
#include "board/item/itextframebutton.h"

namespace {

IResizableItem *resizable(QGraphicsItem *item)
{
    return dynamic_cast<IResizableItem *>(item);
}

QCursor dragCursor()
{
    return QCursor(QPixmap(QStringLiteral(":/cursors/cursors/move.png")), -1, -1);
}

} // namespace

// Transform signals ------------------------------------------------------------------------------

void ITextElementFrame::emitTransformBeforeChanged()
{
    // beginEmitTransformBeforeChanged() arms this at the press and the first step fires it. A
    // press without a drag announces nothing, and later steps pass straight through.
    if (!m_beforeChangePending)
        return;
    // Cleared before the signal goes out, so a receiver that calls back in does not cause a second
    // one.
    m_beforeChangePending = false;
    m_beforeEmitted = true;
    emit sgTransformBeforeChanged();
    update();
    setHandleButtonOpaque(false);
}

void ITextElementFrame::emitTransformChanging()
{
    emit sgTransformChanging();
}

void ITextElementFrame::emitTransformAfterChanged()
{
    // Without a before signal there is no change to close, so a plain click stays silent.
    if (!m_beforeEmitted)
        return;
    m_beforeEmitted = false;
    setHandleButtonOpaque(true);
    const QList<QGraphicsItem *> items = eventSource();
    // The set names each item once, even if the list holds it twice.
    emit sgTransformAfterChanged(QSet<QGraphicsItem *>(items.begin(), items.end()));
}

// Handle drags -----------------------------------------------------------------------------------

void ITextElementFrame::inputMousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Null when the slot is called directly. The rotation branch tests for that, because a null
    // m_rotationButton would otherwise match a null sender.
    QObject *handle = sender();
    if (handle == m_topLeftButton) {
        // The top left handle moves the item; the other three corners scale it.
        if (m_translationHandleEnabled) {
            // With the grab, moves keep reaching the handle while the pointer is away from it.
            if (scene() && scene()->mouseGrabberItem() != m_topLeftButton)
                m_topLeftButton->grabMouse();
            m_moving = true;
        }
        beginEmitTransformBeforeChanged();
    } else if (handle && handle == m_rotationButton) {
        if (m_rotationHandleEnabled)
            m_rotating = true;
        beginEmitTransformBeforeChanged();
    } else if (handle == m_bottomRightButton || handle == m_topRightButton || handle == m_bottomLeftButton) {
        if (m_scaleHandleEnabled)
            m_scaling = true;
        beginEmitTransformBeforeChanged();
    } else if (handle == m_leftMidButton || handle == m_rightMidButton) {
        const bool enabled = handle == m_leftMidButton ? m_leftResizeEnabled : m_rightResizeEnabled;
        if (!enabled)
            return;
        m_scaling = true;
        m_sideResizing = true;
        // Resizing lays the text out anew, which changes the document size. The guard keeps that
        // signal from refitting the frame in the middle of a step.
        m_documentSizeGuard = true;
        beginEmitTransformBeforeChanged();
    }
    m_pressPos = event->scenePos();
    m_handlePos = event->scenePos();
}

void ITextElementFrame::inputMouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The step is measured from the previous point, so m_handlePos may only advance afterwards.
    moveHandle(event);
    m_handlePos = event->scenePos();
}

void ITextElementFrame::moveHandle(QGraphicsSceneMouseEvent *event)
{
    QObject *handle = sender();
    const QPointF p = event->scenePos();
    double dx = p.x() - m_handlePos.x();
    double dy = p.y() - m_handlePos.y();
    if (handle == m_leftMidButton) {
        // In each branch the before signal precedes the change to the item, so receivers still
        // find its old state.
        emitTransformBeforeChanged();
        if (isDelegatedItemTextItem()) {
            // Dragging the left edge to the right makes the item narrower: with a width of 100 and
            // dx = 10 the new width is 90.
            const QSizeF size = limitSize(float(m_objectSize.width()) - float(dx), m_objectSize.height());
            // Read before setFrameSize() overwrites m_objectSize.
            const int oldWidth = m_objectSize.width();
            setFrameSize(size.width(), size.height());
            if (IResizableItem *item = resizable(m_delegated))
                item->resize(size);
            // Moves the item by the width it really lost, which keeps its right edge in place.
            // From a width of 25 with dx = 10 the limit gives 20, so it moves by 5 and not by 10.
            if (m_delegated)
                m_delegated->moveBy(float(oldWidth) - float(size.width()), 0);
        }
        emitTransformChanging();
    } else if (handle == m_rightMidButton) {
        emitTransformBeforeChanged();
        // The left edge stays where it is, so the item needs no move here. The height passes
        // through unchanged, as it was limited before.
        const QSizeF size = limitSize(float(m_objectSize.width()) + float(dx), m_objectSize.height());
        setFrameSize(size.width(), size.height());
        if (IResizableItem *item = resizable(m_delegated))
            item->resize(size);
        emitTransformChanging();
    } else if (handle == m_topLeftButton) {
        if (qobject_cast<ISlide *>(scene())) {
            // The step is divided by the page scale: at a scale of 2, dx = 10 moves the item by 5.
            const QPointF s = pageScale();
            dx /= s.x();
            dy /= s.y();
        }
        emitTransformBeforeChanged();
        if (m_delegated)
            m_delegated->moveBy(dx, dy);
        emitTransformChanging();
    } else if (handle && handle == m_rotationButton) {
        const QPointF c = m_rotationButton->mapFromScene(sceneBoundingRect().center());
        const double angle = QLineF(m_handlePos, c).angleTo(QLineF(p, c));
        emitTransformBeforeChanged();
        if (m_delegated) {
            m_delegated->setTransformOriginPoint(m_delegated->boundingRect().center());
            // QLineF::angleTo() counts counter-clockwise while a positive setRotation() turns
            // clockwise, hence the minus.
            m_delegated->setRotation(m_delegated->rotation() - angle);
        }
        emitTransformChanging();
    } else if (handle == m_bottomRightButton || handle == m_topRightButton || handle == m_bottomLeftButton) {
        scaleFromCorner(static_cast<ITextFrameButton *>(handle), dx, dy);
    }
}

void ITextElementFrame::scaleFromCorner(ITextFrameButton *handle, double dx, double dy)
{
    const float w0 = float(m_objectSize.width());
    const float h0 = float(m_objectSize.height());
    QSizeF size;
    // Dragging outwards enlarges the item, so a side that is pulled left or up takes the step with
    // a minus.
    if (handle == m_bottomRightButton)
        size = QSizeF(w0 + float(dx), h0 + float(dy));
    else if (handle == m_topRightButton)
        size = QSizeF(w0 + float(dx), h0 - float(dy));
    else
        size = QSizeF(w0 - float(dx), h0 + float(dy));
    size = limitSize(size);
    // The mean of both ratios scales the item evenly, so it keeps its proportions. From 100 x 50,
    // a drag by (10, 10) gives 110 x 60 and k = (1.1 + 1.2) / 2 = 1.15.
    const double k = (size.width() / m_objectSize.width() + size.height() / m_objectSize.height()) / 2;
    setFrameSize(size.width(), size.height());
    if (!m_delegated) {
        emitTransformBeforeChanged();
        emitTransformChanging();
        return;
    }
    // The corner opposite the handle stays where it is.
    const auto corner = [handle, this](const QRectF &r) {
        if (handle == m_bottomRightButton)
            return r.topLeft();
        if (handle == m_topRightButton)
            return r.bottomLeft();
        return r.topRight();
    };
    // Taken before the transform changes, as the fixed point to return to.
    const QPointF anchor = corner(m_delegated->sceneBoundingRect());
    const QPointF c = sceneBoundingRect().center();
    emitTransformBeforeChanged();
    QTransform t = m_delegated->transform();
    // Scales about c on top of the transform the item already has. Where c lies does not settle
    // the final place, because the shift below brings the anchor back.
    t.translate(c.x(), c.y()).scale(k, k).translate(-c.x(), -c.y());
    m_delegated->setTransform(t, false);
    emitTransformChanging();
    const QPointF shift = anchor - corner(m_delegated->sceneBoundingRect());
    m_delegated->moveBy(shift.x(), shift.y());
}

void ITextElementFrame::inputMouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    QObject *handle = sender();
    if (handle == m_topLeftButton) {
        if (m_moving) {
            m_moving = false;
            // Something else may have taken the grab during the drag, so the handle gives it up
            // only while it holds it.
            if (scene() && scene()->mouseGrabberItem() == m_topLeftButton)
                m_topLeftButton->ungrabMouse();
            // During the drag only the item moved; this brings the frame back around it.
            updateFrame();
            emitTransformAfterChanged();
            setFocusForTextItem();
        }
    } else if ((handle && handle == m_rotationButton) || handle == m_bottomRightButton) {
        if (handle == m_bottomRightButton)
            m_scaling = false;
        else
            m_rotating = false;
        emitTransformAfterChanged();
        updateFrame();
        // emitTransformAfterChanged() returns early after a click without a drag, so the buttons
        // are made opaque here in either case.
        setHandleButtonOpaque(true);
        setFocusForTextItem();
    } else if (handle == m_leftMidButton) {
        m_scaling = false;
        // From here on the text's own size changes refit the frame again.
        m_documentSizeGuard = false;
        updateFrame();
        emitTransformAfterChanged();
        setHandleButtonOpaque(true);
        setFocusForTextItem();
    } else if (handle == m_rightMidButton || handle == m_topRightButton || handle == m_bottomLeftButton) {
        m_scaling = false;
        m_documentSizeGuard = false;
        emitTransformAfterChanged();
        updateFrame();
        setHandleButtonOpaque(true);
        setFocusForTextItem();
    } else if (handle == m_unlockButton) {
        // The unlock button acts on release, and it unlocks the item together with the frame.
        if (m_locked)
            unlock(true);
    }
    update();
}

// A mode's press, drag and release on the framed item --------------------------------------------

void ITextElementFrame::inputMousePress(const QPointF &pos, Qt::KeyboardModifiers)
{
    if (m_locked)
        return;
    m_moving = false;
    const auto *text = dynamic_cast<QGraphicsTextItem *>(m_delegated);
    // A drag moves a text only while it is not being edited. On a text being edited m_moving stays
    // false and the drag leaves the item in place.
    if ((isDelegatedItemTextItem() && text && text->textInteractionFlags() == Qt::NoTextInteraction)
        || isWidgetItem()) {
        m_moving = true;
        beginEmitTransformBeforeChanged();
    }
    // m_pressPos stays for the click test at the release, while m_modePos advances with each move.
    m_pressPos = pos;
    m_modePos = pos;
}

void ITextElementFrame::inputMouseMove(const QPointF &pos, Qt::KeyboardModifiers)
{
    if (m_moving) {
        double dx = pos.x() - m_modePos.x();
        double dy = pos.y() - m_modePos.y();
        if (auto *page = qobject_cast<ISlide *>(scene())) {
            // View distances become page distances: at a scale of 2, 10 view units are 5 page
            // units.
            const QPointF s = pageScale();
            dx /= s.x();
            dy /= s.y();
            const QList<QGraphicsView *> views = page->views();
            if (const auto *board = views.isEmpty() ? nullptr : qobject_cast<IBoard *>(views.first())) {
                const double x = dx, y = dy;
                // Turns the step back by the board's rotation, so that the item follows the
                // pointer. At 90 a step of (0, 10) in the view becomes (10, 0) on the page.
                switch (board->rotateValue()) {
                case 180: dx = -x; dy = -y; break;
                case 90: dx = y; dy = -x; break;
                case 270: dx = -y; dy = x; break;
                default: break;
                }
            }
        }
        // The frame moves along with the item, since the refit comes only at the release.
        moveBy(dx, dy);
        emitTransformBeforeChanged();
        if (m_delegated)
            m_delegated->moveBy(dx, dy);
        emitTransformChanging();
    }
    m_modePos = pos;
}

void ITextElementFrame::inputMouseRelease(const QPointF &pos, Qt::KeyboardModifiers)
{
    m_moving = false;
    m_sideResizing = false;
    // Refitted before the after signal, so its receivers find the frame already around the item.
    updateFrame();
    emitTransformAfterChanged();
    auto *text = dynamic_cast<QGraphicsTextItem *>(m_delegated);
    const bool textNotEditing = isDelegatedItemTextItem() && text && !isTextItemEditing();
    // The release that follows setActiveOnShow(true) only picks the cursor, so it takes another
    // click to start editing.
    if (m_activeOnShow) {
        m_activeOnShow = false;
        if (isDelegatedItemTextItem())
            m_delegated->setCursor(textNotEditing ? dragCursor() : QCursor(Qt::IBeamCursor));
        else if (isWidgetItem())
            m_delegated->setCursor(Qt::ArrowCursor);
        return;
    }
    // Horizontal and vertical distance are added up. From (100, 100) to (101, 101) is 2 and counts
    // as a click that starts editing; to (102, 101) is 3 and counts as a drag.
    const double moved = qAbs(m_pressPos.x() - pos.x()) + qAbs(m_pressPos.y() - pos.y());
    if (textNotEditing && moved < 3)
        startEditAt(pos);
}

QPointF ITextElementFrame::viewToItem(const QPointF &viewPos) const
{
    // The callers give view points: through the view's own mapping the caret lands on the
    // clicked character also on a zoomed, scrolled or turned board.
    QPointF scenePos = viewPos;
    // Without a scene or a view the point is taken as a scene point.
    if (scene() && !scene()->views().isEmpty())
        scenePos = scene()->views().first()->viewportTransform().inverted().map(viewPos);
    return m_delegated->mapFromScene(scenePos);
}

void ITextElementFrame::startEditAt(const QPointF &viewPos)
{
    // Not checked for null: inputMouseRelease() calls this only for a text that is not being
    // edited.
    auto *text = dynamic_cast<QGraphicsTextItem *>(m_delegated);
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    const int position = text->document()->documentLayout()->hitTest(viewToItem(viewPos), Qt::FuzzyHit);
    QTextCursor cursor = text->textCursor();
    // A negative position means that no text was hit; the caret then stays where it was.
    if (position >= 0)
        cursor.setPosition(position, QTextCursor::MoveAnchor);
    text->setTextCursor(cursor);
    text->setFocus(Qt::OtherFocusReason);
    text->setCursor(Qt::IBeamCursor);
    emit sgEnterTextEditor();
    // Called directly, so the format at the caret is reported even if the caret did not move.
    onCursorPositionChanged();
}

// Pinch ------------------------------------------------------------------------------------------

void ITextElementFrame::inputGestureEvent(QGestureEvent *event)
{
    // Null when the event carries no pinch, in which case nothing changes.
    auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture));
    if (!pinch)
        return;
    if (m_locked) {
        // Ignoring the event leaves the pinch on a locked item to other receivers.
        event->ignore();
        return;
    }
    // Stays set until the pinch finishes; meanwhile the frame is refitted below and not by the
    // text's signal.
    m_documentSizeGuard = true;
    if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
        // Only the first scaling step hides the line and makes the buttons transparent.
        if (!m_scaling) {
            m_scaling = true;
            update();
            setHandleButtonOpaque(false);
        }
        const double f = pinch->lastScaleFactor();
        if (m_delegated) {
            const QRectF r0 = m_delegated->sceneBoundingRect();
            emitTransformBeforeChanged();
            // Measured again because receivers of the before signal may have run in between.
            const QRectF r1 = m_delegated->sceneBoundingRect();
            // With f = 1.1 an item of 100 x 50 aims at 110 x 55. With f = 0.7 one of 25 x 25 aims
            // at 17.5 x 17.5, which the limit would raise to 20, so that step is left out.
            const QSizeF target(r1.width() * f, r1.height() * f);
            const QSizeF limited = limitSize(target);
            // A step that would need clamping is skipped: the text never shrinks below 20 x 20.
            if (qFuzzyCompare(limited.width(), target.width()) && qFuzzyCompare(limited.height(), target.height())) {
                const QPointF c = r0.center();
                QTransform t = m_delegated->transform();
                t.translate(c.x(), c.y()).scale(f, f).translate(-c.x(), -c.y());
                m_delegated->setTransform(t, false);
                // Brings the centre back to where it was before the step, so the item grows and
                // shrinks around its middle.
                const QPointF shift = c - m_delegated->sceneBoundingRect().center();
                m_delegated->moveBy(shift.x(), shift.y());
                emitTransformChanging();
            }
        }
    }
    const Qt::GestureState state = pinch->state();
    if ((state == Qt::GestureUpdated || state == Qt::GestureFinished) && m_delegated)
        updateFrame();
    if (state == Qt::GestureStarted) {
        m_documentSizeGuard = true;
        // Arms the before signal, which goes out with the next scaling step.
        beginEmitTransformBeforeChanged();
    }
    if (state == Qt::GestureFinished) {
        if (m_rotating || m_scaling) {
            setHandleButtonOpaque(true);
            update();
        }
        // Cleared together, so the line is drawn again and later changes of the text's size refit
        // the frame.
        m_rotating = m_scaling = m_moving = m_documentSizeGuard = false;
        showFrame(true);
        // Silent if no scaling step sent the before signal.
        emitTransformAfterChanged();
    }
}
