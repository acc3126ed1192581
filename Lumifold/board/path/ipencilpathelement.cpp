/*
 * Keeps the points of a pen stroke and turns them into a path, either a polyline or a dot.
 * Painting picks the pen and brush here and leaves clipping and drawing to the base class. A
 * stroke can also carry a timer that takes it off its page and frees it.
 */
#include "board/path/ipencilpathelement.h"

#include <QPainter>
#include <QUuid>

#include "board/iboard.h"
#include "board/islide.h"

IPencilPathElement::IPencilPathElement(QGraphicsItem *parent) : IPathElement(parent)
{
    initialize();
}

IPencilPathElement::IPencilPathElement(const QVector<QPointF> &points, QGraphicsItem *parent)
    : IPathElement(parent)
{
    initialize();
    addDrawPoints(points);
}

IPencilPathElement::~IPencilPathElement() = default;

void IPencilPathElement::initialize()
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    IElementImpl::setId(QUuid::createUuid().toString().remove('{').remove('}'));
    setPathType(PenStroke);
}

void IPencilPathElement::addDrawPoint(const QPointF &point)
{
    // The whole path is rebuilt from the stored points on each call.
    m_drawPoints.append(point);
    QPainterPath p;
    p.addPolygon(QPolygonF(m_drawPoints));
    setPath(p);
}

void IPencilPathElement::addDrawPoints(const QVector<QPointF> &points)
{
    // Replaces the stored points rather than adding to them.
    m_drawPoints = points;
    QPainterPath p;
    // The count alone decides, and the circle is centred on the first point. Its size is fixed
    // now, so the thickness has to be set before this call.
    if (points.size() == 2) {
        // A press and a release without movement.
        m_dot = true;
        const int t = thickness();
        const int half = t / 2;
        p.addEllipse(QRectF(points.first().x() - half, points.first().y() - half, t, t));
    } else {
        p.addPolygon(QPolygonF(points));
    }
    setPath(p);
}

void IPencilPathElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QColor c = color();
    // Replaces the colour's own alpha with the 0 to 255 opacity.
    c.setAlpha(opacityx());
    if (m_dot) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(c));
        setPenx(QPen(Qt::NoPen));
        setBrushx(QBrush(c));
    } else {
        const QPen pen(QBrush(c), thickness(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // setPenx just stores the pen and asks for no repaint, so calling it while painting starts
        // no loop.
        setPenx(pen);
    }
    // Comes last because the base class draws with the pen and brush set above.
    IPathElement::paint(painter, option, widget);
}

void IPencilPathElement::copyItemParameters(IElement *target) const
{
    if (dynamic_cast<IPencilPathElement *>(target))
        IPathElement::copyItemParameters(target);
}

IElement *IPencilPathElement::deepCopy() const
{
    auto *copy = new IPencilPathElement(m_drawPoints);
    copyItemParameters(copy);
    return copy;
}

void IPencilPathElement::startFlashTimer(IBoard *board, int delayMs)
{
    m_flashBoard = board;
    // Starting again destroys the earlier timer, so the latest delay counts.
    m_flashTimer = std::make_unique<QTimer>();
    m_flashTimer->setSingleShot(true);
    QObject::connect(m_flashTimer.get(), &QTimer::timeout, [this] { flashTimeout(); });
    m_flashTimer->start(delayMs);
}

void IPencilPathElement::flashTimeout()
{
    // The stroke's own scene comes first, since the board may show another page by now.
    auto *page = qobject_cast<ISlide *>(scene());
    if (!page && m_flashBoard)
        page = m_flashBoard->currentSlide();
    if (page)
        page->remove(this, false);
    // A page that still lists the stroke (locked) keeps it alive.
    if (m_flashBoard) {
        for (ISlide *s : m_flashBoard->slides())
            if (s->contains(this))
                return;
    } else if (scene()) {
        // With the board gone its pages cannot be asked, so a stroke still in a scene is kept.
        return;
    }
    // The timer is inside its own signal: let it go later, then free the stroke.
    m_flashTimer.release()->deleteLater();
    // No member may be touched after this.
    delete this;
}
