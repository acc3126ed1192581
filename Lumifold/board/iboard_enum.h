#ifndef IBOARD_ENUM_H
#define IBOARD_ENUM_H

// The board's small vocabularies. Callers pass plain numbers (the board service, the pages,
// the mode manager), so every enumeration has a fixed int underlying type: any int converts
// to it without leaving the type's range, also numbers that name no enumerator.

#include <QGraphicsItem>
#include <QMetaType>

namespace IBOARD_ENUM {

// The active tool of a board; modeTarget() gives the tool object each number selects.
enum ModeType : int {
    MODE_NONE = 0,
    MODE_PATH_SELECTOR = 1,
    MODE_TEXT = 2,
    MODE_PATH_ERASER = 3,
    MODE_OBJECT_ERASER = 4,
    MODE_PATH_PEN = 5,
    MODE_SCANNER_AREA = 9,
    MODE_PATH_LINE = 10,
    MODE_FIGURE_DOTTED_LINE = 12,
    MODE_PATH_END_ARROW = 14,
    MODE_FIGURE_START_ARROW = 16,
    MODE_FIGURE_DOUBLE_ARROW = 18,
    MODE_PATH_CIRCLE = 20,
    MODE_PATH_ELLIPSE = 21,
    MODE_PATH_RECTANGLE = 22,
    MODE_FIGURE_PARALLELOGRAM = 24,
    MODE_PATH_TRIANGLE = 25,
    MODE_FIGURE_TRIANGLE = 26,
    MODE_FIGURE_PENTAGON = 27,
    MODE_FIGURE_HEXAGON = 28,
    MODE_FIGURE_OCTAGON = 29,
    MODE_FIGURE_STAR = 30,
    MODE_FIGURE_WAVE = 31,
    MODE_FIGURE_CUBE = 33,
    MODE_FIGURE_CONE = 34,
    MODE_FIGURE_CYLINDER = 35,
    MODE_FIGURE_DIHEDRAL = 37,
    MODE_FIGURE_HEMISPHERE = 38,
    MODE_FIGURE_PYRAMID = 39,
    MODE_FIGURE_BALL = 40
};

// Which page a board serves, fixed at construction.
enum SceneDisplayMode : int {
    SCENE_DISPLAY_SCANNER = 2,
    SCENE_DISPLAY_VISUALIZER = 3
};

// What a figure tool draws; 0, 11, 12, 16 and 27 draw nothing.
enum FigureType : int {
    FIGURE_NONE = 0,
    FIGURE_LINE_SOLID = 1,
    FIGURE_LINE_DASH = 2,
    FIGURE_LINE_DOT = 3,
    FIGURE_LINE_DASH_DOT_DOT = 4,
    FIGURE_LINE_DASH_END_ARROW = 5,
    FIGURE_LINE_END_ARROW = 6,
    FIGURE_LINE_DASH_DOUBLE_ARROW = 7,
    FIGURE_LINE_DOUBLE_ARROW = 8,
    FIGURE_LINE_DASH_START_ARROW = 9,
    FIGURE_LINE_START_ARROW = 10,
    FIGURE_CIRCLE = 13,
    FIGURE_ELLIPSE = 14,
    FIGURE_RECTANGLE = 15,
    FIGURE_PARALLELOGRAM = 17,
    FIGURE_ISOSCELES_TRIANGLE = 18,
    FIGURE_REGULAR_TRIANGLE = 19,
    FIGURE_REGULAR_PENTAGON = 20,
    FIGURE_REGULAR_HEXAGON = 21,
    FIGURE_REGULAR_OCTAGON = 22,
    FIGURE_STAR = 23,
    FIGURE_CUBE = 24,
    FIGURE_CONE = 25,
    FIGURE_CYLINDER = 26,
    FIGURE_DIHEDRAL_ANGLE = 28,
    FIGURE_HEMISPHERE = 29,
    FIGURE_TRIANGULAR_PYRAMID = 30,
    FIGURE_BALL = 31,
    FIGURE_WAVE_LINE = 32
};

// Selection behaviour of the older selector; stored only.
enum SelectionType : int {
    SELECTION_NORMAL = 0
};

// Kind of an element's action link; stored and reported only.
enum ActionTypes : int {
    ACTION_NONE = 0
};

// Element property keys (IElement::getElementProperty / setElementProperty); 16 to 23 are unused.
enum ElementStype : int {
    ELEMENT_TYPE = 0,
    ELEMENT_ID = 1,
    ELEMENT_INK_KIND = 2,
    ELEMENT_INK_COLOR = 3,
    ELEMENT_INK_ALPHA = 4,
    ELEMENT_INK_THICKNESS = 5,
    ELEMENT_INK_POINTS = 6,
    ELEMENT_INK_IMAGE_ID = 7,
    ELEMENT_INK_IMAGE_PATH = 8,
    ELEMENT_FIGURE_TYPE = 9,
    ELEMENT_FIGURE_PEN_COLOR = 10,
    ELEMENT_FIGURE_PEN_ALPHA = 11,
    ELEMENT_FIGURE_FILL_COLOR = 12,
    ELEMENT_FIGURE_FILL_ALPHA = 13,
    ELEMENT_FIGURE_PEN_WIDTH = 14,
    ELEMENT_FIGURE_PEN_STYLE = 15,
    ELEMENT_LOCKED = 24,
    ELEMENT_LAYER = 25,
    ELEMENT_MATRIX = 26,
    ELEMENT_POS_X = 27,
    ELEMENT_POS_Y = 28,
    ELEMENT_TEXT_HTML = 29,
    ELEMENT_TEXT_PLACEHOLDER = 30,
    ELEMENT_TEXT_FONT = 31,
    ELEMENT_TEXT_BOX = 32,
    ELEMENT_SOUND_FILE = 33,
    ELEMENT_SOUND_FILE_ID = 34,
    ELEMENT_ACTION_TYPE = 35,
    ELEMENT_ACTION_VALUE = 36
};

// QGraphicsItem::type() numbers of the board's items; board code tells kinds apart by them.
enum ItemType : int {
    ITEM_POLYGON_INK = QGraphicsItem::UserType + 1,   // 65537
    ITEM_INK_STROKE = QGraphicsItem::UserType + 2,    // 65538
    ITEM_FIGURE = QGraphicsItem::UserType + 4,        // 65540
    ITEM_VIDEO = QGraphicsItem::UserType + 5,         // 65541
    ITEM_AUDIO = QGraphicsItem::UserType + 6,         // 65542
    ITEM_OTHER_TEXT = QGraphicsItem::UserType + 10,   // 65546
    ITEM_RICH_TEXT = QGraphicsItem::UserType + 11,    // 65547
    ITEM_WIDGET = QGraphicsItem::UserType + 12,       // 65548
    ITEM_GROUP = QGraphicsItem::UserType + 14,        // 65550
    ITEM_PATH = QGraphicsItem::UserType + 15,         // 65551
    ITEM_QT_TEXT = 8,                                 // QGraphicsTextItem
    ITEM_TEXT_FRAME = int(0x80010000),
    ITEM_TEXT_FRAME_BUTTON = int(0x80010001),
    ITEM_FRAME_GROUP = int(0x80010003)
};

// Stacking heights (z values); larger is on top. Elements get their layer + 0.01 when a page adds them.
constexpr double Z_VIDEO = -9999999.0;
constexpr double LAYER_PATH = -9000000.0;
constexpr double LAYER_RICH_TEXT = -8990001.0;
constexpr double LAYER_STEP = 0.01;
constexpr double Z_POLYGON_INK = 5000.0;
constexpr double Z_ERASER_CURSOR = 10001000.0;
constexpr double Z_ERASER_OUTLINE = 11111111.0;
constexpr double Z_FRAME = 2147483647.0;

// The tool objects a mode number can make current.
enum class ModeTool {
    NoTool,        // the number selects nothing; the current mode stays
    NoneMode,
    PathSelector,
    Text,
    PathEraser,
    ObjectEraser,
    PathPen,
    ScannerArea,
    PathFigure,
    SceneFigure
};

struct ModeTarget
{
    ModeTool tool = ModeTool::NoTool;
    FigureType figure = FIGURE_NONE; // set on the figure tool before it becomes current
};

// The mode manager's table from a mode number to its tool and figure kind.
ModeTarget modeTarget(ModeType mode);

} // namespace IBOARD_ENUM

Q_DECLARE_METATYPE(IBOARD_ENUM::ModeType)
Q_DECLARE_METATYPE(IBOARD_ENUM::SceneDisplayMode)
Q_DECLARE_METATYPE(IBOARD_ENUM::FigureType)
Q_DECLARE_METATYPE(IBOARD_ENUM::ElementStype)
Q_DECLARE_METATYPE(IBOARD_ENUM::ActionTypes)

#endif // IBOARD_ENUM_H
