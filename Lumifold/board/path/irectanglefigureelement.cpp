/*
 * Draws a rectangle figure whose position is the item's own and whose signed width and height are
 * kept in m_w and m_h. setRect stores all three. boundingRect, shape and paint read the extents in
 * item coordinates, where the figure starts at (0, 0), and copying passes the geometry on through
 * rect() and setRect.
 */
#include "board/path/irectanglefigureelement.h"

#include <QPainter>
#include <QPainterPath>

IRectangleFigureElement::IRectangleFigureElement(QGraphicsItem *parent) : IFigureElement(parent)
{
    setFigureTypeValue(IBOARD_ENUM::FIGURE_RECTANGLE);
}

void IRectangleFigureElement::setRect(const QRectF &rect)
{
    prepareGeometryChange();
    setPos(rect.topLeft());
    m_w = rect.width();
    m_h = rect.height();
}

QRectF IRectangleFigureElement::boundingRect() const
{
    const int W = int(m_w), H = int(m_h);
    // A negative extent moves the origin instead of giving a negative size: m_w = -30.7 and m_h =
    // 20 make (-30, 0, 30, 20) before adjustBoundingRect.
    return adjustBoundingRect(QRectF(m_w < 0 ? W : 0, m_h < 0 ? H : 0, int(qAbs(m_w)), int(qAbs(m_h))));
}

QPainterPath IRectangleFigureElement::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void IRectangleFigureElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    setStyle(painter);
    const QRect r(0, 0, int(m_w), int(m_h));
    painter->drawRects(&r, 1);
    if (m_inCircle) {
        const double d = qMin(qAbs(m_w), qAbs(m_h));
        painter->drawEllipse(QRectF(m_w / 2 - d / 2, m_h / 2 - d / 2, d, d));
    }
}

void IRectangleFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IRectangleFigureElement *>(target);
    if (!other)
        return;
    other->setRect(rect());
    IFigureElement::copyItemParameters(target);
}

IElement *IRectangleFigureElement::deepCopy() const
{
    auto *copy = new IRectangleFigureElement;
    copyItemParameters(copy);
    return copy;
}
