#include "board/item/itextelement.h"

#include <QTextCursor>

namespace {
enum TextDataKey { KeyId = 0, KeyLayer = 1, KeyLocked = 3 };
constexpr Qt::TextInteractionFlags EditingFlags =
    Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
} // namespace

ITextElement::ITextElement(QGraphicsItem *parent) : IAbstractGraphicsTextElement(parent)
{
    initialize();
}

ITextElement::ITextElement(const QString &text, QGraphicsItem *parent)
    : IAbstractGraphicsTextElement(text, parent)
{
    initialize();
}

void ITextElement::initialize()
{
    setFlags(ItemIsSelectable | ItemAcceptsInputMethod);
    setAcceptedMouseButtons(Qt::LeftButton);
    setId(newId());
    setLocked(false);
    setLayer(IBOARD_ENUM::LAYER_RICH_TEXT);
}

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

IElement *ITextElement::deepCopy() const
{
    auto *copy = new ITextElement;
    copy->setFont(font());
    copy->setDefaultTextColor(defaultTextColor());
    copy->setTextWidth(textWidth());
    copy->setHtml(toHtml());
    copyItemParameters(copy);
    return copy;
}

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
    setEditable(false);
    setSelected(false);
}
