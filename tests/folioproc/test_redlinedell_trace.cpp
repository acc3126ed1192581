#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "IntTable.h"
#include "RedLineDell.h"

// Laser curve tracing on hand-made masks: one pixel per column, so the hit of a column is the
// drawn row. Search rows 100, 300, 500, 700: the bottom line is searched from row 780 up to 571,
// line 2 from 580 (moved by 0.75 of the bottom line's offset from row 700) over 180 rows.

namespace {

struct Trace
{
    cv::Mat mask = cv::Mat::zeros(800, 600, CV_8UC1);
    int searchRows[4] = {100, 300, 500, 700};
    BookHorizionLineInfo info[4];
    IntTable table{4, 200, -1};

    Trace()
    {
        for (auto &e : info) {
            e.valid = true;
            e.xLeft = 100;
            e.xRight = 300;
        }
    }
    void draw(int x0, int x1, int row)
    {
        for (int x = x0; x < x1; ++x)
            mask.at<uchar>(row, x) = 255;
    }
    void run(int line)
    {
        RedLineDell engine;
        engine.traceLaserLine(mask, line, searchRows, info, table.get(), table.columns());
    }
    // Row of `line` at column x.
    int at(int line, int x) const { return table[3 - line][x - info[line].xLeft]; }
};

TEST(LaserCurveTrace, StepsOf17RowsContinueASegment)
{
    // An 8-column run 17 or 18 rows up between two long runs: at 17 it belongs to the line; at
    // 18 it is a segment of its own, too short, and the bridge across it keeps the line's row.
    for (const int step : {17, 18}) {
        SCOPED_TRACE(step);
        Trace t;
        t.draw(100, 150, 690);
        t.draw(150, 158, 690 - step);
        t.draw(158, 300, 690);
        t.run(3);
        EXPECT_EQ(t.at(3, 149), 690);
        EXPECT_EQ(t.at(3, 154), step == 17 ? 673 : 690);
        EXPECT_EQ(t.at(3, 158), 690);
    }
}

TEST(LaserCurveTrace, SegmentsOf9PointsAreKept)
{
    for (const int length : {8, 9}) {
        SCOPED_TRACE(length);
        Trace t;
        t.draw(150, 150 + length, 690);
        t.run(3);
        int written = 0;
        for (int x = 100; x < 300; ++x)
            written += t.at(3, x) >= 0 ? 1 : 0;
        EXPECT_EQ(written, length == 9 ? 9 : 0);
    }
}

TEST(LaserCurveTrace, GapsUnder40ColumnsAreBridgedIntoTheMask)
{
    for (const int gap : {39, 40}) {
        SCOPED_TRACE(gap);
        Trace t;
        t.draw(100, 150, 690);
        t.draw(149 + gap, 300, 670);
        t.run(3);
        const int middle = 149 + gap / 2;
        if (gap == 39) {
            // Straight from (149, 690) to (188, 670), also drawn 8 thick into the mask.
            EXPECT_EQ(t.at(3, middle), static_cast<int>(static_cast<float>(gap / 2) * (-20.0f / 39) + 690.0f));
            EXPECT_NE(t.mask.at<uchar>(680, middle), 0);
        } else {
            EXPECT_EQ(t.at(3, middle), -1);
            EXPECT_EQ(t.mask.at<uchar>(680, middle), 0);
        }
    }
}

TEST(LaserCurveTrace, EndsNearTheSidesAreCarriedOut)
{
    for (const int inset : {31, 32}) {
        SCOPED_TRACE(inset);
        Trace t;
        t.draw(100 + inset, 301 - inset, 690); // last point inset columns left of x1 = 300
        t.run(3);
        const int expected = inset == 31 ? 690 : -1;
        EXPECT_EQ(t.at(3, 100), expected);
        EXPECT_EQ(t.at(3, 299), expected);
        EXPECT_EQ(t.at(3, 100 + inset), 690);
    }
}

TEST(LaserCurveTrace, BottomLineSearchWindow)
{
    // Rows 780 down to 571 are searched: 780 and 571 are found, 781 and 570 not.
    for (const int row : {570, 571, 780, 781}) {
        SCOPED_TRACE(row);
        Trace t;
        t.draw(100, 300, row);
        t.run(3);
        EXPECT_EQ(t.at(3, 200), row == 571 || row == 780 ? row : -1);
    }
    // Without a neighbour the band is 212: from row 90 the window would reach past the top; row 0
    // is never examined, row 1 is.
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        Trace t;
        t.searchRows[2] = -1;
        t.searchRows[3] = 10;
        t.draw(100, 300, row);
        t.run(3);
        EXPECT_EQ(t.at(3, 200), row == 1 ? 1 : -1);
    }
}

// The line above starts its search from the line below's row at the same column, although the
// two lines start at different columns.
TEST(LaserCurveTrace, LineAboveFollowsTheLineBelowByColumn)
{
    Trace t;
    t.info[2].xLeft = 150;
    t.draw(100, 200, 690); // line 3: line 2 searched from 572 down to 393
    t.draw(200, 300, 650); //         from 542 down to 363
    t.draw(150, 200, 480);
    t.draw(200, 300, 380); // line 2: only inside the window moved by line 3's row at its column
    t.run(3);
    t.run(2);
    EXPECT_EQ(t.at(2, 160), 480);
    for (const int x : {200, 230, 260, 299})
        EXPECT_EQ(t.at(2, x), 380) << x;
}

TEST(LaserCurveTrace, MissingCurvesRebuiltFromTheFirstTwo)
{
    const std::vector<cv::Point> a = {{10, 100}, {11, 101}, {12, 103}};
    const std::vector<cv::Point> b = {{20, 200}, {21, 202}};
    BookHorizionLineInfo info[4];
    info[3].xLeft = 10;
    info[3].xRight = 13;
    info[2].xLeft = 21;
    info[2].xRight = 24;
    const auto curves = RedLineDell::rebuildMissingCurves({a, {}, b, {}}, info);
    ASSERT_EQ(curves.size(), 4u);
    EXPECT_EQ(curves[0], a);
    EXPECT_EQ(curves[2], b);
    // Positions 1 and 3 (lines 2 and 0) from positions 0 and 2 (lines 3 and 1).
    const std::vector<cv::Point> mean = {{15, 150}, {16, 151}};
    info[1].xLeft = 0;
    EXPECT_EQ(curves[1], mean);
    EXPECT_EQ(curves[3], mean);

    BookHorizionLineInfo info2[4];
    info2[3] = {true, true, 10, 13, false};
    info2[1] = {true, true, 21, 24, false};
    RedLineDell::rebuildMissingCurves({a, {}, b, {}}, info2);
    EXPECT_EQ(info2[2].xLeft, 15);
    EXPECT_EQ(info2[2].xRight, 18);
    EXPECT_EQ(info2[0].xLeft, 15);

    // Fewer than two curves: the empty ones are dropped.
    BookHorizionLineInfo info3[4];
    const auto one = RedLineDell::rebuildMissingCurves({{}, a, {}, {}}, info3);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], a);
    EXPECT_EQ(info3[0].xLeft, 0);
    EXPECT_TRUE(RedLineDell::rebuildMissingCurves({{}, {}, {}, {}}, info3).empty());
}

// --- the whole detection on drawn masks ---

cv::Mat fourLines()
{
    cv::Mat mask = cv::Mat::zeros(800, 1000, CV_8UC1);
    for (const int row : {200, 350, 500, 650})
        cv::line(mask, cv::Point(0, row), cv::Point(999, row + 10), cv::Scalar(255), 3);
    return mask;
}

TEST(LaserCurveDetect, FourDrawnLinesAcrossTheBook)
{
    RedLineDell engine;
    cv::Mat mask = fourLines();
    const cv::Mat intensity = cv::Mat::zeros(mask.size(), CV_8UC1);
    BookHorizionLineInfo info[4];
    const cv::RotatedRect box(cv::Point2f(500, 400), cv::Size2f(800, 700), 0.0f);
    const RedLineDell::LaserCurves traced = engine.curveDetect(intensity, mask, box, info, cv::Mat());
    ASSERT_EQ(traced.size(), 4u);
    // Each curve carries its own row fractions, one per point (none of this light tells one).
    for (const RedLineDell::LaserCurve &c : traced) {
        ASSERT_EQ(c.rowFractions.size(), c.points.size());
        for (const float f : c.rowFractions)
            EXPECT_EQ(f, 0.0f);
    }
    const auto curves = RedLineDell::curvePoints(traced);
    const int rows[4] = {200, 350, 500, 650};
    for (int line = 0; line < 4; ++line) {
        SCOPED_TRACE(line);
        const auto &curve = curves[3 - line];
        EXPECT_TRUE(info[line].valid);
        EXPECT_FALSE(info[line].longGaps);
        ASSERT_EQ(static_cast<int>(curve.size()), info[line].xRight - info[line].xLeft);
        EXPECT_NEAR(info[line].xLeft, 100, 1);
        EXPECT_NEAR(info[line].xRight, 900, 1);
        // The lowest row of the widened line (3 thick, 2 rows of widening) at each column; with
        // no light the centring keeps it.
        for (const cv::Point &p : curve)
            ASSERT_NEAR(p.y, rows[line] + p.x / 99.9 + 3, 2.0) << p.x;
    }
}

// The edge cut narrows the book box to the page's flat part; the lines are still traced out to the
// outline the finger stage found, so the bent strip keeps curves of its own.
TEST(LaserCurveDetect, TracedOutToTheOutlineBeyondTheEdgeCutsBox)
{
    RedLineDell engine;
    RedLineDell::LaserTrace t;
    t.frames.redMask = fourLines();
    t.frames.lineIntensity = cv::Mat::zeros(t.frames.redMask.size(), CV_8UC1);
    t.bookBox = cv::RotatedRect(cv::Point2f(500, 400), cv::Size2f(600, 700), 0.0f);
    t.outline = cv::RotatedRect(cv::Point2f(500, 400), cv::Size2f(800, 700), 0.0f);
    engine.traceCurves(&t);
    ASSERT_EQ(t.curves.size(), 4u);
    for (int line = 0; line < 4; ++line) {
        EXPECT_NEAR(t.lineInfo[line].xLeft, 100, 1) << line;
        EXPECT_NEAR(t.lineInfo[line].xRight, 900, 1) << line;
    }
}

TEST(LaserCurveDetect, BookPastTheLeftBorderGivesNoCurve)
{
    RedLineDell engine;
    cv::Mat mask = fourLines();
    BookHorizionLineInfo info[4];
    const cv::RotatedRect box(cv::Point2f(300, 400), cv::Size2f(800, 700), 0.0f);
    EXPECT_TRUE(engine.curveDetect(cv::Mat::zeros(mask.size(), CV_8UC1), mask, box, info, cv::Mat()).empty());
    EXPECT_LT(info[3].xLeft, 0);
}

TEST(LaserCurveDetect, LongGapsAreFlagged)
{
    for (const int hole : {200, 202}) {
        SCOPED_TRACE(hole);
        RedLineDell engine;
        cv::Mat mask = fourLines();
        // Cut line 1 from column 400 on, `hole` columns wide (a finger erased it).
        mask(cv::Rect(400, 330, hole, 50)).setTo(0);
        BookHorizionLineInfo info[4];
        const cv::RotatedRect box(cv::Point2f(500, 400), cv::Size2f(800, 700), 0.0f);
        const auto curves = engine.curveDetect(cv::Mat::zeros(mask.size(), CV_8UC1), mask, box, info, cv::Mat());
        ASSERT_EQ(curves.size(), 4u);
        EXPECT_FALSE(info[0].longGaps);
        EXPECT_FALSE(info[3].longGaps);
        EXPECT_EQ(info[1].longGaps, hole > 200 + 8);
    }
}

TEST(LaserCurveDetect, Type2WithoutStrongMaskFindsNothing)
{
    RedLineDell engine;
    engine.setMachineParam(2);
    cv::Mat mask(800, 1000, CV_8UC1, cv::Scalar(35));
    cv::Mat redDiff(800, 1000, CV_8UC3, cv::Scalar(0, 0, 200));
    BookHorizionLineInfo info[4];
    const cv::RotatedRect box(cv::Point2f(500, 400), cv::Size2f(800, 700), 0.0f);
    EXPECT_TRUE(engine.curveDetect(cv::Mat::zeros(mask.size(), CV_8UC1), mask, box, info, redDiff).empty());
    EXPECT_EQ(cv::countNonZero(mask), 0);
}

TEST(LaserCurveDetect, Type2PeakLinesFollowTheLight)
{
    RedLineDell engine;
    cv::Mat mask = cv::Mat::zeros(800, 1000, CV_8UC1);
    cv::Mat redDiff = cv::Mat::zeros(800, 1000, CV_8UC3);
    // A laser band 20 rows high whose light peaks at row 410.
    for (int y = 400; y < 420; ++y) {
        mask.row(y).setTo(255);
        redDiff.row(y).setTo(cv::Scalar(0, 0, 200 - 10 * std::abs(y - 410)));
    }
    engine.redMaskPeakLines(redDiff, mask);
    // A thin line at the peak remains.
    for (const int x : {100, 500, 900}) {
        int first = -1, last = -1;
        for (int y = 0; y < mask.rows; ++y)
            if (mask.at<uchar>(y, x)) {
                if (first < 0)
                    first = y;
                last = y;
            }
        EXPECT_NEAR((first + last) / 2.0, 410, 3) << x;
        EXPECT_LE(last - first, 10) << x;
    }
}

// Four lines of light whose page curls down towards its right edge (from column 760 on, the
// lower a line the deeper: 12, 16, 20, 24 rows at column 900); a finger holds the edge over the
// second line from column `fingerFrom` and erases its light there.
struct CurledEdge
{
    static constexpr int kRows[4] = {200, 350, 500, 650};
    static constexpr int kBend[4] = {12, 16, 20, 24};
    cv::Mat intensity = cv::Mat::zeros(800, 1000, CV_8UC1);
    cv::Mat mask = cv::Mat::zeros(800, 1000, CV_8UC1);
    cv::Mat fingers = cv::Mat::zeros(800, 1000, CV_8UC1);

    static double rowOf(int line, int x)
    {
        const double t = x < 760 ? 0.0 : (x - 760) / 140.0;
        return kRows[line] + kBend[line] * t * t;
    }
    explicit CurledEdge(int fingerFrom)
    {
        for (int line = 0; line < 4; ++line) {
            for (int x = 0; x < 1000; ++x) {
                const double centre = rowOf(line, x);
                for (int y = static_cast<int>(centre) - 12; y <= static_cast<int>(centre) + 12; ++y) {
                    const double d = y - centre;
                    const int value = static_cast<int>(200 * std::exp(-d * d / 18.0));
                    intensity.at<uchar>(y, x) = static_cast<uchar>(value);
                    if (value > 20)
                        mask.at<uchar>(y, x) = 255;
                }
            }
        }
        // A second fingertip over the first line leaves the repair only part of that line's shape.
        for (const cv::Rect &finger : {cv::Rect(fingerFrom, 300, 1000 - fingerFrom, 90), cv::Rect(850, 170, 25, 60)}) {
            fingers(finger).setTo(255);
            intensity(finger).setTo(0);
            mask(finger).setTo(0);
        }
    }
};

TEST(LaserCurveDetect, LineEndUnderAFingerFollowsTheBendOfTheLinesBeside)
{
    // The second line loses its light from the finger to the book's edge; its end must bend
    // down as the lines either side do (about 16 rows at the edge), not run on flat from where
    // the finger starts, which reads as a false step in depth there.
    for (const int fingerFrom : {800, 840}) {
        SCOPED_TRACE(fingerFrom);
        CurledEdge scene(fingerFrom);
        RedLineDell engine;
        BookHorizionLineInfo info[4];
        const cv::RotatedRect box(cv::Point2f(500, 400), cv::Size2f(800, 700), 0.0f);
        const auto curves = RedLineDell::curvePoints(
            engine.curveDetect(scene.intensity, scene.mask, box, info, cv::Mat(), scene.fingers));
        ASSERT_EQ(curves.size(), 4u);
        for (int line = 0; line < 4; ++line) {
            SCOPED_TRACE(line);
            double worst = 0.0;
            int worstAt = -1;
            for (const cv::Point &p : curves[3 - line]) {
                const double off = std::abs(p.y - CurledEdge::rowOf(line, p.x));
                if (p.x > 150 && p.x < 890 && off > worst) {
                    worst = off;
                    worstAt = p.x;
                }
            }
            EXPECT_LE(worst, 1.5) << "at column " << worstAt;
        }
    }
}

} // namespace
