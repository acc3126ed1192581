#ifndef ITEXTPATHMODE_H
#define ITEXTPATHMODE_H

#include <QCursor>

#include "board/model/imode.h"

class ITextElement;
class ITextPathElement;

// The path-layer text tool: a release opens a rich-text editor at the pointer, and the next
// press (or leaving the tool) turns what was typed into a text path element. No mode number
// selects it.
class ITextPathMode final : public IMode
{
public:
    explicit ITextPathMode(IBoard *board);

    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    void deviceUp(IDeviceEventArgs *args) override;
    void switchOn() override;
    void switchOff() override;
    // Converts the typed text and ends editing.
    virtual void endTextEdit();
    // The typed text becomes a path element on the current page; the editor is emptied so the
    // same text is never converted twice. Returns the element, or null when nothing was typed.
    virtual ITextPathElement *createTextPathElement();

    ITextElement *editor() const { return m_editor; }

private:
    // The editor, when it is still on the current page.
    ITextElement *liveEditor();

    bool m_pressed = false;
    QCursor m_savedCursor;
    ITextElement *m_editor = nullptr;
};

#endif // ITEXTPATHMODE_H
