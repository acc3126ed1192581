/*
 * Checks how one-pixel lines are classified, traced and thinned, using small pictures drawn from
 * point lists. The drawing helpers return points in the order a trace should visit them, so a
 * traced line can be compared directly with the list that drew it. Tracing and the sequential
 * thinning take black lines on white, while the parallel thinning takes white lines on black.
 * Traces record visited pixels as 255 in a mask that the caller owns, so a reused mask has to be
 * cleared first. The sequential thinning changes the picture it is given; the parallel one leaves
 * it alone.
 */
#include "ImageThin.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <string>

namespace {

using Points = std::vector<cv::Point>;

// A white picture with the given black pixels.
cv::Mat drawing(int rows, int cols, const Points& black)
{
    cv::Mat m(rows, cols, CV_8UC1, cv::Scalar(255));
    for (const cv::Point& p : black)
        m.at<uchar>(p) = 0;
    return m;
}

Points row(int y, int x0, int x1)
{
    // Both ends are included, so row(5, 3, 13) holds 11 points, from left to right.
    Points points;
    for (int x = x0; x <= x1; ++x)
        points.emplace_back(x, y);
    return points;
}

// A one-pixel diamond of radius r around c, every pixel with exactly two black neighbours.
Points diamond(cv::Point c, int r)
{
    Points points;
    for (int dx = -r; dx <= r; ++dx) {
        const int dy = r - std::abs(dx);
        points.emplace_back(c.x + dx, c.y - dy);
        // At the left and right tips dy is 0 and both halves meet in one pixel, which must not be
        // added twice. Radius 4 gives 7 * 2 + 2 = 16 points.
        if (dy != 0)
            points.emplace_back(c.x + dx, c.y + dy);
    }
    return points;
}

TEST(ImageThinTest, classifiesLinePixelsByBlackNeighbours)
{
    // A three-pixel line, a T junction, a dot, and pixels on the picture's edge and corner.
    Points black = row(2, 2, 4);
    black.insert(black.end(), {{10, 2}, {11, 2}, {12, 2}, {11, 3}, {7, 7}, {0, 0}, {1, 0}, {15, 5}});
    // With 16 columns, x = 15 is the last one, so this pixel and the one at (0, 0) have neighbour
    // positions outside the picture, which must count as not black.
    const cv::Mat m = drawing(9, 16, black);
    struct Case
    {
        const char* name;
        cv::Point p;
        int neighbours;
    };
    const Case cases[] = {
        {"line_end_left", {2, 2}, 1},  {"line_end_right", {4, 2}, 1}, {"line_middle", {3, 2}, 2},
        {"t_junction", {11, 2}, 3},    {"dot", {7, 7}, 0},            {"corner_pixel", {0, 0}, 1},
        {"edge_pixel_alone", {15, 5}, 0},
    };
    ImageThin thin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The four predicates split the neighbour count into 0, 1, 2 and more than 2, so exactly
        // one of them holds for each pixel.
        EXPECT_EQ(thin.isIsolatePoint(m, c.p), c.neighbours == 0);
        EXPECT_EQ(thin.isTerminalPoint(m, c.p), c.neighbours == 1);
        EXPECT_EQ(thin.isConnectPoint(m, c.p), c.neighbours == 2);
        EXPECT_EQ(thin.isForkPoint(m, c.p), c.neighbours > 2);
        EXPECT_EQ(static_cast<int>(thin.getSurroundPtVec(m, c.p).size()), c.neighbours);
    }
    EXPECT_EQ(thin.getSurroundPtVec(m, {11, 2}), (Points{{10, 2}, {12, 2}, {11, 3}})) << "neighbour order";
}

TEST(ImageThinTest, nextBlackPointIsTheLastUnvisitedOne)
{
    ImageThin thin;
    const cv::Mat m = drawing(5, 5, {{1, 1}, {2, 1}, {1, 2}, {3, 3}});
    cv::Mat mask = cv::Mat::zeros(m.size(), CV_8UC1);
    const cv::Point p(2, 2);
    // No pixel has these coordinates, so a call that finds nothing can be seen to leave the point
    // unwritten.
    cv::Point next(-7, -7);

    EXPECT_EQ(thin.getNextBlackPoint(m, mask, &p, &next), 3) << "four black neighbours count as 3";
    EXPECT_EQ(next, cv::Point(3, 3));

    mask.at<uchar>(3, 3) = 255;
    // Mask access is row first, so this marks the point (1, 2). Only (1, 1) and (2, 1) stay
    // unvisited, and the later one is chosen. The result is still 3, so it does not tell how many
    // candidates are left.
    mask.at<uchar>(2, 1) = 255;
    EXPECT_EQ(thin.getNextBlackPoint(m, mask, &p, &next), 3);
    EXPECT_EQ(next, cv::Point(2, 1));

    mask.setTo(255);
    next = cv::Point(-7, -7);
    EXPECT_EQ(thin.getNextBlackPoint(m, mask, &p, &next), -1);
    EXPECT_EQ(next, cv::Point(-7, -7)) << "left as it was";

    // Black in both pictures, in neighbour order.
    const cv::Mat other = drawing(5, 5, {{3, 3}, {1, 1}, {3, 1}});
    // The list starts with an entry to show that points are appended, not replaced. (3, 1) is
    // black only in the other picture and is left out.
    Points both{{9, 9}};
    thin.getNextTwoBlackPoint(m, other, &p, &both);
    EXPECT_EQ(both, (Points{{9, 9}, {1, 1}, {3, 3}}));
}

TEST(ImageThinTest, tracesAnOpenLineFromItsEnd)
{
    ImageThin thin;
    const Points line = row(5, 3, 13);
    const cv::Mat m = drawing(11, 20, line);
    cv::Mat mask = cv::Mat::zeros(m.size(), CV_8UC1);
    EXPECT_EQ(thin.getThinLinePt(m, mask, {3, 5}, 0), line);
    for (const cv::Point& p : line)
        EXPECT_EQ(mask.at<uchar>(p), 255);
    // Eleven marks for eleven points: the start is marked too, and nothing beside the line is.
    EXPECT_EQ(cv::countNonZero(mask), 11);
}

TEST(ImageThinTest, lineTraceStopsAtABranch)
{
    // A stem from (2, 5) to (6, 5) that splits into (7, 4) and (7, 6).
    Points black = row(5, 2, 6);
    black.insert(black.end(), {{7, 4}, {8, 3}, {7, 6}, {8, 7}});
    const cv::Mat m = drawing(11, 12, black);
    cv::Mat mask = cv::Mat::zeros(m.size(), CV_8UC1);
    // At (6, 5) two unvisited pixels follow, so the walk ends there and neither of them joins the
    // result, though both get marked.
    EXPECT_EQ(ImageThin().getThinLinePt(m, mask, {2, 5}, 0), row(5, 2, 6));
    EXPECT_EQ(mask.at<uchar>(4, 7), 255) << "candidates stay marked";
    EXPECT_EQ(mask.at<uchar>(6, 7), 255);
    // (8, 3) lies one step beyond a candidate; its clear mask shows that the branch was not
    // walked.
    EXPECT_EQ(mask.at<uchar>(3, 8), 0);
}

TEST(ImageThinTest, lineTraceNeverEntersColumnOrRowZero)
{
    ImageThin thin;
    // Along row 0 nothing is followed; along the last row the line is.
    const cv::Mat top = drawing(6, 12, row(0, 2, 9));
    cv::Mat mask = cv::Mat::zeros(top.size(), CV_8UC1);
    EXPECT_EQ(thin.getThinLinePt(top, mask, {2, 0}, 0), (Points{{2, 0}}));

    const cv::Mat bottom = drawing(6, 12, row(5, 2, 11));
    // The mask still holds marks from the first trace.
    mask.setTo(0);
    EXPECT_EQ(thin.getThinLinePt(bottom, mask, {2, 5}, 0), row(5, 2, 11));
}

TEST(ImageThinTest, closedLineIsWalkedOnceAround)
{
    ImageThin thin;
    const cv::Mat dot = drawing(7, 7, {{3, 3}});
    EXPECT_EQ(thin.getCloseLine(dot, {3, 3}, 0), (Points{{3, 3}}));

    const Points loop = diamond({10, 10}, 4);
    const cv::Mat m = drawing(21, 21, loop);
    // The walk starts at the leftmost tip, whose two neighbours are (7, 9) and (7, 11). It leaves
    // by the first and ends on the second, so the ring closes without listing the start again.
    const Points walked = thin.getCloseLine(m, {6, 10}, 0);
    ASSERT_EQ(walked.size(), loop.size());
    EXPECT_EQ(walked.front(), cv::Point(6, 10));
    EXPECT_EQ(walked[1], cv::Point(7, 9)) << "first black neighbour in neighbour order";
    EXPECT_EQ(walked.back(), cv::Point(7, 11));
    // Sorting a copy brings equal points side by side for the duplicate search and keeps the
    // walking order intact.
    Points sorted = walked;
    std::sort(sorted.begin(), sorted.end(), [](cv::Point a, cv::Point b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no pixel twice";
}

TEST(ImageThinTest, thinLinesAreListedWhenLongerThanForty)
{
    ImageThin thin;
    Points black = row(3, 2, 42);   // 41 points
    const Points shortLine = row(6, 2, 41); // 40 points
    black.insert(black.end(), shortLine.begin(), shortLine.end());
    const Points onTheFrame = row(0, 0, 45); // ends on the outermost row: never a start
    black.insert(black.end(), onTheFrame.begin(), onTheFrame.end());
    // The three lines lie three rows apart, so none is a neighbour of another. The one in row 0
    // has 46 points, so its length is not what excludes it.
    const cv::Mat m = drawing(9, 50, black);
    const cv::Mat before = m.clone();

    const auto lines = thin.getThinLine(m, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], row(3, 2, 42));
    EXPECT_EQ(cv::norm(m, before, cv::NORM_INF), 0) << "the picture is only read";
    EXPECT_TRUE(thin.getThinLine(cv::Mat(), 0).empty());
}

// The deletion table as the thinning is defined by, one row per 16 codes.
const char* const kDeletionRows[16] = {
    "0011001111011101", "1100111100000001", "0011001111011101", "1100111100000001",
    "1100110000000000", "0000000000000000", "1100110011011101", "0000000000000000",
    "0011001111011101", "1100111100000001", "0011001111011101", "1100111100000000",
    "1100110000000000", "1100111100000000", "1100110011011100", "1100111011001000",
};

TEST(ImageThinTest, sequentialThinningFollowsTheDeletionTableForEveryCode)
{
    // In a 3 x 3 picture only the centre is visited, so the table alone decides its fate.
    struct Weight
    {
        int bit;
        int dx;
        int dy;
    };
    // A set bit means that the neighbour at this offset is white; bit 8 is the left neighbour and
    // bit 16 the right one.
    const Weight weights[8] = {{1, -1, 1}, {2, 0, 1}, {4, 1, 1}, {8, -1, 0}, {16, 1, 0}, {32, -1, -1}, {64, 0, -1}, {128, 1, -1}};
    ImageThin thin;
    for (int code = 0; code < 256; ++code) {
        cv::Mat m = cv::Mat::zeros(3, 3, CV_8UC1);
        for (const Weight& w : weights)
            if (code & w.bit)
                m.at<uchar>(1 + w.dy, 1 + w.dx) = 255;
        // The table counts only when the left or right neighbour is white. Code 2 has a '1' in the
        // table but neither side open, so the centre stays black; code 8 also has a '1' and an
        // open left side, so it turns white.
        const bool sideOpen = (code & (8 | 16)) != 0;
        const bool removed = sideOpen && kDeletionRows[code / 16][code % 16] == '1';
        const cv::Mat result = thin.dell1(m);
        EXPECT_EQ(result.at<uchar>(1, 1), removed ? 255 : 0) << "code " << code;
        EXPECT_EQ(cv::norm(result, m, cv::NORM_INF), 0) << "caller's picture thinned too, code " << code;
    }
}

TEST(ImageThinTest, sequentialThinningKeepsThinLinesAndThinsBlocks)
{
    ImageThin thin;
    cv::Mat cross(20, 20, CV_8UC1, cv::Scalar(255));
    cross.row(6).colRange(3, 17).setTo(0);
    cross.col(12).rowRange(2, 18).setTo(0);
    // The copy is needed because dell1 thins its argument in place, and comparing the result with
    // the argument would prove nothing.
    const cv::Mat crossBefore = cross.clone();
    EXPECT_EQ(cv::norm(thin.dell1(cross), crossBefore, cv::NORM_INF), 0);

    cv::Mat bar(30, 40, CV_8UC1, cv::Scalar(255));
    cv::rectangle(bar, cv::Rect(5, 10, 30, 5), cv::Scalar(0), cv::FILLED);
    const cv::Mat barBefore = bar.clone();
    const cv::Mat result = thin.dell1(bar);
    EXPECT_EQ(cv::norm(result, bar, cv::NORM_INF), 0);
    EXPECT_GT(cv::countNonZero(result == 0), 0);
    EXPECT_EQ(cv::countNonZero((result == 0) & (barBefore != 0)), 0) << "nothing drawn";
    // If every 2 x 2 window holds a white pixel, no part of the line is still two pixels thick in
    // both directions.
    for (int y = 0; y + 1 < result.rows; ++y)
        for (int x = 0; x + 1 < result.cols; ++x)
            EXPECT_GT(cv::countNonZero(result(cv::Rect(x, y, 2, 2))), 0) << "a 2 x 2 block left at " << x << ", " << y;

    // Two rows leave no pixel with a full ring of neighbours, so the picture must come back all
    // black.
    const cv::Mat narrow(2, 10, CV_8UC1, cv::Scalar(0));
    EXPECT_EQ(cv::countNonZero(thin.dell1(narrow)), 0) << "too small to thin";
}

TEST(ImageThinTest, parallelThinningKeepsThinLinesAndTheFrame)
{
    ImageThin thin;
    cv::Mat lines = cv::Mat::zeros(20, 20, CV_8UC1);
    lines.row(5).colRange(3, 17).setTo(255);
    lines.col(12).rowRange(8, 18).setTo(255);
    EXPECT_EQ(cv::norm(thin.dell(lines), lines, cv::NORM_INF), 0);

    // A thick bar thins to a line one pixel thick; a white frame stays as it is.
    cv::Mat bar = cv::Mat::zeros(24, 40, CV_8UC1);
    cv::rectangle(bar, cv::Rect(5, 8, 30, 7), cv::Scalar(255), cv::FILLED);
    // The white top row and right column touch the picture's edge, where pixels must survive even
    // though they belong to lines.
    bar.row(0).setTo(255);
    bar.col(39).setTo(255);
    const cv::Mat before = bar.clone();
    const cv::Mat thinned = thin.dell(bar);
    EXPECT_EQ(cv::norm(bar, before, cv::NORM_INF), 0) << "the input is not changed";
    EXPECT_EQ(cv::norm(thinned.row(0), before.row(0), cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(thinned.col(39), before.col(39), cv::NORM_INF), 0);
    // Cutting off the outermost rows and columns removes the white frame from the counts. Column x
    // here is column x + 1 of the picture.
    const cv::Mat inner = thinned(cv::Rect(1, 1, 38, 22));
    ASSERT_GT(cv::countNonZero(inner), 10);
    // The bar covers picture columns 5 to 34, and this range checks 9 to 30, away from the ends,
    // where thinning may shorten the line.
    for (int x = 8; x < 30; ++x)
        EXPECT_EQ(cv::countNonZero(inner.col(x)), 1) << "column " << x;

    EXPECT_TRUE(thin.dell(cv::Mat()).empty());
}

} // namespace
