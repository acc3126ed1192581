/*
 * Draws the handle pictures of a widget selection frame and reports lock changes for the framed
 * items. The constructor loads the pictures first, because their sizes decide the room reserved
 * around the frame. Painting depends on the lock state and on the permissions the base class
 * gives. Locking and unlocking run the base class first and then, if asked, send one signal per
 * event source item.
 */
#include "board/item/icommonelementframe.h"

#include <QPainter>
#include <QtMath>

#include "board/item/ielement.h"

namespace {
// Rounds each value on its own, halves upward, so an image lands on whole pixels.
QRect roundedRect(const QRectF &r)
{
    // Position and size round apart, so the far edge can shift: x 10.5 with width 20.5 ends at 31,
    // but becomes 11 and 21, ending at 32.
    auto round = [](double v) { return int(qFloor(v + 0.5)); };
    return QRect(round(r.x()), round(r.y()), round(r.width()), round(r.height()));
}
} // namespace

ICommonElementFrame::ICommonElementFrame(QWidget *parent) : IElementFrame(parent)
{
    // Needed for queued connections that carry these lists as arguments.
    qRegisterMetaType<QList<QGraphicsItem *>>();
    qRegisterMetaType<QList<int>>();
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);

    m_lockImage = loadPixmapInHighRes(QStringLiteral(":/itemframe/lock.svg"));
    m_lockButtonImage = loadPixmapInHighRes(QStringLiteral(":/itemframe/lock.svg"));
    m_rotateImage = loadPixmapInHighRes(QStringLiteral(":/itemframe/rotate.svg"));
    const QString resize = QStringLiteral(":/itemframe/resize.svg");
    m_topLeftImage = loadPixmapInHighRes(resize);
    m_topRightImage = loadPixmapInHighRes(resize);
    m_bottomRightImage = loadPixmapInHighRes(resize);
    m_bottomLeftImage = loadPixmapInHighRes(resize);
    m_topMidImage = loadPixmapInHighRes(resize);
    m_rightMidImage = m_topMidImage;
    m_bottomMidImage = m_topMidImage;
    m_leftMidImage = m_topMidImage;

    // Room above for the rotation handle, and right and below for the lock.
    increaseTop(0, 2 * m_topMidImage.height(), true);
    increaseRight(m_lockButtonImage.width(), 4, true);
    increaseLeft(0, 0, true);
    increaseBottom(m_lockButtonImage.height(), 0, true);
    setControlHandlerSize(handleSize());
}

ICommonElementFrame::~ICommonElementFrame() = default;

QPixmap ICommonElementFrame::loadPixmapInHighRes(const QString &path)
{
    QPixmap pixmap;
    // A picture that fails to load has size 0, so it adds nothing to the margins computed from it.
    if (!pixmap.load(path))
        return QPixmap();
    return pixmap;
}

void ICommonElementFrame::showFrame(bool shown)
{
    if (shown)
        return;
    IElementFrame::showFrame(false);
    update();
}

void ICommonElementFrame::lock(bool report)
{
    IElementFrame::lock(report);
    if (report)
        reportLockChange();
}

void ICommonElementFrame::unlock(bool report)
{
    IElementFrame::unlock(report);
    if (report)
        reportLockChange();
}

void ICommonElementFrame::reportLockChange()
{
    // A frame without a parent reports nothing.
    if (!parent())
        return;
    // The cast gives null for an item that is no IElement, and the signal then carries null.
    for (QGraphicsItem *item : eventSource())
        emit sgItemPropertyChanged(dynamic_cast<IElement *>(item));
}

void ICommonElementFrame::drawFrameExtension(QPainter *painter)
{
    // A locked frame shows just the lock, with no handle to drag.
    if (isLocked()) {
        painter->drawPixmap(roundedRect(getUnlockAread()), m_lockButtonImage);
        return;
    }
    // Handles that are not permitted are left out; drawPixmap scales each picture to its area.
    const Permissions allowed = permissions();
    if (allowed.rotation)
        painter->drawPixmap(roundedRect(getRotationArea()), m_rotateImage);
    if (allowed.topLeft)
        painter->drawPixmap(roundedRect(getTopLeftArea()), m_topLeftImage);
    if (allowed.topRight)
        painter->drawPixmap(roundedRect(getTopRightArea()), m_topRightImage);
    if (allowed.bottomRight)
        painter->drawPixmap(roundedRect(getBottomRightArea()), m_bottomRightImage);
    if (allowed.bottomLeft)
        painter->drawPixmap(roundedRect(getBottomLeftArea()), m_bottomLeftImage);
}
