/*
 * Lets a text item be typed into, restyled, resized and copied on the board. Focus drives the
 * editing cycle: gaining it removes a shown placeholder and switches the editor on, losing it
 * normally runs finishEdit and then signals endEdit. Format changes come in two kinds, one on the
 * item's font and one merged into the document through a copy of the text cursor, which is then
 * handed back to the item. Widths pass through setTextWidth, whose minimum depends on the font, so
 * a font is set before a width.
 */
#include "board/item/itextelement.h"

#include <QDebug>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <fontconfig/fontconfig.h>

namespace {
enum TextDataKey { KeyId = 0, KeyLayer = 1, KeyLocked = 3 };
constexpr Qt::TextInteractionFlags EditingFlags =
    Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
constexpr int BoldWeight = 75;
constexpr int NormalWeight = 50;
// The toggle in setTextBold takes weights from here up as bold: 63 (DemiBold) turns to 50, while
// 57 (Medium) turns to 75.
constexpr int BoldThreshold = 58;
} // namespace

namespace {

// fontconfig's fallback order for the family, asked for Chinese: the first installed family
// whose characters include a Latin and a Han letter.
QString latinAndHanFallback(const QString &family)
{
    QString found;
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return found;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>("zh-cn"));
    // Both substitutions must run before the sort: they add the configured aliases and fill in the
    // defaults that matching relies on.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps fonts that add no new characters to the list; trimming could drop one that
    // draws both scripts.
    FcFontSet *fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    const QStringList installed = QFontDatabase().families();
    for (int i = 0; fonts && i < fonts->nfont && found.isEmpty(); ++i) {
        // Both pointers stay owned by the font set, so the name is copied into a QString before
        // the set is destroyed.
        FcCharSet *chars = nullptr;
        FcChar8 *fontFamily = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch
            || FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &fontFamily) != FcResultMatch)
            continue;
        const QString candidate = QString::fromUtf8(reinterpret_cast<const char *>(fontFamily));
        if (FcCharSetHasChar(chars, 'A') && FcCharSetHasChar(chars, 0x4E2D) && installed.contains(candidate))
            found = candidate;
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

QString ITextElement::defaultFontFamily()
{
    // Worked out once, at the first call, so fonts installed later are not noticed. With no
    // fallback found the name stays Arial and Qt substitutes for it.
    static const QString family = [] {
        const QString wanted = QStringLiteral("Arial");
        if (QFontDatabase().families().contains(wanted))
            return wanted;
        const QString fallback = latinAndHanFallback(wanted);
        return fallback.isEmpty() ? wanted : fallback;
    }();
    return family;
}

ITextElement::ITextElement(QGraphicsItem *parent) : IAbstractGraphicsTextElement(parent)
{
    initialize();
}

ITextElement::ITextElement(const QString &text, QGraphicsItem *parent)
    : IAbstractGraphicsTextElement(text, parent)
{
    initialize();
}

// Virtual calls made here from the constructors reach this class's versions, not a subclass's.
// setFlags replaces the whole set, so a further flag belongs in the same call.
void ITextElement::initialize()
{
    m_typingFont = font();
    setFlags(ItemIsSelectable | ItemAcceptsInputMethod);
    setAcceptedMouseButtons(Qt::LeftButton);
    setId(newId());
    setLocked(false);
    setLayer(IBOARD_ENUM::LAYER_RICH_TEXT);
}

QRectF ITextElement::boundingRect() const
{
    // A set height replaces the laid-out one, even when the text is taller; -1 means that none is
    // set.
    const QRectF laidOut = QGraphicsTextItem::boundingRect();
    // Without a set text width the layout's width stands in, never a negative one.
    if (m_textHeight > 0)
        return QRectF(0, 0, textWidth() < 0 ? laidOut.width() : textWidth(), m_textHeight);
    return laidOut;
}

void ITextElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The frames draw the selection; the item never outlines itself.
    QStyleOptionGraphicsItem plain(*option);
    // QGraphicsTextItem draws its outline for either state, so both have to go.
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QGraphicsTextItem::paint(painter, &plain, widget);
}

// getId reads the item data alone, so the base class's id and the data entry must be written
// together.
void ITextElement::setId(const QString &id)
{
    IElement::setId(id);
    setData(KeyId, id);
}

QString ITextElement::getId() const
{
    return data(KeyId).toString();
}

void ITextElement::setLayer(double layer)
{
    setData(KeyLayer, layer);
    setZValue(layer);
}

double ITextElement::getLayer() const
{
    return data(KeyLayer).toDouble();
}

void ITextElement::setLocked(bool locked)
{
    setData(KeyLocked, locked);
}

bool ITextElement::isLocked() const
{
    return data(KeyLocked).toBool();
}

// Copies plain text, so character formats stay behind; a target of another type is left alone. The
// font goes before width and height because their minimums come from its metrics. The closing
// resize compares scene widths, so it also evens out a difference in horizontal scale between the
// two items.
void ITextElement::copyItemParameters(IElement *target) const
{
    auto *other = dynamic_cast<ITextElement *>(target);
    if (!other)
        return;
    IAbstractGraphicsTextElement::copyItemParameters(target);
    other->setPlainText(toPlainText());
    other->m_placeholderShown = m_placeholderShown;
    other->setFont(font());
    other->m_typingFont = font();
    other->setDefaultTextColor(defaultTextColor());
    // -1 means unset; passing it on would fix the copy's width at setTextWidth's minimum.
    if (textWidth() != -1)
        other->setTextWidth(textWidth());
    if (m_textHeight != -1)
        other->setTextHeight(m_textHeight);
    other->resize(size());
    other->m_backgroundColor = QColor(255, 255, 255, 0);
}

IElement *ITextElement::deepCopy() const
{
    auto *copy = new ITextElement;
    copyItemParameters(copy);
    return copy;
}

QSizeF ITextElement::size() const
{
    return sceneBoundingRect().size();
}

// Qt makes the item focusable only while it has some interaction, so switching this on has to come
// before setFocus.
void ITextElement::setEditable(bool editable)
{
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
}

bool ITextElement::isEditable() const
{
    return textInteractionFlags() & EditingFlags;
}

void ITextElement::finishEdit()
{
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
    if (toPlainText().isEmpty()) {
        // Kept for focusInEvent, which brings this font back when the placeholder goes.
        m_typingFont = font();
        setHtml(m_placeholderHtml);
        m_placeholderShown = true;
    }
    // Shrinks the box to the text, but not below the minimum: an ideal width of 12 with a font
    // height of 18 gives 18.
    setTextWidth(document()->idealWidth());
    setEditable(false);
    setSelected(false);
}

void ITextElement::focusInEvent(QFocusEvent *event)
{
    if (m_placeholderShown) {
        setPlainText(QString());
        QTextCursor cursor = textCursor();
        cursor.setPosition(0);
        QTextCharFormat format;
        format.setFont(m_typingFont);
        cursor.setCharFormat(format);
        setTextCursor(cursor);
        setFont(m_typingFont);
        // Without this the next focus would wipe what the user has typed.
        m_placeholderShown = false;
    }
    setEditable(true);
    setSelected(true);
    QGraphicsTextItem::focusInEvent(event);
}

void ITextElement::focusOutEvent(QFocusEvent *event)
{
    // A pop-up (a combo box list of the format bar) takes focus only for a moment.
    if (event->reason() == Qt::PopupFocusReason) {
        QGraphicsTextItem::focusOutEvent(event);
        return;
    }
    // The base class is not told of the loss either, so its text cursor stays in the editing
    // state.
    if (!m_canFocusOut)
        return;
    // The signal goes out last, so listeners find the text laid out and the interaction off.
    finishEdit();
    QGraphicsTextItem::focusOutEvent(event);
    emit endEdit();
}

void ITextElement::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The base class places the cursor first, so listeners to the signal read the new position.
    QGraphicsTextItem::mousePressEvent(event);
    emit cursorPositionChanged();
}

void ITextElement::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsTextItem::mouseMoveEvent(event);
}

void ITextElement::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsTextItem::mouseReleaseEvent(event);
}

void ITextElement::keyPressEvent(QKeyEvent *event)
{
    QGraphicsTextItem::keyPressEvent(event);
    emit cursorPositionChanged();
}

// Changes the item's default font; characters whose own format names a family keep theirs.
void ITextElement::setFontFamily(const QString &family)
{
    QFont f = font();
    f.setFamily(family);
    setFont(f);
}

// 12.9 becomes 12. A size below 1 becomes 0, which QFont refuses, so the old size stays.
void ITextElement::setFontSize(double size)
{
    QFont f = font();
    f.setPointSize(int(size));
    setFont(f);
}

void ITextElement::setTextBold()
{
    QFont f = font();
    f.setWeight(f.weight() < BoldThreshold ? BoldWeight : NormalWeight);
    // Focus comes before setFont: with a placeholder shown, focusInEvent sets the typing font and
    // would overwrite the new weight.
    setFocus(Qt::OtherFocusReason);
    setFont(f);
}

void ITextElement::setTextItalic()
{
    QFont f = font();
    // Oblique counts as slanted too and turns to normal.
    f.setStyle(f.style() == QFont::StyleNormal ? QFont::StyleItalic : QFont::StyleNormal);
    setFocus(Qt::OtherFocusReason);
    setFont(f);
}

void ITextElement::setTextUnderline()
{
    QFont f = font();
    f.setUnderline(!f.underline());
    setFocus(Qt::OtherFocusReason);
    setFont(f);
}

// No width can be unset through here: -1 is raised to the font height like any small value. With
// an empty text and a hint 60 wide, the result is at least 80.
void ITextElement::setTextWidth(double width)
{
    const QFontMetricsF metrics(font());
    double w = qMax(width, metrics.height());
    if (toPlainText().isEmpty())
        w = qMax(w, metrics.horizontalAdvance(m_hintText) + 20);
    QGraphicsTextItem::setTextWidth(w);
}

void ITextElement::setTextHeight(double height)
{
    // boundingRect depends on m_textHeight, so the scene is told before it changes.
    prepareGeometryChange();
    const QFontMetricsF metrics(font());
    // Room for one line and the margin above and below: a font height of 18 and a margin of 4 give
    // at least 26.
    m_textHeight = qMax(height, metrics.height() + 2 * document()->documentMargin());
}

// Focus comes first because focusInEvent may replace the text and its cursor; setting the cursor
// afterwards keeps the caller's selection.
void ITextElement::focusAndRestoreCursor(QTextCursor &cursor)
{
    setFocus(Qt::OtherFocusReason);
    setTextCursor(cursor);
}

void ITextElement::mergeSelectedFormat(const QTextCharFormat &format)
{
    QTextCursor cursor = textCursor();
    if (cursor.selectedText().isEmpty())
        return;
    cursor.mergeCharFormat(format);
    focusAndRestoreCursor(cursor);
}

// Needs no selection, unlike the bold, italic and underline setters: without one the merged format
// applies to what is typed next at the cursor.
void ITextElement::setSelectedTextFontFamily(const QString &family)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat format = cursor.charFormat();
    QFont f = format.font();
    f.setFamily(family);
    format.setFont(f);
    cursor.mergeCharFormat(format);
    setTextCursor(cursor);
}

void ITextElement::setSelectedTextFontSize(double size)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat format = cursor.charFormat();
    QFont f = format.font();
    f.setPointSizeF(size);
    format.setFont(f);
    cursor.mergeCharFormat(format);
    setTextCursor(cursor);
}

void ITextElement::setSelectedTextBold()
{
    QTextCharFormat format = textCursor().charFormat();
    format.setFontWeight(BoldWeight);
    mergeSelectedFormat(format);
}

void ITextElement::unsetSelectedTextBold()
{
    QTextCharFormat format = textCursor().charFormat();
    format.setFontWeight(NormalWeight);
    mergeSelectedFormat(format);
}

void ITextElement::setSelectedTextItalic()
{
    QTextCharFormat format = textCursor().charFormat();
    QFont f = format.font();
    f.setItalic(true);
    format.setFont(f);
    mergeSelectedFormat(format);
}

void ITextElement::unsetSelectedTextItalic()
{
    QTextCharFormat format = textCursor().charFormat();
    QFont f = format.font();
    f.setItalic(false);
    format.setFont(f);
    mergeSelectedFormat(format);
}

void ITextElement::setSelectedTextUnderline()
{
    QTextCharFormat format = textCursor().charFormat();
    QFont f = format.font();
    f.setUnderline(true);
    format.setFont(f);
    mergeSelectedFormat(format);
}

void ITextElement::unsetSelectedTextUnderline()
{
    QTextCharFormat format = textCursor().charFormat();
    QFont f = format.font();
    f.setUnderline(false);
    format.setFont(f);
    mergeSelectedFormat(format);
}

void ITextElement::setSelectedTextColor(const QColor &color)
{
    if (textCursor().selectedText().isEmpty())
        return;
    // A fresh format holds the foreground alone, so the merge leaves the selection's fonts and
    // backgrounds as they are.
    QTextCharFormat format;
    format.setForeground(QBrush(color));
    mergeSelectedFormat(format);
    m_textColor = color;
}

void ITextElement::setBackgroundColor(const QColor &color)
{
    if (textCursor().selectedText().isEmpty())
        return;
    QTextCharFormat format = textCursor().charFormat();
    format.setBackground(QBrush(color));
    mergeSelectedFormat(format);
    m_backgroundColor = color;
}

void ITextElement::setRightToLeftLayout()
{
    QTextCursor cursor = textCursor();
    QTextCharFormat format = cursor.charFormat();
    format.setLayoutDirection(Qt::RightToLeft);
    cursor.mergeCharFormat(format);
    setTextCursor(cursor);
}

// Compares exact values, so AlignHCenter without AlignVCenter is ignored. The block format reaches
// whole paragraphs: those the selection touches, or the cursor's own when nothing is selected.
void ITextElement::alignText(Qt::Alignment alignment)
{
    const int a = int(alignment);
    if (a != Qt::AlignLeft && a != Qt::AlignRight && a != Qt::AlignCenter)
        return;
    QTextCursor cursor = textCursor();
    QTextBlockFormat format;
    format.setAlignment(alignment);
    cursor.mergeBlockFormat(format);
    focusAndRestoreCursor(cursor);
    m_alignment = a;
}

// The text width is in item units and the request in scene units, so the change is taken in
// proportion: text width 200 shown 100 wide, asked for 150, becomes 200 + 200 * 50 / 100 = 300. A
// scene width of 0 is turned away before the division.
void ITextElement::resize(double width, double)
{
    const double bw = sceneBoundingRect().width();
    if (qFuzzyCompare(width, bw) || bw <= 0)
        return;
    // Without a set text width the layout's own width is what the user sees.
    const double tw = textWidth() < 0 ? QGraphicsTextItem::boundingRect().width() : textWidth();
    setTextWidth(tw + tw * (width - bw) / bw);
}

void ITextElement::resizeFit(double width, double height)
{
    const QRectF r = sceneBoundingRect();
    qDebug() << "current textWidth,brWidth,brHeight:" << textWidth() << r.width() << r.height();
    qDebug() << "new item width,height" << width << height;
}

// The scale goes in front of the existing transform, so it acts on item coordinates first and can
// be stripped again by an inverse on the left. sx must not be 0; 0.5 returns 2.
double ITextElement::setInitialScale(double sx, double sy)
{
    QMatrix scale;
    scale.scale(sx, sy);
    m_initialScale = scale;
    setTransform(QTransform(scale) * transform());
    m_inverseInitialScale = 1.0 / sx;
    return m_inverseInitialScale;
}

// Includes the position and any parents, which ownMatrix leaves out.
QMatrix ITextElement::getCurrentMatrix() const
{
    return m_initialScale.inverted() * sceneTransform().toAffine();
}

QMatrix ITextElement::ownMatrix() const
{
    return m_initialScale.inverted() * transform().toAffine();
}
