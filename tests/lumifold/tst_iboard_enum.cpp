/*
 * Checks which tool and figure modeTarget yields for a mode number, and the numeric values of a
 * few item type constants. The mode test runs once per table row, and mode and figure are written
 * as plain numbers so that renumbering either one makes a row fail. Nothing here builds a window,
 * so a main without a GUI is enough.
 */
#include <QtTest>

#include "board/iboard_enum.h"

using namespace IBOARD_ENUM;

class TestIBoardEnum : public QObject
{
    Q_OBJECT
private slots:
    void modeNumbersSelectTheirTool_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("figure");
        // The tool is passed by enumerator and cast only for the column, so the table does not pin
        // ModeTool's own numbers. Rows that leave figure out expect 0.
        const auto row = [](const char *name, int mode, ModeTool tool, int figure = 0) {
            QTest::newRow(name) << mode << int(tool) << figure;
        };
        row("none", 0, ModeTool::NoneMode);
        row("path_selector", 1, ModeTool::PathSelector);
        row("text", 2, ModeTool::Text);
        row("path_eraser", 3, ModeTool::PathEraser);
        row("object_eraser", 4, ModeTool::ObjectEraser);
        row("path_pen", 5, ModeTool::PathPen);
        row("scanner_area", 9, ModeTool::ScannerArea);
        row("path_line", 10, ModeTool::PathFigure, 1);
        row("path_end_arrow", 14, ModeTool::PathFigure, 5);
        row("path_circle", 20, ModeTool::PathFigure, 13);
        row("path_ellipse", 21, ModeTool::PathFigure, 14);
        row("path_rectangle", 22, ModeTool::PathFigure, 15);
        row("path_triangle", 25, ModeTool::PathFigure, 18);
        row("figure_dotted_line", 12, ModeTool::SceneFigure, 3);
        // Figure numbers do not follow mode order: mode 16 gives figure 9, while mode 18 gives 7.
        row("figure_start_arrow", 16, ModeTool::SceneFigure, 9);
        row("figure_double_arrow", 18, ModeTool::SceneFigure, 7);
        row("figure_parallelogram", 24, ModeTool::SceneFigure, 17);
        row("figure_regular_triangle", 26, ModeTool::SceneFigure, 19);
        row("figure_star", 30, ModeTool::SceneFigure, 23);
        row("figure_wave", 31, ModeTool::SceneFigure, 32);
        row("figure_cube", 33, ModeTool::SceneFigure, 24);
        row("figure_cylinder", 35, ModeTool::SceneFigure, 26);
        row("figure_dihedral", 37, ModeTool::SceneFigure, 28);
        row("figure_ball", 40, ModeTool::SceneFigure, 31);
        // Unassigned, negative and oversized numbers must yield NoTool with figure 0, which is
        // distinct from mode 0's NoneMode.
        for (int gap : {6, 7, 8, 11, 13, 15, 17, 19, 23, 32, 36, 41, -1, 1000})
            row(qPrintable(QStringLiteral("no_tool_%1").arg(gap)), gap, ModeTool::NoTool);
    }

    void modeNumbersSelectTheirTool()
    {
        QFETCH(int, mode);
        QFETCH(int, tool);
        QFETCH(int, figure);
        const ModeTarget target = modeTarget(ModeType(mode));
        QCOMPARE(int(target.tool), tool);
        QCOMPARE(int(target.figure), figure);
    }

    // Both frame values lie above the largest int, so 0x80010000 held in an int reads as
    // -2147418112. The cast to quint32 compares the 32 bits regardless of sign.
    void frameItemNumbersKeepTheirBitPattern()
    {
        // The frame parts are compared with QGraphicsItem::type(), an int.
        QCOMPARE(quint32(ITEM_TEXT_FRAME), 0x80010000u);
        QCOMPARE(quint32(ITEM_FRAME_GROUP), 0x80010003u);
        QCOMPARE(int(ITEM_PATH), 65551);
    }
};

QTEST_GUILESS_MAIN(TestIBoardEnum)
#include "tst_iboard_enum.moc"
