/*
 * Turns simple tool and ink requests into calls on the bound annotation board, its state and its
 * current page. Public calls first ask hasBoard and then work through the small virtual accessors,
 * which look the board up afresh each time, so no board pointer is kept here. Where a tool has
 * properties, they go into the board state before the mode is switched. Clearing a page first puts
 * away the selection frames, then removes the items and discards them. The flash mode is a plain
 * global and goes past the board altogether.
 */
#include "iboardservice.h"

#include <QSizeF>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/ielementframe.h"
#include "board/item/iitemutils.h"
#include "board/item/isceneelementframe.h"
#include "iglobals.h"

using namespace IBOARD_ENUM;

IBoardService *IBoardService::instance()
{
    static IBoardService service;
    return &service;
}

int IBoardService::opacityFromPercent(double percent)
{
    // Whole per cents scale exactly this way (100 gives 255, where x 2.55 in doubles gives 254).
    const double scaled = percent * 255.0 / 100.0;
    // Written as a negated comparison so that NaN also ends up as 0. Fractions are cut off: 50 per
    // cent gives 127.5 and so 127, while 200 per cent gives 510 and is held to 255.
    if (!(scaled > 0.0))
        return 0;
    return scaled >= 255.0 ? 255 : int(scaled);
}

void IBoardService::init() {}

bool IBoardService::hasBoard() const { return board() != nullptr; }

IBoardState *IBoardService::boardState() const
{
    IBoard *b = board();
    return b ? b->state() : nullptr;
}

ISlide *IBoardService::currentSlide() const
{
    IBoard *b = board();
    return b ? b->currentSlide() : nullptr;
}

void IBoardService::hideElementFrame()
{
    IBoard *b = board();
    if (!b)
        return;
    IElementFrame *frame = b->elementFrame();
    frame->showFrame(false);
    frame->setItemGroupVisible(false);
}

void IBoardService::setBoardMode(ModeType mode)
{
    if (IBoard *b = board())
        b->setMode(mode);
}

// The frames are hidden and text editing is ended before the items go, so neither is still at work
// on an item that is about to be discarded. With a board but no current page, only the board's own
// frame is hidden.
void IBoardService::clearCurrentSlide(ClearKind kind)
{
    if (!hasBoard())
        return;
    hideElementFrame();
    ISlide *slide = currentSlide();
    if (!slide)
        return;
    if (ISceneElementFrame *frame = slide->sceneElementFrame()) {
        frame->showFrame(false);
        frame->setItemGroupVisible(false);
        frame->textItemEndEdit();
    }
    // The page hands the removed items back; nothing brings them back.
    QSet<QGraphicsItem *> removed;
    switch (kind) {
    case ClearAll:
        removed = slide->clearAllItems();
        break;
    case ClearInk:
        removed = slide->clearInkItems();
        break;
    case ClearPath:
        removed = slide->clearPathItems();
        break;
    }
    // The set holds an item once at most, so no item is discarded twice.
    for (QGraphicsItem *item : qAsConst(removed))
        IItemUtils::discard(item);
}

void IBoardService::clearCurrentSlideAllItems() { clearCurrentSlide(ClearAll); }

void IBoardService::clearCurrentSlideInkItems() { clearCurrentSlide(ClearInk); }

void IBoardService::clearCurrentSlidePathItems() { clearCurrentSlide(ClearPath); }

void IBoardService::modifyPencilColor(const QColor &color)
{
    if (!hasBoard())
        return;
    if (IBoardState *state = boardState())
        state->setInkColor(color);
}

void IBoardService::modifyPencilThickness(const int &thickness)
{
    if (!hasBoard())
        return;
    if (IBoardState *state = boardState())
        state->setInkThickness(thickness);
}

void IBoardService::modifyPencilOpacity(const int &opacity)
{
    if (!hasBoard())
        return;
    if (IBoardState *state = boardState())
        state->setInkOpacity(opacityFromPercent(opacity));
}

// The opacity goes through as it is: 50 stays 50 here, whereas modifyPencilOpacity turns 50 into
// 127.
void IBoardService::modifyPencil(const QColor &color, const int &thickness, const int &opacity)
{
    if (!hasBoard())
        return;
    if (IBoardState *state = boardState()) {
        state->setInkColor(color);
        state->setInkThickness(thickness);
        state->setInkOpacity(opacity);
    }
}

void IBoardService::modifyEraseSize(const int &size)
{
    if (!hasBoard())
        return;
    if (IBoardState *state = boardState())
        state->setPointEraserSize(QSizeF(size, size));
}

void IBoardService::switchMode(ModeType mode)
{
    if (!hasBoard())
        return;
    setBoardMode(mode);
}

void IBoardService::switchSelect(SceneDisplayMode) { switchMode(MODE_PATH_SELECTOR); }

void IBoardService::switchTextEdit(SceneDisplayMode) { switchMode(MODE_TEXT); }

// The size is set before the mode, so the eraser starts with it. A board without a state still
// changes its mode.
void IBoardService::switchEraserPoint(const int &size, SceneDisplayMode)
{
    if (!hasBoard())
        return;
    if (IBoardState *state = boardState())
        state->setPointEraserSize(QSizeF(size, size));
    setBoardMode(MODE_PATH_ERASER);
}

// The thickness loses its fraction, 2.9 becoming 2, and the opacity is scaled from per cent before
// the pen mode starts.
void IBoardService::switchPencil(const QColor &color, const double &thickness, const double &opacity,
                                 SceneDisplayMode)
{
    if (!hasBoard())
        return;
    if (IBoardState *state = boardState()) {
        state->setInkColor(color);
        state->setInkThickness(int(thickness));
        state->setInkOpacity(opacityFromPercent(opacity));
    }
    setBoardMode(MODE_PATH_PEN);
}

void IBoardService::setPencilFlashMode(const bool &flash) { g_pencil_flash_mode = flash; }

void IBoardService::switchFigureLine(SceneDisplayMode) { switchMode(MODE_PATH_LINE); }

void IBoardService::switchFigureEndArrow(SceneDisplayMode) { switchMode(MODE_PATH_END_ARROW); }

void IBoardService::switchFigureCircle(SceneDisplayMode) { switchMode(MODE_PATH_CIRCLE); }

void IBoardService::switchFigureEllipse(SceneDisplayMode) { switchMode(MODE_PATH_ELLIPSE); }

void IBoardService::switchFigureTriangle(SceneDisplayMode) { switchMode(MODE_PATH_TRIANGLE); }

// This mode is not the one switchFigureTriangle selects, so the two constants must not be swapped.
void IBoardService::switchFigureRegularTriangle(SceneDisplayMode) { switchMode(MODE_FIGURE_TRIANGLE); }

void IBoardService::switchFigureRectangle(SceneDisplayMode) { switchMode(MODE_PATH_RECTANGLE); }
