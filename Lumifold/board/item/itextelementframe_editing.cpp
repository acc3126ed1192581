// How the text frame starts and ends the editing of its text item, and what it reports while the
// text is typed.
#include "board/item/itextelementframe.h"

#include <QGraphicsScene>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include "board/item/itextelement.h"

namespace {
// These three flags together make up Qt::TextEditorInteraction. A text that has any of them counts
// as being edited, even if it can only be selected.
constexpr Qt::TextInteractionFlags FrameEditingFlags =
    Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
} // namespace

// Opens the text for typing with the caret at its end. Items that are not a QGraphicsTextItem are
// left alone.
void ITextElementFrame::textItemBeginEdit()
{
    auto *text = isDelegatedItemTextItem() ? dynamic_cast<QGraphicsTextItem *>(m_delegated) : nullptr;
    if (!text)
        return;
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    // Read before the I-beam is set below, otherwise hiding the frame would restore the I-beam.
    m_savedCursor = text->cursor();
    QTextCursor cursor = text->textCursor();
    cursor.movePosition(QTextCursor::End, QTextCursor::MoveAnchor);
    text->setTextCursor(cursor);
    text->setCursor(Qt::IBeamCursor);
    // Comes before setFocus(), since a hidden item cannot take the keyboard focus.
    text->setVisible(true);
    // The grab takes the mouse away from a handle or tool that still holds it.
    const bool grab = text->scene() != nullptr;
    if (grab)
        text->grabMouse();
    text->setFocus(Qt::OtherFocusReason);
    // The focus change may have passed the grab on, and Qt warns when an item that is not the
    // grabber ungrabs.
    if (grab && text->scene()->mouseGrabberItem() == text)
        text->ungrabMouse();
    emit sgEnterTextEditor();
}

void ITextElementFrame::textItemEndEdit()
{
    auto *text = isDelegatedItemTextItem() ? dynamic_cast<ITextElement *>(m_delegated) : nullptr;
    if (!text)
        return;
    // An empty text is finished whether or not it is editable, while one with content is finished
    // only if it is being edited, and only then is the leave signal sent from here.
    if (text->toPlainText().isEmpty()) {
        text->finishEdit();
    } else if (text->isEditable()) {
        text->finishEdit();
        emit sgLeaveTextEditor();
    }
}

bool ITextElementFrame::isTextItemEditing()
{
    const auto *text = isDelegatedItemTextItem() ? dynamic_cast<QGraphicsTextItem *>(m_delegated) : nullptr;
    return text && (text->textInteractionFlags() & FrameEditingFlags);
}

// Used after handle drags, so that typing can go on where the caret was. Does nothing for other
// items.
void ITextElementFrame::setFocusForTextItem()
{
    auto *text = isDelegatedItemTextItem() ? dynamic_cast<QGraphicsTextItem *>(m_delegated) : nullptr;
    if (!text)
        return;
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    text->setCursor(Qt::IBeamCursor);
    text->setFocus(Qt::OtherFocusReason);
    emit sgEnterTextEditor();
}

void ITextElementFrame::onCursorPositionChanged()
{
    auto *text = dynamic_cast<ITextElement *>(m_delegated);
    if (!text)
        return;
    // Reports the format at the caret, one signal for each property. A format without a brush
    // yields the colour of Qt's default brush, which is black.
    const QTextCursor cursor = text->textCursor();
    const QTextCharFormat format = cursor.charFormat();
    emit sgFontChanged(format.font());
    emit sgBackgroundChanged(format.background().color());
    emit sgForegoundChanged(format.foreground().color());
    const Qt::Alignment alignment = cursor.blockFormat().alignment();
    // A block with no alignment set is reported as left aligned.
    emit sgAlignmentChanged(alignment == 0 ? Qt::AlignLeft : alignment);
}

void ITextElementFrame::onDocumentSizeChanged()
{
    // Typing that adds or removes a line ends up here and refits the frame.
    if (!m_documentSizeGuard)
        updateFrame();
}
