/*
 * Runs a text tool around one rich-text editor that is reused from edit to edit. A release places
 * the emptied editor and starts editing; the next press, or switchOff through endTextEdit,
 * converts the typed text into a path element. The methods go through liveEditor before they use
 * m_editor, because the page may have dropped it in the meantime.
 */
#include "board/path/itextpathmode.h"

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/ideviceeventargs.h"
#include "board/islide.h"
#include "board/item/isceneelementframe.h"
#include "board/item/itextelement.h"
#include "board/path/itextpathelement.h"

ITextPathMode::ITextPathMode(IBoard *board) : IMode(board)
{
}

ITextElement *ITextPathMode::liveEditor()
{
    // A page that was cleared may have deleted the editor; only one it still lists is used.
    ISlide *page = m_board ? m_board->currentSlide() : nullptr;
    // Changing to another page counts as losing the editor too, so the next release creates a new
    // one there.
    if (m_editor && (!page || !page->contains(m_editor)))
        m_editor = nullptr;
    return m_editor;
}

void ITextPathMode::switchOn()
{
    IMode::switchOn();
    if (!m_board)
        return;
    m_savedCursor = m_board->cursor();
    m_board->setCursor(QCursor(Qt::IBeamCursor));
}

void ITextPathMode::switchOff()
{
    IMode::switchOff();
    if (m_board)
        m_board->setCursor(m_savedCursor);
    endTextEdit();
}

void ITextPathMode::deviceDown(IDeviceEventArgs *args)
{
    if (IBoardState *s = state())
        s->setTouchingBoard(true);
    // The previous text has to be converted now, because the coming release empties the editor.
    createTextPathElement();
    IMode::deviceDown(args);
    m_pressed = true;
}

void ITextPathMode::deviceMove(IDeviceEventArgs *)
{
    if (m_pressed)
        if (IBoardState *s = state())
            s->setTouchingBoard(true);
}

void ITextPathMode::deviceUp(IDeviceEventArgs *args)
{
    if (!m_pressed || !args || !m_board)
        return;
    ISlide *page = m_board->currentSlide();
    if (!page)
        return;
    IBoardState *s = state();
    // The new editor is added to the page at once; otherwise liveEditor would not find it listed
    // and would discard it on the next call.
    if (!liveEditor()) {
        m_editor = new ITextElement(QString());
        m_editor->setFontFamily(QStringLiteral("Arial"));
        m_editor->setFontSize(24);
        m_editor->setVisible(false);
        page->add(m_editor, false);
        if (s)
            s->setTextElement(m_editor);
    }
    if (s)
        s->setTouchingBoard(false);
    QColor color = s ? s->inkColor() : QColor(Qt::black);
    if (s)
        color.setAlpha(s->inkOpacity());
    m_editor->setDefaultTextColor(color);
    m_editor->setBackgroundColor(QColor(0, 0, 0, 0));
    m_editor->setPos(m_board->mapToScene(args->point.toPoint()));
    m_editor->setTextWidth(500);
    // A reused editor must be blank before editing begins.
    m_editor->setPlainText(QString());
    if (ISceneElementFrame *frame = m_board->sceneElementFrame()) {
        frame->setSelect({m_editor}, true);
        frame->textItemBeginEdit();
    }
    m_editor->setCanFocusOut(true);
}

void ITextPathMode::endTextEdit()
{
    if (!liveEditor())
        return;
    createTextPathElement();
    m_editor->setVisible(false);
    // liveEditor returned an editor, which it does only with a board and a current page, so
    // m_board needs no check here.
    ISlide *page = m_board->currentSlide();
    if (ISceneElementFrame *frame = page ? page->sceneElementFrame() : nullptr) {
        frame->textItemEndEdit();
        frame->showFrame(false);
    }
}

ITextPathElement *ITextPathMode::createTextPathElement()
{
    if (!liveEditor() || m_editor->toPlainText().isEmpty())
        return nullptr;
    ISlide *page = m_board->currentSlide();
    auto *element = new ITextPathElement;
    page->add(element, false);
    // The element's point is the start of the first baseline, so it lies below the editor's
    // position: an editor at (100, 50) gives (102, 75).
    element->setPoint(m_editor->pos() + QPointF(2, 25));
    element->setVisible(true);
    if (IBoardState *s = state()) {
        element->setOpacityx(s->inkOpacity());
        element->setColor(s->inkColor());
    }
    element->setFont(m_editor->font());
    // This must follow setPoint and setFont, since setText builds the outline from both
    // immediately.
    element->setText(m_editor->toPlainText());
    // Only the part over the live picture is ever drawn.
    const QRect inside = element->boundingRect().intersected(m_board->videoEleBoundingRect()).toRect();
    // If the text spans x = 0 to 300 and the picture ends at 200, the part from 200 on becomes an
    // erase region.
    const QRegion outside = element->sourceRegion().subtracted(QRegion(inside));
    if (!outside.isNull() && !outside.isEmpty()) {
        element->addEraseRegion(outside);
        element->update();
    }
    // Converted once: leaving the tool and pressing again must not make a second copy.
    m_editor->setPlainText(QString());
    return element;
}
