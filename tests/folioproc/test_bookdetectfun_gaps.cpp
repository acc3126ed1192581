#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BookDetectFun.h"

// Gap repair on hand-built row tables: four curved laser lines 110 rows apart (line 0 on top),
// each entry's columns 100 to 699, on a 1000 x 700 picture with an upright book box.

namespace {

int shape(int i)
{
    return static_cast<int>(std::lround(30 * std::sin(i / 25.0)));
}

int truthRow(int line, int i)
{
    return 150 + 110 * line + shape(i);
}

struct Table
{
    // Row k belongs to line 3 - k; `span` entries plus a guard beyond maxSpan.
    Table(int maxSpan, int span, int guard = 0) : maxSpan(maxSpan)
    {
        for (int k = 0; k < 4; ++k) {
            rows[k].assign(maxSpan + guard, 777);
            for (int i = 0; i < maxSpan; ++i)
                rows[k][i] = truthRow(3 - k, i);
            ptrs[k] = rows[k].data();
        }
        for (auto &entry : info) {
            entry.valid = true;
            entry.xLeft = 100;
            entry.xRight = 100 + span;
        }
    }
    void hole(int line, int from, int to)
    {
        for (int i = from; i <= to; ++i)
            rows[3 - line][i] = -1;
    }
    std::vector<std::vector<cv::Point>> repair()
    {
        BookDetectFun book;
        const cv::Mat redMask = cv::Mat::zeros(700, 1000, CV_8UC1);
        const cv::RotatedRect box(cv::Point2f(400, 320), cv::Size2f(800, 500), 0.0f);
        return book.redLineHugeDefectCompation(redMask, ptrs, maxSpan, box, info);
    }
    int at(int line, int i) const { return rows[3 - line][i]; }

    int maxSpan;
    std::vector<int> rows[4];
    int *ptrs[4];
    BookHorizionLineInfo info[4];
};

void expectLinear(const Table &t, int line, int s, int e)
{
    const int y0 = t.at(line, s);
    const int y1 = t.at(line, e);
    const float slope = static_cast<float>(static_cast<double>(y1 - y0) / (e - s));
    for (int i = s; i < e; ++i)
        EXPECT_EQ(t.at(line, i), static_cast<int>((i - s) * slope + y0)) << "index " << i;
}

TEST(GapRepair, LineWithoutAnyPointStaysEmpty)
{
    Table t(600, 600);
    t.hole(3, 0, 599);
    const auto gaps = t.repair();
    ASSERT_EQ(gaps[0].size(), 1u);
    EXPECT_EQ(gaps[0][0], cv::Point(0, 599));
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(t.at(3, i), -1) << i;
}

TEST(GapRepair, HoleFollowsTheLineAbove)
{
    Table t(600, 600);
    t.hole(2, 200, 259);
    const auto gaps = t.repair();
    ASSERT_EQ(gaps[1].size(), 1u);
    EXPECT_EQ(gaps[1][0], cv::Point(199, 260));
    for (int i = 199; i <= 260; ++i)
        EXPECT_NEAR(t.at(2, i), truthRow(2, i), 1) << i;
    EXPECT_TRUE(gaps[0].empty() && gaps[2].empty() && gaps[3].empty());
}

// A hole that opens the line (a finger over the outer edge) takes the neighbour's shape and
// meets the line where it was traced again, with no step at the gap's end.
TEST(GapRepair, HoleAtTheLineStartJoinsAtItsEnd)
{
    Table t(600, 600);
    // The line above starts ten columns further out, as beside a tilted book's edge.
    t.info[1].xLeft = 90;
    t.hole(2, 0, 39);
    const auto gaps = t.repair();
    ASSERT_EQ(gaps[1].size(), 1u);
    EXPECT_EQ(gaps[1][0], cv::Point(0, 40));
    for (int i = 0; i <= 40; ++i)
        EXPECT_NEAR(t.at(2, i), truthRow(2, i), 1) << i;
}

TEST(GapRepair, TopLineFollowsTheLineBelow)
{
    Table t(600, 600);
    t.hole(0, 300, 359);
    const auto gaps = t.repair();
    ASSERT_EQ(gaps[3].size(), 1u);
    for (int i = 299; i <= 360; ++i)
        EXPECT_NEAR(t.at(0, i), truthRow(0, i), 1) << i;
}

// Laser light on the hand beside the book: a short run at a line's end, far off the page's row,
// beyond a wide gap. The repair goes as if the run had not been traced, the gap bridged from its
// other side; a run of 40 columns, or one beyond a gap narrower than itself, is the line's own
// end and stays.
TEST(GapRepair, ShortRunOffTheBookAtALineEndIsBridgedOver)
{
    struct Case
    {
        const char *name;
        int line, runFrom, runTo, gapFrom, gapTo;
        bool dropped;
    };
    const Case cases[] = {
        {"stub at the start", 2, 0, 10, 11, 200, true},
        {"stub at the end", 1, 588, 599, 420, 587, true},
        {"stub after untraced first columns", 2, 5, 20, 21, 200, true},
        {"run of 40 columns", 2, 0, 39, 40, 200, false},
        {"gap narrower than the run", 2, 0, 30, 31, 55, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Table t(600, 600);
        t.hole(c.line, c.gapFrom, c.gapTo);
        if (c.runFrom > 0 && c.runTo < 599)
            t.hole(c.line, 0, c.runFrom - 1);
        for (int i = c.runFrom; i <= c.runTo; ++i)
            t.rows[3 - c.line][i] = truthRow(c.line, i) - 60;
        const auto gaps = t.repair();
        if (c.dropped) {
            Table twin(600, 600);
            twin.hole(c.line, c.runFrom < c.gapFrom ? 0 : c.gapFrom, c.runFrom < c.gapFrom ? c.gapTo : 599);
            EXPECT_EQ(gaps, twin.repair());
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(t.rows[k], twin.rows[k]) << "row " << k;
            for (int i = 0; i < 600; ++i)
                ASSERT_GE(t.at(c.line, i), truthRow(c.line, i) - 31) << i;
        } else {
            for (int i = c.runFrom; i <= c.runTo; ++i)
                EXPECT_EQ(t.at(c.line, i), truthRow(c.line, i) - 60) << i;
        }
    }
}

// The neighbour must carry more than 85 % of the gap's span: 51 of 60 columns is not enough.
TEST(GapRepair, SupportOfExactly85PercentBridgesLinearly)
{
    struct Case
    {
        int refHoles;
        bool copied;
    };
    for (const Case c : {Case{9, false}, Case{8, true}}) {
        SCOPED_TRACE(c.refHoles);
        Table t(600, 600);
        t.hole(2, 200, 258); // gap (199, 259): span 60
        t.hole(1, 239 - c.refHoles, 238);
        t.repair();
        if (!c.copied) {
            expectLinear(t, 2, 199, 259);
        } else {
            for (int i = 199; i < 259; ++i) {
                if (i < 239 - c.refHoles || i > 238)
                    EXPECT_NEAR(t.at(2, i), truthRow(2, i), 1) << i;
                else
                    EXPECT_GE(t.at(2, i), 0) << i;
            }
        }
    }
}

// Without a top line (entry 0 = {false, 0, 10}) only ten entries of each line are drawn for
// the neighbour search, so a hole further on finds no neighbour and is bridged.
TEST(GapRepair, NoTopLineDrawsTenEntries)
{
    Table t(600, 600);
    t.info[0] = BookHorizionLineInfo();
    t.hole(0, 0, 599);
    t.hole(2, 200, 259);
    t.repair();
    expectLinear(t, 2, 199, 260);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.at(0, i), -1);
}

// The entries reach 20 columns past the table: those read as -1 and are never written.
TEST(GapRepair, NothingReadOrWrittenPastMaxSpan)
{
    Table t(300, 320, 20);
    t.hole(2, 250, 299);
    const int y0 = t.at(2, 249);
    const auto gaps = t.repair();
    ASSERT_EQ(gaps[1].size(), 1u);
    EXPECT_EQ(gaps[1][0], cv::Point(249, 319));
    for (int i = 249; i < 300; ++i)
        EXPECT_EQ(t.at(2, i), y0) << i;
    for (int k = 0; k < 4; ++k)
        for (int i = 300; i < 320; ++i)
            ASSERT_EQ(t.rows[k][i], 777) << k << "," << i;
}

TEST(GapRepair, NeighbourNeedsMoreThan70TracedPixels)
{
    BookDetectFun book;
    cv::Mat canvas = cv::Mat::zeros(400, 400, CV_8UC1);
    canvas.at<uchar>(280, 100) = 255;
    std::vector<int> refRow(120, -1);
    refRow[50] = 280;
    for (const int total : {70, 71}) {
        std::vector<int> profile(190, 0);
        for (int i = 20; i < 27; ++i)
            profile[i] = 10;
        profile[26] = total - 60;
        const int found = book.calEffectInterval(canvas, refRow.data(), 50, 120, profile, cv::Point(100, 300), 40,
                                                 cv::Point2f(0, -1), cv::Point2f(1, 0), -1.0f);
        EXPECT_EQ(found, total > 70 ? 50 : -1) << total;
    }
    EXPECT_EQ(book.calEffectInterval(canvas, refRow.data(), 50, 120, std::vector<int>(30, 50), cv::Point(100, 300),
                                     40, cv::Point2f(0, -1), cv::Point2f(1, 0), -1.0f),
              -1);
}

TEST(GapRepair, ShortSideOfTheBoxPointsUp)
{
    BookDetectFun book;
    const cv::Point2f wide = book.getBoxshortLineVec(cv::RotatedRect(cv::Point2f(400, 300), cv::Size2f(800, 500), 0));
    EXPECT_NEAR(wide.x, 0, 1e-3);
    EXPECT_NEAR(wide.y, -500, 1e-3);
    const cv::Point2f legacy =
        book.getBoxshortLineVec(cv::RotatedRect(cv::Point2f(400, 300), cv::Size2f(500, 800), -90));
    EXPECT_NEAR(legacy.x, 0, 1e-3);
    EXPECT_NEAR(legacy.y, -500, 1e-3);
}

} // namespace
