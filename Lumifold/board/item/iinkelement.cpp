/*
 * Builds a pen stroke as a graphics group of capsule-shaped pieces and converts it to and from
 * text, which setInkPoints reads and getInkPoints writes. Colour and picture are answered by the
 * first piece, while the stroke itself keeps the kind, the thickness and the list of remnants.
 * Joining or leaving a QGraphicsItemGroup rewrites an item's own transform so that it keeps its
 * place in the scene; setInkThickness therefore regroups under an identity transform. The remnant
 * list holds plain pointers, so a piece has to be taken off it before it is deleted.
 */
#include "board/item/iinkelement.h"

#include <QDebug>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>

#include "board/item/ipolygoninkelement.h"

namespace {

constexpr int kIdKey = 0;
constexpr int kLayerKey = 1;
constexpr int kLockKey = 3;

// The type number is checked before the static cast, so null and children of other kinds come back
// as null.
IPolygonInkElement *pieceOf(QGraphicsItem *item)
{
    return item && item->type() == IBOARD_ENUM::ITEM_POLYGON_INK ? static_cast<IPolygonInkElement *>(item)
                                                                   : nullptr;
}

bool samePolygon(const QPolygonF &a, const QPolygonF &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i) != b.at(i)) // fuzzy
            return false;
    return true;
}

// What a board can show: its page at the smallest zoom (0.05) on the widest screens is about
// 150000 units across. A piece wider than a thousand units covers most of a page, which is a
// screen at zoom 1 (the pen's widest is 30); cutting translucent pieces that wide from each other
// takes seconds for each, and minutes at ten times that.
constexpr double kInkExtent = 1e6;
constexpr double kInkMaxWidth = 1000;

// Both limits are inclusive: a line ending at x = 1000000 passes and one ending at 1000001 fails,
// as does a width of 1000.5.
bool onBoard(const QLineF &line, double width)
{
    // Written so that NaN fails every comparison.
    for (double v : {line.x1(), line.y1(), line.x2(), line.y2()})
        if (!(std::abs(v) <= kInkExtent))
            return false;
    return std::abs(width) <= kInkMaxWidth;
}

} // namespace

IInkElement::IInkElement(QGraphicsItem *parent) : IInkElement(0, parent)
{
}

IInkElement::IInkElement(int kind, QGraphicsItem *parent) : IAbstractGraphicsElementGroup(parent), m_kind(kind)
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    initializeProperty();
}

// Runs from the constructor, so a stroke made by deepCopy also starts out unlocked and with a
// fresh id.
void IInkElement::initializeProperty()
{
    setId(IElement::newId());
    setLocked(false);
}

void IInkElement::setId(const QString &id)
{
    IElement::setId(id);
    setData(kIdKey, id);
}

QString IInkElement::getId() const
{
    return data(kIdKey).toString();
}

// Unlike IElementImpl::setLayer, this moves the z value too, so the stacking follows the stored
// layer at once.
void IInkElement::setLayer(double layer)
{
    setData(kLayerKey, layer);
    setZValue(layer);
}

double IInkElement::getLayer() const
{
    return data(kLayerKey).toDouble();
}

void IInkElement::setLocked(bool locked)
{
    setData(kLockKey, locked);
}

bool IInkElement::isLocked() const
{
    return data(kLockKey).toBool();
}

// This piece speaks for the whole stroke. When there is none, the colour is an invalid QColor and
// the picture strings are empty.
IPolygonInkElement *IInkElement::firstPiece() const
{
    const QList<QGraphicsItem *> children = childItems();
    for (QGraphicsItem *child : children)
        if (IPolygonInkElement *piece = pieceOf(child))
            return piece;
    return nullptr;
}

void IInkElement::setInkColor(const QColor &color)
{
    const QList<QGraphicsItem *> children = childItems();
    for (QGraphicsItem *child : children)
        if (IPolygonInkElement *piece = pieceOf(child))
            piece->setColor(color);
}

QColor IInkElement::inkColor() const
{
    const IPolygonInkElement *piece = firstPiece();
    return piece ? piece->color() : QColor();
}

QString IInkElement::inkImagePath() const
{
    const IPolygonInkElement *piece = firstPiece();
    return piece ? piece->getImagePath() : QString();
}

QString IInkElement::inkImagePathID() const
{
    const IPolygonInkElement *piece = firstPiece();
    return piece ? piece->getImagePathID() : QString();
}

void IInkElement::addRemnant(QGraphicsItem *piece)
{
    if (piece && !m_remnants.contains(piece))
        m_remnants.append(piece);
}

void IInkElement::setInkThickness(double thickness)
{
    m_thickness = thickness;
    // With identity in place, leaving and rejoining the group does not fold the stroke's transform
    // into the pieces, and the capsules are rebuilt in the stroke's own coordinates.
    const QTransform saved = transform();
    setTransform(QTransform());
    const QList<QGraphicsItem *> children = childItems();
    for (QGraphicsItem *child : children) {
        removeFromGroup(child);
        IPolygonInkElement *piece = pieceOf(child);
        // A remnant's full capsule would bring back ink the eraser took away.
        if (piece && !m_remnants.contains(child)) {
            piece->setPolygon(Q_LINE_TO_POLYGON(piece->rawLine(), thickness));
            piece->setWidth(thickness);
        }
    }
    // The group's rectangle is updated when items join or leave, not when a polygon changes, so
    // rejoining is what makes it fit the new width. Going through the saved list keeps the pieces
    // in their old order.
    for (QGraphicsItem *child : children)
        addToGroup(child);
    setTransform(saved);
}

QString IInkElement::getInkPoints()
{
    QString text;
    const QList<QGraphicsItem *> children = childItems();
    for (QGraphicsItem *child : children) {
        IPolygonInkElement *piece = pieceOf(child);
        // A remnant left with no segment of its own has no text form.
        if (piece && !(m_remnants.contains(child) && piece->width() <= 0.0))
            text += piece->getContent();
    }
    return text;
}

// Pieces are appended to those already present, and the ones read before a malformed part stay.
// Each part brings its own colour in its last field.
void IInkElement::setInkPoints(QString points, QColor, QString imagePath, QString imagePathId)
{
    // One pass, without running the event loop: the stroke could be deleted under the reading.
    QList<IPolygonInkElement *> translucent;
    const QStringList parts = points.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        // getContent ends every piece with a semicolon, so splitting leaves an empty part at the
        // end.
        if (part.isEmpty())
            continue;
        const QStringList f = part.split(QLatin1Char(','));
        if (f.size() != 8) {
            qDebug() << "Create InkElement data format error!";
            return;
        }
        double v[5];
        for (int i = 0; i < 4; ++i)
            v[i] = f.at(i).toDouble();
        // The width follows the two flags at indexes 4 and 5, so it is not next to the
        // coordinates.
        v[4] = f.at(6).toDouble();
        const QLineF line(v[0], v[1], v[2], v[3]);
        // Like the matrix text: a number that is not finite would make every bound undefined,
        // a negative width has no capsule, and a piece past what a board can show costs
        // minutes to draw.
        if (!std::all_of(v, v + 5, [](double n) { return std::isfinite(n); }) || v[4] < 0
            || !onBoard(line, v[4])) {
            qDebug() << "Create InkElement data format error!";
            return;
        }
        QColor color;
        color.setNamedColor(f.at(7));
        auto *piece = new IPolygonInkElement(line, v[4], f.at(4).toInt() != 0, f.at(5).toInt() != 0);
        // setColor derives the translucency flag from the colour's alpha, overriding the one given
        // to the constructor. It must run before the opacity test below, which reads the brush.
        piece->setColor(color);
        if (!piece->brush().isOpaque()) {
            // Overlapping translucent pieces would show darker joints: at alpha 0.5 two layers
            // cover 0.75 of the background. Each new piece therefore gives up the area that
            // earlier ones of this reading already cover; the bounds test avoids the costly
            // subtraction for pieces that cannot touch.
            for (IPolygonInkElement *earlier : qAsConst(translucent)) {
                if (!earlier->boundingRect().intersects(piece->boundingRect()))
                    continue;
                const QPolygonF rest = piece->polygon().subtracted(earlier->polygon());
                if (!samePolygon(rest, piece->polygon()))
                    piece->QGraphicsPolygonItem::setPolygon(rest);
            }
            translucent.append(piece);
        }
        if (!imagePath.isEmpty()) {
            // Comes after the cutting, because the picture replaces the colour brush that the
            // opacity test needs.
            piece->setImage(imagePath, imagePathId);
            piece->setPixmap(QPixmap(imagePath));
        }
        addToGroup(piece);
        piece->setInkElement(this);
    }
}

QPainterPath IInkElement::shape() const
{
    QPainterPath path;
    if (isSelected()) {
        path.addRect(boundingRect());
        return path;
    }
    // With the default odd-even rule, areas where two pieces overlap would become holes in the hit
    // test.
    path.setFillRule(Qt::WindingFill);
    const QList<QGraphicsItem *> children = childItems();
    for (QGraphicsItem *child : children)
        path.addPath(child->mapToParent(child->shape()));
    return path;
}

void IInkElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The base group draws a frame around itself when the selected state is set; clearing it in a
    // copy of the option suppresses that frame.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~QStyle::State_Selected;
    QGraphicsItemGroup::paint(painter, &plain, widget);
}

IElement *IInkElement::deepCopy() const
{
    auto *copy = new IInkElement;
    auto *self = const_cast<IInkElement *>(this);
    const QTransform saved = transform();
    self->setTransform(QTransform());
    const QList<QGraphicsItem *> children = childItems();
    // Remnants are copied whatever the kind: they are the visible rest of erased pieces.
    for (QGraphicsItem *child : children) {
        IPolygonInkElement *piece = pieceOf(child);
        if (!piece)
            continue;
        auto *pieceCopy = static_cast<IPolygonInkElement *>(piece->deepCopy());
        // The piece's deepCopy ends by putting a pixmap brush in place, so the colour brush has to
        // be set again; a picture piece reloads its picture when painted.
        pieceCopy->setColor(piece->color());
        pieceCopy->setPos(piece->pos());
        copy->addToGroup(pieceCopy);
        pieceCopy->setInkElement(copy);
        if (m_remnants.contains(child))
            copy->m_remnants.append(pieceCopy);
    }
    // Restored before the parameters are copied, so that copyItemParameters works from the real
    // transform.
    self->setTransform(saved);
    // The copy takes its parameters only after its pieces have joined. With a transform already
    // set on it, addToGroup would compensate for it in every piece.
    copyItemParameters(copy);
    return copy;
}

// A target of another kind is left untouched. Remnants are not copied here, since the list points
// at this stroke's own children; deepCopy lists the matching copies instead.
void IInkElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IInkElement *>(target);
    if (!other)
        return;
    IAbstractGraphicsElementGroup::copyItemParameters(target);
    other->m_thickness = m_thickness;
    other->m_kind = m_kind;
}

QVariant IInkElement::getElementProperty(IBOARD_ENUM::ElementStype key)
{
    switch (key) {
    case IBOARD_ENUM::ELEMENT_INK_KIND: return m_kind;
    // name() gives #rrggbb without the alpha, which is read through its own key.
    case IBOARD_ENUM::ELEMENT_INK_COLOR: return inkColor().name();
    case IBOARD_ENUM::ELEMENT_INK_ALPHA: return inkColor().alphaF();
    case IBOARD_ENUM::ELEMENT_INK_THICKNESS: return m_thickness;
    case IBOARD_ENUM::ELEMENT_INK_POINTS: return getInkPoints();
    case IBOARD_ENUM::ELEMENT_INK_IMAGE_ID: return inkImagePathID();
    case IBOARD_ENUM::ELEMENT_INK_IMAGE_PATH: return inkImagePath();
    default: return IAbstractGraphicsElementGroup::getElementProperty(key);
    }
}

void IInkElement::setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value)
{
    switch (key) {
    case IBOARD_ENUM::ELEMENT_INK_KIND: m_kind = value.toInt(); break;
    case IBOARD_ENUM::ELEMENT_INK_COLOR: {
        QColor color;
        color.setNamedColor(value.toString());
        setInkColor(color);
        break;
    }
    // Stores the number only; reshaping the pieces is the work of setInkThickness.
    case IBOARD_ENUM::ELEMENT_INK_THICKNESS: m_thickness = value.toDouble(); break;
    default: IAbstractGraphicsElementGroup::setElementProperty(key, value); break;
    }
}
