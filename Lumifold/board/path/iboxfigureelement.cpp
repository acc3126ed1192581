/*
 * Keeps a figure's dragged box and derives its bounds and hit shape from the normalised form.
 */
#include "board/path/iboxfigureelement.h"

#include <typeinfo>

QRectF IBoxFigureElement::boundingRect() const
{
    return adjustBoundingRect(normalizedBox());
}

QPainterPath IBoxFigureElement::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void IBoxFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IBoxFigureElement *>(target);
    // The exact type check also refuses subclasses, which the cast alone would accept.
    if (!other || typeid(*other) != typeid(*this))
        return;
    other->setRect(m_rect);
    IFigureElement::copyItemParameters(target);
}

void IBoxFigureElement::setRect(const QRectF &rect)
{
    // Has to precede the change, while the scene can still ask for the old bounds.
    prepareGeometryChange();
    m_rect = rect;
    setPos(rect.topLeft());
}

QRectF IBoxFigureElement::normalizedBox() const
{
    // Extents are truncated first: -30.7 by 20.9 gives the box (-30, 0, 30, 20).
    const int w = int(m_rect.width()), h = int(m_rect.height());
    return QRectF(qMin(w, 0), qMin(h, 0), qAbs(w), qAbs(h));
}
