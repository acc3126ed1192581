/*
 * Translates a mode number into the tool that serves it and the figure that tool draws, with no
 * state of its own. Several numbers share one tool: six select PathFigure and seventeen
 * SceneFigure, and there only the figure tells them apart.
 */
#include "board/iboard_enum.h"

namespace IBOARD_ENUM {

ModeTarget modeTarget(ModeType mode)
{
    switch (mode) {
    // Mode 0 selects a real tool, unlike a number without an entry, which yields NoTool.
    case MODE_NONE: return {ModeTool::NoneMode, FIGURE_NONE};
    case MODE_PATH_SELECTOR: return {ModeTool::PathSelector, FIGURE_NONE};
    case MODE_TEXT: return {ModeTool::Text, FIGURE_NONE};
    case MODE_PATH_ERASER: return {ModeTool::PathEraser, FIGURE_NONE};
    case MODE_OBJECT_ERASER: return {ModeTool::ObjectEraser, FIGURE_NONE};
    case MODE_PATH_PEN: return {ModeTool::PathPen, FIGURE_NONE};
    case MODE_SCANNER_AREA: return {ModeTool::ScannerArea, FIGURE_NONE};

    case MODE_PATH_LINE: return {ModeTool::PathFigure, FIGURE_LINE_SOLID};
    case MODE_PATH_END_ARROW: return {ModeTool::PathFigure, FIGURE_LINE_DASH_END_ARROW};
    case MODE_PATH_CIRCLE: return {ModeTool::PathFigure, FIGURE_CIRCLE};
    case MODE_PATH_ELLIPSE: return {ModeTool::PathFigure, FIGURE_ELLIPSE};
    case MODE_PATH_RECTANGLE: return {ModeTool::PathFigure, FIGURE_RECTANGLE};
    // Two modes draw triangles: this one, 25, an isosceles triangle with the path tool, and 26 a
    // regular one with the scene tool.
    case MODE_PATH_TRIANGLE: return {ModeTool::PathFigure, FIGURE_ISOSCELES_TRIANGLE};

    case MODE_FIGURE_DOTTED_LINE: return {ModeTool::SceneFigure, FIGURE_LINE_DOT};
    case MODE_FIGURE_START_ARROW: return {ModeTool::SceneFigure, FIGURE_LINE_DASH_START_ARROW};
    case MODE_FIGURE_DOUBLE_ARROW: return {ModeTool::SceneFigure, FIGURE_LINE_DASH_DOUBLE_ARROW};
    case MODE_FIGURE_PARALLELOGRAM: return {ModeTool::SceneFigure, FIGURE_PARALLELOGRAM};
    case MODE_FIGURE_TRIANGLE: return {ModeTool::SceneFigure, FIGURE_REGULAR_TRIANGLE};
    case MODE_FIGURE_PENTAGON: return {ModeTool::SceneFigure, FIGURE_REGULAR_PENTAGON};
    case MODE_FIGURE_HEXAGON: return {ModeTool::SceneFigure, FIGURE_REGULAR_HEXAGON};
    case MODE_FIGURE_OCTAGON: return {ModeTool::SceneFigure, FIGURE_REGULAR_OCTAGON};
    case MODE_FIGURE_STAR: return {ModeTool::SceneFigure, FIGURE_STAR};
    case MODE_FIGURE_WAVE: return {ModeTool::SceneFigure, FIGURE_WAVE_LINE};
    case MODE_FIGURE_CUBE: return {ModeTool::SceneFigure, FIGURE_CUBE};
    case MODE_FIGURE_CONE: return {ModeTool::SceneFigure, FIGURE_CONE};
    case MODE_FIGURE_CYLINDER: return {ModeTool::SceneFigure, FIGURE_CYLINDER};
    case MODE_FIGURE_DIHEDRAL: return {ModeTool::SceneFigure, FIGURE_DIHEDRAL_ANGLE};
    case MODE_FIGURE_HEMISPHERE: return {ModeTool::SceneFigure, FIGURE_HEMISPHERE};
    case MODE_FIGURE_PYRAMID: return {ModeTool::SceneFigure, FIGURE_TRIANGULAR_PYRAMID};
    case MODE_FIGURE_BALL: return {ModeTool::SceneFigure, FIGURE_BALL};
    }
    // Reached by numbers that name no enumerator, such as 6 or 11; the defaults of ModeTarget make
    // this NoTool with FIGURE_NONE. The switch has no default label, so compilers can warn when a
    // new enumerator lacks a case.
    return {};
}

} // namespace IBOARD_ENUM
