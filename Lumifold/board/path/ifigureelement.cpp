/*
 * Keeps the state that scene figures share and turns it into painter settings. The outline lives
 * in the Qt shape item's pen, while the fill lives in m_background, the gradient fields and
 * m_fillKind. Setters change that state, and setStyle, called from a subclass's paint, hands it to
 * the painter. getElementProperty and setElementProperty expose the same state by key, so property
 * access and direct calls end in the same places. m_figureType has to be set before setBackground,
 * because solids replace the colour they are given.
 */
#include "board/path/ifigureelement.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

namespace {
enum FigureDataKey { FigureKeyId = 0, FigureKeyLayer = 1, FigureKeyLocked = 3 };

// Takes either a real QColor or text such as "#ff0000"; text that Qt cannot parse gives an invalid
// colour.
QColor toColor(const QVariant &value)
{
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    return QColor(value.toString());
}
} // namespace

using namespace IBOARD_ENUM;

IFigureElement::IFigureElement(QGraphicsItem *parent) : IAbstractGraphicsShapeElement(parent)
{
}

// Tells which figures setBackground keeps unfilled. A new solid has to be listed here, or its fill
// colour would be taken as for a flat figure.
bool IFigureElement::isSolidType(int figureType)
{
    switch (figureType) {
    case FIGURE_CUBE: case FIGURE_CONE: case FIGURE_CYLINDER: case FIGURE_DIHEDRAL_ANGLE:
    case FIGURE_HEMISPHERE: case FIGURE_TRIANGULAR_PYRAMID: case FIGURE_BALL:
        return true;
    default:
        return false;
    }
}

void IFigureElement::setThicness(double thickness)
{
    // The pen width feeds adjustBoundingRect, so the scene must hear of the change before the new
    // pen is in place.
    prepareGeometryChange();
    QPen p = pen();
    p.setWidthF(thickness <= 1.0 ? 2.0 : thickness);
    setPen(p);
}

void IFigureElement::setId(const QString &id)
{
    // The id is handed to the base and also stored as item data; getId reads only the data, so
    // dropping the second write would leave it empty.
    IElement::setId(id);
    setData(FigureKeyId, id);
}

QString IFigureElement::getId() const
{
    return data(FigureKeyId).toString();
}

// The layer is stored twice: the data entry answers getLayer and the z value orders painting.
// Calling setZValue directly would leave getLayer with the old number.
void IFigureElement::setLayer(double layer)
{
    setData(FigureKeyLayer, layer);
    setZValue(layer);
}

double IFigureElement::getLayer() const
{
    return data(FigureKeyLayer).toDouble();
}

void IFigureElement::setLocked(bool locked)
{
    setData(FigureKeyLocked, locked);
}

bool IFigureElement::isLocked() const
{
    return data(FigureKeyLocked).toBool();
}

// Gives the starting look, a black pen 2 wide with round caps and joins. The constructor does not
// call it, and it leaves m_background and m_fillKind alone.
void IFigureElement::initialize()
{
    setBrush(QBrush(Qt::transparent));
    QPen p(Qt::black, 2.0);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    setPen(p);
}

void IFigureElement::setForeground(const QColor &color)
{
    QPen p = pen();
    p.setColor(color);
    setPen(p);
}

void IFigureElement::setBackground(const QColor &color)
{
    m_background = isSolidType(m_figureType) ? QColor(255, 255, 255, 0) : color;
    // Choosing a plain colour ends any gradient, since setStyle looks at m_fillKind to decide
    // which fill to use.
    m_fillKind = SolidFill;
    setBrush(QBrush(m_background));
}

// Only records the colours and direction. The gradient itself is built in setStyle from the
// bounding rectangle of the moment, so it follows later size changes.
void IFigureElement::setGradientBackground(const QColor &start, const QColor &end, Qt::BrushStyle direction)
{
    m_gradientStart = start;
    m_gradientEnd = end;
    m_gradientDirection = direction;
    m_fillKind = GradientFill;
}

void IFigureElement::setFigureOpacity(double opacity)
{
    QPen p = pen();
    QColor c = p.color();
    c.setAlphaF(opacity);
    p.setColor(c);
    setPen(p);
    QBrush b = brush();
    QColor bc = b.color();
    bc.setAlphaF(opacity);
    b.setColor(bc);
    setBrush(b);
}

// Grows the rectangle by half the pen width in whole units, because the stroke is centred on the
// outline: with a pen of 4, a 10 by 10 box at (0, 0) becomes 14 by 14 at (-2, -2).
QRectF IFigureElement::adjustBoundingRect(QRectF rect) const
{
    const int half = pen().width() / 2;
    return rect.adjusted(-half, -half, half, half);
}

// LineStyle has the same numbers as Qt::PenStyle, 1 for solid to 5 for dash-dot-dot, which lets
// getElementProperty and copyItemParameters pass int(pen().style()) back in here. Other values
// give a solid line.
void IFigureElement::setLineStyle(LineStyle style)
{
    Qt::PenStyle s = Qt::SolidLine;
    switch (style) {
    case Dash: s = Qt::DashLine; break;
    case Dot: s = Qt::DotLine; break;
    case DashDot: s = Qt::DashDotLine; break;
    case DashDotDot: s = Qt::DashDotDotLine; break;
    default: break;
    }
    QPen p = pen();
    p.setStyle(s);
    setPen(p);
}

// With NoFill the painter's brush is left as it was; the pen is set whatever the fill kind.
void IFigureElement::setStyle(QPainter *painter)
{
    if (m_fillKind == SolidFill) {
        // A fully transparent background becomes an empty brush, so nothing is filled.
        painter->setBrush(m_background.alpha() != 0 ? QBrush(m_background, Qt::SolidPattern) : QBrush());
    } else if (m_fillKind == GradientFill) {
        const QRectF r = boundingRect();
        const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
        QPointF from, to;
        bool known = true;
        // The direction borrows Qt's hatch names. For a box at (10, 20) sized 100 by 40,
        // HorPattern runs from (10, 40) to (110, 40), and BDiagPattern from the top right corner
        // to the bottom left.
        switch (m_gradientDirection) {
        case Qt::HorPattern:
            from = QPointF(int(x), int(y + h * 0.5));
            to = QPointF(int(x + w), int(y + h * 0.5));
            break;
        case Qt::VerPattern:
            from = QPointF(int(x + w * 0.5), int(y));
            to = QPointF(int(x + w * 0.5), int(y + h));
            break;
        case Qt::BDiagPattern: from = QPointF(x + w, y); to = QPointF(x, y + h); break;
        case Qt::FDiagPattern: from = QPointF(x, y); to = QPointF(x + w, y + h); break;
        default: known = false; break;
        }
        if (known) {
            QLinearGradient gradient(from, to);
            gradient.setColorAt(0, m_gradientStart);
            gradient.setColorAt(1, m_gradientEnd);
            painter->setBrush(gradient);
        }
    }
    painter->setPen(pen());
}

QVariant IFigureElement::getElementProperty(ElementStype key)
{
    switch (key) {
    case ELEMENT_TYPE: return type();
    case ELEMENT_ID: return getId();
    case ELEMENT_FIGURE_TYPE: return m_figureType;
    // name() gives only red, green and blue, so the alpha has a key of its own; the fill colour
    // below works the same way.
    case ELEMENT_FIGURE_PEN_COLOR: return pen().color().name();
    case ELEMENT_FIGURE_PEN_ALPHA: return pen().color().alphaF();
    case ELEMENT_FIGURE_FILL_COLOR: return m_background.name();
    case ELEMENT_FIGURE_FILL_ALPHA: return m_background.alphaF();
    case ELEMENT_FIGURE_PEN_WIDTH: return pen().widthF();
    case ELEMENT_FIGURE_PEN_STYLE: return int(pen().style());
    case ELEMENT_LOCKED: return isLocked();
    case ELEMENT_LAYER: return getLayer();
    case ELEMENT_MATRIX: {
        // The item's own matrix, the one a write sets: the position is kept apart (27, 28), so
        // reading and writing back leaves a placed figure where it is.
        const QTransform m = transform();
        // Sixteen significant digits keep rounding small when the text is read back. An
        // untransformed figure gives "matrix(1, 0, 0, 1, 0, 0)".
        return QStringLiteral("matrix(%1, %2, %3, %4, %5, %6)")
            .arg(QString::number(m.m11(), 'g', 16), QString::number(m.m12(), 'g', 16),
                 QString::number(m.m21(), 'g', 16), QString::number(m.m22(), 'g', 16),
                 QString::number(m.dx(), 'g', 16), QString::number(m.dy(), 'g', 16));
    }
    case ELEMENT_POS_X: return pos().x();
    case ELEMENT_POS_Y: return pos().y();
    case ELEMENT_SOUND_FILE: return soundFile();
    case ELEMENT_SOUND_FILE_ID: return soundFileID();
    case ELEMENT_ACTION_TYPE: return int(actionLinkType());
    case ELEMENT_ACTION_VALUE: return actionLinkValue();
    default: return QVariant();
    }
}

// Routes writes through the setters so their rules still apply, such as the minimum width and the
// unfilled solids. Type, alpha and sound keys can be read but are ignored here.
void IFigureElement::setElementProperty(ElementStype key, QVariant value)
{
    switch (key) {
    case ELEMENT_ID: setId(value.toString()); break;
    case ELEMENT_FIGURE_PEN_COLOR: setForeground(toColor(value)); break;
    case ELEMENT_FIGURE_FILL_COLOR: setBackground(toColor(value)); break;
    case ELEMENT_FIGURE_PEN_WIDTH: setThicness(value.toDouble()); break;
    case ELEMENT_FIGURE_PEN_STYLE: setLineStyle(LineStyle(value.toInt())); break;
    case ELEMENT_LOCKED: setLocked(value.toBool()); break;
    case ELEMENT_LAYER: setLayer(value.toDouble()); break;
    case ELEMENT_MATRIX: {
        QString text = value.toString();
        text.remove(QStringLiteral("matrix(")).remove(QLatin1Char(')'));
        const QStringList parts = text.split(QLatin1Char(','));
        QMatrix m;
        // Text with fewer than six numbers leaves m as the identity, so a malformed value resets
        // the transform. "matrix(1, 0, 0, 1, 5, 7)" gives a shift of 5 and 7.
        if (parts.size() >= 6)
            m = QMatrix(parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(),
                        parts[3].toDouble(), parts[4].toDouble(), parts[5].toDouble());
        setTransform(QTransform(m));
        break;
    }
    case ELEMENT_POS_X: setPos(value.toDouble(), pos().y()); break;
    case ELEMENT_POS_Y: setPos(pos().x(), value.toDouble()); break;
    case ELEMENT_ACTION_TYPE: setActionLinkType(ActionTypes(value.toInt())); break;
    case ELEMENT_ACTION_VALUE: setActionLinkValue(value); break;
    default: break;
    }
}

// Does nothing when the target is not a figure. The figure type is not copied; the target keeps
// the one it was built with.
void IFigureElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<IFigureElement *>(target);
    if (!other)
        return;
    IAbstractGraphicsShapeElement::copyItemParameters(target);
    other->setLineStyle(LineStyle(int(pen().style())));
    other->setBackground(m_background);
    other->setForeground(pen().color());
    other->setThicness(pen().widthF());
    // Has to follow setBackground above, which sets the target's kind to SolidFill and would lose
    // a gradient or an absent fill.
    other->m_fillKind = m_fillKind;
    other->m_gradientStart = m_gradientStart;
    other->m_gradientEnd = m_gradientEnd;
    other->m_gradientDirection = m_gradientDirection;
}
