#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "RedLineDell.h"

namespace {

// A spread on a dark ground whose top edge droops and whose bottom edge rises over the outer
// `curl` columns of each curled side (half a row per column), upright or turned clockwise by
// `tilt` degrees about the page's middle.
cv::Mat spread(cv::Rect page, int curlLeft, int curlRight, double tilt = 0.0,
               cv::Size picture = cv::Size(2048, 1536))
{
    cv::Mat photo(picture, CV_8UC3, cv::Scalar(8, 9, 10));
    std::vector<cv::Point> poly;
    const auto droop = [&](int x) {
        const int fromLeft = page.x + curlLeft - x;
        const int fromRight = x - (page.x + page.width - 1 - curlRight);
        return std::max({0, fromLeft, fromRight}) / 2;
    };
    for (int x = page.x; x < page.x + page.width; ++x)
        poly.emplace_back(x, page.y + droop(x));
    for (int x = page.x + page.width - 1; x >= page.x; --x)
        poly.emplace_back(x, page.y + page.height - 1 - droop(x));
    const cv::Point2d middle(page.x + page.width / 2.0, page.y + page.height / 2.0);
    const double c = std::cos(tilt * CV_PI / 180.0);
    const double s = std::sin(tilt * CV_PI / 180.0);
    for (cv::Point &p : poly) {
        const cv::Point2d d = cv::Point2d(p) - middle;
        p = cv::Point(cvRound(middle.x + d.x * c - d.y * s), cvRound(middle.y + d.x * s + d.y * c));
    }
    cv::fillPoly(photo, std::vector<std::vector<cv::Point>>{poly}, cv::Scalar(215, 220, 225));
    return photo;
}

cv::RotatedRect legacyBox(cv::Rect page)
{
    // OpenCV 4.1's form of an upright box: angle -90, width and height exchanged.
    return cv::RotatedRect(cv::Point2f(page.x + page.width / 2.0f, page.y + page.height / 2.0f),
                           cv::Size2f(page.height, page.width), -90.0f);
}

TEST(BookEdgeCut, CurlEndsAreCut)
{
    struct Case
    {
        int curlLeft, curlRight;
    };
    const cv::Rect page(400, 300, 1200, 800);
    for (const Case c : {Case{60, 60}, Case{60, 0}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.curlLeft << " " << c.curlRight);
        RedLineDell engine;
        cv::RotatedRect box = legacyBox(page);
        int edgeCut[2] = {-1, -1};
        engine.useBookBoderCutEdge(spread(page, c.curlLeft, c.curlRight), box, edgeCut);
        // Exchanged box: its height runs across the spread.
        EXPECT_EQ(box.angle, -90.0f);
        EXPECT_EQ(box.size.width, 800.0f);
        // The page mask's morphology moves the kink a few columns.
        EXPECT_NEAR(box.size.height, 1200 - c.curlLeft - c.curlRight, 12);
        const float left = box.center.x - box.size.height / 2;
        EXPECT_NEAR(left, page.x + c.curlLeft, 6);
        EXPECT_NEAR(box.center.y, 700.0f, 0.5f);
        EXPECT_EQ(edgeCut[0], c.curlLeft > 0 ? 0 : -1);
        EXPECT_EQ(edgeCut[1], c.curlRight > 0 ? 0 : -1);
    }
}

// A printed page held tight by its box, its outer corners in the light's falloff (paper down to
// about 0.55 of its brightness, still far above the platform): Otsu on the box's crop splits
// paper from print and the darkened corners fall below it, about 50 columns in from each end.
cv::Mat shadedPage(cv::Rect page, int curlLeft)
{
    cv::Mat photo = spread(page, curlLeft, 0);
    for (int y = page.y + 40; y < page.y + page.height - 40; y += 24)
        photo(cv::Rect(page.x + 30, y, page.width - 60, 12)).setTo(cv::Scalar::all(60));
    for (int y = page.y; y < page.y + page.height; ++y)
        for (int x = page.x; x < page.x + page.width; ++x) {
            const double r = std::hypot((x - 1000) / 600.0, (y - 700) / 400.0);
            const double light = 1.0 - 0.45 * std::clamp((r - 0.8) / 0.6, 0.0, 1.0);
            cv::Vec3b &p = photo.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c)
                p[c] = cv::saturate_cast<uchar>(p[c] * light);
        }
    return photo;
}

// The page's outline against the platform runs straight at a flat page's shaded corners, so
// nothing is cut.
TEST(BookEdgeCut, ShadedFlatCornersAreNotCut)
{
    const cv::Rect page(400, 300, 1200, 800);
    RedLineDell engine;
    cv::RotatedRect box = legacyBox(page);
    int edgeCut[2] = {-1, -1};
    engine.useBookBoderCutEdge(shadedPage(page, 0), box, edgeCut);
    EXPECT_NEAR(box.center.x + box.size.height / 2, 1600.0f, 2.0f);
    EXPECT_NEAR(box.size.height, 1200.0f, 4.0f);
    EXPECT_EQ(edgeCut[0], -1);
    EXPECT_EQ(edgeCut[1], -1);
}

// A blip of one row over three columns in the outline below a flat page's shaded corner, as the
// staircase of a tilted page's edge leaves: no kink, so Otsu's cut at the corner is not kept.
TEST(BookEdgeCut, OutlineBlipIsNoKink)
{
    const cv::Rect page(400, 300, 1200, 800);
    for (const int at : {50, 60, 90}) {
        SCOPED_TRACE(at);
        cv::Mat photo = shadedPage(page, 0);
        photo(cv::Rect(page.x + at, page.y + page.height, 3, 1)).setTo(cv::Scalar(215, 220, 225));
        RedLineDell engine;
        cv::RotatedRect box = legacyBox(page);
        int edgeCut[2] = {-1, -1};
        engine.useBookBoderCutEdge(photo, box, edgeCut);
        EXPECT_NEAR(box.center.x - box.size.height / 2, 400.0f, 2.0f);
        EXPECT_EQ(edgeCut[0], -1);
    }
}

// Blips that crowd: two of one row over three columns, four columns apart, below each end of a
// flat page's shaded corners. The outline's running median takes the blips' majority in the gap
// between them, which leaves a blip of its own there; that is no kink either.
TEST(BookEdgeCut, CrowdedOutlineBlipsAreNoKink)
{
    const cv::Rect page(400, 300, 1200, 800);
    for (const int at : {50, 60, 90}) {
        SCOPED_TRACE(at);
        cv::Mat photo = shadedPage(page, 0);
        for (const int x : {page.x + at, page.x + at + 7, page.x + page.width - at - 10, page.x + page.width - at - 3})
            photo(cv::Rect(x, page.y + page.height, 3, 1)).setTo(cv::Scalar(215, 220, 225));
        RedLineDell engine;
        cv::RotatedRect box = legacyBox(page);
        int edgeCut[2] = {-1, -1};
        engine.useBookBoderCutEdge(photo, box, edgeCut);
        EXPECT_NEAR(box.center.x - box.size.height / 2, 400.0f, 2.0f);
        EXPECT_NEAR(box.center.x + box.size.height / 2, 1600.0f, 2.0f);
        EXPECT_EQ(edgeCut[0], -1);
        EXPECT_EQ(edgeCut[1], -1);
    }
}

// A rendered book held by fingers in cots at both sides, run through the laser road up to the
// curves: light falling off towards the page corners must not cost the page columns at the
// fingers' sides. The fingers lie in the middle rows, so they tell nothing about a curl there.
TEST(BookEdgeCut, FingersDoNotLetShadingCutThePage)
{
    const std::string dir = std::string(FIXTURES_DIR) + "/synthetic-books/m0-curl-cot/";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "fixtures absent: " << dir;
    std::ifstream in(dir + "truth.json");
    const nlohmann::json truth = nlohmann::json::parse(in);
    cv::Point2f low(1e9f, 1e9f);
    cv::Point2f high(-1e9f, -1e9f);
    for (const char *side : {"left", "right"})
        for (const auto &c : truth["pages"][side]["corners_photo"]) {
            const cv::Point2f p(c[0].get<float>(), c[1].get<float>());
            low = cv::Point2f(std::min(low.x, p.x), std::min(low.y, p.y));
            high = cv::Point2f(std::max(high.x, p.x), std::max(high.y, p.y));
        }
    const cv::Mat photo = cv::imread(dir + "photo.jpg", cv::IMREAD_COLOR);
    const cv::Mat off = cv::imread(dir + "off.jpg", cv::IMREAD_COLOR);
    const cv::Mat on = cv::imread(dir + "on.jpg", cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty() || off.empty() || on.empty());

    // The lengths of the curves the laser road traces, which span the book box after the edge cut.
    const auto curveLengths = [&](const cv::Mat &picture) {
        RedLineDell engine;
        engine.setMachineParam(truth["machine"].get<int>());
        const RedLineDell::LaserTrace t = engine.trace(off.clone(), on.clone(), picture.clone(), 2, true);
        std::vector<size_t> lengths;
        for (const RedLineDell::LaserCurve &c : t.curves)
            lengths.push_back(c.points.size());
        return lengths;
    };

    cv::Mat shaded = photo.clone();
    const cv::Point2f centre = (low + high) * 0.5f;
    const cv::Point2f half = (high - low) * 0.5f;
    for (int y = 0; y < shaded.rows; ++y)
        for (int x = 0; x < shaded.cols; ++x) {
            const double r = std::hypot((x - centre.x) / half.x, (y - centre.y) / half.y);
            const double light = 1.0 - 0.3 * std::clamp((r - 0.8) / 0.6, 0.0, 1.0);
            cv::Vec3b &p = shaded.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c)
                p[c] = cv::saturate_cast<uchar>(p[c] * light);
        }

    const std::vector<size_t> plain = curveLengths(photo);
    const std::vector<size_t> dimmed = curveLengths(shaded);
    ASSERT_EQ(plain.size(), 4u);
    ASSERT_EQ(dimmed.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_GE(dimmed[i] + 20, plain[i]) << "curve " << i;
}

// A curl narrower than the shading: the outline kinks 24 columns in, and the cut stops there
// rather than at Otsu's kink further in.
TEST(BookEdgeCut, CutGoesNoFurtherThanTheOutlineKink)
{
    const cv::Rect page(400, 300, 1200, 800);
    RedLineDell engine;
    cv::RotatedRect box = legacyBox(page);
    int edgeCut[2] = {-1, -1};
    engine.useBookBoderCutEdge(shadedPage(page, 24), box, edgeCut);
    const float left = box.center.x - box.size.height / 2;
    const float right = box.center.x + box.size.height / 2;
    EXPECT_NEAR(left, page.x + 24, 6.0f);
    EXPECT_NEAR(right, 1600.0f, 2.0f);
    EXPECT_EQ(edgeCut[0], 0);
    EXPECT_EQ(edgeCut[1], -1);
}

// A page turned 12 degrees whose corner runs off the picture: the turned crop is black beyond the
// picture, so where the page leaves it the picture's border leans across the outline, and that
// lean is no curl. Centred at row 500 the top edge leaves the top some 75 columns from the left
// end; centred at row 1036 the bottom edge leaves the bottom as far from the right end. A curl at
// that end still shows in the other edge and is cut.
TEST(BookEdgeCut, PictureBorderIsNoKink)
{
    struct Case
    {
        const char *name;
        int middleRow;
        int curlLeft, curlRight;
        int start, end; // columns kept of the page's 1200
    };
    const Case cases[] = {
        {"top_edge_leaves_at_the_left", 500, 0, 0, 0, 1200},
        {"bottom_edge_leaves_at_the_right", 1036, 0, 0, 0, 1200},
        {"curl_where_the_top_edge_leaves", 500, 60, 0, 60, 1200},
        {"curl_where_the_bottom_edge_leaves", 1036, 0, 60, 0, 1140},
    };
    constexpr double tilt = 12.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Rect page(424, c.middleRow - 400, 1200, 800);
        const cv::Point2f middle(1024.0f, static_cast<float>(c.middleRow));
        RedLineDell engine;
        // OpenCV 4.1's form of the turned box: width and height exchanged, angle less 90.
        cv::RotatedRect box(middle, cv::Size2f(800.0f, 1200.0f), static_cast<float>(tilt - 90.0));
        int edgeCut[2] = {-1, -1};
        engine.useBookBoderCutEdge(spread(page, c.curlLeft, c.curlRight, tilt), box, edgeCut);
        EXPECT_NEAR(box.size.height, c.end - c.start, 12.0f);
        // The kept span's middle, along the page from its middle.
        const cv::Point2f along(static_cast<float>(std::cos(tilt * CV_PI / 180.0)),
                                static_cast<float>(std::sin(tilt * CV_PI / 180.0)));
        EXPECT_NEAR((box.center - middle).dot(along), (c.start + c.end) / 2.0f - 600.0f, 6.0f);
        EXPECT_EQ(edgeCut[0], c.start > 0 ? 0 : -1);
        EXPECT_EQ(edgeCut[1], c.end < 1200 ? 0 : -1);
    }
}

// Turned the other way, a page 3200 columns wide whose bottom edge leaves the bottom of the
// picture some 350 columns from its left end: more than the tenth the end repair reaches, yet
// inside the outer eighth the rake searches. Those columns take the first edge row found, not
// -1, from which the edge would seem to rise towards the corner.
TEST(BookEdgeCut, LongRunPastThePictureIsNoKink)
{
    const cv::Rect page(448, 2026 - 800, 3200, 1600);
    RedLineDell engine;
    cv::RotatedRect box(cv::Point2f(2048.0f, 2026.0f), cv::Size2f(3200.0f, 1600.0f), -12.0f);
    int edgeCut[2] = {-1, -1};
    engine.useBookBoderCutEdge(spread(page, 0, 0, -12.0, cv::Size(4096, 3072)), box, edgeCut);
    EXPECT_NEAR(box.size.width, 3200.0f, 12.0f);
    EXPECT_EQ(edgeCut[0], -1);
    EXPECT_EQ(edgeCut[1], -1);
}

// -45 counts as exchanged: the crop is turned by +45 and the height runs across the spread.
TEST(BookEdgeCut, MinusFortyFiveIsTurnedBackByFortyFive)
{
    cv::Mat photo(1536, 2048, CV_8UC3, cv::Scalar(8, 9, 10));
    const cv::RotatedRect page(cv::Point2f(1000, 760), cv::Size2f(700, 500), -45.0f);
    cv::Point2f corners[4];
    page.points(corners);
    cv::fillConvexPoly(photo, std::vector<cv::Point>(corners, corners + 4), cv::Scalar(215, 220, 225));
    RedLineDell engine;
    cv::RotatedRect box = page;
    int edgeCut[2] = {-1, -1};
    engine.useBookBoderCutEdge(photo, box, edgeCut);
    EXPECT_EQ(box.angle, -45.0f);
    EXPECT_EQ(box.size.width, 700.0f);
    EXPECT_NEAR(box.size.height, 500.0f, 1.0f);
    EXPECT_NEAR(box.center.x, 1000.0f, 1.0f);
    EXPECT_NEAR(box.center.y, 760.0f, 1.0f);
    EXPECT_EQ(edgeCut[0], -1);
    EXPECT_EQ(edgeCut[1], -1);
}

// 300 columns, 100 of them past the picture's right edge: the crop has 199 columns, no kink is
// searched, and the box keeps the crop, its centre moved by half the difference. Columns lost to
// the picture's edge do not count as cut.
TEST(BookEdgeCut, NarrowCropSearchesNoKink)
{
    const cv::Rect page(1848, 300, 300, 800);
    RedLineDell engine;
    cv::RotatedRect box = legacyBox(page);
    int edgeCut[2] = {-1, -1};
    engine.useBookBoderCutEdge(spread(page, 60, 60), box, edgeCut);
    EXPECT_EQ(box.size.height, 199.0f);
    EXPECT_NEAR(box.center.x, 1998.0f - 50.5f, 0.5f);
    EXPECT_EQ(edgeCut[0], -1);
    EXPECT_EQ(edgeCut[1], -1);
}

// A page on columns 0-999 whose box runs 200 columns past the picture's left edge: the crop
// starts at the picture's edge, and the box keeps the crop's columns, not 200 columns left of them.
TEST(BookEdgeCut, BoxPastTheLeftEdgeKeepsTheCropColumns)
{
    const cv::Rect page(0, 300, 1000, 800);
    RedLineDell engine;
    cv::RotatedRect box(cv::Point2f(400.0f, 700.0f), cv::Size2f(800.0f, 1200.0f), -90.0f);
    int edgeCut[2] = {-1, -1};
    engine.useBookBoderCutEdge(spread(page, 0, 0), box, edgeCut);
    EXPECT_EQ(box.size.height, 1000.0f);
    EXPECT_NEAR(box.center.x - box.size.height / 2, 0.0f, 0.5f);
    EXPECT_NEAR(box.center.x + box.size.height / 2, 1000.0f, 0.5f);
    EXPECT_EQ(edgeCut[0], -1);
    EXPECT_EQ(edgeCut[1], -1);
}

TEST(BookEdgeCut, NoCropLeavesTheBox)
{
    const cv::Mat photo = spread(cv::Rect(400, 300, 1200, 800), 60, 60);
    for (const cv::RotatedRect start : {cv::RotatedRect(), cv::RotatedRect(cv::Point2f(-900, 700), cv::Size2f(800, 1200), -90),
                                        cv::RotatedRect(cv::Point2f(5000, 700), cv::Size2f(800, 1200), -90)}) {
        RedLineDell engine;
        cv::RotatedRect box = start;
        int edgeCut[2] = {-1, -1};
        EXPECT_EQ(engine.useBookBoderCutEdge(photo, box, edgeCut), 1);
        EXPECT_EQ(box.center, start.center);
        EXPECT_EQ(box.size, start.size);
        EXPECT_EQ(edgeCut[0], -1);
        EXPECT_EQ(edgeCut[1], -1);
    }
}

TEST(BookEdgeCut, ProfileEndsRepaired)
{
    struct Case
    {
        std::vector<int> head; // columns 0 .. 10; column 11 on is 44
        int expectedHead;
    };
    const Case cases[] = {
        {{50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}, 44},  // a 6-row step between 10 and 11
        {{-1, -1, 0, 50, 50, 50, 50, 50, 50, 50, 50}, 44},   // leading columns without edge
        {{47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47}, 47},  // a step of 3 is no step
    };
    for (const Case &c : cases) {
        std::vector<int> profile(200, 44);
        std::copy(c.head.begin(), c.head.end(), profile.begin());
        profile[199] = 80; // right end: a step of 36 at the last pair
        RedLineDell::repairProfileEnds(profile);
        for (int x = 0; x <= 10; ++x)
            EXPECT_EQ(profile[x], c.expectedHead) << x;
        EXPECT_EQ(profile[199], 44);
        EXPECT_EQ(profile[150], 44);
    }
}

// n = 328 columns leaves an outer eighth of 41 and a single candidate j = 20: its rise is read
// over columns 1..20, its flatness over 20..39.
TEST(BookEdgeCut, RakeScoresAndFlatness)
{
    struct Case
    {
        const char *name;
        int n;
        bool fromLeft;
        int raisedTo; // a[1 .. raisedTo] = high, every other column base
        int high;
        int base;
        int zeros;    // a[21 .. 20 + zeros] = 0
        int extra;    // a[21 + zeros] when not -1
        int expected;
    };
    const Case cases[] = {
        {"score_1_7_is_no_kink", 328, true, 17, 2, 0, 0, -1, -1},
        {"score_1_8_is_a_kink", 328, true, 18, 2, 0, 0, -1, 20},
        {"flat_2_0_is_no_kink", 328, true, 19, 60, 10, 4, -1, -1},
        {"flat_1_95_is_a_kink", 328, true, 19, 60, 10, 3, 1, 20},
        {"outer_eighth_of_40_searches_nothing", 327, true, 18, 2, 0, 0, -1, -1},
        {"top_only_from_the_right", 328, false, 18, 2, 0, 0, -1, 307},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> top(c.n, c.base);
        for (int j = 1; j <= c.raisedTo; ++j)
            top[j] = c.high;
        for (int j = 21; j <= 20 + c.zeros; ++j)
            top[j] = 0;
        if (c.extra >= 0)
            top[21 + c.zeros] = c.extra;
        if (!c.fromLeft)
            std::reverse(top.begin(), top.end());
        const std::vector<int> bottom(c.n, 700);
        int result = -1;
        RedLineDell engine;
        engine.bookHorizionBorderCalByRake(top.data(), bottom.data(), c.n, c.fromLeft, &result);
        EXPECT_EQ(result, c.expected);
    }
}

// Both edges kinked: the mean of the two columns, integer halved.
TEST(BookEdgeCut, RakeAveragesTopAndBottom)
{
    std::vector<int> top(600, 100);
    std::vector<int> bottom(600, 700);
    for (int x = 0; x < 30; ++x)
        top[x] = 100 + (30 - x);
    for (int x = 0; x < 35; ++x)
        bottom[x] = 700 - (35 - x);
    int result = -1;
    RedLineDell engine;
    engine.bookHorizionBorderCalByRake(top.data(), bottom.data(), 600, true, &result);
    EXPECT_EQ(result, (30 + 35) / 2);
}

TEST(BookEdgeCut, MoreThanFifteenColumnsMarkTheSide)
{
    struct Case
    {
        int start, end;
        int left, right;
    };
    for (const Case c : {Case{16, 1000, 0, -1}, Case{15, 1000, -1, -1}, Case{0, 984, -1, 0}, Case{0, 985, -1, -1}}) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
        cv::RotatedRect box(cv::Point2f(600, 500), cv::Size2f(1000, 700), -10.0f);
        int edgeCut[2] = {-1, -1};
        RedLineDell::cutBookBox(box, false, 1000, 1000, c.start, c.end, edgeCut, 0);
        EXPECT_EQ(edgeCut[0], c.left);
        EXPECT_EQ(edgeCut[1], c.right);
        EXPECT_EQ(box.size.width, static_cast<float>(c.end - c.start));
        EXPECT_EQ(box.size.height, 700.0f);
    }
}

} // namespace
