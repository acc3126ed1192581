#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BookDetectFun.h"

// The border-based adjustment on drawn book masks: outline offsets, border shifts, bent curves.

namespace {

using Row = std::function<double(int)>;

// Book mask: non-zero from row top(x) to row bottom(x) (both included) in every column.
cv::Mat bookMask(const Row &top, const Row &bottom, int rows = 600, int cols = 500)
{
    cv::Mat mask(rows, cols, CV_8UC1, cv::Scalar(0));
    for (int x = 0; x < cols; ++x) {
        const int a = std::max(static_cast<int>(std::lround(top(x))), 0);
        const int b = std::min(static_cast<int>(std::lround(bottom(x))), rows - 1);
        if (a <= b)
            mask(cv::Range(a, b + 1), cv::Range(x, x + 1)).setTo(255);
    }
    return mask;
}

// Straight page curves at the given rows (bottom first), one point per column from x0.
SpaceCurves pageCurves(std::vector<float> rows, int x0, int n)
{
    SpaceCurves curves;
    for (float y : rows) {
        SpaceCurve c;
        for (int i = 0; i < n; ++i)
            c.push_back(SPACEPoint{static_cast<float>(x0 + i), y, 500.0f});
        curves.push_back(c);
    }
    return curves;
}

} // namespace

TEST(BorderOffsets, OutlinesAgainstBorderCurves)
{
    const Row flatTop = [](int) { return 140.0; };
    const Row flatBottom = [](int) { return 420.0; };
    // Jumps of 20 rows every 6 columns: more than two bad pairs.
    const Row brokenBottom = [](int x) { return (x / 6) % 2 ? 440.0 : 420.0; };
    // A one-column spike spoils two sampled pairs (still consistent), a step one more.
    const Row spikeBottom = [](int x) { return x == 130 ? 430.0 : 420.0; };
    const Row spikeStepBottom = [](int x) { return x == 130 || x >= 190 ? 430.0 : 420.0; };
    const Row wavyTop = [](int x) { return 140.0 + 3.0 * std::sin(x / 20.0); };
    struct Case
    {
        const char *name;
        cv::Mat mask;
        int n;
        bool result;
        float topShift;    // -2000: stays unset
        float bottomShift;
    };
    double wavyMean = 0.0;
    for (int x = 100; x < 220; ++x)
        wavyMean += 150.0 - (140.0 + 3.0 * std::sin(x / 20.0));
    wavyMean /= 120.0;
    const Case cases[] = {
        {"clean", bookMask(flatTop, flatBottom), 120, true, 10.0f, -20.0f},
        {"broken bottom", bookMask(flatTop, brokenBottom), 120, false, 10.0f, -2000.0f},
        {"two bad pairs", bookMask(flatTop, spikeBottom), 120, true, 10.0f, -20.0f - 10.0f / 120.0f},
        {"three bad pairs", bookMask(flatTop, spikeStepBottom), 120, false, 10.0f, -2000.0f},
        {"wavy top, mean within half a row", bookMask(wavyTop, flatBottom), 120, true,
         static_cast<float>(wavyMean), -20.0f},
        // Nothing within the 150 scanned rows.
        {"no outline", cv::Mat(600, 500, CV_8UC1, cv::Scalar(0)), 120, false, -2000.0f, -2000.0f},
        // Columns beyond the mask read as background: the outline is missing there.
        {"page off the mask", bookMask(flatTop, flatBottom, 600, 150), 120, false, -2000.0f, -2000.0f},
        // The mask ends two columns before the curves, at points the sampled pairs skip: those
        // points are missing, not outline rows of -1.
        {"mask ends before the curves", bookMask(flatTop, flatBottom, 600, 218), 120, true, 10.0f, -20.0f},
        {"two points", bookMask(flatTop, flatBottom), 2, false, -2000.0f, -2000.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool left : {true, false}) {
            CurveLinePostion out;
            (left ? out.leftImageCurves : out.rightImageCurves) = pageCurves({400.0f, 300.0f, 150.0f}, 100, c.n);
            int range[2] = {100, 450};
            std::vector<float> top(static_cast<size_t>(c.n)), bottom(static_cast<size_t>(c.n));
            EXPECT_EQ(BookDetectFun::calDiffBookBorderWithLastLine_N(c.mask, range, top.data(), bottom.data(), 0,
                                                                      &out, left),
                      c.result);
            EXPECT_NEAR(left ? out.leftTopShift : out.rightTopShift, c.topShift, 0.5f);
            EXPECT_NEAR(left ? out.leftBottomShift : out.rightBottomShift, c.bottomShift, 0.5f);
            // The other page's shifts are not touched.
            EXPECT_EQ(left ? out.rightTopShift : out.leftTopShift, -2000.0f);
            if (c.result) {
                // On success the offsets are the deviations from their means.
                double sumTop = 0.0, sumBottom = 0.0;
                for (int i = 0; i < c.n; ++i) {
                    sumTop += top[static_cast<size_t>(i)];
                    sumBottom += bottom[static_cast<size_t>(i)];
                }
                EXPECT_NEAR(sumTop / c.n, 0.0, 1e-4);
                EXPECT_NEAR(sumBottom / c.n, 0.0, 1e-4);
                // Straight curves over a straight outline deviate nowhere, the last points too.
                if (c.mask.cols == 218) {
                    for (int i = 0; i < c.n; ++i) {
                        EXPECT_NEAR(top[static_cast<size_t>(i)], 0.0f, 1e-4) << i;
                        EXPECT_NEAR(bottom[static_cast<size_t>(i)], 0.0f, 1e-4) << i;
                    }
                }
            }
        }
    }
}

// A book mask turned by a hair, as the run turns it upright (cubic, so its edges go grey), and
// curves turned with it: the outline follows the curves, so no point deviates from the mean by
// more than a fraction of a row. Read in whole rows the outline steps a row at a time and the
// offsets saw between -0.5 and +0.5.
TEST(BorderOffsets, TurnedOutlineReadInFractionsOfARow)
{
    const cv::Mat flat = bookMask([](int) { return 140.0; }, [](int) { return 420.0; });
    for (double angle : {0.9, -0.6}) {
        SCOPED_TRACE(angle);
        const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(250.0f, 300.0f), angle, 1.0);
        cv::Mat mask;
        cv::warpAffine(flat, mask, turn, flat.size(), cv::INTER_CUBIC, cv::BORDER_CONSTANT, cv::Scalar(0));
        // Row r of the flat mask, turned: y at column x.
        const auto turnedRow = [&turn](double r, double x) {
            const double u = (x - turn.at<double>(0, 2) - turn.at<double>(0, 1) * r) / turn.at<double>(0, 0);
            return static_cast<float>(turn.at<double>(1, 0) * u + turn.at<double>(1, 1) * r + turn.at<double>(1, 2));
        };
        const int n = 120;
        for (bool left : {true, false}) {
            CurveLinePostion out;
            SpaceCurves curves = pageCurves({400.0f, 300.0f, 150.0f}, 100, n);
            for (SpaceCurve &curve : curves)
                for (SPACEPoint &p : curve)
                    p.y = turnedRow(p.y, p.x);
            (left ? out.leftImageCurves : out.rightImageCurves) = curves;
            int range[2] = {100, 450};
            std::vector<float> top(static_cast<size_t>(n)), bottom(static_cast<size_t>(n));
            ASSERT_TRUE(BookDetectFun::calDiffBookBorderWithLastLine_N(mask, range, top.data(), bottom.data(), 0,
                                                                        &out, left));
            float worst = 0.0f;
            for (int i = 0; i < n; ++i)
                worst = std::max({worst, std::fabs(top[static_cast<size_t>(i)]),
                                  std::fabs(bottom[static_cast<size_t>(i)])});
            EXPECT_LT(worst, 0.2f);
        }
    }
}

TEST(BorderOffsets, RunErrors)
{
    const cv::Mat mask = bookMask([](int) { return 140.0; }, [](int) { return 420.0; });
    int range[2] = {100, 450};
    std::vector<float> top(50), bottom(50);
    CurveLinePostion empty;
    EXPECT_THROW(BookDetectFun::calDiffBookBorderWithLastLine_N(mask, range, top.data(), bottom.data(), 0, &empty,
                                                                false),
                 BookRunAbort);
    EXPECT_THROW(BookDetectFun::calAllLineShift(&empty, bottom.data(), top.data(), false), BookRunAbort);
    CurveLinePostion uneven;
    uneven.rightImageCurves = pageCurves({400.0f, 150.0f}, 100, 50);
    uneven.rightImageCurves[0].pop_back();
    EXPECT_THROW(BookDetectFun::calDiffBookBorderWithLastLine_N(mask, range, top.data(), bottom.data(), 0, &uneven,
                                                                false),
                 BookRunAbort);
    EXPECT_THROW(BookDetectFun::calAllLineShift(&uneven, bottom.data(), top.data(), false), BookRunAbort);
}

TEST(BorderBend, EachCurveByItsShare)
{
    const int n = 80;
    CurveLinePostion out;
    // Bottom at 400, a quarter of the way up at 350, top at 200.
    out.leftImageCurves = pageCurves({400.0f, 350.0f, 200.0f}, 50, n);
    const CurveLinePostion before = out;
    std::vector<float> bottom(n, 4.0f), top(n, -8.0f);
    BookDetectFun::calAllLineShift(&out, bottom.data(), top.data(), true);
    const float want[3] = {400.0f - 4.0f, 350.0f - (4.0f - 12.0f * 0.25f), 200.0f + 8.0f};
    for (size_t c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(out.leftImageCurves[c][static_cast<size_t>(i)].y, want[c], 1e-3f);
            EXPECT_EQ(out.leftImageCurves[c][static_cast<size_t>(i)].x, before.leftImageCurves[c][static_cast<size_t>(i)].x);
        }
    EXPECT_TRUE(out.rightImageCurves.empty());

    // Bottom and top meeting in one column: nothing bends.
    CurveLinePostion meet;
    meet.rightImageCurves = pageCurves({400.0f, 300.0f, 200.0f}, 50, n);
    meet.rightImageCurves[2][40].y = 400.0f;
    const SpaceCurves kept = meet.rightImageCurves;
    BookDetectFun::calAllLineShift(&meet, bottom.data(), top.data(), false);
    for (size_t c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(meet.rightImageCurves[c][static_cast<size_t>(i)].y, kept[c][static_cast<size_t>(i)].y);
}

namespace {

struct Spread
{
    CurveLinePostion curves;
    CenterLineInfo info;
    cv::RotatedRect box;
};

// Right page columns 250 .. 549 of a book whose box centre is (250, 280), 420 rows high.
Spread rightPage()
{
    Spread s;
    s.info.centre = cv::Point(250, 280);
    s.box = cv::RotatedRect(cv::Point2f(250.0f, 280.0f), cv::Size2f(600.0f, 420.0f), 0.0f);
    s.curves.leftImageCurves = pageCurves({420.0f, 160.0f}, 0, 250);
    s.curves.rightImageCurves = pageCurves({440.0f, 300.0f, 100.0f}, 250, 300);
    return s;
}

void expectSame(const SpaceCurves &a, const SpaceCurves &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t c = 0; c < a.size(); ++c) {
        ASSERT_EQ(a[c].size(), b[c].size());
        for (size_t i = 0; i < a[c].size(); ++i)
            EXPECT_EQ(a[c][i].y, b[c][i].y);
    }
}

} // namespace

TEST(BorderAdjust, RightPageByOutline)
{
    // Outline rows 70 .. 490: top 30 rows above the top curve, bottom sloping 0.1 rows per column.
    const Row top = [](int) { return 70.0; };
    const Row slopedBottom = [](int x) { return 460.0 + 0.1 * (x - 250); };
    const Row brokenBottom = [](int x) { return (x / 6) % 2 ? 480.0 : 460.0; };

    {
        SCOPED_TRACE("right slope measured");
        Spread s = rightPage();
        const CurveLinePostion before = s.curves;
        bool flags[2] = {false, true};
        BookDetectFun book;
        book.setMachineParam(0);
        book.accordBookborderAdjustRedLine_N(bookMask(top, slopedBottom, 700, 600), s.box, s.box.center, s.info,
                                             &s.curves, flags);
        expectSame(s.curves.rightImageCurves, before.rightImageCurves);
        expectSame(s.curves.leftImageCurves, before.leftImageCurves);
        EXPECT_EQ(s.curves.rightTopShift, -2000.0f);
        EXPECT_EQ(s.curves.rightBottomShift, -2000.0f);
    }
    {
        SCOPED_TRACE("broken bottom");
        Spread s = rightPage();
        const CurveLinePostion before = s.curves;
        bool flags[2] = {true, false};
        BookDetectFun book;
        book.setMachineParam(0);
        book.accordBookborderAdjustRedLine_N(bookMask(top, brokenBottom, 700, 600), s.box, s.box.center, s.info,
                                             &s.curves, flags);
        EXPECT_NEAR(s.curves.rightTopShift, 30.0f, 0.5f);
        EXPECT_EQ(s.curves.rightBottomShift, -2000.0f);
        expectSame(s.curves.rightImageCurves, before.rightImageCurves);
    }
    {
        SCOPED_TRACE("both clean");
        Spread s = rightPage();
        const CurveLinePostion before = s.curves;
        bool flags[2] = {false, false};
        BookDetectFun book;
        book.setMachineParam(0);
        book.accordBookborderAdjustRedLine_N(bookMask(top, slopedBottom, 700, 600), s.box, s.box.center, s.info,
                                             &s.curves, flags);
        // Mean of 440 - (460 + 0.1 i) over 300 columns, outline rows rounded.
        double mean = 0.0;
        for (int i = 0; i < 300; ++i)
            mean += 440.0 - std::lround(460.0 + 0.1 * i);
        mean /= 300.0;
        EXPECT_NEAR(s.curves.rightTopShift, 30.0f, 0.5f);
        EXPECT_NEAR(s.curves.rightBottomShift, mean, 0.01);
        // Away from the ends the bottom curve keeps the outline's slope at the mean distance.
        const SpaceCurve &bent = s.curves.rightImageCurves[0];
        for (int i = 90; i < 210; ++i)
            EXPECT_NEAR(bent[static_cast<size_t>(i)].y - (460.0 + 0.1 * i), mean, 0.6) << i;
        // The top outline is straight: the top curve stays; the left page is not adjusted.
        for (const SPACEPoint &p : s.curves.rightImageCurves[2])
            EXPECT_NEAR(p.y, 100.0f, 1e-3f);
        expectSame(s.curves.leftImageCurves, before.leftImageCurves);
        EXPECT_EQ(s.curves.leftTopShift, -2000.0f);
    }
}

TEST(BorderAdjust, SteepBoxUsesItsWidthAsHeight)
{
    // Centre row 300; outline rows 150 .. 450. A height of 100 would start the top scan at row
    // 220, inside the book; the width of 300 starts it at 120, above it.
    const cv::Mat mask = bookMask([](int) { return 150.0; }, [](int) { return 450.0; }, 600, 600);
    for (float angle : {-60.0f, 0.0f}) {
        SCOPED_TRACE(angle);
        CurveLinePostion curves;
        curves.rightImageCurves = pageCurves({440.0f, 160.0f}, 250, 200);
        CenterLineInfo info;
        info.centre = cv::Point(250, 300);
        const cv::RotatedRect box(cv::Point2f(250.0f, 300.0f), cv::Size2f(300.0f, 100.0f), angle);
        bool flags[2] = {true, false};
        BookDetectFun book;
        book.setMachineParam(0);
        book.accordBookborderAdjustRedLine_N(mask, box, box.center, info, &curves, flags);
        EXPECT_NEAR(curves.rightTopShift, angle < -45.0f ? 10.0f : -60.0f, 0.5f);
    }
}
