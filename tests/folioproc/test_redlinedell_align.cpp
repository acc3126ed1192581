#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RedLineDell.h"

namespace {

// Upright curves whose point j sits at column x0 + j.
SpaceCurves columns(const std::vector<int> &lengths, float x0)
{
    SpaceCurves out;
    for (int n : lengths) {
        SpaceCurve c;
        for (int j = 0; j < n; ++j)
            c.push_back(SPACEPoint{x0 + j, 500.0f + j * 0.01f, 300.0f + j});
        out.push_back(c);
    }
    return out;
}

TEST(SpineRefinement, MovesToTheSecondSpinePoint)
{
    const SpaceCurves upright = columns({400, 400, 400, 400}, 1000.0f);
    const SpaceCurves space = columns({400, 400, 400, 400}, -50.0f);
    CenterLineInfo info;
    info.centre = cv::Point(1180, 502);
    for (int k = 0; k < 4; ++k)
        info.spineIndex[k] = 180;
    cv::Point2f image(1, 1), spacePt(2, 2);

    // No second spine point: nothing moves.
    CenterLineInfo none = info;
    RedLineDell::reAdjustCenterInfo(upright, space, &none, &image, &spacePt, 0.3f);
    EXPECT_EQ(none.spineIndex[0], 180);
    EXPECT_EQ(image, cv::Point2f(1, 1));

    info.altCentre = cv::Point2f(1210.5f, 502.0f);
    RedLineDell::reAdjustCenterInfo(upright, space, &info, &image, &spacePt, 0.0f);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(info.spineIndex[k], 210);
    EXPECT_EQ(info.centre, cv::Point(1210, 502));
    EXPECT_FLOAT_EQ(image.x, 1210.0f);
    EXPECT_FLOAT_EQ(spacePt.x, 160.0f);

    // Left of point 100 of a curve: that curve keeps its index; 100 points or fewer end the run.
    CenterLineInfo left = info;
    left.altCentre = cv::Point2f(1050.0f, 502.0f);
    RedLineDell::reAdjustCenterInfo(upright, space, &left, &image, &spacePt, 0.0f);
    EXPECT_EQ(left.spineIndex[2], 210);
    EXPECT_THROW(RedLineDell::reAdjustCenterInfo(columns({100}, 1000.0f), columns({100}, 0.0f), &left, &image,
                                                 &spacePt, 0.0f),
                 BookRunAbort);
}

TEST(CurveAlignment, CommonWindowAroundTheSpine)
{
    BookHorizionLineInfo lines[4];
    for (auto &l : lines)
        l.valid = true;
    CenterLineInfo info;
    const int idx[4] = {500, 510, 505, 520};
    for (int k = 0; k < 4; ++k)
        info.spineIndex[k] = idx[k];

    SpaceCurves space = columns({1400, 1410, 1400, 1420}, 0.0f);
    SpaceCurves upright = columns({1400, 1410, 1400, 1420}, 100.0f);
    std::vector<int> kept;
    EXPECT_EQ(RedLineDell::curveAdjust(&space, &upright, &kept, info, lines), 500);
    EXPECT_EQ(kept, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(space.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(space[k].size(), 1394u);
        EXPECT_EQ(upright[k].size(), 1394u);
        EXPECT_FLOAT_EQ(space[k][500].x, static_cast<float>(idx[k])); // the spine at 500 in every curve
        EXPECT_FLOAT_EQ(upright[k][500].x, 100.0f + idx[k]);
    }

    // Entry 3 (the bottom line, curve 0) not valid: curve 0 dropped.
    lines[3].valid = false;
    space = columns({1400, 1410, 1400, 1420}, 0.0f);
    upright = space;
    kept.clear();
    EXPECT_EQ(RedLineDell::curveAdjust(&space, &upright, &kept, info, lines), 505);
    EXPECT_EQ(kept, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(space.size(), 3u);

    // None valid: empty lists and 100000.
    for (auto &l : lines)
        l.valid = false;
    kept.clear();
    EXPECT_EQ(RedLineDell::curveAdjust(&space, &upright, &kept, info, lines), 100000);
    EXPECT_TRUE(space.empty());
    EXPECT_TRUE(upright.empty());
    EXPECT_TRUE(kept.empty());
}

TEST(BevelDetection, CombiningTheFinds)
{
    struct Case
    {
        int confident[4];
        int raw[4];
        bool start;
        int want;
    };
    const Case cases[] = {
        {{40, 47, -1, -1}, {40, 47, 60, 70}, true, 49},    // integer mean 43 + 6
        {{45, -1, -1, -1}, {45, 50, 80, -1}, true, 2},     // only two raw starts within 29
        {{45, -1, -1, -1}, {45, 50, 74, -1}, true, 45},    // three within 29
        {{-1, -1, -1, -1}, {45, 50, 74, 60}, true, 2},
        {{950, 961, -1, -1}, {950, 961, 0, 0}, false, 953}, // integer mean 955 - 2
        {{-1, -1, -1, -1}, {950, 961, 0, 0}, false, 998},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RedLineDell::combineBevelFinds(c.confident, c.raw, c.start, 2.0, c.start ? 2 : 998), c.want)
            << c.confident[0] << " " << c.raw[2];
}

TEST(BevelDetection, DepthProfiles)
{
    RedLineDell engine;
    BookHorizionLineInfo lines[4];
    for (auto &l : lines)
        l.withinBook = true;
    const std::vector<int> kept{0, 1, 2, 3};

    // 300 points: end zones of 35 are too short to search.
    int range[2] = {-7, -7};
    engine.calBookBeveledge(std::vector<std::vector<float>>(4, std::vector<float>(300, 300.0f)), range, kept, lines);
    EXPECT_EQ(range[0], 2);
    EXPECT_EQ(range[1], 298);

    // 1000 points with 30-point bevel ramps (deeper towards the ends) at both ends.
    std::vector<float> z(1000, 300.0f);
    for (int i = 0; i < 30; ++i) {
        z[static_cast<size_t>(i)] = 300.0f + 0.5f * (30 - i);
        z[static_cast<size_t>(999 - i)] = 300.0f + 0.5f * (30 - i);
    }
    engine.calBookBeveledge(std::vector<std::vector<float>>(4, z), range, kept, lines);
    // Four confident finds each end: begin = find + 6, end = find - 2.
    EXPECT_NEAR(range[0] - 6, 30, 4) << "begin";
    EXPECT_NEAR(range[1] + 2, 969, 4) << "end";

    // One curve with bevel ramps and three even ones: the even curves' zones hold no find, so the
    // single confident find has no other to agree with and the page is not cut.
    std::vector<std::vector<float>> one(4, std::vector<float>(1000, 300.0f));
    one[0] = z;
    engine.calBookBeveledge(one, range, kept, lines);
    EXPECT_EQ(range[0], 2);
    EXPECT_EQ(range[1], 998);

    // Rows outside the book are not examined.
    for (auto &l : lines)
        l.withinBook = false;
    engine.calBookBeveledge(std::vector<std::vector<float>>(4, z), range, kept, lines);
    EXPECT_EQ(range[0], 2);
    EXPECT_EQ(range[1], 998);
}

TEST(SpineBridge, ParabolaEndsOnTheArray)
{
    for (bool left : {true, false}) {
        SCOPED_TRACE(left);
        std::vector<float> v(200);
        for (int i = 0; i < 200; ++i)
            v[static_cast<size_t>(i)] = 100.0f + 0.5f * std::abs(i - 100); // a V, slope 0.5 either way
        v[100] = 110.0f;
        const int x0 = left ? 70 : 130;
        const float y0 = v[static_cast<size_t>(x0)];
        BookDetectFun::smoothLineCenterRegion(v.data(), 0, 100, left);
        // Through (x0, y0) with the outer slope and up to the centre's value.
        EXPECT_NEAR(v[static_cast<size_t>(x0)], y0, 1e-3);
        const float slope = left ? v[static_cast<size_t>(x0 + 1)] - v[static_cast<size_t>(x0)]
                                 : v[static_cast<size_t>(x0)] - v[static_cast<size_t>(x0 - 1)];
        EXPECT_NEAR(std::fabs(slope), 0.5f, 0.05f);
        EXPECT_EQ(v[left ? 69u : 131u], 100.0f + 0.5f * 31);
        if (!left)
            EXPECT_NEAR(v[100], 110.0f, 1e-3);
        else
            EXPECT_NEAR(v[99], 110.0f, 0.5f);
    }
    // A rise above 24.6 is capped.
    std::vector<float> steep(200, 0.0f);
    steep[100] = 80.0f;
    BookDetectFun::smoothLineCenterRegion(steep.data(), 0, 100, false);
    EXPECT_NEAR(steep[100], 24.6f, 1e-3);
}

} // namespace
