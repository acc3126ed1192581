// The board's video element, scan-area overlay, rendering of the annotations and view transforms.
#include "board/iboard.h"

#include <QPainter>
#include <cmath>

#include "board/islide.h"
#include "board/item/iabstractvideoelement.h"
#include "board/item/iscanneritem.h"
#include "board/item/isceneelementframe.h"

namespace {

// The cast crosses from the graphics item to the interface and gives null both for a null item and
// for one that does not implement it, so callers test only the result.
IAbstractVideoElement *videoOf(QGraphicsItem *item)
{
    return dynamic_cast<IAbstractVideoElement *>(item);
}

IScannerItem *overlayOf(QGraphicsItem *item)
{
    return dynamic_cast<IScannerItem *>(item);
}

} // namespace

// Without an item or a current slide nothing happens. An item already on the current slide is left
// as it is, so setting the same element twice does not add it twice.
void IBoard::addToCurrentScene(QGraphicsItem *item)
{
    if (item && m_currentSlide && item->scene() != m_currentSlide) {
        if (QGraphicsScene *old = item->scene())
            old->removeItem(item);
        m_currentSlide->addItem(item);
    }
}

void IBoard::setVideoElement(QGraphicsItem *item)
{
    // The replaced element leaves its scene but is not deleted: QGraphicsScene::removeItem hands
    // ownership back to the caller.
    if (m_videoElement && m_videoElement != item && m_videoElement->scene())
        m_videoElement->scene()->removeItem(m_videoElement);
    m_videoElement = item;
    addToCurrentScene(item);
}

QRectF IBoard::videoEleBoundingRect() const
{
    if (!m_videoElement)
        return QRectF(0, 0, 0, 0);
    // Joins the item's position with the unscaled size of its bounding rectangle. This matches the
    // place in the scene only for an item without parent offset or own transform whose bounding
    // rectangle starts at 0,0; getVideoRectRender uses it as a scene rectangle.
    return QRectF(m_videoElement->pos(), m_videoElement->boundingRect().size());
}

QRectF IBoard::videoEleGlobalBoundingRect() const
{
    if (!m_videoElement)
        return QRectF(0, 0, 0, 0);
    const QRectF sceneRect = m_videoElement->mapRectToScene(m_videoElement->boundingRect());
    // The smallest whole-pixel rectangle holding the mapped one: an integer polygon's bounding
    // rectangle would count its right and bottom corners in, one pixel too many.
    QRect viewRect = viewportTransform().mapRect(sceneRect).toAlignedRect();
    // Only the corner goes through mapToGlobal, since viewport and screen differ by a shift and
    // the size stays the same.
    viewRect.moveTopLeft(viewport()->mapToGlobal(viewRect.topLeft()));
    return QRectF(viewRect);
}

void IBoard::setVideoImage(const QImage &image)
{
    IAbstractVideoElement *video = videoOf(m_videoElement);
    if (!video || image.isNull())
        return;
    // Must be read before setImage, which may change the element's size; refitScanner needs the
    // old size for its ratio.
    const QSizeF oldVideoSize = videoEleBoundingRect().size();
    video->setImage(image);
    // Frames of an unchanged size stop here, so the view is recentred and the overlay refitted
    // only when the frame size changes.
    if (qFuzzyCompare(double(image.width()), m_lastFrameWidth)
        && qFuzzyCompare(double(image.height()), m_lastFrameHeight))
        return;
    m_lastFrameWidth = image.width();
    m_lastFrameHeight = image.height();
    setCenterOn();
    if (m_displayMode == IBOARD_ENUM::SCENE_DISPLAY_SCANNER)
        refitScanner(oldVideoSize);
}

void IBoard::setVideoSize(const QSize &size)
{
    IAbstractVideoElement *video = videoOf(m_videoElement);
    if (!video)
        return;
    video->setSize(size);
    // The element is centred again because its extent may have changed.
    setCenterOn();
}

void IBoard::runCopyImage()
{
    IAbstractVideoElement *video = videoOf(m_videoElement);
    if (!video)
        return;
    // No real frame has size 0, so the next one fails the comparison in setVideoImage and goes
    // through centring and refitting even at the old size.
    m_lastFrameWidth = 0;
    m_lastFrameHeight = 0;
    video->runCopyImage();
}

void IBoard::setCenterOn()
{
    if (m_videoElement)
        centerOn(m_videoElement);
}

void IBoard::setScannerItem(QGraphicsItem *item)
{
    if (m_scannerItem && m_scannerItem != item && m_scannerItem->scene())
        m_scannerItem->scene()->removeItem(m_scannerItem);
    m_scannerItem = item;
    addToCurrentScene(item);
}

void IBoard::setScannerSize(const QSize &size)
{
    if (IScannerItem *overlay = overlayOf(m_scannerItem))
        overlay->setSize(size);
}

void IBoard::setScannerMode(int mode)
{
    if (IScannerItem *overlay = overlayOf(m_scannerItem))
        overlay->setScannerMode(mode);
}

void IBoard::setCertificateType(int side)
{
    if (IScannerItem *overlay = overlayOf(m_scannerItem))
        overlay->setCertificateType(side);
}

void IBoard::refitScanner(const QSizeF &oldVideoSize)
{
    IScannerItem *overlay = overlayOf(m_scannerItem);
    if (!overlay)
        return;
    const QSizeF newVideoSize = videoEleBoundingRect().size();
    // The overlay takes the new size even when the framed area below needs no scaling.
    overlay->setSize(newVideoSize.toSize());
    // The area is in picture coordinates of the old fit: scale it with the picture, so a
    // selected-area scan still crops what the user framed.
    const QRect area = overlay->scannerArea();
    // A null area means nothing is framed, and an empty old size would make the division below
    // undefined.
    if (area == QRect() || oldVideoSize.width() <= 0 || oldVideoSize.height() <= 0
        || oldVideoSize == newVideoSize)
        return;
    const double fx = newVideoSize.width() / oldVideoSize.width();
    const double fy = newVideoSize.height() / oldVideoSize.height();
    // Both corners are scaled about the picture's origin. When the width goes from 800 to 1600, fx
    // is 2 and an area from column 100 to column 299 becomes 200 to 598.
    overlay->setScannerArea(QRect(QPoint(qRound(area.left() * fx), qRound(area.top() * fy)),
                                  QPoint(qRound(area.right() * fx), qRound(area.bottom() * fy))));
}

QPolygonF IBoard::scannerArea() const
{
    const IScannerItem *overlay = overlayOf(m_scannerItem);
    if (!overlay)
        return QPolygonF();
    const QRect a = overlay->scannerArea();
    // QRect::right() is the last column inside, hence the added 1: left 10 and right 109 give a
    // width of 100. A null area gives a polygon of zero size, while a missing overlay gives one
    // without points.
    return QPolygonF(QRectF(a.left(), a.top(), a.right() - a.left() + 1, a.bottom() - a.top() + 1));
}

QImage IBoard::getVideoRectRender(double xScale, double yScale)
{
    const QRectF source = videoEleBoundingRect();
    // Scales of 2 on an 800 by 600 element give 1600 by 1200 pixels. Without a video element the
    // size is 0 by 0, the picture is null and the method ends below.
    const QSize size(qRound(xScale * source.width()), qRound(yScale * source.height()));
    QImage picture(size, QImage::Format_ARGB32);
    if (picture.isNull())
        return picture;
    picture.fill(Qt::transparent);
    if (!m_currentSlide)
        return picture;

    // The picture carries the annotations only: no camera frame, no selection frame.
    ISceneElementFrame *textFrame = m_currentSlide->sceneElementFrame();
    const bool textFrameShown = textFrame && textFrame->isVisible();
    if (textFrameShown)
        textFrame->showFrame(false);
    // The visibility is noted first, so an element that was already hidden stays hidden
    // afterwards.
    const bool videoShown = m_videoElement && m_videoElement->isVisible();
    if (m_videoElement)
        m_videoElement->hide();
    {
        // The inner scope ends the painter before the hidden items come back and the picture is
        // returned.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // With unequal scales the slide is fitted by the smaller one rather than distorted.
        m_currentSlide->render(&painter, QRectF(0, 0, xScale * source.width(), yScale * source.height()),
                               source, Qt::KeepAspectRatio);
    }
    if (m_videoElement && videoShown)
        m_videoElement->show();
    if (textFrameShown)
        textFrame->showFrame(true);
    return picture;
}

void IBoard::setCameraPadingMargin(int m1, int m2, int m3, int m4, int m5)
{
    const int values[5] = {m1, m2, m3, m4, m5};
    std::copy(values, values + 5, m_padding);
}

// Transforms -----------------------------------------------------------------------------------

double IBoard::scaleValue() const
{
    // A plain scale, or one with a half turn, sits in m11, negative for the half turn. After a
    // quarter turn m11 is 0 and the factor sits in m12: scale 2 turned by 90 degrees gives m12 =
    // 2. The reading is therefore the scale only for multiples of 90 degrees.
    const QTransform t = transform();
    switch (t.type()) {
    case QTransform::TxScale: return qAbs(t.m11());
    case QTransform::TxRotate: return qAbs(t.m12());
    default: return 1.0;
    }
}

double IBoard::viewScale() const
{
    const QTransform t = viewportTransform();
    // The length of the mapped horizontal unit vector is the scale at any angle, unlike
    // scaleValue. A length near zero is replaced by 1, so the result is never zero.
    const double s = std::hypot(t.m11(), t.m12());
    return s > 1e-9 ? s : 1.0;
}

void IBoard::scalex(double factor)
{
    // The factor is cut so that the total scale stays within 0.05 and 10. At scale 8 a factor of 2
    // would reach 16, so it becomes 10 / 8 = 1.25.
    const double s = scaleValue();
    if (s * factor < 0.05)
        factor = 0.05 / s;
    else if (s * factor > 10)
        factor = 10 / s;
    scale(factor, factor);
    setCenterOn();
    showZoomPercent();
}

void IBoard::resetScalex()
{
    // Undoes the scale by its reciprocal, at scale 4 a factor of 0.25, so the rotation stays;
    // resetTransformx drops both.
    scalex(1.0 / scaleValue());
}

void IBoard::resetTransformx()
{
    // The angle is counted apart from the transform, so both must be cleared together.
    m_rotation = 0;
    resetTransform();
    setCenterOn();
    showZoomPercent();
}

void IBoard::rotatex(double angle)
{
    m_rotation = int(m_rotation + angle);
    // Four turns of 90 degrees count 90, 180, 270 and then 0 again.
    if (m_rotation >= 360)
        m_rotation = 0;
    rotate(angle);
    setCenterOn();
}

void IBoard::translatex(double dx, double dy)
{
    // QTransform::translate works in the coordinates before the existing transform: at scale 2 a
    // dx of 10 adds 20 to the horizontal offset.
    setTransform(transform().translate(dx, dy));
}

QPointF IBoard::convertToScenePoint(const QPointF &viewPoint) const
{
    // toPoint rounds, so 10.6 becomes 11, while convertToScenePointFromSlidePoint cuts it to 10.
    return mapToScene(viewPoint.toPoint());
}

QPointF IBoard::convertToGlobalPoint(const QPointF &viewPoint) const
{
    return mapToGlobal(viewPoint.toPoint());
}

QPointF IBoard::convertToViewPointFromSlidePoint(const ISlidePoint &point) const
{
    // A slide point is already in view coordinates, so only the type changes.
    return QPointF(point.x, point.y);
}

QPointF IBoard::convertToScenePointFromSlidePoint(const ISlidePoint &point) const
{
    return mapToScene(QPoint(int(point.x), int(point.y)));
}
