#ifndef ITEXTPATHMODE_H
#define ITEXTPATHMODE_H

#include "board/model/imode.h"

// The path-layer text tool; no mode number selects it. Typing is not built yet, so there is
// never a text being typed.
class ITextPathMode : public IMode
{
public:
    explicit ITextPathMode(IBoard *board);

    bool isTyping() const { return false; }
    // Turns a text being typed into a path element; with none being typed, nothing.
    void endTextEdit() {}
};

#endif // ITEXTPATHMODE_H
