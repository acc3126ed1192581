#include "board/path/ipathelement.h"

#include <QDebug>
#include <QPainter>

IPathElement::IPathElement(QGraphicsItem *parent) : IAbstractPathElement(parent)
{
    IElementImpl::setLayer(IBOARD_ENUM::LAYER_PATH);
    setPaintCache();
}

IPathElement::IPathElement(const QPainterPath &path, QGraphicsItem *parent)
    : IAbstractPathElement(path, parent)
{
    IElementImpl::setLayer(IBOARD_ENUM::LAYER_PATH);
    setPaintCache();
}

void IPathElement::setPaintCache()
{
    // Stroking a long path through its clip region costs milliseconds: every repaint of the view
    // over a live picture would pay it for each element. The element is drawn once per zoom and
    // change (update() drops the cache) and blitted otherwise.
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

void IPathElement::setThickness(const int &thickness)
{
    prepareGeometryChange();
    m_thickness = thickness;
    update();
}

QRectF IPathElement::boundingRect() const
{
    const QRectF r = path().boundingRect();
    return r.adjusted(-m_thickness, -m_thickness, m_thickness, m_thickness);
}

QPainterPath IPathElement::shape() const
{
    QPainterPath p;
    p.addRect(path().boundingRect());
    return p;
}

void IPathElement::fillDefaultSourceRegion()
{
    if (!m_sourceRegion.isNull() && !m_sourceRegion.isEmpty())
        return;
    const QRectF r = boundingRect();
    m_sourceRegion = QRegion(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
}

QRegion IPathElement::sourceRegion()
{
    fillDefaultSourceRegion();
    return m_sourceRegion;
}

void IPathElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    fillDefaultSourceRegion();
    if (m_eraseRegion.isEmpty())
        painter->setClipRegion(m_sourceRegion);
    else
        painter->setClipRegion(m_sourceRegion.subtracted(m_eraseRegion));
    painter->drawPath(path());
}

bool IPathElement::addEraseRegion(const QRegion &region)
{
    m_eraseRegion = m_eraseRegion.united(region);
    update();
    // An element without a source region of its own covers its bounding rectangle: testing
    // the empty stored region would call it erased at the first touch.
    fillDefaultSourceRegion();
    if (m_eraseRegion.united(m_sourceRegion) == m_eraseRegion) {
        qDebug() << "delete path item";
        return true;
    }
    return false;
}

QRegion IPathElement::regionFromScene(const QPolygonF &scenePolygon) const
{
    const QTransform toItem = sceneTransform().inverted();
    const QPolygonF local = toItem.isIdentity() ? scenePolygon : toItem.map(scenePolygon);
    return QRegion(local.toPolygon(), Qt::OddEvenFill);
}

QRegion IPathElement::regionFromScene(const QRegion &sceneRegion) const
{
    const QTransform toItem = sceneTransform().inverted();
    if (toItem.isIdentity())
        return sceneRegion;
    if (toItem.type() <= QTransform::TxTranslate)
        return sceneRegion.translated(qRound(toItem.dx()), qRound(toItem.dy()));
    QRegion local;
    for (const QRect &r : sceneRegion)
        local += QRegion(toItem.map(QPolygonF(QRectF(r))).toPolygon(), Qt::OddEvenFill);
    return local;
}

void IPathElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IPathElement *>(target);
    if (!other)
        return;
    IAbstractPathElement::copyItemParameters(target);
    other->setColor(color());
    other->setFillColor(fillColor());
    other->setOpacity(opacity());
    other->setThickness(thickness());
    other->setPathType(pathType());
    other->addErasePoints(erasePoints());
    other->setEraseRegion(eraseRegion());
}

// IElement answers exactly the sound and link keys and ignores the rest.
void IPathElement::setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value)
{
    IElement::setElementProperty(key, value);
}

QVariant IPathElement::getElementProperty(IBOARD_ENUM::ElementStype key)
{
    return IElement::getElementProperty(key);
}

IElement *IPathElement::deepCopy() const
{
    auto *copy = new IPathElement(path());
    copy->setPen(pen());
    copy->setBrush(brush());
    copyItemParameters(copy);
    return copy;
}
