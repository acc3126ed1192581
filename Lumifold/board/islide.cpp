/*
 * Keeps a page's list of elements in step with the Qt scene that draws them. Adding and removing,
 * for one element or a list, goes through addOne and removeOne, which change the list and the
 * scene together; the public methods emit the signals afterwards. The clear methods share
 * clearItems, which picks elements by item type and also removes through removeOne, so the lock
 * rule holds there too. An element must also be a QGraphicsItem, which itemOf finds by a cross
 * cast.
 */
#include "board/islide.h"

#include <QGraphicsView>
#include <QGuiApplication>
#include <QScreen>
#include <QUuid>

#include "board/iboard.h"
#include "board/item/icommontextelementframe.h"

namespace {

// Gives null both for a null element and for one that is no graphics item, so callers test the
// result before they touch the element.
QGraphicsItem *itemOf(IElement *element)
{
    return dynamic_cast<QGraphicsItem *>(element);
}

// The board that shows a page, when its first view is one.
IBoard *boardOf(QGraphicsView *view)
{
    return qobject_cast<IBoard *>(view);
}

} // namespace

ISlide::ISlide(QObject *parent) : QGraphicsScene(parent)
{
    // Lets these types travel as arguments of queued signal connections.
    qRegisterMetaType<IElement *>();
    qRegisterMetaType<QList<IElement *>>();
    // Without a primary screen the background size stays invalid and the scene rect follows the
    // items instead.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        m_rawBackgroundSize = QSizeF(size);
        setSceneRect(0, 0, size.width(), size.height());
    }
    m_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool ISlide::addOne(IElement *element)
{
    QGraphicsItem *item = itemOf(element);
    if (!item)
        return false;
    // Each element rises 0.01 above its own layer, not above the page's highest one.
    const double layer = element->getLayer() + IBOARD_ENUM::LAYER_STEP;
    m_lastLayer = layer;
    element->setLayer(layer);
    item->setZValue(layer);
    m_elements.append(element);
    addItem(item);
    return true;
}

void ISlide::add(IElement *element, bool silent)
{
    const bool added = addOne(element);
    if (added && !silent)
        emit sgElementsAddedEvent(m_id, {element});
    emit sgSlideChangedEvent();
}

void ISlide::add(const QList<IElement *> &elements, bool silent)
{
    // The signal reports what was really added: of three pointers with one null, it carries two.
    QList<IElement *> added;
    for (IElement *element : elements)
        if (addOne(element))
            added.append(element);
    if (!silent && !added.isEmpty())
        emit sgElementsAddedEvent(m_id, added);
    emit sgSlideChangedEvent();
}

bool ISlide::removeOne(IElement *element)
{
    QGraphicsItem *item = itemOf(element);
    // The lock is tested before the list is changed, so a locked element keeps its place in both
    // list and scene.
    if (!item || element->isLocked() || !m_elements.removeOne(element))
        return false;
    // The item may have left this scene already, and QGraphicsScene::removeItem expects an item of
    // its own.
    if (item->scene() == this)
        removeItem(item);
    return true;
}

void ISlide::remove(IElement *element, bool silent)
{
    const bool removed = removeOne(element);
    if (removed && !silent)
        emit sgElementsRemovedEvent(m_id, {element});
    emit sgSlideChangedEvent();
}

void ISlide::remove(const QList<IElement *> &elements, bool silent)
{
    QList<IElement *> removed;
    for (IElement *element : elements)
        if (removeOne(element))
            removed.append(element);
    if (!silent && !removed.isEmpty())
        emit sgElementsRemovedEvent(m_id, removed);
    emit sgSlideChangedEvent();
}

QSet<QGraphicsItem *> ISlide::clearItems(const QSet<int> &types)
{
    m_removedItems.clear();
    QList<IElement *> removed;
    // Loops over a copy because removeOne shortens m_elements meanwhile.
    const QList<IElement *> elements = m_elements;
    for (IElement *element : elements) {
        QGraphicsItem *item = itemOf(element);
        // An empty set of types means no filter, which is how clearAllItems takes all kinds.
        if (!item || (!types.isEmpty() && !types.contains(item->type())))
            continue;
        if (removeOne(element)) {
            m_removedItems.insert(item);
            removed.append(element);
        }
    }
    if (!removed.isEmpty())
        emit sgElementsRemovedEvent(m_id, removed);
    return m_removedItems;
}

QSet<QGraphicsItem *> ISlide::clearAllItems()
{
    return clearItems({});
}

QSet<QGraphicsItem *> ISlide::clearInkItems()
{
    return clearItems({IBOARD_ENUM::ITEM_INK_STROKE, IBOARD_ENUM::ITEM_FIGURE, IBOARD_ENUM::ITEM_PATH});
}

QSet<QGraphicsItem *> ISlide::clearPathItems()
{
    return clearItems({IBOARD_ENUM::ITEM_PATH, IBOARD_ENUM::ITEM_RICH_TEXT});
}

void ISlide::eraserInkElements(const QList<IElement *> &elements)
{
    emit sgElementsEraseredEvent(m_id, elements);
}

ISceneElementFrame *ISlide::sceneElementFrame()
{
    if (!m_sceneFrame && !views().isEmpty()) {
        // The frame has no parent item, so addItem makes the scene its owner. When the first view
        // is no IBoard, the frame gets a null board.
        auto *frame = new ICommonTextElementFrame(false, boardOf(views().first()), nullptr);
        addItem(frame);
        frame->showFrame(false);
        m_sceneFrame = frame;
    }
    return m_sceneFrame;
}

void ISlide::setSceneElementFrame(ISceneElementFrame *frame)
{
    if (frame == m_sceneFrame)
        return;
    m_sceneFrame = frame;
    if (auto *item = dynamic_cast<QGraphicsItem *>(frame))
        addItem(item);
    if (frame)
        frame->showFrame(false);
}

void ISlide::unselect()
{
    for (IElement *element : qAsConst(m_selectedElements))
        if (QGraphicsItem *item = itemOf(element))
            item->setSelected(false);
    m_selectedElements.clear();
}

bool ISlide::isElementSelected() const
{
    for (IElement *element : m_selectedElements)
        if (const QGraphicsItem *item = itemOf(element); item && item->isSelected())
            return true;
    return false;
}
