/*
 * Turns a segment with a width into a filled capsule and draws it as one piece of a stroke. The
 * raw line, width and colour are kept beside the polygon, because the polygon may be cut while the
 * text form is still written from the segment. Membership of a shared proxy changes through
 * setInkProxy and clearStroke, and the destructor leaves the proxy as well.
 */
#include "board/item/ipolygoninkelement.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>

#include "board/item/iinkproxy.h"

// The outline runs along one side, round the end point, back along the other side and round the
// start. For (0,0) to (10,0) with width 4, pa is (0,-2), pc is (10,-2) and pb is (0,2); the first
// arc goes from 90 degrees clockwise to (10,2). A segment of no length becomes a circle, and
// toFillPolygon flattens the arcs into short lines.
QPolygonF Q_LINE_TO_POLYGON(const QLineF &line, const double &width)
{
    const double a = line.angle();
    const double t = PI * (90.0 - a) / 180.0;
    const double c = std::cos(t);
    const double s = std::sin(t);
    const double h = 0.5 * width;
    const double x1 = line.x1(), y1 = line.y1(), x2 = line.x2(), y2 = line.y2();
    const QPointF pa(x1 - h * c, y1 - h * s);
    const QPointF pb(x1 + h * c, y1 + h * s);
    const QPointF pc(x2 - h * c, y2 - h * s);

    QPainterPath path;
    path.moveTo(pa);
    path.lineTo(pc);
    path.arcTo(QRectF(x2 - h, y2 - h, width, width), a + 90.0, -180.0);
    path.lineTo(pb);
    path.arcTo(QRectF(x1 - h, y1 - h, width, width), -(90.0 - a), -180.0);
    path.closeSubpath();
    return path.toFillPolygon(QTransform());
}

IPolygonInkElement::IPolygonInkElement(QGraphicsItem *parent) : IAbstractPolygonInkElement(parent)
{
    initialize();
}

IPolygonInkElement::IPolygonInkElement(const QPolygonF &polygon, QGraphicsItem *parent)
    : IAbstractPolygonInkElement(polygon, parent)
{
    initialize();
}

IPolygonInkElement::IPolygonInkElement(const QLineF &line, double width)
    : IAbstractPolygonInkElement(Q_LINE_TO_POLYGON(line, width)), m_rawLine(line), m_width(width)
{
    initialize();
}

IPolygonInkElement::IPolygonInkElement(const QLineF &line, double width, bool translucent, bool spare)
    : IAbstractPolygonInkElement(Q_LINE_TO_POLYGON(line, width)),
      m_translucent(translucent),
      m_spare(spare),
      m_rawLine(line),
      m_width(width)
{
    // The piece starts alone in its own proxy, which is deleted when it moves to a shared one.
    setInkProxy(new IInkProxy);
    initialize();
}

IPolygonInkElement::~IPolygonInkElement()
{
    clearStroke();
}

// Replaces any picture brush as well; paint loads the picture again if a path is set.
void IPolygonInkElement::setColor(const QColor &color)
{
    m_color = color;
    setBrush(QBrush(color));
    if (color.alphaF() >= 1.0) {
        m_translucent = false;
        setPen(Qt::NoPen);
    } else {
        m_translucent = true;
        setPen(QPen(QColor(Qt::transparent)));
    }
}

// Only the brush changes, so m_color still supplies the colour for the text form.
void IPolygonInkElement::setPixmap(const QPixmap &pixmap)
{
    setBrush(QBrush(pixmap));
}

void IPolygonInkElement::setImage(QString path, QString pathId)
{
    m_imagePath = path;
    m_imagePathId = pathId;
}

void IPolygonInkElement::clearStroke()
{
    if (!m_proxy)
        return;
    m_proxy->remove(this);
    if (m_proxy->polygons().isEmpty()) {
        delete m_proxy;
        m_proxy = nullptr;
    }
}

void IPolygonInkElement::setInkProxy(IInkProxy *proxy)
{
    if (!proxy)
        return;
    // The old proxy is left first, while m_proxy still points to it; otherwise it would keep
    // listing this piece. A null proxy changes nothing.
    clearStroke();
    m_proxy = proxy;
    proxy->addPolygon(this);
}

void IPolygonInkElement::setPolygon(const QPolygonF &polygon)
{
    prepareGeometryChange();
    m_spare = false;
    QGraphicsPolygonItem::setPolygon(polygon);
}

// The polygon is not rebuilt; this changes what getContent writes.
void IPolygonInkElement::setRawLine(const QLineF &line, double width)
{
    m_rawLine = line;
    m_width = width;
}

// The field order must match the indexes read by IInkElement::setInkPoints. An opaque red piece
// from (0,0) to (10,0) with width 4 and no spare flag gives 0,0,10,0,0,0,4,#ffff0000; including
// the closing semicolon.
QString IPolygonInkElement::getContent() const
{
    // The shortest text that reads back as the same number.
    auto num = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8;")
            .arg(num(m_rawLine.x1()), num(m_rawLine.y1()), num(m_rawLine.x2()), num(m_rawLine.y2()))
            .arg(m_translucent ? 1 : 0)
            .arg(m_spare ? 1 : 0)
            .arg(num(m_width), m_color.name(QColor::HexArgb));
}

// No margin for the pen is needed, as setColor sets either none or a transparent one.
QRectF IPolygonInkElement::boundingRect() const
{
    return polygon().boundingRect();
}

// The hit area is the whole rectangle, so a slanted piece is also hit beside its ink.
QPainterPath IPolygonInkElement::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void IPolygonInkElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (m_translucent && scene())
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A picture piece whose brush was replaced finds its picture again.
    if (!m_imagePath.isEmpty() && brush().texture().isNull())
        setPixmap(QPixmap(m_imagePath));
    QGraphicsPolygonItem::paint(painter, option, widget);
}

// Polygon and position are left to the caller.
void IPolygonInkElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IPolygonInkElement *>(target);
    if (!other)
        return;
    other->setPen(pen());
    other->m_translucent = m_translucent;
    other->m_color = m_color;
    other->m_spare = m_spare;
    other->m_rawLine = m_rawLine;
    other->m_width = m_width;
    // The copy gets a proxy of its own and does not join the source's stroke.
    other->setInkProxy(new IInkProxy);
    other->setTransform(transform());
    other->setData(IBOARD_ENUM::ELEMENT_LAYER, data(IBOARD_ENUM::ELEMENT_LAYER));
    other->setImage(m_imagePath, m_imagePathId);
    other->setPixmap(QPixmap(m_imagePath));
}

IElement *IPolygonInkElement::deepCopy() const
{
    // Built from the current polygon rather than the raw line, so cuts survive in the copy.
    auto *copy = new IPolygonInkElement(polygon());
    copyItemParameters(copy);
    return copy;
}
