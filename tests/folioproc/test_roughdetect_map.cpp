// Page mapping without laser lines: border-line smoothing, the strip mapping of one page and the
// final page adjust.
#include "RoughDetect.h"
#include "RoughDetectBorders.h"
#include "VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

// Offset of a region inside the picture it was cut from.
cv::Point offsetIn(const cv::Mat &region)
{
    cv::Size whole;
    cv::Point at;
    region.locateROI(whole, at);
    return at;
}

// A page between white rows 0 and h-1 (its borders), grey inside; the outer `band` columns green.
cv::Mat borderedPage(int w, int h, bool left, int band)
{
    cv::Mat page(h, w, CV_8UC3, cv::Scalar::all(110));
    if (band > 0)
        page.colRange(left ? 0 : w - band, left ? band : w).setTo(cv::Scalar(0, 200, 0));
    page.row(0).setTo(cv::Scalar::all(255));
    page.row(h - 1).setTo(cv::Scalar::all(255));
    return page;
}

int greenColumns(const cv::Mat &picture)
{
    int count = 0;
    for (int x = 0; x < picture.cols; ++x) {
        const cv::Vec3b p = picture.at<cv::Vec3b>(picture.rows / 2, x);
        count += p[1] > p[0] + 60 && p[1] > p[2] + 60 ? 1 : 0;
    }
    return count;
}

// Centres of the dark runs (below 130) along row y of a picture.
std::vector<double> darkRuns(const cv::Mat &picture, int y)
{
    std::vector<double> centres;
    int start = -1;
    for (int x = 0; x <= picture.cols; ++x) {
        const bool dark = x < picture.cols && picture.at<cv::Vec3b>(y, x)[1] < 130;
        if (dark && start < 0)
            start = x;
        if (!dark && start >= 0) {
            centres.push_back(0.5 * (start + x - 1));
            start = -1;
        }
    }
    return centres;
}

// One page mapped as the page split maps it, seen whole and the camera's axis not known. Its
// borders must pass for paper: a refused page comes back as given and would test nothing.
cv::Mat mappedPage(RoughDetect &engine, const cv::Mat &page, int side, int trim)
{
    bool paper = false;
    const cv::Mat out = engine.bookspreadPiexMappedTest1(page, side, trim, RoughDetect::PageView(), &paper);
    EXPECT_TRUE(paper) << "the page's borders were refused";
    return out;
}

cv::Mat mappedPage(const cv::Mat &page, int side, int trim)
{
    RoughDetect engine;
    return mappedPage(engine, page, side, trim);
}

} // namespace

TEST(RoughDetectMap, BentBordersAddThreeColumnsAndBothPagesMapTheirRest)
{
    // 549 columns: strips of 10, 49 columns beyond the fiftieth strip, painted green at the
    // outer edge. A top border bowing six rows down asks for a map. Under 171 rows the final
    // adjust leaves the mapped page as it is.
    auto bent = [](bool left) {
        cv::Mat page = borderedPage(549, 150, left, 49);
        page.row(0).setTo(cv::Scalar::all(110));
        for (int x = 0; x < page.cols; ++x)
            page.at<cv::Vec3b>(cvRound(6.0 * std::sin(CV_PI * x / page.cols)), x) = cv::Vec3b(255, 255, 255);
        return page;
    };
    RoughDetect engine;
    const cv::Mat leftPage = mappedPage(engine, bent(true), 0, 0);
    const cv::Mat rightPage = mappedPage(engine, bent(false), 1, 0);
    EXPECT_EQ(leftPage.rows, 150);
    EXPECT_GE(leftPage.cols, 552);
    EXPECT_EQ(rightPage.rows, 150);
    EXPECT_GE(rightPage.cols, 552);
    // The left page's rest goes into the outermost strip's width; the right page's is laid after
    // its last strip (it held the ends of the lines there, which were lost).
    EXPECT_GE(greenColumns(leftPage), 8);
    EXPECT_GE(greenColumns(rightPage), 8);
}

TEST(RoughDetectMap, FlatPageKeepsThePhotosPixelsWithAFingerAtItsEdge)
{
    // Paper slightly aslant (its borders fall two rows over the width), ruled with thin lines, a
    // finger over the outer bottom corner: straight borders show no curl, and the page is cut
    // out, not resampled.
    for (const bool left : {true, false}) {
        const int w = 600, h = 400;
        cv::Mat page(h, w, CV_8UC3, cv::Scalar::all(20));
        const std::vector<cv::Point> paper{{0, 40}, {w - 1, 42}, {w - 1, 362}, {0, 360}};
        cv::fillConvexPoly(page, paper, cv::Scalar::all(200));
        for (int y = 60; y < 350; y += 20)
            cv::line(page, {10, y}, {w - 10, y}, cv::Scalar::all(60), 1);
        for (int x = 25; x < w; x += 50)
            cv::line(page, {x, 60}, {x, 340}, cv::Scalar::all(60), 1);
        page(cv::Rect(left ? 0 : w - 20, 300, 20, 100)).setTo(cv::Scalar(40, 60, 90));
        cv::Mat expected = page.clone();
        RoughDetect::lightEnhance(expected);

        const cv::Mat out = mappedPage(page, left ? 0 : 1, 0);
        ASSERT_GT(out.rows, 200);
        ASSERT_GT(out.cols, 300);
        const cv::Mat patch = out(cv::Rect(out.cols / 2 - 100, out.rows / 2 - 80, 200, 160));
        cv::Mat score;
        cv::matchTemplate(expected, patch, score, cv::TM_SQDIFF);
        double least = 0.0;
        cv::minMaxLoc(score, &least);
        EXPECT_EQ(least, 0.0) << (left ? "left" : "right");
    }
}

TEST(RoughDetectMap, FlatPartOfACurledPageKeepsItsWidth)
{
    // A left page curled into the spine (its height shrinking over the last 150 columns), flat
    // elsewhere, ruled every 50 columns there. Where the curl sets in a few strips hold a little
    // less paper than flat paper; taken as the reference, they widened the flat part by 3 %.
    const int w = 600, h = 400;
    cv::Mat page(h, w, CV_8UC3, cv::Scalar::all(20));
    std::vector<cv::Point> paper;
    const auto curl = [&](int x) { return x > w - 150 ? cvRound(40 * std::pow((x - (w - 150)) / 150.0, 2)) : 0; };
    for (int x = 0; x < w; x += 10)
        paper.emplace_back(x, 40 + curl(x));
    paper.emplace_back(w - 1, 80);
    paper.emplace_back(w - 1, 320);
    for (int x = w - 10; x >= 0; x -= 10)
        paper.emplace_back(x, 360 - curl(x));
    cv::fillPoly(page, std::vector<std::vector<cv::Point>>{paper}, cv::Scalar::all(200));
    for (int x = 75; x < w - 150; x += 50)
        cv::line(page, {x, 60}, {x, 340}, cv::Scalar::all(60), 1);

    const cv::Mat out = mappedPage(page, 0, 0);
    const std::vector<double> lines = darkRuns(out, out.rows / 2);
    ASSERT_GE(lines.size(), 6u);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NEAR(lines[i] - lines[i - 1], 50.0, 1.0) << i;
}

TEST(RoughDetectMap, TallOverStretchedPageIsMappedAsAShorterOne)
{
    // Flat at the spine, then borders falling steeply outwards, the page's height in the picture
    // shrinking by 29 %: paper sloping and sinking that much asks for a widening past 45 % of the
    // width. Over 3450 rows such a page came back as given, unmapped and uncut, as a success.
    auto page = [](int h) {
        const int w = 400;
        cv::Mat p(h, w, CV_8UC3, cv::Scalar::all(0));
        const int top0 = static_cast<int>(0.148 * h), top1 = static_cast<int>(0.005 * h);
        std::vector<cv::Point> paper{{0, top0},         {w - 60, top1},         {w - 1, top1},
                                     {w - 1, h - 1 - top1}, {w - 60, h - 1 - top1}, {0, h - 1 - top0}};
        cv::fillConvexPoly(p, paper, cv::Scalar::all(220));
        return p;
    };
    RoughDetect engine;
    const cv::Mat shorter = mappedPage(engine, page(3450), 0, 0);
    ASSERT_EQ(shorter.rows, 3450 - 24);
    ASSERT_GT(shorter.cols, 1.45 * 400 - 24);
    const cv::Mat tall = mappedPage(engine, page(3500), 0, 0);
    EXPECT_EQ(tall.rows, 3500 - 24);
    EXPECT_NEAR(tall.cols, shorter.cols, 0.02 * shorter.cols);
}

TEST(RoughDetectMap, NarrowPageComesBackUnmapped)
{
    const cv::Mat page = borderedPage(49, 300, true, 0);
    const cv::Mat out = mappedPage(page, 0, 2);
    EXPECT_EQ(out.size(), page.size());
}

TEST(RoughDetectMap, RakeFindsTheOuterCornerOnEitherPage)
{
    // Outer 100 columns: the border runs into the picture's edge region (lower top, higher
    // bottom), then the paper edge lies flat.
    const int n = 800;
    std::vector<int> top(n, 50), bottom(n, 750);
    for (int i = 0; i < 100; ++i) {
        top[i] = 50 + 3 * (100 - i);
        bottom[i] = 750 - 3 * (100 - i);
    }
    int cut = -1;
    RoughDetect::bookHorizionBorderCalByRake(top.data(), bottom.data(), n, true, &cut);
    EXPECT_EQ(cut, 100);

    std::reverse(top.begin(), top.end());
    std::reverse(bottom.begin(), bottom.end());
    cut = -1;
    RoughDetect::bookHorizionBorderCalByRake(top.data(), bottom.data(), n, false, &cut);
    EXPECT_EQ(cut, n - 1 - 100);

    // Flat borders leave the cut alone.
    std::vector<int> flatTop(n, 50), flatBottom(n, 750);
    cut = -1;
    RoughDetect::bookHorizionBorderCalByRake(flatTop.data(), flatBottom.data(), n, true, &cut);
    EXPECT_EQ(cut, -1);

    // A corner at column 40 is searched once a quarter of the line passes 40 columns.
    std::vector<int> nearTop(164, 50), nearBottom(164, 750);
    for (int i = 0; i < 40; ++i) {
        nearTop[i] = 50 + 3 * (40 - i);
        nearBottom[i] = 750 - 3 * (40 - i);
    }
    cut = -1;
    RoughDetect::bookHorizionBorderCalByRake(nearTop.data(), nearBottom.data(), 160, true, &cut);
    EXPECT_EQ(cut, -1);
    RoughDetect::bookHorizionBorderCalByRake(nearTop.data(), nearBottom.data(), 164, true, &cut);
    EXPECT_EQ(cut, 40);
}

TEST(RoughDetectMap, LightEnhanceKeepsHueAndMidGrey)
{
    cv::Mat grey(40, 40, CV_8UC3, cv::Scalar::all(128));
    RoughDetect::lightEnhance(grey);
    EXPECT_EQ(cv::norm(grey, cv::Mat(40, 40, CV_8UC3, cv::Scalar::all(128)), cv::NORM_INF), 0.0);

    cv::Mat colour(40, 40, CV_8UC3, cv::Scalar(40, 90, 160));
    cv::Mat hsvBefore, hsvAfter;
    cv::cvtColor(colour, hsvBefore, cv::COLOR_BGR2HSV);
    RoughDetect::lightEnhance(colour);
    cv::cvtColor(colour, hsvAfter, cv::COLOR_BGR2HSV);
    const cv::Vec3b b = hsvBefore.at<cv::Vec3b>(20, 20), a = hsvAfter.at<cv::Vec3b>(20, 20);
    EXPECT_NEAR(a[0], b[0], 1);
    EXPECT_GT(a[1], b[1]); // saturation raised
    EXPECT_GT(a[2], b[2]); // the S-curve lifts values above the middle
}

// The brightening in one pass holds the bytes of its round trip through cvtColor's HSV: rows of
// widths round the conversion's vector blocks, in a region of a larger picture, with and without
// the AVX2 kernels.
TEST(RoughDetectMap, LightEnhanceGivesTheHsvRoundTripsBytes)
{
    const auto roundTrip = [](const cv::Mat &picture) {
        cv::Mat hsv;
        cv::cvtColor(picture, hsv, cv::COLOR_BGR2HSV);
        std::vector<cv::Mat> planes;
        cv::split(hsv, planes);
        cv::Mat value, wide;
        cv::GaussianBlur(planes[2], value, cv::Size(3, 3), 0.7, 0.7, cv::BORDER_REPLICATE);
        cv::GaussianBlur(value, wide, cv::Size(13, 13), 13.0, 13.0, cv::BORDER_REPLICATE);
        const auto curve = [](int o) { return o <= 128 ? (o * o) >> 7 : 255 - (((255 - o) * (255 - o)) >> 7); };
        for (int y = 0; y < picture.rows; ++y)
            for (int x = 0; x < picture.cols; ++x) {
                const int V = value.at<uchar>(y, x), g = wide.at<uchar>(y, x);
                const int hp = std::clamp(V - g + 128, 0, 255);
                const int o = hp <= 128 ? (hp * V) >> 7 : 255 - (((255 - hp) * (255 - V)) >> 7);
                planes[2].at<uchar>(y, x) = static_cast<uchar>(std::max(0, curve(std::clamp(o, 0, 255))));
                uchar &s = planes[1].at<uchar>(y, x);
                s = static_cast<uchar>(std::min(255, static_cast<int>(static_cast<float>(s) * 1.18f)));
            }
        cv::merge(planes, hsv);
        cv::Mat bgr;
        cv::cvtColor(hsv, bgr, cv::COLOR_HSV2BGR);
        return bgr;
    };
    cv::RNG rng(5);
    for (const int width : {1, 31, 32, 33, 65, 300}) {
        cv::Mat big(50, width + 9, CV_8UC3);
        rng.fill(big, cv::RNG::UNIFORM, 0, 256);
        // Smooth patches too, where the blurs leave the values near the pixels'.
        cv::GaussianBlur(big.rowRange(0, 25), big.rowRange(0, 25), cv::Size(9, 9), 4.0);
        const cv::Rect part(4, 3, width, 44);
        const cv::Mat expected = roundTrip(big(part));
        for (const bool avx2 : {true, false}) {
            VectorKernels::allowAvx2(avx2);
            cv::Mat copy = big.clone();
            RoughDetect::lightEnhance(copy(part));
            EXPECT_EQ(cv::norm(copy(part), expected, cv::NORM_INF), 0.0) << "width " << width << ", avx2 " << avx2;
            big(part).copyTo(copy(part));
            EXPECT_EQ(cv::norm(copy, big, cv::NORM_INF), 0.0);
        }
    }
    VectorKernels::allowAvx2(true);
}

// The value step for every pair of a value and its blur, in rows whose ends fall inside and
// outside the vector blocks, with and without the AVX2 kernel.
TEST(RoughDetectMap, BrightenFollowsTheSoftLightCurveForEveryPair)
{
    const auto curve = [](int o) { return o <= 128 ? (o * o) >> 7 : 255 - (((255 - o) * (255 - o)) >> 7); };
    cv::Mat value(256, 256, CV_8UC1), wide(256, 256, CV_8UC1), expected(256, 256, CV_8UC1);
    for (int V = 0; V < 256; ++V)
        for (int g = 0; g < 256; ++g) {
            value.at<uchar>(V, g) = static_cast<uchar>(V);
            wide.at<uchar>(V, g) = static_cast<uchar>(g);
            const int hp = std::clamp(V - g + 128, 0, 255);
            const int o = hp <= 128 ? (hp * V) >> 7 : 255 - (((255 - hp) * (255 - V)) >> 7);
            expected.at<uchar>(V, g) = static_cast<uchar>(curve(o));
        }
    for (const bool avx2 : {true, false}) {
        VectorKernels::allowAvx2(avx2);
        for (const int width : {256, 45}) {
            for (int x0 = 0; x0 + width <= 256; x0 += width) {
                const cv::Range columns(x0, x0 + width);
                cv::Mat out = value.colRange(columns).clone();
                RoughDetect::brighten(out, wide.colRange(columns));
                EXPECT_EQ(cv::norm(out, expected.colRange(columns), cv::NORM_INF), 0.0)
                    << "columns from " << x0 << ", avx2 " << avx2;
            }
        }
    }
    VectorKernels::allowAvx2(true);
}

TEST(RoughDetectSmooth, RankFilterLeavesShortLinesAndTheEnds)
{
    std::vector<int> line(40);
    for (int i = 0; i < 40; ++i)
        line[i] = (i * 37) % 23;
    std::vector<int> shortLine(line.begin(), line.begin() + 16);
    const std::vector<int> shortBefore = shortLine;
    RoughDetect::smoothArray_Median(shortLine.data(), 16);
    EXPECT_EQ(shortLine, shortBefore);

    const std::vector<int> before = line;
    RoughDetect::smoothArray_Median(line.data(), 40);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(line[i], before[i]);
        EXPECT_EQ(line[39 - i], before[39 - i]);
    }
    // Column 8: the tenth largest of the first 17 entries.
    std::vector<int> window(before.begin(), before.begin() + 17);
    std::sort(window.rbegin(), window.rend());
    EXPECT_EQ(line[8], window[9]);
}

TEST(RoughDetectSmooth, LinearResamplingRejectsOutliersOnLongLinesOnly)
{
    // A rising line with one sample pulled 30 rows down.
    struct Case
    {
        int n;
        bool flagged;
    };
    for (const Case c : {Case{100, false}, Case{200, true}}) {
        std::vector<int> line(c.n);
        for (int i = 0; i < c.n; ++i)
            line[i] = 100 + i / 4;
        const int m = static_cast<int>(0.13 * c.n);
        const int spike = m + 5 * 10;
        line[spike] += 30;
        const int kept = line[spike];
        RoughDetect::smoothArray_Linear(line.data(), c.n, 31, true);
        if (c.flagged)
            EXPECT_LT(line[spike], kept - 20) << c.n;
        else
            EXPECT_EQ(line[spike], kept) << c.n;
    }
    // Fewer than two samples: nothing changes.
    std::vector<int> tiny{5, 9, 1, 7, 3, 8, 2, 6, 4, 0};
    const std::vector<int> tinyBefore = tiny;
    RoughDetect::smoothArray_Linear(tiny.data(), 10, 31, true);
    EXPECT_EQ(tiny, tinyBefore);
}

TEST(RoughDetectSmooth, BellRunsOnlyWithTheExtremeBetweenSixtyAndNinetyTwoPercent)
{
    struct Case
    {
        int extreme;
        bool changed;
    };
    for (const Case c : {Case{59, false}, Case{60, true}, Case{92, true}, Case{93, false}}) {
        std::vector<int> line(100);
        for (int x = 0; x < 100; ++x)
            line[x] = 100 + 2 * std::abs(x - c.extreme);
        const std::vector<int> before = line;
        RoughDetect::smoothLineByBell(line.data(), 100, false);
        EXPECT_EQ(line != before, c.changed) << c.extreme;
    }
}

TEST(RoughDetectSmooth, BellEnvelopeStopsAtTheFoldBeforeTheFacingPagesClimb)
{
    // A border bending into the spine up to its fold, then climbing out again on the facing page,
    // which a split lying past the fold leaves at the line's end. The bend keeps its rows: an
    // envelope over the climb laid a chord 10 rows off it.
    const int n = 600, plateauEnd = 380, fold = 570;
    const auto bend = [&](int x) {
        const double t = std::clamp((x - plateauEnd) / double(fold - plateauEnd), 0.0, 1.0);
        return 40.0 * t * t;
    };
    for (const bool bottomLine : {false, true}) {
        // Rows towards the paper: down from a top border, up from a bottom one.
        const int inward = bottomLine ? -1 : 1, base = bottomLine ? 900 : 100;
        std::vector<int> line(n);
        for (int x = 0; x < n; ++x) {
            const double y = x <= fold ? bend(x) : bend(fold) - 0.8 * (x - fold);
            line[x] = base + inward * static_cast<int>(std::lround(y));
        }
        RoughDetect::smoothLineByBell(line.data(), n, bottomLine);
        for (int x = plateauEnd + 20; x <= fold - 20; x += 10)
            // Within the row each of the smoothing's three truncations may take.
            EXPECT_NEAR(line[x], base + inward * bend(x), 3.0) << (bottomLine ? "bottom " : "top ") << x;
    }
}

TEST(RoughDetectSmooth, ConstantLinePassesAndRightPageMirrorsLeft)
{
    std::vector<int> constant(300, 77), other(300, 500);
    const std::vector<int> c0 = constant;
    RoughDetect::smoothArray_Median(constant.data(), 300);
    RoughDetect::smoothArray_Linear(constant.data(), 300, 31, true);
    RoughDetect::smoothLineByBells(constant.data(), other.data(), 300, true);
    EXPECT_EQ(constant, c0);

    // A top border with a bend and a dip towards the spine, a bottom border mirroring it.
    std::vector<int> top(600), bottom(600);
    for (int x = 0; x < 600; ++x) {
        top[x] = x < 200 ? 200 - x / 4 : (x < 480 ? 150 - (x - 200) / 2 : 10 + (x - 480) / 3);
        bottom[x] = 1000 - top[x];
    }
    std::vector<int> leftTop = top, leftBottom = bottom;
    RoughDetect::smoothLineByBells(leftTop.data(), leftBottom.data(), 600, true);
    EXPECT_NE(leftTop, top);
    std::vector<int> rightTop(top.rbegin(), top.rend()), rightBottom(bottom.rbegin(), bottom.rend());
    RoughDetect::smoothLineByBells(rightTop.data(), rightBottom.data(), 600, false);
    std::reverse(rightTop.begin(), rightTop.end());
    std::reverse(rightBottom.begin(), rightBottom.end());
    EXPECT_EQ(rightTop, leftTop);
    EXPECT_EQ(rightBottom, leftBottom);
}

TEST(RoughDetectSmooth, BellArcAdvancesInXAndEndsWithB)
{
    // Control points pulling the curve back: every column once, in order, then B.
    const cv::Point2f a(10, 50), b(40, 20);
    const auto arc = RoughDetect::drawBellLine(a, b, {80, 50}, {-30, 20});
    ASSERT_GE(arc.size(), 2u);
    EXPECT_EQ(arc.back(), b);
    for (size_t i = 0; i + 1 < arc.size() - 1; ++i)
        EXPECT_EQ(arc[i + 1].x, arc[i].x + 1);
    EXPECT_EQ(arc.front().x, 10.0f);
    EXPECT_EQ(arc[arc.size() - 2].x, 39.0f);

    // A curve that never moves right of A is B alone.
    const auto back = RoughDetect::drawBellLine({10, 0}, {5, 3}, {5, 1}, {5, 2});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], cv::Point2f(5, 3));
}

TEST(RoughDetectSmooth, GaussianKernelIsNormalisedAndSymmetric)
{
    float kernel[7] = {};
    RoughDetect::generateGaussianKeneral(3, 1.5f, kernel);
    EXPECT_NEAR(std::accumulate(kernel, kernel + 7, 0.0f), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(kernel[0], kernel[6]);
    EXPECT_GT(kernel[3], kernel[2]);
    float untouched[1] = {-1.0f};
    RoughDetect::generateGaussianKeneral(-1, 1.0f, untouched);
    EXPECT_EQ(untouched[0], -1.0f);
}

TEST(RoughDetectAdjust, CropBoundsFromPaperEdgeAndSpineStrip)
{
    // Dark everywhere: no paper column, a full dark spine strip.
    const cv::Mat dark(400, 600, CV_8UC3, cv::Scalar::all(30));
    cv::Mat l = RoughDetect::bookFinalAdjust(dark.clone(), 12, 20, true, 0, false);
    EXPECT_EQ(offsetIn(l), cv::Point(131, 12));
    EXPECT_EQ(l.cols, 600 - 13 - 131);
    EXPECT_EQ(l.rows, 400 - 24);
    cv::Mat r = RoughDetect::bookFinalAdjust(dark.clone(), 12, 20, false, 0, false);
    EXPECT_EQ(offsetIn(r).x, 12);
    EXPECT_EQ(offsetIn(r).x + r.cols, 600 - 132);

    // Light everywhere: paper from column 2 on, no dark column, yet one column off the spine side.
    const cv::Mat light(400, 600, CV_8UC3, cv::Scalar::all(200));
    l = RoughDetect::bookFinalAdjust(light.clone(), 12, 20, true, 0, false);
    EXPECT_EQ(offsetIn(l).x, 4);
    EXPECT_EQ(offsetIn(l).x + l.cols, 599);
    // A rake cut leaves paper at the outer edge: nothing there to trim.
    r = RoughDetect::bookFinalAdjust(light.clone(), 12, 20, false, 2, true);
    EXPECT_EQ(offsetIn(r).x, 1);
    EXPECT_EQ(offsetIn(r).x + r.cols, 600);

    // Red left by the strip maps is no paper.
    cv::Mat red = light.clone();
    red.colRange(0, 50).setTo(cv::Scalar(0, 0, 255));
    l = RoughDetect::bookFinalAdjust(red, 12, 20, true, 0, false);
    EXPECT_EQ(offsetIn(l).x, 52);
}

TEST(RoughDetectAdjust, RakeCutKeepsMarksBesideItWhole)
{
    // A column of bold dots two pixels inside a rake cut through the paper: the adjust must not
    // halve them.
    const auto dark = [](const cv::Mat &bgr) {
        cv::Mat grey;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        return cv::countNonZero(grey < 100);
    };
    for (const bool left : {true, false}) {
        cv::Mat page(400, 600, CV_8UC3, cv::Scalar::all(200));
        const int x = left ? 9 : page.cols - 10;
        for (int y = 30; y < page.rows - 30; y += 60)
            cv::circle(page, cv::Point(x, y), 7, cv::Scalar::all(20), cv::FILLED);
        const cv::Rect outer(left ? 0 : page.cols - 30, 12, 30, page.rows - 24);
        const int dots = dark(page(outer));
        const cv::Mat adjusted = RoughDetect::bookFinalAdjust(page.clone(), 12, 20, left, 2, true);
        const cv::Point at = offsetIn(adjusted);
        const cv::Rect kept = cv::Rect(at, adjusted.size()) & outer;
        EXPECT_EQ(dark(page(kept)), dots) << (left ? "left" : "right");
    }
}

TEST(RoughDetectAdjust, LeftPageCarriesSpineMarksAndSmallPagesPass)
{
    const cv::Mat light(400, 600, CV_8UC3, cv::Scalar::all(200));
    const cv::Mat l = RoughDetect::bookFinalAdjust(light.clone(), 12, 20, true, 0, false);
    const int last = l.cols - 1;
    for (int y : {0, 19, l.rows - 20, l.rows - 1})
        EXPECT_EQ(l.at<cv::Vec3b>(y, last), cv::Vec3b(0, 0, 0)) << y;
    for (int y : {20, l.rows / 2, l.rows - 21})
        EXPECT_NE(l.at<cv::Vec3b>(y, last), cv::Vec3b(0, 0, 0)) << y;
    EXPECT_NE(l.at<cv::Vec3b>(0, last - 1), cv::Vec3b(0, 0, 0));
    const cv::Mat r = RoughDetect::bookFinalAdjust(light.clone(), 12, 20, false, 0, false);
    EXPECT_EQ(cv::countNonZero(r.reshape(1) == 0), 0);

    for (const cv::Size size : {cv::Size(170, 400), cv::Size(400, 170)}) {
        const cv::Mat small(size, CV_8UC3, cv::Scalar::all(30));
        const cv::Mat same = RoughDetect::bookFinalAdjust(small, 12, 20, true, 2, false);
        EXPECT_EQ(same.data, small.data);
        EXPECT_EQ(same.size(), small.size());
    }
}

// A page lying aslant leaves black corners at its outer edge: the columns there fail the paper
// test over most of their rows while their middle holds the lines' last letters.
TEST(RoughDetectAdjust, SlantedCornersTrimNoPrint)
{
    for (const bool left : {true, false}) {
        cv::Mat page(400, 600, CV_8UC3, cv::Scalar::all(200));
        const auto outer = [&](int i) { return left ? i : page.cols - 1 - i; };
        // Black wedges 80 rows deep at the edge, none 80 columns in.
        for (int i = 0; i < 80; ++i) {
            page.col(outer(i)).rowRange(0, 80 - i).setTo(cv::Scalar::all(0));
            page.col(outer(i)).rowRange(page.rows - 80 + i, page.rows).setTo(cv::Scalar::all(0));
        }
        // Lines whose last letters end 12 columns from the edge.
        for (int y = 120; y < 300; y += 20)
            for (int i = 12; i < 70; i += 6)
                cv::rectangle(page, cv::Point(outer(i), y), cv::Point(outer(i + 2), y + 8), cv::Scalar::all(30),
                              cv::FILLED);
        const cv::Mat adjusted = RoughDetect::bookFinalAdjust(page.clone(), 12, 20, left, 0, false);
        const int first = offsetIn(adjusted).x, end = first + adjusted.cols;
        if (left)
            EXPECT_LE(first, 12) << "left page";
        else
            EXPECT_GE(end, page.cols - 12) << "right page";
    }
}

TEST(RoughDetectAdjust, BorderCutWithoutMarginFindsNothing)
{
    // Fine vertical stripes: every column is dense with ink, so no margin is ever established.
    auto stripes = [](int cols) {
        cv::Mat s(400, cols, CV_8UC1, cv::Scalar(220));
        for (int x = 0; x < cols; x += 4)
            s.col(x).setTo(cv::Scalar(20));
        return s;
    };
    EXPECT_EQ(RoughDetect::bookBorderCut(stripes(900), true), 0);
    EXPECT_EQ(RoughDetect::bookBorderCut(stripes(500), false), 499);

    // A plain page strip: a wide margin but no content edge.
    const cv::Mat plain(400, 900, CV_8UC1, cv::Scalar(220));
    EXPECT_EQ(RoughDetect::bookBorderCut(plain.clone(), true), 0);
    EXPECT_EQ(RoughDetect::bookBorderCut(plain.clone(), false), 899);
}

TEST(RoughDetectMap, RakeCutRunsOnlyWithTrimTwoAndDropsTheOuterColumns)
{
    // Paper on black whose top and bottom borders run into the outer 100 columns' edge region
    // (the rake's corner at column 100); those columns are green.
    const int w = 800, h = 1000;
    auto page = [&](bool left) {
        cv::Mat p(h, w, CV_8UC3, cv::Scalar::all(0));
        for (int x = 0; x < w; ++x) {
            const int i = left ? x : w - 1 - x; // from the outer edge
            const int dip = i < 100 ? static_cast<int>(0.8 * (100 - i)) : 0;
            const cv::Scalar colour = i < 100 ? cv::Scalar(0, 200, 0) : cv::Scalar::all(200);
            cv::line(p, cv::Point(x, 60 + dip), cv::Point(x, h - 61 - dip), colour);
        }
        return p;
    };
    RoughDetect engine;
    for (const bool left : {true, false}) {
        const cv::Mat kept = mappedPage(engine, page(left), left ? 0 : 1, 0);
        const cv::Mat cut = mappedPage(engine, page(left), left ? 0 : 1, 2);
        EXPECT_GT(greenColumns(kept), 50) << left;
        EXPECT_LE(greenColumns(cut), 2) << left;
        EXPECT_LT(cut.cols, kept.cols - 80) << left;
    }
}

TEST(RoughDetectMap, ThePhotosEdgeAcrossAPageCornerIsNoCornerToCutAt)
{
    // A flat page on black whose top border, on its outer 150 columns, is the photo's edge slanting
    // down to the outer side (the book runs past the photo there); a column of dots runs down its
    // outer margin, past the lines' ends. Told where the photo ends, the rake finds no corner and
    // the dots are kept; with the same rows seen whole, the bend is the page's own corner and the
    // page is cut past the lines' ends as before, without the dots.
    const int w = 900, h = 1000, bend = w - 150;
    RoughDetect engine;
    for (const bool left : {true, false}) {
        cv::Mat page(h, w, CV_8UC3, cv::Scalar::all(0));
        page.rowRange(60, h - 60).setTo(cv::Scalar::all(210));
        for (int y = 120; y < h - 120; y += 30)
            cv::line(page, {100, y}, {w - 100, y}, cv::Scalar::all(60), 2);
        RoughDetect::PageView seen, clipped;
        seen.top.assign(w, 0.0f);
        seen.bottom.assign(w, static_cast<float>(h - 1));
        clipped = seen;
        for (int i = bend; i < w; ++i) {
            const int x = left ? w - 1 - i : i;
            clipped.top[x] = 60.0f + 0.15f * (i - bend);
            page.col(x).rowRange(0, cvRound(clipped.top[x]) + 1).setTo(cv::Scalar::all(0));
        }
        const int dots = left ? 45 : w - 46;
        for (int y = 140; y < h - 100; y += 60)
            cv::circle(page, {dots, y}, 10, cv::Scalar::all(40), cv::FILLED);
        // Whole dots: dark blobs of a dot's area; the lines of print are longer.
        const auto wholeDots = [](const cv::Mat &out) {
            cv::Mat grey, labels, stats, centres;
            cv::cvtColor(out, grey, cv::COLOR_BGR2GRAY);
            const int n = cv::connectedComponentsWithStats(grey < 100, labels, stats, centres);
            int count = 0;
            for (int k = 1; k < n; ++k)
                count += std::abs(stats.at<int>(k, cv::CC_STAT_AREA) - 317) < 40 ? 1 : 0;
            return count;
        };
        bool paper = false;
        const cv::Mat kept = engine.bookspreadPiexMappedTest1(page, left ? 0 : 1, 2, clipped, &paper);
        EXPECT_TRUE(paper) << left;
        EXPECT_EQ(wholeDots(kept), 13) << left;
        const cv::Mat cut = engine.bookspreadPiexMappedTest1(page, left ? 0 : 1, 2, seen, &paper);
        EXPECT_EQ(wholeDots(cut), 0) << left;
    }
}

TEST(RoughDetectMap, AOneRowFlickerOfTheBorderIsNoCorner)
{
    // Paper on black whose top border lies at a row's edge: row 60 a shade darker than the paper
    // puts the edge on row 60, as light as the paper and a trace of grey above it on row 59. Six
    // columns a quarter in from the outer edge drawn so make the integer border flick up a row over
    // ten, while the border below a row moves by less than a tenth of one. The rake took that
    // flicker for the outer corner and cut the page there.
    const int w = 1200, h = 900;
    auto page = [&](bool left, bool flicker) {
        cv::Mat p(h, w, CV_8UC3, cv::Scalar::all(0));
        p.rowRange(61, h - 60).setTo(cv::Scalar::all(200));
        p.row(60).setTo(cv::Scalar::all(190));
        if (flicker) {
            const int x0 = left ? 250 : w - 260;
            p(cv::Rect(x0, 60, 6, 1)).setTo(cv::Scalar::all(200));
            p(cv::Rect(x0, 59, 6, 1)).setTo(cv::Scalar::all(20));
        }
        return p;
    };
    RoughDetect engine;
    for (const bool left : {true, false}) {
        const cv::Mat plain = mappedPage(engine, page(left, false), left ? 0 : 1, 2);
        const cv::Mat flicked = mappedPage(engine, page(left, true), left ? 0 : 1, 2);
        EXPECT_GT(plain.cols, w - 40) << left;
        EXPECT_NEAR(flicked.cols, plain.cols, 2) << left;
    }
}

namespace {

// A left page 600 rows high: paper between a top and a bottom border given per column, on the dark
// platform, ruled every 24 rows.
cv::Mat pageBetween(int w, const std::function<int(int)> &top, const std::function<int(int)> &bottom)
{
    const int h = 600;
    cv::Mat page(h, w, CV_8UC3, cv::Scalar::all(12));
    for (int x = 0; x < w; ++x)
        page.col(x).rowRange(std::clamp(top(x), 0, h), std::clamp(bottom(x), 0, h)).setTo(cv::Scalar::all(215));
    for (int y = 60; y < 540; y += 24)
        cv::line(page, {30, y}, {w - 30, y}, cv::Scalar::all(50), 3);
    return page;
}

struct BorderCase
{
    const char *name;
    cv::Mat page;
    bool paper;
};

} // namespace

TEST(RoughDetectMap, BordersOfPrintOrInWavesAreNoPaperBorders)
{
    // A page is mapped by its borders only where they are a page's edges on the platform: paper
    // against darker ground, bent into one valley at most (the droop at the outer edge, the dip
    // into the spine). Lines along the print of paper that fills the picture, or borders swinging
    // up and down, are none: the page comes back as given.
    constexpr int w = 800;
    const auto level = [](int y) { return [y](int) { return y; }; };
    const auto valley = [](int x) {
        const double droop = std::max(0.0, 1.0 - x / 60.0), dip = std::max(0.0, (x - 0.8 * w) / (0.2 * w));
        return cvRound(30 + 25 * droop * droop + 40 * dip * dip);
    };
    const auto waves = [](int x) { return cvRound(40 + 20 * std::sin(6.0 * CV_PI * x / w)); };
    const cv::Mat flat = pageBetween(w, level(30), level(570));
    const BorderCase cases[] = {
        {"level", flat, true},
        {"one_valley", pageBetween(w, valley, level(570)), true},
        {"print_filling_the_picture", flat.rowRange(70, 530).clone(), false},
        {"waves", pageBetween(w, waves, level(570)), false},
    };
    for (const BorderCase &c : cases) {
        bool paper = !c.paper;
        const cv::Mat out = RoughDetect().bookspreadPiexMappedTest1(c.page, 0, 0, RoughDetect::PageView(), &paper);
        EXPECT_EQ(paper, c.paper) << c.name;
        if (!c.paper) {
            EXPECT_EQ(out.data, c.page.data) << c.name;
            EXPECT_EQ(out.size(), c.page.size()) << c.name;
        }
    }
}

TEST(RoughDetectMap, ABorderOnTheViewsEdgeLeavesAFlatPageAsItLies)
{
    // A flat left page, ruled, whose outer bottom corner the photo clips: there the bottom border
    // found is the photo's slanting edge (black beyond it, as the turn leaves it). Told where the
    // photo ends, the mapping judges the border on the paper alone and keeps the page's pixels; not
    // told, it takes the slant for a curl and resamples the page.
    const int w = 600, h = 400;
    cv::Mat page(h, w, CV_8UC3, cv::Scalar::all(20));
    page.rowRange(40, 360).setTo(cv::Scalar::all(200));
    for (int y = 60; y < 350; y += 20)
        cv::line(page, {10, y}, {w - 10, y}, cv::Scalar::all(60), 1);
    for (int x = 25; x < w; x += 50)
        cv::line(page, {x, 60}, {x, 340}, cv::Scalar::all(60), 1);
    RoughDetect::PageView view;
    view.top.assign(w, 0.0f);
    view.bottom.assign(w, static_cast<float>(h - 1));
    for (int x = 0; x < 240; ++x) {
        view.bottom[x] = 320.0f + 0.25f * x;
        page.col(x).rowRange(cvRound(view.bottom[x]) + 1, h).setTo(cv::Scalar::all(0));
    }
    cv::Mat expected = page.clone();
    RoughDetect::lightEnhance(expected);
    const auto keepsPixels = [&](const cv::Mat &out) {
        if (out.rows < 200 || out.cols < 300)
            return false;
        const cv::Mat patch = out(cv::Rect(out.cols / 2 - 100, out.rows / 2 - 80, 200, 160));
        cv::Mat score;
        cv::matchTemplate(expected, patch, score, cv::TM_SQDIFF);
        double least = 0.0;
        cv::minMaxLoc(score, &least);
        return least == 0.0;
    };
    bool paper = false;
    EXPECT_TRUE(keepsPixels(RoughDetect().bookspreadPiexMappedTest1(page, 0, 0, view, &paper)));
    EXPECT_TRUE(paper);
    EXPECT_FALSE(keepsPixels(RoughDetect().bookspreadPiexMappedTest1(page, 0, 0, RoughDetect::PageView(), &paper)));
}

namespace {

// A page seen by a camera of focal length 1150 pixels looking straight down `axisBeyond` columns
// past the spine, its paper `lift(X)` mm above the flat paper (320 mm away) at X mm from the spine,
// 180 mm wide. The page's height is chosen so that the mapping's camera distance is the focal
// length. Returns the largest error, in pixels, of the paper positions the column lengths give
// over the page's flat part (40 to 170 mm from the spine), one scale and offset for all aside.
double flatPartError(bool left, const std::function<double(double)> &lift, double axisBeyond)
{
    const double f = 1150.0, flat = 320.0, width = 180.0;
    const auto depth = [&](double X) { return flat - lift(X); };
    const double straightDown = -axisBeyond * depth(0.0) / f;
    const auto column = [&](double X) { return f * (X - straightDown) / depth(X) - axisBeyond; };
    const int n = static_cast<int>(column(width));
    std::vector<double> paperAt(n);
    for (int c = 0; c < n; ++c) {
        double lo = 0.0, hi = width;
        for (int i = 0; i < 60; ++i)
            (column(0.5 * (lo + hi)) < c ? lo : hi) = 0.5 * (lo + hi);
        paperAt[c] = 0.5 * (lo + hi);
    }
    std::vector<double> nearness(n);
    for (int c = 0; c < n; ++c)
        nearness[c] = 1.0 / depth(paperAt[c]);
    std::vector<double> sorted = nearness;
    std::nth_element(sorted.begin(), sorted.begin() + 9 * n / 10, sorted.end());
    const double halfHeight = 0.5 * f / (1.15 * sorted[9 * n / 10]);
    std::vector<float> top(n), bottom(n);
    for (int c = 0; c < n; ++c) {
        const int x = left ? n - 1 - c : c;
        top[x] = static_cast<float>(600.0 - halfHeight * nearness[c]);
        bottom[x] = static_cast<float>(600.0 + halfHeight * nearness[c]);
    }
    const double axis = left ? n - 1 + axisBeyond : -axisBeyond;
    const std::vector<float> length = roughborders::columnLength(top, bottom, axis, std::vector<uchar>(n, 1));
    std::vector<double> arc, summed;
    double a = 0.0, s = 0.0;
    for (int c = 1; c < n; ++c) {
        a += std::hypot(paperAt[c] - paperAt[c - 1], lift(paperAt[c]) - lift(paperAt[c - 1]));
        s += length[left ? n - 1 - c : c];
        if (paperAt[c] > 40.0 && paperAt[c] < 170.0) {
            arc.push_back(a);
            summed.push_back(s);
        }
    }
    cv::Mat A(static_cast<int>(arc.size()), 2, CV_64F), b(static_cast<int>(arc.size()), 1, CV_64F), fit;
    for (size_t i = 0; i < arc.size(); ++i) {
        A.at<double>(static_cast<int>(i), 0) = arc[i];
        A.at<double>(static_cast<int>(i), 1) = 1.0;
        b.at<double>(static_cast<int>(i)) = summed[i];
    }
    cv::solve(A, b, fit, cv::DECOMP_SVD);
    double worst = 0.0;
    for (size_t i = 0; i < arc.size(); ++i)
        worst = std::max(worst, std::fabs((summed[i] - fit.at<double>(1)) / fit.at<double>(0) - arc[i]));
    return worst * n / width;
}

} // namespace

TEST(RoughDetectBorders, ColumnLengthsFollowPaperSlopingByUnderARowOfHeight)
{
    // Paper curled into the spine and then flat, tilted or bowed so gently that its height in the
    // picture changes by under a row over the span a slope is taken on. Seen off the camera's axis
    // such paper is foreshortened all the same; left out, the error piled up to a pixel across
    // the flat part.
    const auto dip = [](double X) { return X < 25.0 ? -18.0 * std::pow(1.0 - X / 25.0, 2) : 0.0; };
    struct Case
    {
        const char *name;
        std::function<double(double)> lift;
    };
    const Case cases[] = {
        {"flat", dip},
        {"tilted", [&](double X) { return dip(X) - 0.02 * X; }},
        {"bowed", [&](double X) { return dip(X) + 6.0 * std::sin(CV_PI * X / 180.0); }},
    };
    for (const Case &c : cases)
        for (const bool left : {false, true})
            EXPECT_LT(flatPartError(left, c.lift, 100.0), 0.1) << c.name << (left ? " left" : " right");
}

TEST(RoughDetectMap, StripLayoutLaysEitherPageFromItsSpineWithoutGaps)
{
    // Strips of 20 columns widened by 3 (the left page lays whole columns): from the spine
    // outwards each strip begins where the one before it ends, the spine's strip at the output's
    // spine edge, and the outer columns (the right page's past its last whole strip) are laid too.
    const int w = 1013, step = w / RoughDetect::kPageStrips;
    float widths[RoughDetect::kPageStrips + 1];
    std::fill(widths, widths + RoughDetect::kPageStrips + 1, 3.0f);
    for (const bool left : {true, false}) {
        int width = 0;
        const std::vector<RoughDetect::StripPlace> places =
            RoughDetect::stripLayout(w, step, widths, 3.0f * RoughDetect::kPageStrips, left, &width);
        ASSERT_GE(places.size(), static_cast<size_t>(RoughDetect::kPageStrips)) << left;
        EXPECT_EQ(left ? places.front().x1 : places.front().x0, left ? width : 0) << left;
        for (size_t k = 1; k < places.size(); ++k)
            EXPECT_EQ(left ? places[k].x1 : places[k].x0, left ? places[k - 1].x0 : places[k - 1].x1) << left << k;
        const RoughDetect::StripPlace &outer = places.back();
        EXPECT_EQ(left ? outer.source0 : outer.source1, left ? 0 : w) << left;
        EXPECT_LE(left ? outer.x0 : width - outer.x1, 3) << left;
    }
}

TEST(RoughDetectMap, StripHoldingUnevenPaperIsLaidInPiecesAsWideAsTheirPaper)
{
    // A strip by the fold of a page rising nearly upright holds severalfold more paper at its fold
    // end; laid evenly, the print in it was pushed outwards. Even paper keeps its one strip.
    const RoughDetect::StripPlace strip{40, 66, 40, 64, 100, 190};
    struct Case
    {
        const char *name;
        std::function<float(int)> length;
        bool pieces;
    };
    const Case cases[] = {
        {"even", [](int) { return 1.0f; }, false},
        {"slowly changing", [](int c) { return 1.0f + 0.002f * c; }, false},
        {"steep at the fold", [](int c) { return 1.0f + 6.0f * std::exp(-(c - 40) / 6.0f); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> length(100);
        for (int x = 0; x < 100; ++x)
            length[x] = c.length(x);
        const std::vector<RoughDetect::StripPlace> laid = RoughDetect::stripsAlongLengths({strip}, length);
        ASSERT_FALSE(laid.empty());
        EXPECT_EQ(laid.size() > 1, c.pieces);
        EXPECT_EQ(laid.front().sample0, strip.sample0);
        EXPECT_EQ(laid.front().x0, strip.x0);
        EXPECT_EQ(laid.back().sample1, strip.sample1);
        EXPECT_EQ(laid.back().source1, strip.source1);
        EXPECT_EQ(laid.back().x1, strip.x1);
        double all = 0.0;
        for (int x = strip.sample0; x <= strip.sample1; ++x)
            all += length[x];
        double before = 0.0;
        for (size_t k = 0; k < laid.size(); ++k) {
            if (k > 0) {
                EXPECT_EQ(laid[k].sample0, laid[k - 1].sample1 + 1) << k;
                EXPECT_EQ(laid[k].x0, laid[k - 1].x1) << k;
                // Each piece begins where the paper before it ends.
                EXPECT_NEAR(laid[k].x0, strip.x0 + before / all * (strip.x1 - strip.x0), 1.0) << k;
            }
            EXPECT_GE(laid[k].x1 - laid[k].x0, 2) << k;
            for (int x = laid[k].sample0; x <= laid[k].sample1; ++x)
                before += length[x];
        }
    }
}

TEST(RoughDetectBorders, BordersBendingRoundTheOuterCornerAreReadOverTheWholeSpan)
{
    // A flat page 800 columns wide, the fold at column 0, whose top border bends 8 rows up over the
    // last 24 columns before a corner (a rounded corner, not paper; past it nothing is measured).
    // A slope span shrunk there read the bend as steep paper and stretched the print beside the
    // corner; only on the fold's half of the page does the span shrink.
    const int n = 800, corner = 740;
    std::vector<float> top(n, 300.0f), bottom(n, 1500.0f);
    std::vector<uchar> measured(n, 1);
    for (int x = corner - 24; x < n; ++x) {
        const float t = std::min(1.0f, (x - (corner - 24)) / 24.0f);
        top[x] -= 8.0f * t * t;
    }
    std::fill(measured.begin() + corner, measured.end(), 0);
    const std::vector<float> length = roughborders::columnLength(top, bottom, 400.0, measured, 2000.0, 0);
    double bend = 0.0;
    for (int x = corner - 24; x < corner; ++x)
        bend += length[x] / length[400];
    EXPECT_LT(bend / 24.0, 1.03);
}

TEST(RoughDetectMap, RakeCutJustPastTheLinesEndsLeavesThemAMargin)
{
    // A page whose top border bends down over its outer 150 columns (the rake's corner), its lines
    // of print ending a few columns inside that corner: the cut slices none of them, yet standing
    // on their ends it left them no margin and the strips took their last letters.
    const int w = 900, h = 1000, bend = w - 150;
    const auto draw = [&](bool left, int lineEnd) {
        cv::Mat page(h, w, CV_8UC3, cv::Scalar::all(0));
        for (int i = 0; i < w; ++i) {
            const int x = left ? w - 1 - i : i;
            const int top = 60 + (i > bend ? (i - bend) / 3 : 0);
            page.col(x).rowRange(top, h - 60).setTo(cv::Scalar::all(210));
        }
        for (int y = 120; y < h - 120; y += 30)
            for (int i = 100; i + 8 <= lineEnd; i += 14) {
                const int x = left ? w - 1 - i : i;
                cv::rectangle(page, {std::min(x, x + (left ? -8 : 8)), y}, {std::max(x, x + (left ? -8 : 8)), y + 12},
                              cv::Scalar::all(40), cv::FILLED);
            }
        return page;
    };
    RoughDetect::PageView seen;
    seen.top.assign(w, 0.0f);
    seen.bottom.assign(w, static_cast<float>(h - 1));
    const auto keptColumns = [&](const cv::Mat &page, bool left) {
        RoughDetect::PageBorders borders = RoughDetect::borderRows(page);
        RoughDetect::rakeTrim(borders, left, seen);
        return borders.page.cols;
    };
    for (const bool left : {true, false}) {
        const int corner = keptColumns(draw(left, 0), left);
        ASSERT_LT(corner, w - 20) << left;
        const int lineEnd = corner - 4;
        EXPECT_GE(keptColumns(draw(left, lineEnd), left), lineEnd + 10) << left;
    }
}
