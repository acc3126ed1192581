/*
 * Erases whole elements touched by a stroke. A press starts a dotted outline on the current slide,
 * moves extend it, and the release collects the items hit, removes the unlocked elements and frees
 * the outline. Positions are kept in view pixels for comparing press with release, while the path
 * holds scene points. IMode's device handlers are not called, so no devices are listed and nothing
 * is announced.
 */
#include "board/model/iobjecterasemode.h"

#include <QGraphicsPathItem>
#include <QPen>
#include <QSet>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/ielement.h"
#include "board/item/iitemutils.h"

IObjectEraseMode::IObjectEraseMode(IBoard *board) : IMode(board)
{
}

void IObjectEraseMode::switchOn()
{
    IMode::switchOn();
    if (m_board)
        m_board->setCursor(QStringLiteral(":/cursors/cursors/eraser.png"));
}

void IObjectEraseMode::switchOff()
{
    IMode::switchOff();
}

QPointF IObjectEraseMode::scenePoint(const QPointF &viewPoint) const
{
    // m_board must not be null. The point is rounded to a whole pixel first, so 10.6 maps as 11.
    return m_board->mapToScene(viewPoint.toPoint());
}

void IObjectEraseMode::deviceDown(IDeviceEventArgs *args)
{
    ISlide *slide = m_board ? m_board->currentSlide() : nullptr;
    if (!args || !slide)
        return;
    m_board->state()->setTouchingBoard(true);
    m_active = true;

    // One outline serves a stroke; a second press before the release adds a new subpath to it.
    if (!m_outline) {
        m_path = new QPainterPath;
        m_outline = new QGraphicsPathItem(*m_path);
        // 3.5 pixels on screen at the zoom of the press.
        QPen pen(QBrush(QColor(255, 0, 0, 255)), 3.5 / m_board->viewScale(), Qt::DotLine,
                 Qt::SquareCap, Qt::BevelJoin);
        // At a view scale of 2 the pen is 1.75 scene units wide.
        m_outline->setPen(pen);
        m_outline->hide();
        m_outline->setZValue(IBOARD_ENUM::Z_ERASER_OUTLINE);
        slide->addItem(m_outline);
    }
    m_outline->show();
    const QPointF p(args->point.x, args->point.y);
    m_startPos = p;
    m_lastPos = p;
    const QPointF s = scenePoint(p);
    m_path->moveTo(s);
    m_path->lineTo(s);
    m_outline->setPath(*m_path);
}

void IObjectEraseMode::deviceMove(IDeviceEventArgs *args)
{
    if (!args || !m_active || !m_outline)
        return;
    m_board->state()->setTouchingBoard(true);
    const QPointF p(args->point.x, args->point.y);
    m_path->lineTo(scenePoint(p));
    m_outline->setPath(*m_path);
    m_lastPos = p;
}

void IObjectEraseMode::deviceUp(IDeviceEventArgs *args)
{
    if (!args || !m_active)
        return;
    m_active = false;
    m_board->state()->setTouchingBoard(false);
    m_lastPos = QPointF(args->point.x, args->point.y);
    const QPointF r = scenePoint(m_lastPos);

    ISlide *slide = m_board->currentSlide();
    if (slide && m_path) {
        QList<QGraphicsItem *> found;
        // Pressed and released at (100, 80), this queries a single point; released at (140, 80),
        // the path is closed and the area it encloses counts too.
        if (qAbs(m_startPos.x() - m_lastPos.x()) <= 1e-12 && qAbs(m_startPos.y() - m_lastPos.y()) <= 1e-12) {
            found = slide->items(r, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
        } else {
            m_path->lineTo(r);
            m_path->closeSubpath();
            found = slide->items(*m_path, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
        }
        QList<QGraphicsItem *> candidates;
        for (QGraphicsItem *item : qAsConst(found)) {
            QGraphicsItem *candidate = nullptr;
            // An ink piece stands for its parent, so touching one piece takes the whole parent;
            // three pieces of one parent still give one candidate.
            if (item->type() == IBOARD_ENUM::ITEM_POLYGON_INK)
                candidate = item->parentItem();
            else if (IBoard::isValidElement(item) && item->type() != IBOARD_ENUM::ITEM_WIDGET
                     && !slide->isBackground(item))
                candidate = item;
            if (candidate && !candidates.contains(candidate))
                candidates.append(candidate);
        }
        for (QGraphicsItem *item : qAsConst(candidates)) {
            // The outline may be among the hits, being still on the slide; as a plain path item it
            // fails this cast.
            IElement *element = dynamic_cast<IElement *>(item);
            if (element && !element->isLocked()) {
                slide->remove(element);
                // An element that the slide still holds after remove() is not discarded.
                if (!slide->contains(element))
                    IItemUtils::discard(item);
            }
        }
    }

    if (m_outline) {
        m_outline->hide();
        if (QGraphicsScene *scene = m_outline->scene())
            scene->removeItem(m_outline);
        delete m_outline;
        m_outline = nullptr;
    }
    delete m_path;
    m_path = nullptr;
}
