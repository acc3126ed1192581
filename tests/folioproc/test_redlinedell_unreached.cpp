#include <gtest/gtest.h>

#include <vector>

#include <opencv2/imgproc.hpp>

#include "RedLineDell.h"

namespace {

using PatchRow = std::vector<QuadrangleSPoint>;
using PatchRows = RedLineDell::PatchRows;

bool same(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// Corners 0, 1 on row y0 and 2, 3 on row y1; 0 and 3 at column x0, 1 and 2 at x1.
QuadrangleSPoint patch(float x0, float x1, float y0, float y1, float z = 0.0f)
{
    return QuadrangleSPoint{{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}};
}

// A row of count patches 10 wide from column x0.
PatchRow patchRow(int count, float x0, float y0, float y1, float z = 0.0f)
{
    PatchRow row;
    for (int k = 0; k < count; ++k)
        row.push_back(patch(x0 + 10.0f * k, x0 + 10.0f * (k + 1), y0, y1, z));
    return row;
}

} // namespace

TEST(RedLineDellUnreached, EmptyOperationsChangeNothing)
{
    RedLineDell engine;
    cv::Mat a(20, 30, CV_8UC3);
    cv::Mat b(20, 30, CV_8UC3);
    cv::randu(a, 0, 256);
    cv::randu(b, 0, 256);
    const cv::Mat a0 = a.clone();
    const cv::Mat b0 = b.clone();
    engine.dell(a);
    engine.redLineEnhance(a);
    engine.framsDiffDell_PW(a, b);
    EXPECT_TRUE(same(a, a0));
    EXPECT_TRUE(same(b, b0));
}

TEST(RedLineDellUnreached, BoxDegreeFoldedFromBelowMinus45)
{
    const struct
    {
        float angle;
        float folded;
    } cases[] = {{-90.0f, 0.0f}, {-60.0f, 30.0f}, {-45.5f, 44.5f}, {-45.0f, -45.0f}, {-10.0f, -10.0f}, {0.0f, 0.0f}};
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(BookDetectFun::calBoxDegree(cv::RotatedRect({50, 50}, {80, 40}, c.angle)), c.folded)
            << c.angle;
}

TEST(RedLineDellUnreached, SinglePointConversionsMatchTheModel)
{
    RedLineDell engine;
    engine.setMachineParam(0);
    const float *plane3 = engine.book.planesF[3];
    // The model's example point on the lowest laser line.
    const float z = engine.book.screenToHeight(1500.0f, 1000.0f, plane3);
    EXPECT_NEAR(z, 263.102, 5e-4);
    const cv::Point2f xy = engine.book.screenToHeight_Space(1500.0f, 1000.0f, plane3);
    EXPECT_NEAR(xy.x, 40.553, 5e-4);
    EXPECT_NEAR(xy.y, 22.011, 5e-4);
    EXPECT_EQ(engine.calSreenHeight(1500.0f, 1000.0f, plane3), z);
    EXPECT_EQ(engine.screenToHeight_SpaceH(1500.0f, 1000.0f, plane3), z);
    for (const SPACEPoint p : {engine.screenToSpace_OnePt(1500.0f, 1000.0f, z),
                               engine.screenHeight_XYSpace(1500.0f, 1000.0f, z)}) {
        EXPECT_NEAR(p.x, 40.553, 5e-4);
        EXPECT_NEAR(p.y, 22.011, 5e-4);
        EXPECT_EQ(p.z, z);
    }

    // Every machine type and plane: bit for bit the curve conversion, with the engine's model.
    const cv::Point2f points[] = {{1500.0f, 1000.0f}, {17.5f, 1600.25f}, {2400.0f, 300.0f}};
    for (int type = 0; type < 3; ++type) {
        engine.setMachineParam(type);
        for (int plane = 0; plane < 4; ++plane) {
            for (const cv::Point2f &pt : points) {
                SCOPED_TRACE(testing::Message() << "type " << type << " plane " << plane << " " << pt);
                const SPACEPoint s = engine.book.imageCoorToSpaceF({{pt}}, 3 - plane)[0][0];
                const float *f = engine.book.planesF[plane];
                EXPECT_EQ(engine.calSreenHeight(pt.x, pt.y, f), s.z);
                EXPECT_EQ(engine.book.screenToHeight_Space(pt.x, pt.y, f), cv::Point2f(s.x, s.y));
                const SPACEPoint q = engine.screenToSpace_OnePt(pt.x, pt.y, s.z);
                EXPECT_EQ(q.x, s.x);
                EXPECT_EQ(q.y, s.y);
                EXPECT_EQ(q.z, s.z);
            }
        }
    }
}

TEST(RedLineDellUnreached, WholeImageMaskMarksEveryRowAndWritesOnly255)
{
    RedLineDell engine;
    engine.setMachineParam(0);
    const int rows = static_cast<int>(engine.book.workHeight);
    // Left half laser red, right half grey; the row limited mask stops at row 1230.
    cv::Mat redDiff(rows, 4, CV_8UC3, cv::Scalar(0, 0, 200));
    redDiff.colRange(2, 4).setTo(cv::Scalar(90, 90, 90));
    cv::Mat mask(rows, 4, CV_8UC1, cv::Scalar(7));
    RedLineDell::framsDiffDellXK(redDiff, mask);
    EXPECT_EQ(cv::countNonZero(mask.colRange(0, 2) == 255), rows * 2);
    EXPECT_EQ(cv::countNonZero(mask.colRange(2, 4) == 7), rows * 2);
    EXPECT_EQ(cv::countNonZero(engine.framsDiffDell(redDiff)), 1230 * 2);
}

TEST(RedLineDellUnreached, BorderRefillPaintsDownToTheMask)
{
    // Per column, the rows above the first mask value of 40 or more (column 0 and 4 start there).
    const int depth[] = {0, 3, 5, 2, 0, 5};
    cv::Mat mask(5, 6, CV_8UC1, cv::Scalar(39));
    mask.col(0).setTo(200);
    mask.at<uchar>(3, 1) = 40;
    mask.at<uchar>(4, 1) = 0; // below the stop: not painted
    mask.at<uchar>(2, 3) = 41;
    mask.col(4).setTo(40);
    const struct
    {
        int column;
        bool fromLeft;
        int first;
        int last;
    } cases[] = {{2, true, 0, 2}, {3, false, 3, 5}, {99, true, 0, 5}, {-5, false, 0, 5}, {-1, true, 0, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << (c.fromLeft ? " from left" : " to right"));
        cv::Mat image(5, 6, CV_8UC3, cv::Scalar(1, 2, 3));
        RedLineDell::bookBorderCompensate(image, mask, c.column, c.fromLeft);
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 5; ++y) {
                const bool painted = x >= c.first && x <= c.last && y < depth[x];
                EXPECT_EQ(image.at<cv::Vec3b>(y, x), painted ? cv::Vec3b(240, 240, 240) : cv::Vec3b(1, 2, 3))
                    << x << "," << y;
            }
    }
}

TEST(RedLineDellUnreached, BorderLenIsTheBlackBorderRemovalRule)
{
    std::vector<float> plateau = {0.0f, 0.1f, 0.3f, 0.5f, 0.82f};
    plateau.insert(plateau.end(), 13, 0.85f);
    plateau.push_back(0.95f);
    plateau.push_back(0.99f);
    const struct
    {
        std::vector<float> profile;
        int len;
    } cases[] = {
        {{0, 0, 0, 1, 1}, 4},
        {{0, 0.02f, 0.5f, 0.85f, 0.93f, 0.98f}, 2},
        {{0, 0.1f, 0.3f, 0.5f, 0.7f, 0.85f, 0.92f, 0.95f, 0.99f}, 7},
        {plateau, 5},
        {{0, 0, 0.0005f, 0.3f, 0.6f}, 4},
        {{}, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RedLineDell::getBorderLen(c.profile), c.len);
}

TEST(RedLineDellUnreached, BlackBorderReportsThePageAndLeavesThePicture)
{
    // Pages with sharp edges inside the measured 7.5 % bands: the rectangle is the page's
    // first and last column and row.
    const cv::Rect pages[] = {{20, 14, 355, 265}, {5, 3, 385, 280}, {0, 0, 390, 300}};
    for (const cv::Rect &page : pages) {
        SCOPED_TRACE(testing::Message() << page);
        cv::Mat image(300, 400, CV_8UC3, cv::Scalar(5, 5, 5));
        image(page).setTo(cv::Scalar(190, 200, 210));
        const cv::Mat before = image.clone();
        int border[4] = {-9, -9, -9, -9};
        RedLineDell::blackBorderDell(image, border);
        // A page touching the picture's edge still loses its outer line there.
        const int expected[4] = {std::max(page.x, 1), std::max(page.y, 1), std::min(page.br().x - 1, 398),
                                 std::min(page.br().y - 1, 298)};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(border[i], expected[i]) << i;
        EXPECT_TRUE(same(image, before));
    }

    int border[4] = {-9, -9, -9, -9};
    RedLineDell::blackBorderDell(cv::Mat(60, 80, CV_8UC3, cv::Scalar::all(3)), border);
    EXPECT_EQ(border[0], -9);
    EXPECT_EQ(border[3], -9);
}

TEST(RedLineDellUnreached, RowShiftMovesOneAwayFromZero)
{
    const struct
    {
        float gap; // last row's first patch corner 0 x minus the first row's first patch corner 1 x
        float shift;
    } cases[] = {{3.7f, 4.0f}, {0.0f, 1.0f}, {-0.5f, 1.0f}, {-2.5f, -3.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gap);
        const PatchRow first = patchRow(2, 0.0f, 0.0f, 10.0f);
        const PatchRow reversed = {patch(20, 30, 10, 20), patch(10, 20, 10, 20)};
        const PatchRow last = patchRow(3, 10.0f + c.gap, 20.0f, 30.0f);
        PatchRows rows = {first, reversed, last};
        RedLineDell::rightClapSreenAdjust(&rows);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0][1].corners[2].x, first[1].corners[2].x - c.shift);
        EXPECT_EQ(rows[0][0].corners[0].y, first[0].corners[0].y);
        EXPECT_EQ(rows[1][0].corners[0].x, 20.0f);
        EXPECT_EQ(rows[1][1].corners[1].x, 20.0f);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(rows[2][k].corners[j].x, last[k].corners[j].x - c.shift);
    }

    // Without rows, or with a row of one patch, nothing moves.
    PatchRows none;
    RedLineDell::rightClapSreenAdjust(&none);
    EXPECT_TRUE(none.empty());
    PatchRows shortRow = {patchRow(2, 0.0f, 0.0f, 10.0f), patchRow(1, 50.0f, 10.0f, 20.0f)};
    RedLineDell::rightClapSreenAdjust(&shortRow);
    EXPECT_EQ(shortRow[0][0].corners[0].x, 0.0f);
    EXPECT_EQ(shortRow[1][0].corners[0].x, 50.0f);
}

namespace {

// A grid of two rows: the first seen at depth 172 (flat steps doubled), the last with corner 2
// at 688 and corner 3 at 344 (halved and kept) at the reference depth 344.
PatchRows spreadGrid(int count)
{
    PatchRow firstRow = patchRow(count, 0.0f, 0.0f, 10.0f, 172.0f);
    PatchRow lastRow = patchRow(count, 0.0f, 10.0f, 20.0f);
    for (QuadrangleSPoint &p : lastRow) {
        p.corners[2].z = 688.0f;
        p.corners[3].z = 344.0f;
    }
    return {firstRow, lastRow};
}

} // namespace

TEST(RedLineDellUnreached, SpreadRegionRowsAndCornersAtTheEnd)
{
    RedLineDell engine;
    engine.setMachineParam(0); // referenceDepth 344
    PatchRows a = {patchRow(2, 0.0f, 400.0f, 500.0f, 344.0f)};
    PatchRows b = {patchRow(2, 100.0f, 800.0f, 900.0f, 250.0f)};
    // 300 in three steps of 100: new edges at 250, 150, 50.
    engine.calBookBorderSpreadRegion(&a, &b, spreadGrid(2), 50.0f, 300.0f, true, false, 0);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    const float edgeA[] = {400, 250, 150, 50};
    // Corner 1 moves by half A's step (grid corner 2 at 688), corner 0 by all of it (344).
    const float trailB[] = {800, 725, 675, 625};
    const float leadB[] = {800, 650, 550, 450};
    for (int r = 1; r < 4; ++r) {
        SCOPED_TRACE(r);
        for (int k = 0; k < 2; ++k) {
            const SPACEPoint *p = a[r][k].corners;
            EXPECT_EQ(p[0].x, 10.0f * k);
            EXPECT_EQ(p[1].x, 10.0f * k + 10.0f);
            EXPECT_EQ(p[0].y, edgeA[r]);
            EXPECT_EQ(p[1].y, edgeA[r]);
            EXPECT_EQ(p[2].y, edgeA[r - 1]);
            EXPECT_EQ(p[3].y, edgeA[r - 1]);
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(p[j].z, 344.0f);
        }
        const SPACEPoint *q0 = b[r][0].corners;
        EXPECT_EQ(q0[0].x, 100.0f);
        EXPECT_EQ(q0[0].y, leadB[r]);
        EXPECT_EQ(q0[1].y, trailB[r]);
        EXPECT_EQ(q0[2].y, trailB[r - 1]);
        EXPECT_EQ(q0[3].y, leadB[r - 1]);
        // Neighbouring patches share their edge corner.
        EXPECT_EQ(b[r][1].corners[0].y, trailB[r]);
        EXPECT_EQ(b[r][1].corners[1].y, trailB[r]);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(q0[j].z, 250.0f);
    }
}

TEST(RedLineDellUnreached, SpreadRegionRowsAndCornersAtTheStart)
{
    RedLineDell engine;
    engine.setMachineParam(0);
    PatchRows a = {patchRow(1, 0.0f, 400.0f, 500.0f, 344.0f), patchRow(1, 0.0f, 600.0f, 700.0f, 344.0f)};
    PatchRows b = {patchRow(1, 100.0f, 800.0f, 900.0f), patchRow(1, 100.0f, 0.0f, 1.0f)};
    // Edges at -150, -50, 50: the first step grows from the first rows, later ones from the
    // rows just added; the grid's first row doubles the steps.
    engine.calBookBorderSpreadRegion(&a, &b, spreadGrid(1), 50.0f, 300.0f, false, false, 0);
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    const float from[] = {500, -150, -50};
    const float to[] = {-150, -50, 50};
    const float fromB[] = {900, -400, -200};
    const float toB[] = {-400, -200, 0};
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const SPACEPoint *p = a[2 + s][0].corners;
        EXPECT_EQ(p[0].y, from[s]);
        EXPECT_EQ(p[1].y, from[s]);
        EXPECT_EQ(p[2].y, to[s]);
        EXPECT_EQ(p[3].y, to[s]);
        EXPECT_EQ(p[2].x, 10.0f);
        EXPECT_EQ(p[3].x, 0.0f);
        const SPACEPoint *q = b[2 + s][0].corners;
        EXPECT_EQ(q[0].y, fromB[s]);
        EXPECT_EQ(q[3].y, toB[s]);
        EXPECT_EQ(q[2].y, toB[s]);
        EXPECT_EQ(q[3].x, 100.0f);
    }
}

TEST(RedLineDellUnreached, SpreadRegionEdgeFilterAndOrder)
{
    RedLineDell engine;
    engine.setMachineParam(0);
    // One step of 100 at the end, B's corner 1 moved by 50 (grid corner 2), corner 0 by 100; patch 2's
    // corner 1 and patch 3's corner 0 stick out by 100.
    PatchRow bRow = patchRow(4, 0.0f, 800.0f, 900.0f);
    bRow[2].corners[1].y = 900.0f;
    bRow[3].corners[0].y = 900.0f;
    const struct
    {
        bool alongY;
        float lead[4];  // corner 0 of each new patch
        float trail[4]; // corner 1
    } cases[] = {
        // Chain corner 0, then each corner 1: the spike (850) is filtered out.
        {false, {700, 750, 750, 750}, {750, 750, 750, 750}},
        // Chain corner 1, then each corner 0: the spike (800) is the chain's end and stays.
        {true, {700, 700, 700, 800}, {750, 700, 700, 700}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.alongY);
        PatchRows a = {patchRow(4, 0.0f, 400.0f, 500.0f)};
        PatchRows b = {bRow};
        engine.calBookBorderSpreadRegion(&a, &b, spreadGrid(4), 300.0f, 100.0f, true, c.alongY, 0);
        ASSERT_EQ(b.size(), 2u); // (int)(100 / 150 + 1): one step
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(b[1][k].corners[0].y, c.lead[k]) << k;
            EXPECT_EQ(b[1][k].corners[1].y, c.trail[k]) << k;
        }
    }
}

TEST(RedLineDellUnreached, SpreadRegionWithoutWorkLeavesTheLists)
{
    RedLineDell engine;
    engine.setMachineParam(0);
    const PatchRows rows = {patchRow(2, 0.0f, 400.0f, 500.0f)};
    const struct
    {
        PatchRows a, b, grid;
        float length;
    } cases[] = {
        {rows, rows, spreadGrid(2), -300.0f},           // no step
        {{}, rows, spreadGrid(2), 300.0f},              // no template
        {rows, rows, {}, 300.0f},                       // no grid
        {rows, rows, spreadGrid(1), 300.0f},            // grid row too short
        {rows, {patchRow(1, 0, 0, 1)}, spreadGrid(2), 300.0f}, // B row too short
    };
    for (const auto &c : cases) {
        PatchRows a = c.a;
        PatchRows b = c.b;
        engine.calBookBorderSpreadRegion(&a, &b, c.grid, 0.0f, c.length, true, false, 0);
        EXPECT_EQ(a.size(), c.a.size());
        EXPECT_EQ(b.size(), c.b.size());
    }
}
