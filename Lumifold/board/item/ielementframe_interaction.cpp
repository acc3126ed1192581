// What the widget element frame does with its items and its input: taking the selection into its
// item group, laying itself out around it, and moving, scaling and turning the group.

#include "board/item/ielementframe.h"

#include <QDebug>
#include <QGestureEvent>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineF>
#include <QMouseEvent>
#include <QPinchGesture>
#include <QTouchEvent>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/frameinternalitemgroup.h"
#include "board/item/iitemutils.h"

namespace {
// Rounds each coordinate to the nearest whole pixel, so (10.6, 4.2) becomes (11, 4); a plain cast
// to int would cut 10.6 down to 10.
QPoint rounded(const QPointF &p)
{
    return QPoint(qRound(p.x()), qRound(p.y()));
}
} // namespace

// Content ---------------------------------------------------------------------------------------

FrameInternalItemGroup *IElementFrame::getItemGroup()
{
    auto *view = qobject_cast<QGraphicsView *>(parentWidget());
    if (!view || !view->scene())
        return nullptr;
    QGraphicsScene *scene = view->scene();
    if (FrameInternalItemGroup *group = m_groups.value(scene))
        return group;
    auto *group = new FrameInternalItemGroup;
    // addItem hands ownership to the scene; the map holds a plain pointer and must not delete it.
    scene->addItem(group);
    group->setZValue(IBOARD_ENUM::Z_FRAME);
    m_groups.insert(scene, group);
    // The group dies with its page; forget it then, so a later page at the same address gets its own.
    connect(scene, &QObject::destroyed, this, &IElementFrame::forgetScene, Qt::UniqueConnection);
    return group;
}

// Runs from QObject::destroyed, when the scene part of the object is already gone. The pointer may
// serve as a map key here but must not be cast back or dereferenced.
void IElementFrame::forgetScene(QObject *scene)
{
    m_groups.remove(scene);
}

// The group is tested first so that a null item does not match a missing group.
bool IElementFrame::isItemGroup(QGraphicsItem *item)
{
    FrameInternalItemGroup *group = getItemGroup();
    return group && item == group;
}

bool IElementFrame::isItemGroupVisible()
{
    FrameInternalItemGroup *group = getItemGroup();
    return group && group->isVisible();
}

// An empty list is ignored here and leaves the old selection in place; dropping the selection goes
// through setEventSource, which accepts an empty list. The items must be in the group before the
// layout runs, because the layout measures the group.
void IElementFrame::setSelect(QList<QGraphicsItem *> items, bool selected)
{
    if (items.isEmpty())
        return;
    setEventSource(items);
    updateFrameOnItemCollectionChanged();
    emitSelectionChanged(selected);
    setVisible(m_selected);
    updateFrame();
}

// Swaps the framed items: hands the old ones back to the page, straightens the empty group, then
// takes in the new ones and sets the lock state from them. An empty list ends after the first
// half, with the frame unlocked and nothing framed.
void IElementFrame::setEventSource(QList<QGraphicsItem *> items)
{
    FrameInternalItemGroup *group = getItemGroup();
    if (group) {
        if (!group->isVisible())
            group->show();
        // Items that are no longer children of the group, such as those prepareForRotation took
        // out, are passed over. removeFromGroup keeps an item's place and look in the scene by
        // folding the group's transform into it.
        for (QGraphicsItem *item : qAsConst(m_items)) {
            if (item->parentItem() != group)
                continue;
            group->removeFromGroup(item);
            // Outside the group an item is stacked by its own z value among its new siblings, so
            // it gets its layer value back.
            if (auto *element = dynamic_cast<IElement *>(item))
                item->setZValue(element->getLayer());
        }
        // This has to follow the removal above. Resetting while the old items were still children
        // would undo their turn and scale on the page, and not resetting would leave the new items
        // inside a tilted group.
        group->setRotation(0);
        group->resetTransform();
    }
    m_items = items;
    if (m_items.isEmpty()) {
        unlock(false);
        updateFrame();
        return;
    }
    // One locked element is enough to lock the whole frame. With three items of which one is
    // locked, the other two cannot be dragged through the frame either.
    bool someLocked = false;
    for (QGraphicsItem *item : qAsConst(m_items)) {
        // A Qt group (an ink stroke) keeps its own children through the move into our group.
        auto *qtGroup = dynamic_cast<QGraphicsItemGroup *>(item);
        const QList<QGraphicsItem *> children = qtGroup ? qtGroup->childItems() : QList<QGraphicsItem *>();
        if (group)
            group->addToGroup(item);
        for (QGraphicsItem *child : children)
            qtGroup->addToGroup(child);
        auto *element = dynamic_cast<IElement *>(item);
        if (element && element->isLocked())
            someLocked = true;
    }
    if (someLocked)
        lock(false);
    else
        unlock(false);
    updateFrame();
}

// Showing rebuilds m_items from the group's present children, so the list follows the group and
// not the other way round. Hiding first releases the children, because Qt hides the children of a
// hidden item and they would vanish from the page with the group.
void IElementFrame::setItemGroupVisible(bool visible)
{
    FrameInternalItemGroup *group = getItemGroup();
    if (!group)
        return;
    // A copy of the child list is needed, since the loops below change the group's children while
    // walking it.
    const QList<QGraphicsItem *> children = group->childItems();
    if (visible) {
        m_items.clear();
        for (QGraphicsItem *child : children) {
            group->addToGroup(child);
            m_items.append(child);
        }
        group->show();
    } else {
        for (QGraphicsItem *child : children) {
            group->removeFromGroup(child);
            m_items.clear();
        }
        group->hide();
    }
}

// Layout ----------------------------------------------------------------------------------------

QRectF IElementFrame::viewRectOf(const QRectF &sceneRect) const
{
    auto *view = qobject_cast<QGraphicsView *>(parentWidget());
    double width = sceneRect.width();
    double height = sceneRect.height();
    if (auto *board = qobject_cast<IBoard *>(parentWidget())) {
        if (ISlide *slide = board->currentSlide()) {
            width *= slide->scale() * slide->slideMatrix().m11();
            height *= slide->scale() * slide->slideMatrix().m22();
        }
    }
    const QPoint topLeft = view ? view->mapFromScene(sceneRect.topLeft()) : sceneRect.topLeft().toPoint();
    return QRectF(QPointF(topLeft), QSizeF(width, height));
}

// Regroups the items and then fits the widget to them. It serves both a new selection and the end
// of a scale drag. removeFromGroup and addToGroup both preserve an item's scene transform, so the
// items do not move on the page while the group's own transform goes back to identity.
void IElementFrame::updateFrameOnItemCollectionChanged()
{
    FrameInternalItemGroup *group = getItemGroup();
    if (!group)
        return;
    // Fold any scale or turn of the group into the items, so the group is upright around them.
    for (QGraphicsItem *item : qAsConst(m_items))
        group->removeFromGroup(item);
    group->setRotation(0);
    group->resetTransform();
    for (QGraphicsItem *item : qAsConst(m_items))
        group->addToGroup(item);
    const QRectF c = rotationCorrection(viewRectOf(getRealBoundingRect(group)));
    setFramePosition(c.topLeft());
    setFrameSize(c.width(), c.height());
    updateFrame();
}

// Fits the widget to the group without straightening it, so after a turn the group keeps its
// rotation, unlike in updateFrameOnItemCollectionChanged.
void IElementFrame::updateFrameOnMouseRelease()
{
    FrameInternalItemGroup *group = getItemGroup();
    if (!group)
        return;
    const QRectF c = rotationCorrection(viewRectOf(getRealBoundingRect(group)));
    setFramePosition(c.topLeft());
    setFrameSize(c.width(), c.height());
    updateFrame();
    // Brings back items that prepareForRotation took out and endForRotation did not return. For an
    // item already inside, adding it again leaves its scene transform as it was.
    for (QGraphicsItem *item : qAsConst(m_items))
        group->addToGroup(item);
    qDebug() << "default center:" << group->boundingRect().center();
    if (auto *view = qobject_cast<QGraphicsView *>(parentWidget()))
        qDebug() << "new center:" << group->mapFromScene(view->mapToScene(c.center().toPoint()));
}

// Rotation helpers ------------------------------------------------------------------------------

bool IElementFrame::prepareForRotation()
{
    FrameInternalItemGroup *group = getItemGroup();
    int takenOut = 0;
    for (QGraphicsItem *item : qAsConst(m_items)) {
        if (IItemUtils::canRotate(item))
            continue;
        if (group)
            group->removeFromGroup(item);
        ++takenOut;
    }
    if (takenOut < m_items.size())
        return true;
    if (group)
        for (QGraphicsItem *item : qAsConst(m_items))
            group->addToGroup(item);
    return false;
}

void IElementFrame::endForRotation()
{
    FrameInternalItemGroup *group = getItemGroup();
    if (!group)
        return;
    for (QGraphicsItem *item : qAsConst(m_items))
        if (IItemUtils::isTextItem(item))
            group->addToGroup(item);
}

// Transform notices -----------------------------------------------------------------------------

void IElementFrame::emitTransformBeforeChanged()
{
    if (!m_beforeArmed)
        return;
    m_beforeArmed = false;
    FrameInternalItemGroup *group = getItemGroup();
    m_groupTransformBefore = group ? group->sceneTransform() : QTransform();
    m_itemTransformsBefore.clear();
    for (QGraphicsItem *item : qAsConst(m_items))
        m_itemTransformsBefore.insert(item, item->sceneTransform());
    m_beforeSent = true;
    emit transformBeforeChanged();
    // Set after the signal, so slots called directly by it run before m_changing is raised here.
    m_changing = true;
}

// Pairs with emitTransformBeforeChanged: the "after" notice goes out only if a "before" was sent.
// A click that presses and releases without moving therefore reports no change.
void IElementFrame::emitTransformAfterChanged()
{
    if (m_beforeSent) {
        m_beforeSent = false;
        emit transformAfterChanged(QSet<QGraphicsItem *>(m_items.begin(), m_items.end()));
    }
    m_changing = false;
}

// Dragging --------------------------------------------------------------------------------------

void IElementFrame::inputMousePress(const QPointF &pos, Qt::KeyboardModifiers)
{
    const QPoint p = rounded(pos);
    if (m_locked) {
        m_hitArea = hitTest(p);
        if (m_hitArea == HitUnlock)
            unlock(true);
        update();
        return;
    }
    m_pressed = true;
    m_hitArea = hitTest(p);
    // This range test relies on the eight scale handles standing together in the hit enum, from
    // HitTopLeft to HitLeftMid. A new value placed between them would be treated as a scale
    // handle.
    m_scaling = m_scaleEnabled && m_hitArea >= HitTopLeft && m_hitArea <= HitLeftMid;
    if (m_rotationEnabled && m_hitArea == HitRotation) {
        if (!prepareForRotation()) {
            // Nothing framed may turn: the press starts nothing.
            m_pressed = false;
            return;
        }
        m_rotating = true;
    } else {
        m_rotating = false;
        if (!m_scaling && m_translationEnabled)
            m_moving = true;
    }
    beginEmitTransformBeforeChanged();
    m_pressPoint = p;
    m_lastPoint = p;
}

// Without a press, or while a pinch is running, the move just updates the cursor, so the pointer
// and the pinch do not both drive the group.
void IElementFrame::inputMouseMove(const QPointF &pos, Qt::KeyboardModifiers)
{
    const QPoint p = rounded(pos);
    if (!m_pressed || m_gesture) {
        setCursor(m_locked ? QCursor(Qt::ArrowCursor) : getCursor(p));
        return;
    }
    if (FrameInternalItemGroup *group = getItemGroup()) {
        if (m_scaling)
            scaleStep(p, group);
        else if (m_rotating)
            rotateStep(p, group);
        else if (m_moving)
            moveStep(p, group);
    }
    m_lastPoint = p;
}

// Scales the group by one pointer step. The handle decides the requested size and which edges must
// stay put. The size change becomes a factor on the group's transform, and a final shift puts the
// kept edges back where they were.
void IElementFrame::scaleStep(const QPoint &p, FrameInternalItemGroup *group)
{
    const double dx = float(p.x() - m_lastPoint.x());
    const double dy = float(p.y() - m_lastPoint.y());
    const double w0 = m_objectSize.width();
    const double h0 = m_objectSize.height();
    QSizeF requested;
    bool uniform = true;
    bool keepTop = false, keepBottom = false, keepLeft = false, keepRight = false;
    switch (m_hitArea) {
    case HitTopLeft: requested = {w0 - dx, h0 - dy}; keepBottom = keepRight = true; break;
    case HitTopMid: requested = {w0, h0 - dy}; uniform = false; keepBottom = true; break;
    case HitTopRight: requested = {w0 + dx, h0 - dy}; keepBottom = keepLeft = true; break;
    case HitRightMid: requested = {w0 + dx, h0}; uniform = false; keepLeft = true; break;
    case HitBottomRight: requested = {w0 + dx, h0 + dy}; keepTop = keepLeft = true; break;
    case HitBottomMid: requested = {w0, h0 + dy}; uniform = false; keepTop = true; break;
    case HitBottomLeft: requested = {w0 - dx, h0 + dy}; keepTop = keepRight = true; break;
    case HitLeftMid: requested = {w0 - dx, h0}; uniform = false; keepRight = true; break;
    default: return;
    }
    const QSizeF limited = limitSize(requested);
    double sx = limited.width() / w0;
    double sy = limited.height() / h0;
    // Corner handles keep the proportions by averaging both factors. If 200 by 100 becomes 220 by
    // 100, the factors 1.1 and 1.0 both turn into 1.05.
    if (uniform)
        sx = sy = (sx + sy) * 0.5;
    // The frame follows the pointer on both axes; the release lays it out around the items again.
    setFrameSize(limited.width(), limited.height());
    const QRectF before = group->sceneBoundingRect();

    QPointF anchor;
    switch (m_hitArea) {
    case HitTopLeft: anchor = rounded(getBottomRightArea().center()); break;
    case HitTopMid:
    case HitTopRight: anchor = rounded(getBottomLeftArea().center()); break;
    case HitBottomLeft:
    case HitLeftMid: anchor = rounded(getTopRightArea().center()); break;
    default: anchor = QPointF(0, 0); break;
    }
    if (auto *view = qobject_cast<QGraphicsView *>(parentWidget()))
        anchor = view->mapToScene(mapToParent(anchor.toPoint()));

    emitTransformBeforeChanged();
    QTransform t = group->transform();
    t.translate(anchor.x(), anchor.y());
    t.scale(sx, sy);
    t.translate(-anchor.x(), -anchor.y());
    group->setTransform(t);
    emitTransformChanging();

    const QRectF after = group->sceneBoundingRect();
    // Scaling can displace the edge that should stay, so the difference is measured in the scene
    // and taken back. If the right edge was at 300 and is now at 310, the shift is -10. The group
    // has no parent item, so its position is in scene coordinates and the shift can be added
    // directly.
    QPointF shift;
    if (keepLeft)
        shift.setX(before.left() - after.left());
    else if (keepRight)
        shift.setX(before.right() - after.right());
    if (keepTop)
        shift.setY(before.top() - after.top());
    else if (keepBottom)
        shift.setY(before.bottom() - after.bottom());
    group->setPos(group->pos() + shift);
    update();
}

void IElementFrame::rotateStep(const QPoint &p, FrameInternalItemGroup *group)
{
    const QPointF c((width() - 1) / 2, (height() - 1) / 2);
    // angleTo counts counter-clockwise from 0 to 360, while item rotation grows clockwise, hence
    // the minus below. A clockwise step of 5 degrees gives 355, and subtracting 355 leaves the
    // same orientation as adding 5.
    const double a = QLineF(m_lastPoint, c).angleTo(QLineF(p, c));
    emitTransformBeforeChanged();
    group->setTransformOriginPoint(group->boundingRect().center());
    group->setRotation(group->rotation() - a);
    emitTransformChanging();
    update();
}

void IElementFrame::moveStep(const QPoint &p, FrameInternalItemGroup *group)
{
    // The widget moves along with the pointer, so the press point stays under it and d is the
    // step since the last move.
    const QPoint d = p - m_pressPoint;
    move(pos() + d);
    emitTransformBeforeChanged();
    QPointF offset = d;
    if (auto *board = qobject_cast<IBoard *>(parentWidget()))
        offset = board->mapToScene(d) - board->mapToScene(QPoint(0, 0));
    group->setPos(group->pos() + offset);
    emitTransformChanging();
}

// Ends whichever mode the press chose. The layout comes before the "after" notice, so listeners
// find the frame already fitted. After a turn, endForRotation runs before the layout because the
// layout measures the group's contents.
void IElementFrame::inputMouseRelease(const QPointF &pos, Qt::KeyboardModifiers)
{
    m_pressed = false;
    if (m_scaling) {
        m_scaling = false;
        updateFrameOnItemCollectionChanged();
        emitTransformAfterChanged();
    }
    if (m_rotating) {
        m_rotating = false;
        endForRotation();
        updateFrameOnMouseRelease();
        emitTransformAfterChanged();
    }
    if (m_moving) {
        m_moving = false;
        updateFrameOnMouseRelease();
        emitTransformAfterChanged();
    }
    m_lastPoint = rounded(pos);
    update();
}

// Qt input ---------------------------------------------------------------------------------------

void IElementFrame::mousePressEvent(QMouseEvent *event)
{
    if (!m_multiTouch)
        inputMousePress(QPointF(event->pos()), event->modifiers());
}

// While m_multiTouch is set, mouse events are dropped here and in the press and release handlers,
// so they do not start or drive a drag beside the touch.
void IElementFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_multiTouch)
        inputMouseMove(QPointF(event->pos()), event->modifiers());
}

void IElementFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_multiTouch)
        inputMouseRelease(QPointF(event->pos()), event->modifiers());
}

bool IElementFrame::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Gesture:
        if (m_locked) {
            event->ignore();
            return false;
        }
        return gestureEvent(static_cast<QGestureEvent *>(event));
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        trackTouch(event);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Keeps the ids of the fingers that are down. An id is added once however many updates mention it,
// and removed on release, so the list size is the finger count.
void IElementFrame::trackTouch(QEvent *event)
{
    const auto *touch = static_cast<QTouchEvent *>(event);
    for (const QTouchEvent::TouchPoint &point : touch->touchPoints()) {
        if (point.state() == Qt::TouchPointReleased)
            m_touchIds.removeOne(point.id());
        else if (!m_touchIds.contains(point.id()))
            m_touchIds.append(point.id());
    }
    m_touchCount = m_touchIds.size();
    if (event->type() == QEvent::TouchBegin && m_touchCount > 1)
        m_multiTouch = true;
    else if (event->type() == QEvent::TouchEnd)
        m_multiTouch = false;
}

void IElementFrame::inputGestureEvent(QGestureEvent *event)
{
    if (m_locked)
        event->ignore();
    gestureEvent(event);
}

bool IElementFrame::gestureEvent(QGestureEvent *event)
{
    auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture));
    if (!pinch)
        return true;
    // The board grabs pinches too, and Qt hands its pinch to the child under the fingers: the
    // same fingers then arrive here as two gestures. Follow one, or every turn counts twice.
    if (m_activePinch && m_activePinch != pinch)
        return true;
    m_activePinch = pinch;
    m_gesture = true;
    FrameInternalItemGroup *group = getItemGroup();

    if (pinch->state() == Qt::GestureFinished) {
        if (m_rotating) {
            endForRotation();
            m_rotating = false;
        }
        m_scaling = m_moving = m_gesture = false;
        m_activePinch = nullptr;
        beginEmitTransformBeforeChanged();
        emitTransformAfterChanged();
        updateFrame();
        return true;
    }

    const QPinchGesture::ChangeFlags changes = pinch->changeFlags();
    if (changes & QPinchGesture::RotationAngleChanged) {
        if (!prepareForRotation()) {
            m_gesture = false;
            return true;
        }
        // This is the last angle minus the new one, so subtracting it adds the change: from 10 to
        // 14 degrees a is -4 and the group turns by +4.
        const double a = pinch->lastRotationAngle() - pinch->rotationAngle();
        // A jump this large is a misread finger, not a turn.
        if (qAbs(a) >= 20)
            return true;
        m_rotating = true;
        if (group) {
            emitTransformBeforeChanged();
            group->setTransformOriginPoint(group->boundingRect().center());
            group->setRotation(group->rotation() - a);
            emitTransformChanging();
        }
    }
    if (changes & QPinchGesture::ScaleFactorChanged) {
        m_scaling = true;
        const double f = pinch->lastScaleFactor();
        if (group) {
            const QPointF c = group->sceneBoundingRect().center();
            emitTransformBeforeChanged();
            QTransform t = group->transform();
            t.translate(c.x(), c.y());
            t.scale(f, f);
            t.translate(-c.x(), -c.y());
            group->setTransform(t);
            // The centre c is a scene point, but the transform works in the group's own
            // coordinates, so the scaling may shift the centre. Moving the group by the difference
            // holds its centre in place.
            group->setPos(group->pos() + c - group->sceneBoundingRect().center());
            emitTransformChanging();
        }
    }
    if (pinch->state() == Qt::GestureUpdated && group) {
        auto *view = qobject_cast<QGraphicsView *>(parentWidget());
        // The widget is fitted anew on each update so that it follows the items during the pinch,
        // not just at its end.
        const QRectF r = viewRectOf(getRealBoundingRect(group));
        setFramePosition(r.topLeft());
        setFrameSize(r.width(), r.height());
        if (view) {
            qDebug() << "board transform:" << view->transform();
            qDebug() << "board matrix:" << view->viewportTransform();
        }
    }
    if (pinch->state() == Qt::GestureStarted) {
        m_gesture = true;
        getItemGroup();
        beginEmitTransformBeforeChanged();
    }
    return true;
}
