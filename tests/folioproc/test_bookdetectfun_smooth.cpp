#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "BookDetectFun.h"
#include "MathFun1.h"

namespace {

// A curve of n points one column apart from column x0, rows from `row`, depth 300.
template <typename F>
SpaceCurve drawnCurve(int n, F row, float x0 = 100.0f)
{
    SpaceCurve c;
    for (int i = 0; i < n; ++i)
        c.push_back(SPACEPoint{x0 + static_cast<float>(i), row(i), 300.0f});
    return c;
}

struct Rows
{
    BookHorizionLineInfo r[4];
    Rows()
    {
        for (auto &e : r)
            e.valid = true;
    }
};

TEST(CurveSmoothing, SmoothCurveKeepsItsRowsOutsideTheSpineZone)
{
    BookDetectFun book;
    Rows rows;
    const int n = 300, K = 150;
    const SpaceCurve line = drawnCurve(n, [](int i) { return 200.0f + 0.1f * static_cast<float>(i); });
    const SpaceCurves out = book.redLine_Smooth({line}, K, rows.r);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].size(), line.size());
    // A straight line is its own parabola and its own Gaussian away from the ends.
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(out[0][i].x, line[i].x);
        EXPECT_EQ(out[0][i].z, line[i].z);
        if ((i >= 4 && i < K - 4) || (i >= K + 4 && i < n - 4)) {
            EXPECT_NEAR(out[0][i].y, line[i].y, 2e-3) << i;
        }
    }
    // An empty curve stays empty.
    EXPECT_TRUE(book.redLine_Smooth({SpaceCurve()}, K, rows.r)[0].empty());
}

TEST(CurveSmoothing, SpineRowRiseIsCappedAt24_6AndAFallFollowed)
{
    BookDetectFun book;
    Rows rows;
    const int n = 300, K = 150;
    const auto spiked = [&](float spine) {
        const SpaceCurve c = drawnCurve(n, [&](int i) { return i == K ? spine : 200.0f; });
        return book.redLine_Smooth({c}, K, rows.r)[0];
    };
    const SpaceCurve capped = spiked(224.6f);
    const SpaceCurve high = spiked(260.0f);
    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ(high[i].y, capped[i].y) << i;
    // Lower spine rows are followed all the way down.
    const SpaceCurve low = spiked(150.0f);
    const SpaceCurve lower = spiked(100.0f);
    EXPECT_LT(low[K].y, 200.0f);
    EXPECT_LT(lower[K].y, low[K].y - 20.0f);
    // Outside the parabolas' reach the rows are untouched.
    EXPECT_NEAR(high[K - 40].y, 200.0f, 1e-4);
    EXPECT_NEAR(high[K + 40].y, 200.0f, 1e-4);
    // The left parabola rises towards the spine and the smoothing stops at it.
    EXPECT_GT(high[K - 1].y, high[K - 15].y);
    EXPECT_GT(high[K - 15].y, high[K - 29].y);
}

TEST(CurveSmoothing, JumpClustersBecomeStraightLines)
{
    const int n = 300, K = 150;
    struct Case
    {
        bool left;
        std::vector<int> jumps; // rows step by 5 after each
        int from, to;           // window replaced by the straight line
        std::vector<int> found;
    };
    const int j = 60, r = 220;
    const Case cases[] = {
        {true, {j}, j - 4, j + 4, {j}},
        {true, {j, j - 3}, j - 4, j + 1, {j, j - 3}},
        {false, {r}, r - 4, r + 4, {r}},
        {false, {r - 3, r}, r - 7, r + 4, {r - 3, r}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        const SpaceCurve p = drawnCurve(n, [&](int i) {
            float y = 100.0f;
            for (int at : c.jumps)
                if (i > at)
                    y += 5.0f;
            return y;
        });
        std::vector<float> y(n, -1.0f);
        const std::vector<int> found = c.left ? BookDetectFun::calDiffMoreOneVec(p, y.data(), K, K - 25, 0)
                                              : BookDetectFun::calDiffMoreOneVec(p, y.data(), K, K + 25, n);
        EXPECT_EQ(found, c.found);
        const float slope = (p[c.to].y - p[c.from].y) / static_cast<float>(c.to - c.from);
        for (int i = c.from; i <= c.to; ++i)
            EXPECT_NEAR(y[i], p[c.from].y + slope * static_cast<float>(i - c.from), 1e-4) << i;
        EXPECT_EQ(y[c.from - 1], p[c.from - 1].y);
        EXPECT_EQ(y[c.to + 1], p[c.to + 1].y);
        // The side's own points are filled, the other side's left alone.
        EXPECT_EQ(y[c.left ? K - 1 : K], p[c.left ? K - 1 : K].y);
        EXPECT_EQ(y[c.left ? K : K - 1], -1.0f);
    }
}

TEST(CurveSmoothing, LongGapRowsSmoothHarderOnlyWhenEveryRowIsValid)
{
    BookDetectFun book;
    const int n = 300, K = 150;
    // Rows stepping by one every 4 points: no jumps; a sigma of 6 flattens them, 1 does not.
    const SpaceCurve zigzag = drawnCurve(n, [](int i) { return 200.0f + static_cast<float>((i / 4) % 2); });
    const SpaceCurves four(4, zigzag);
    Rows all;
    all.r[3].longGaps = true;
    const SpaceCurves out = book.redLine_Smooth(four, K, all.r);
    const auto swing = [](const SpaceCurve &c) { return std::fabs(c[61].y - c[65].y); };
    EXPECT_LT(swing(out[0]), 0.05f);
    EXPECT_GT(swing(out[1]), 0.3f);
    EXPECT_FLOAT_EQ(swing(out[1]), swing(out[2]));
    EXPECT_FLOAT_EQ(swing(out[1]), swing(out[3]));
    // Three valid rows for four curves: sigma 1 everywhere.
    Rows three = all;
    three.r[0].valid = false;
    const SpaceCurves plain = book.redLine_Smooth(four, K, three.r);
    EXPECT_FLOAT_EQ(swing(plain[0]), swing(out[1]));

    // An inner row not found: the three kept curves (bottom first) belong to rows 3, 2 and 0,
    // and each reads its own row's flag, never the missing row's.
    struct Case
    {
        int longGapRow;
        bool hard[3];
    };
    for (const Case &c : {Case{2, {false, true, false}}, Case{1, {false, false, false}}, Case{0, {false, false, true}},
                          Case{3, {true, false, false}}}) {
        Rows inner;
        inner.r[1].valid = false;
        inner.r[c.longGapRow].longGaps = true;
        const SpaceCurves kept = book.redLine_Smooth(SpaceCurves(3, zigzag), K, inner.r);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(swing(kept[static_cast<size_t>(i)]) < 0.05f, c.hard[i]) << "row " << c.longGapRow << " curve " << i;
    }
}

TEST(CurveSmoothing, TooFewPointsAroundTheSpineEndTheRun)
{
    BookDetectFun book;
    Rows rows;
    const auto flat = [](int) { return 200.0f; };
    // Below 24 or 26 the jump repair could not read; up to 35/36 the parabolas could not.
    EXPECT_THROW(book.redLine_Smooth({drawnCurve(300, flat)}, 20, rows.r), BookRunAbort);
    EXPECT_THROW(book.redLine_Smooth({drawnCurve(300, flat)}, 34, rows.r), BookRunAbort);
    EXPECT_NO_THROW(book.redLine_Smooth({drawnCurve(300, flat)}, 35, rows.r));
    EXPECT_THROW(book.redLine_Smooth({drawnCurve(185, flat)}, 150, rows.r), BookRunAbort);
    EXPECT_NO_THROW(book.redLine_Smooth({drawnCurve(186, flat)}, 150, rows.r));
}

TEST(PageSampling, ColumnsOutsideAndBetweenPoints)
{
    const std::vector<std::vector<cv::Point2f>> image{{{10.5f, 1.0f}, {12.0f, 2.0f}, {14.0f, 3.0f}}};
    const SpaceCurves space{{{0, 0, 100}, {0, 0, 200}, {0, 0, 300}}};
    SpaceCurves curves;
    std::vector<float> depths;
    BookDetectFun::screenLineToInter_PerPage(image, space, &curves, &depths, 0, 8, 16);
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0].size(), 8u);
    ASSERT_EQ(depths.size(), 8u);
    struct Want
    {
        float y, z;
    };
    // Left of the first point: its row and depth; between the last two and past them: the last.
    const Want want[] = {{1, 100}, {1, 100}, {1, 100}, {1 + 1 / 3.0f, 100 + 100 / 3.0f}, {3, 300}, {3, 300},
                         {3, 300}, {3, 300}};
    for (size_t s = 0; s < 8; ++s) {
        EXPECT_EQ(curves[0][s].x, 8.0f + static_cast<float>(s));
        EXPECT_NEAR(curves[0][s].y, want[s].y, 1e-4) << s;
        EXPECT_NEAR(curves[0][s].z, want[s].z, 1e-3) << s;
    }
    // An empty column range: an empty curve and no depths.
    SpaceCurves none;
    std::vector<float> noDepths;
    BookDetectFun::screenLineToInter_PerPage(image, space, &none, &noDepths, 0, 16, 16);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].empty());
    EXPECT_TRUE(noDepths.empty());
    // Space curves shorter than the image curves end the run.
    EXPECT_THROW(BookDetectFun::screenLineToInter_PerPage(image, {{{0, 0, 1}}}, &none, &noDepths, 0, 8, 16),
                 BookRunAbort);
}

// Curves of one page one column apart from column 0, the curve c at depth base[c], and the
// curve `bumped` 3 mm deeper on columns 10 to 20.
std::vector<float> pageDepths(const std::vector<float> &base, int bumped)
{
    std::vector<std::vector<cv::Point2f>> image(base.size());
    SpaceCurves space(base.size());
    for (size_t c = 0; c < base.size(); ++c)
        for (int i = 0; i < 40; ++i) {
            image[c].emplace_back(static_cast<float>(i), 100.0f * static_cast<float>(c));
            const float bump = static_cast<int>(c) == bumped && i >= 10 && i <= 20 ? 3.0f : 0.0f;
            space[c].push_back(SPACEPoint{0, 0, base[c] + bump});
        }
    SpaceCurves curves;
    std::vector<float> depths;
    BookDetectFun::screenLineToInter_PerPage(image, space, &curves, &depths, 0, 0, 40);
    return depths;
}

TEST(PageSampling, OneCurveOffTheOthersLeavesThePageDepth)
{
    // Where one line's trace follows a mark for a few columns its depth bumps; with three or
    // more lines the page's depth drops each column's deepest and shallowest line: the bump
    // moves it by no more than the step between lines, and an even change of depth from line
    // to line stays their mean.
    const std::vector<float> four{300.0f, 300.2f, 300.4f, 300.6f};
    const std::vector<float> three{300.0f, 300.2f, 300.4f};
    for (int bumped = -1; bumped < 4; ++bumped) {
        const float tolerance = bumped < 0 ? 1e-3f : 0.201f;
        const std::vector<float> d4 = pageDepths(four, bumped);
        ASSERT_EQ(d4.size(), 40u);
        for (size_t s = 0; s < d4.size(); ++s)
            EXPECT_NEAR(d4[s], 300.3f, tolerance) << bumped << " " << s;
        const std::vector<float> d3 = pageDepths(three, bumped < 3 ? bumped : -1);
        for (size_t s = 0; s < d3.size(); ++s)
            EXPECT_NEAR(d3[s], 300.2f, bumped < 3 ? tolerance : 1e-3f) << bumped << " " << s;
    }
    // Two lines: their mean, bump and all.
    const std::vector<float> d2 = pageDepths({300, 302}, 1);
    EXPECT_NEAR(d2[0], 301.0f, 1e-3);
    EXPECT_GT(d2[15], 302.0f);
}

TEST(PageSampling, DepthsMustBeFiniteAndPositive)
{
    BookDetectFun book;
    book.setMachineParam(0);
    const float px = float(book.principalX), py = float(book.principalY), fx = float(book.focalX);
    const SpaceCurves curves{{{px, py, 0}, {px + fx, 0, 0}}};
    const auto toSpace = [&](std::vector<float> depths) {
        return book.uprightCurvesToSpace(curves, depths, cv::Point2f(900, 700), cv::Point2f(10, 20), 0.0f, 1.0f);
    };
    const SpaceCurves s = toSpace({300.0f, 200.0f});
    EXPECT_NEAR(s[0][0].x, 0.0f, 0.2f);
    EXPECT_EQ(s[0][0].z, 300.0f);
    EXPECT_NEAR(s[0][1].x, 200.0f, 0.2f);
    for (float bad : {0.0f, -5.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        EXPECT_THROW(toSpace({300.0f, bad}), BookRunAbort) << bad;
    EXPECT_THROW(toSpace({300.0f}), BookRunAbort);
}

// The run's conversion of a turned page works in the model's units: pictures twice as fine with a
// curveScale of 2 (points and spine point alike) give the same points in space.
TEST(PageSampling, UprightCurvesGoToSpaceInTheModelsUnits)
{
    for (int type : {0, 2}) {
        BookDetectFun book;
        book.setMachineParam(type);
        const SpaceCurves curves{{{300, 500, 0}, {700, 520, 0}, {1600, 900, 0}}};
        const std::vector<float> depths{310.0f, 305.0f, 300.0f};
        const cv::Point2f spine(1200, 800), spaceSpine(4.0f, -6.0f);
        const float angle = 0.06f, aspect = float(book.focalY / book.focalX);
        const SpaceCurves once = book.uprightCurvesToSpace(curves, depths, spine, spaceSpine, angle, aspect);
        SpaceCurves twice = curves;
        for (SPACEPoint &p : twice[0]) {
            p.x *= 2;
            p.y *= 2;
        }
        book.curveScale = 2.0;
        const SpaceCurves fine = book.uprightCurvesToSpace(twice, depths, spine * 2, spaceSpine, angle, aspect);
        ASSERT_EQ(fine[0].size(), once[0].size());
        for (size_t i = 0; i < once[0].size(); ++i) {
            EXPECT_NEAR(fine[0][i].x, once[0][i].x, 1e-3f) << type << " " << i;
            EXPECT_NEAR(fine[0][i].y, once[0][i].y, 1e-3f) << type << " " << i;
            EXPECT_EQ(fine[0][i].z, once[0][i].z) << type << " " << i;
        }
    }
}

// Flat laser rows of machine 0 as the bottom-first curves of the valid rows, upright already.
struct Drawn
{
    BookDetectFun book;
    Rows rows;
    SpaceCurves curves;
    CenterLineInfo info;
    int K = 400;
    explicit Drawn(std::vector<int> validRows)
    {
        book.setMachineParam(0);
        for (auto &e : rows.r)
            e.valid = false;
        for (int r = 3; r >= 0; --r)
            for (int v : validRows)
                if (v == r) {
                    rows.r[r].valid = true;
                    const float y = static_cast<float>(book.laserRowRatio[r] * book.workHeight);
                    curves.push_back(drawnCurve(900, [y](int) { return y; }, 300.0f));
                }
    }
    CurveLinePostion run(cv::Mat image = cv::Mat(), SpaceCurves *second = nullptr)
    {
        CurveLinePostion out;
        SpaceCurves unused;
        book.redLineCB_Smooth(image, &curves, second ? second : &unused, cv::Point2f(700, 800), cv::Point2f(0, 0),
                              K, rows.r, info, &out);
        return out;
    }
};

TEST(CurveSmoothingInSpace, PagesSampledAtEveryColumnWithTheirDepths)
{
    Drawn d({0, 1, 2, 3});
    const SpaceCurves before = d.curves;
    const CurveLinePostion out = d.run();
    EXPECT_EQ(d.curves.size(), before.size());
    EXPECT_EQ(d.curves[0][5].y, before[0][5].y);
    ASSERT_EQ(out.leftImageCurves.size(), 4u);
    ASSERT_EQ(out.rightImageCurves.size(), 4u);
    for (const SpaceCurve &c : out.leftImageCurves)
        EXPECT_EQ(c.size(), out.leftDepths.size());
    for (const SpaceCurve &c : out.rightImageCurves)
        EXPECT_EQ(c.size(), out.rightDepths.size());
    // Left page from the first column to the spine zone, right page from it to the last.
    EXPECT_EQ(out.leftImageCurves[0].front().x, 300.0f);
    EXPECT_EQ(out.rightImageCurves[0].back().x, 1198.0f);
    EXPECT_LT(out.leftImageCurves[0].back().x, 700.0f);
    EXPECT_GT(out.rightImageCurves[0].front().x, 700.0f);
    // Space curves share the page's depth at each column.
    ASSERT_EQ(out.leftSpaceCurves.size(), 4u);
    for (const SpaceCurve &c : out.leftSpaceCurves)
        EXPECT_EQ(c[100].z, out.leftDepths[100]);
    // Neither the image nor the second curve list is read.
    SpaceCurves other{drawnCurve(10, [](int) { return 5.0f; })};
    const CurveLinePostion again = d.run(cv::Mat(50, 50, CV_8UC3, cv::Scalar(1, 2, 3)), &other);
    EXPECT_EQ(again.leftDepths, out.leftDepths);
    EXPECT_EQ(again.rightDepths, out.rightDepths);
}

TEST(CurveSmoothingInSpace, EachKeptCurveUsesItsOwnLinesPlane)
{
    // Rows 3 and 2 invalid: the two kept curves are lines 1 and 0, planes 1 and 0.
    Drawn d({0, 1});
    const CurveLinePostion out = d.run();
    std::vector<std::vector<cv::Point2f>> at(2);
    for (int k = 0; k < 2; ++k)
        at[k].emplace_back(500.0f, d.curves[k][0].y);
    // first = 2 puts curve 0 on plane 1 and curve 1 on plane 0.
    const auto depths = d.book.calScreenCurveHeight(at, 2);
    const float want = (depths[0][0] + depths[1][0]) / 2;
    ASSERT_GT(out.leftDepths.size(), 250u);
    EXPECT_NEAR(out.leftDepths[200], want, 0.01f * want);
}

// A curled left page of machine 2 lying turned on the platform, its four laser lines seen
// through the camera and turned upright about the spine as the mapping turns them. The page
// rises from the spine as h(d) = H (1 - exp(-|d| / lambda)), d across the page in millimetres.
struct TurnedPage
{
    BookDetectFun book;
    Rows rows;
    CenterLineInfo info;
    SpaceCurves curves;
    cv::Point2f imageSpine{1230.0f, 1450.0f};
    cv::Point2f spaceSpine;
    float spineDepth = 345.0f;
    float rise = 25.0f;
    float reach = 35.0f;
    float square = 0.0f; // the turn on the platform
    int K = 700;

    explicit TurnedPage(float angle)
    {
        book.setMachineParam(2);
        info.aspect = static_cast<float>(book.focalY / book.focalX);
        info.bookRad = angle;
        square = MathFun1::squareAngle(angle, info.aspect);
        spaceSpine = cv::Point2f(static_cast<float>((imageSpine.x - book.principalX) / book.focalX) * spineDepth,
                                 static_cast<float>((imageSpine.y - book.principalY) / book.focalY) * spineDepth);
        for (int line = 3; line >= 0; --line) {
            SpaceCurve c;
            for (int i = 0; i < K + 100; ++i) {
                const float x = imageSpine.x - static_cast<float>(K - i);
                c.push_back(SPACEPoint{x, uprightRow(x, line), 0.0f});
            }
            curves.push_back(c);
        }
    }
    double depthOf(double d) const { return spineDepth - rise * (1.0 - std::exp(-std::abs(d) / reach)); }
    // Across-page position (upright, from the spine) of the point at depth Z on the ray of picture point p.
    double across(cv::Point2f p, double Z) const
    {
        const cv::Point2f space(static_cast<float>((p.x - book.principalX) / book.focalX * Z),
                                static_cast<float>((p.y - book.principalY) / book.focalY * Z));
        return MathFun1::pointReverseRatito(space, spaceSpine, square).x - spaceSpine.x;
    }
    // Depth where the ray of picture point p meets the page.
    double surfaceDepth(cv::Point2f p) const
    {
        double lo = spineDepth - rise - 5.0, hi = spineDepth + 5.0;
        for (int it = 0; it < 40; ++it) {
            const double mid = 0.5 * (lo + hi);
            (mid - depthOf(across(p, mid)) > 0 ? hi : lo) = mid;
        }
        return 0.5 * (lo + hi);
    }
    // The upright row at upright column x where laser line `line` lies on the page.
    float uprightRow(float x, int line) const
    {
        const float *plane = book.planesF[line];
        double lo = 300.0, hi = 1900.0;
        for (int it = 0; it < 36; ++it) {
            const double mid = 0.5 * (lo + hi);
            const cv::Point2f p = MathFun1::pointTurn(cv::Point2f(x, static_cast<float>(mid)), imageSpine,
                                                      -info.bookRad, info.aspect);
            const double u = (p.x - book.principalX) / book.focalX, v = (p.y - book.principalY) / book.focalY;
            const double onPlane = -plane[3] / (plane[0] * u + plane[1] * v + plane[2]);
            // Lower in the picture, the plane lies deeper and the page nearer.
            (onPlane - surfaceDepth(p) > 0 ? hi : lo) = mid;
        }
        return static_cast<float>(0.5 * (lo + hi));
    }
};

TEST(CurveSmoothingInSpace, ATurnedCurledPageKeepsItsArcAcrossThePage)
{
    // Turned by 4 degrees, its spine 545 rows below the principal point: read at the upright
    // columns, each point would move sideways by about 0.6 mm per 20 mm of height over the spine.
    for (const float angle : {0.07f, -0.07f}) {
        SCOPED_TRACE(angle);
        TurnedPage page(angle);
        CurveLinePostion out;
        SpaceCurves unused;
        page.book.redLineCB_Smooth(cv::Mat(), &page.curves, &unused, page.imageSpine, page.spaceSpine, page.K,
                                   page.rows.r, page.info, &out);
        ASSERT_EQ(out.leftSpaceCurves.size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            const SpaceCurve &c = out.leftSpaceCurves[k];
            const SpaceCurve &seen = out.leftImageCurves[k];
            ASSERT_EQ(c.size(), seen.size());
            // From 640 columns out to 60 columns from the spine (clear of its parabolas): the
            // page's arc against the arc of the true profile between the same two points.
            const size_t outer = c.size() - 640, inner = c.size() - 60;
            double arc = 0.0;
            for (size_t j = outer + 1; j <= inner; ++j)
                arc += std::hypot(c[j].x - c[j - 1].x, c[j].z - c[j - 1].z);
            const auto trueAcross = [&](size_t j) {
                const cv::Point2f p = MathFun1::pointTurn(cv::Point2f(seen[j].x, seen[j].y), page.imageSpine,
                                                          -angle, page.info.aspect);
                return page.across(p, page.surfaceDepth(p));
            };
            double trueArc = 0.0;
            const double a = trueAcross(outer), b = trueAcross(inner);
            for (int s = 0; s < 2000; ++s) {
                const double d0 = a + (b - a) * s / 2000.0, d1 = a + (b - a) * (s + 1) / 2000.0;
                trueArc += std::hypot(d1 - d0, page.depthOf(d1) - page.depthOf(d0));
            }
            EXPECT_NEAR(arc, trueArc, 0.05) << "curve " << k;
        }
    }
}

} // namespace
