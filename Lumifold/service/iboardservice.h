#ifndef IBOARDSERVICE_H
#define IBOARDSERVICE_H

#include <QColor>

#include "board/iboard_enum.h"
#include "service/iservice.h"

class IBoardState;
class ISlide;

// The narrow way in which the visualizer page and the settings service drive the visualizer's
// annotation board: tool switches, ink properties, flash mode and clearing the current page.
// Until a board is bound every board operation does nothing.
class IBoardService : public IService
{
    Q_OBJECT
public:
    static IBoardService *instance();

    virtual void init();
    virtual void clearCurrentSlideAllItems();
    virtual void clearCurrentSlideInkItems();
    virtual void clearCurrentSlidePathItems();
    // Ink properties; the opacity in per cent.
    virtual void modifyPencilColor(const QColor &color);
    virtual void modifyPencilThickness(const int &thickness);
    virtual void modifyPencilOpacity(const int &opacity);
    // Writes the opacity as given (0 to 255), unscaled.
    virtual void modifyPencil(const QColor &color, const int &thickness, const int &opacity);
    virtual void modifyEraseSize(const int &size);

    // Tool switches; the display mode is not used.
    virtual void switchSelect(IBOARD_ENUM::SceneDisplayMode mode = IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
    virtual void switchTextEdit(IBOARD_ENUM::SceneDisplayMode mode = IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
    virtual void switchEraserPoint(const int &size,
                                   IBOARD_ENUM::SceneDisplayMode mode = IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
    // The opacity in per cent.
    virtual void switchPencil(const QColor &color, const double &thickness, const double &opacity,
                              IBOARD_ENUM::SceneDisplayMode mode = IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
    // Needs no board: the pen reads the global when it starts a stroke.
    virtual void setPencilFlashMode(const bool &flash);
    virtual void switchFigureLine(IBOARD_ENUM::SceneDisplayMode mode = IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
    virtual void switchFigureEndArrow(IBOARD_ENUM::SceneDisplayMode mode = IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
    virtual void switchFigureCircle(IBOARD_ENUM::SceneDisplayMode mode = IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
    virtual void switchFigureEllipse(IBOARD_ENUM::SceneDisplayMode mode = IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
    virtual void switchFigureTriangle(IBOARD_ENUM::SceneDisplayMode mode = IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
    virtual void switchFigureRegularTriangle(
        IBOARD_ENUM::SceneDisplayMode mode = IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
    virtual void switchFigureRectangle(IBOARD_ENUM::SceneDisplayMode mode = IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);

    // Ink opacity from per cent: int(per cent x 2.55), held to 0..255 (the stored default of
    // 200 per cent would otherwise give 510).
    static int opacityFromPercent(double percent);

protected:
    IBoardService() = default;

    // The parts of the bound board that the operations drive: a test can stand in for them.
    virtual bool hasBoard() const;
    virtual IBoardState *boardState() const;
    virtual ISlide *currentSlide() const;
    // Hides the board's element selection frame and its item group.
    virtual void hideElementFrame();
    virtual void setBoardMode(IBOARD_ENUM::ModeType mode);

private:
    enum ClearKind { ClearAll, ClearInk, ClearPath };
    void clearCurrentSlide(ClearKind kind);
    void switchMode(IBOARD_ENUM::ModeType mode);
};

#endif // IBOARDSERVICE_H
