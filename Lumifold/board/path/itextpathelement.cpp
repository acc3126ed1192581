/*
 * Lays text out line by line as one painter path and fills that path when painted. Both
 * constructors go through initialize for flags, id and path type. setText is the step that
 * produces the outline, while paint only supplies colour and opacity.
 */
#include "board/path/itextpathelement.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

ITextPathElement::ITextPathElement(QGraphicsItem *parent) : IPathElement(parent)
{
    initialize();
}

ITextPathElement::ITextPathElement(const QString &text, QGraphicsItem *parent) : IPathElement(parent)
{
    initialize();
    setText(text);
}

void ITextPathElement::initialize()
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    setId(IElement::newId());
    setPathType(Text);
}

void ITextPathElement::setText(const QString &text)
{
    m_text = text;
    // Baselines are one font height plus one apart: with a height of 28 and the point at y = 100
    // they fall at 100, 129 and 158.
    const int lineHeight = QFontMetrics(m_font).height() + 1;
    QPainterPath outline;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        outline.addText(m_point.x(), m_point.y() + i * lineHeight, m_font, lines.at(i));
    setPath(outline);
}

void ITextPathElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QColor c = color();
    // The alpha comes from opacityx() and replaces whatever alpha color() carried.
    c.setAlpha(opacityx());
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(c));
    setPenx(QPen(Qt::NoPen));
    setBrushx(QBrush(c));
    IPathElement::paint(painter, option, widget);
}

void ITextPathElement::copyItemParameters(IElement *target) const
{
    // Checked before the base copies anything, so a target of another kind is left unchanged.
    auto *other = dynamic_cast<ITextPathElement *>(target);
    if (!other)
        return;
    IPathElement::copyItemParameters(target);
    other->setFont(m_font);
    other->setPoint(m_point);
}

IElement *ITextPathElement::deepCopy() const
{
    auto *copy = new ITextPathElement(m_text);
    copyItemParameters(copy);
    return static_cast<IElement *>(copy);
}
