// The typed properties of the rich-text element: read as values or texts, written back from them.
#include "board/item/itextelement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <cmath>

namespace {

// Converts between pixels and points, 72 to the inch; 96 stands in when there is no screen.
double screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

// Sixteen significant digits: the default of 6 would turn 1234.5678 into 1234.57.
QString number(double value)
{
    return QString::number(value, 'g', 16);
}

// The numbers of a comma-separated text; false when one is not a finite number.
bool finiteNumbers(const QStringList &parts, int count, double *values)
{
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return false;
    }
    return true;
}

} // namespace

QVariant ITextElement::getElementProperty(IBOARD_ENUM::ElementStype key)
{
    switch (key) {
    case IBOARD_ENUM::ELEMENT_TYPE: return type();
    case IBOARD_ENUM::ELEMENT_ID: return getId();
    case IBOARD_ENUM::ELEMENT_LOCKED: return isLocked();
    case IBOARD_ENUM::ELEMENT_LAYER: return getLayer();
    case IBOARD_ENUM::ELEMENT_MATRIX: return fromMatrix(ownMatrix());
    case IBOARD_ENUM::ELEMENT_POS_X: return pos().x();
    case IBOARD_ENUM::ELEMENT_POS_Y: return pos().y();
    case IBOARD_ENUM::ELEMENT_TEXT_HTML: return toHtml();
    case IBOARD_ENUM::ELEMENT_TEXT_PLACEHOLDER: return m_placeholderShown;
    // Family, points, weight and italic, such as "Arial,12,75,0". A font sized in pixels gives -1
    // points, which the setter rejects.
    case IBOARD_ENUM::ELEMENT_TEXT_FONT: {
        const QFont f = font();
        return QStringLiteral("%1,%2,%3,%4")
            .arg(f.family(), number(f.pointSizeF()), QString::number(f.weight()),
                 QString::number(f.italic() ? 1 : 0));
    }
    // The widths and the scene height are in points, the set height is stored unconverted: at 96
    // dpi a text width of 200 reads 150. An unset width reads -0.75, an unset height exactly -1.
    case IBOARD_ENUM::ELEMENT_TEXT_BOX: {
        const double dpi = screenDpi();
        const QRectF r = sceneBoundingRect();
        return QStringLiteral("%1,%2,%3,%4")
            .arg(number(textWidth() * 72 / dpi), number(m_textHeight), number(r.width() * 72 / dpi),
                 number(r.height() * 72 / dpi));
    }
    case IBOARD_ENUM::ELEMENT_SOUND_FILE:
    case IBOARD_ENUM::ELEMENT_SOUND_FILE_ID:
    case IBOARD_ENUM::ELEMENT_ACTION_TYPE:
    case IBOARD_ENUM::ELEMENT_ACTION_VALUE: return IElement::getElementProperty(key);
    default: return QVariant();
    }
}

void ITextElement::setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value)
{
    // A number that is not finite would leave the element nowhere or unlaid-out: it is ignored.
    switch (key) {
    case IBOARD_ENUM::ELEMENT_ID: setId(value.toString()); break;
    case IBOARD_ENUM::ELEMENT_LOCKED: setLocked(value.toBool()); break;
    case IBOARD_ENUM::ELEMENT_LAYER: {
        const double layer = value.toDouble();
        if (!std::isfinite(layer))
            return;
        setLayer(layer);
        setZValue(layer);
        break;
    }
    case IBOARD_ENUM::ELEMENT_MATRIX: {
        QString text = value.toString();
        // Takes the six numbers with or without the wrapper: "matrix(1,0,0,1,30,40)" moves by 30
        // and 40. Fewer than six reset the transform, while a bad number leaves it unchanged.
        text.remove(QStringLiteral("matrix(")).remove(QLatin1Char(')'));
        const QStringList parts = text.split(QLatin1Char(','));
        if (parts.size() < 6) {
            setTransform(QTransform());
            break;
        }
        double m[6];
        if (!finiteNumbers(parts, 6, m))
            return;
        setTransform(QTransform(m[0], m[1], m[2], m[3], m[4], m[5]));
        break;
    }
    case IBOARD_ENUM::ELEMENT_POS_X:
    case IBOARD_ENUM::ELEMENT_POS_Y: {
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return;
        // A transform that already moves the item horizontally blocks both axes, so the matrix's
        // translation is not added to a position. The offset is cut to whole units and must exceed
        // 1: with no translation 1.9 is ignored and 2 is applied.
        const QTransform t = transform();
        const bool isX = key == IBOARD_ENUM::ELEMENT_POS_X;
        const double offset = v - (isX ? t.dx() : t.dy());
        if (std::abs(std::trunc(offset)) > 1 && t.dx() == 0)
            setPos(isX ? v : pos().x(), isX ? pos().y() : v);
        break;
    }
    // Sets the flag alone; when true, the next focus clears whatever text is there.
    case IBOARD_ENUM::ELEMENT_TEXT_PLACEHOLDER: m_placeholderShown = value.toBool(); break;
    case IBOARD_ENUM::ELEMENT_TEXT_FONT: {
        const QStringList parts = value.toString().split(QLatin1Char(','));
        double n[3];
        // The count is tested first, as finiteNumbers reads three entries, and the size last, once
        // n is filled.
        if (parts.size() < 4 || !finiteNumbers(parts.mid(1), 3, n) || n[0] <= 0)
            return;
        QFont f(parts.at(0));
        f.setPointSizeF(n[0]);
        f.setWeight(int(n[1]));
        f.setItalic(n[2] != 0);
        setFont(f);
        // Without this, focusing a placeholder would bring back the earlier font.
        m_typingFont = f;
        break;
    }
    // Write the font before the box, since the minimum width and height come from its metrics. The
    // last two numbers must be valid but are not applied.
    case IBOARD_ENUM::ELEMENT_TEXT_BOX: {
        const QStringList parts = value.toString().split(QLatin1Char(','));
        double n[4];
        if (parts.size() < 4 || !finiteNumbers(parts, 4, n))
            return;
        // An unset text width reads as a negative number; it stays unset.
        if (n[0] != -1 && n[0] >= 0)
            setTextWidth(n[0] * screenDpi() / 72);
        // Passing -1 on would turn an unset height into a fixed one of a single line.
        if (n[1] != -1)
            setTextHeight(n[1]);
        break;
    }
    case IBOARD_ENUM::ELEMENT_ACTION_TYPE:
    case IBOARD_ENUM::ELEMENT_ACTION_VALUE: IElement::setElementProperty(key, value); break;
    // Keys without a case, such as the type and the HTML, are ignored on writing.
    default: break;
    }
}
