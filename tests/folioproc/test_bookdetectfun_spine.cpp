#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BookDetectFun.h"

namespace {

using Curves = std::vector<std::vector<cv::Point>>;

std::vector<cv::Point> straight(int from, int to, int row)
{
    std::vector<cv::Point> c;
    for (int x = from; x < to; ++x)
        c.emplace_back(x, row);
    return c;
}

// The four lines of a flat book, traced straight over columns from..to-1.
constexpr int kFlatRows[4] = {1100, 850, 600, 350};
Curves flatLines(int from, int to)
{
    Curves curves;
    for (int row : kFlatRows)
        curves.push_back(straight(from, to, row));
    return curves;
}

// A laser line dipping 40 rows into the spine at column apex, columns 400..1600.
std::vector<cv::Point> vLine(int row, int apex)
{
    std::vector<cv::Point> c;
    for (int x = 400; x <= 1600; ++x)
        c.emplace_back(x, row + std::max(0, 40 - std::abs(x - apex)));
    return c;
}

// A book mask whose top edge (row 200) and bottom edge (row 1200) have 30-row notches at the
// columns topX and bottomX.
cv::Mat notchedBook(int topX, int bottomX)
{
    cv::Mat mask = cv::Mat::zeros(1400, 2000, CV_8UC1);
    std::vector<cv::Point> poly;
    for (int x = 300; x <= 1700; ++x)
        poly.emplace_back(x, 200 + std::max(0, 30 - std::abs(x - topX) * 3 / 4));
    for (int x = 1700; x >= 300; --x)
        poly.emplace_back(x, 1200 - std::max(0, 30 - std::abs(x - bottomX) * 3 / 4));
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{poly}, cv::Scalar(255));
    return mask;
}

TEST(SpineDetection, BendsAndNotchesOfADrawnBook)
{
    struct Case
    {
        double lean; // apex columns per row upwards
        int topX, bottomX;
        float deg;
    };
    const Case cases[] = {{0.0, 1000, 1000, -90.0f}, {0.05, 1038, 992, -87.20f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lean);
        Curves curves;
        int apex[4];
        for (int k = 0; k < 4; ++k) {
            const int row = 1000 - 200 * k;
            apex[k] = static_cast<int>(std::lround(1000 + c.lean * (1000 - row)));
            curves.push_back(vLine(row, apex[k]));
        }
        cv::Mat mask = notchedBook(c.topX, c.bottomX);
        BookDetectFun book;
        const CenterLineInfo info = book.centerLineDetect(curves, mask, cv::Mat());
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(info.spineIndex[k], apex[k] - 400, 3) << k;
        EXPECT_EQ(info.centre, curves[0][static_cast<size_t>(info.spineIndex[0])]);
        EXPECT_NEAR(info.bookDeg, c.deg, 0.1);
        // The outline agreed: its bottom notch is the second spine point.
        EXPECT_NEAR(info.altCentre.x, c.bottomX, 2);
        EXPECT_NEAR(info.altCentre.y, 1171, 1);
        EXPECT_EQ(info.leftDeg, 0.0f);
        EXPECT_EQ(info.rightDeg, 0.0f);
    }
}

TEST(SpineDetection, ShortOrMissingCurvesEndTheRun)
{
    BookDetectFun book;
    const cv::Mat mask = notchedBook(1000, 1000);
    EXPECT_THROW(book.centerLineDetect(Curves(3, straight(0, 300, 500)), mask, cv::Mat()), BookRunAbort);
    Curves curves(4, straight(0, 300, 500));
    curves[2] = straight(0, 49, 700);
    EXPECT_THROW(book.centerLineDetect(curves, mask, cv::Mat()), BookRunAbort);
    // An index pulled past the end of a shorter curve.
    curves[2] = straight(0, 50, 700);
    EXPECT_THROW(book.centerLineDetect(curves, mask.clone(), cv::Mat()), BookRunAbort);
    EXPECT_NO_THROW(book.centerLineDetect(Curves(4, straight(900, 950, 700)), mask.clone(), cv::Mat()));
}

TEST(SpineDetection, StraightCurveGivesTheFirstMiddleIndex)
{
    EXPECT_EQ(BookDetectFun::spineBendIndex(straight(100, 300, 500)), 60);
    EXPECT_EQ(BookDetectFun::spineBendIndex(straight(0, 50, 10)), 15);
}

// A flat book: four lines without a bend, level or tilted 3 degrees on whole pixels (one-pixel
// steps are the only "bends"), with a row of jitter either way at a different place in each
// line, or with one line jumping 7 rows over 6 columns where it crosses print. Each is cut in
// its middle, not 30 % in where the range starts nor at the jitter or the spike.
TEST(SpineDetection, FourStraightCurvesAreCutInTheMiddle)
{
    BookDetectFun book;
    enum Flaw { kNone, kJitter, kSpike };
    for (const Flaw flaw : {kNone, kJitter, kSpike}) {
        for (const double slope : {0.0, 0.0524, -0.0524}) {
            Curves curves;
            for (int k = 0; k < 4; ++k) {
                std::vector<cv::Point> c;
                for (int x = 400; x <= 1600; ++x)
                    c.emplace_back(x, static_cast<int>(std::lround(1100 - 250 * k + slope * (x - 1000))));
                if (flaw == kJitter) {
                    const int at = 500 + 150 * k;
                    c[static_cast<size_t>(at)].y += 1;
                    c[static_cast<size_t>(at - 15)].y -= 1;
                    c[static_cast<size_t>(at + 15)].y -= 1;
                }
                if (flaw == kSpike && k == 3)
                    for (int i = 740; i < 746; ++i)
                        c[static_cast<size_t>(i)].y += 7;
                curves.push_back(c);
            }
            const CenterLineInfo info = book.centerLineDetect(curves, notchedBook(1000, 1000), cv::Mat());
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(info.spineIndex[k], 600, 30) << "flaw " << flaw << " slope " << slope << " curve " << k;
            EXPECT_NEAR(info.centre.x, 1000, 30) << "flaw " << flaw << " slope " << slope;
        }
    }
    // One real bend keeps the bends' rule: the spine follows it, not the middle.
    Curves bent(4, vLine(900, 1200));
    for (int k = 1; k < 4; ++k)
        bent[k] = vLine(900 - 200 * k, 1200);
    bent[3] = straight(400, 1601, 300);
    const CenterLineInfo info = book.centerLineDetect(bent, notchedBook(1200, 1200), cv::Mat());
    EXPECT_NEAR(info.centre.x, 1200, 12);
}

// A flat book seen leaning: its outline a parallelogram whose middle column moves 0.05 per row,
// with a hand joining it on the left over some rows, and straight lines traced over a box
// shortened on the right. Each line is cut where the outline's middle crosses it, and the book
// leans as its outline does, not as the lines' own middles or the box would have it.
TEST(SpineDetection, FlatBookIsCutOnTheMiddleOfItsOutline)
{
    const auto middle = [](int y) { return 1000.0 + 0.05 * (y - 700); };
    cv::Mat mask = cv::Mat::zeros(1400, 2000, CV_8UC1);
    for (int y = 200; y <= 1200; ++y) {
        const int l = static_cast<int>(std::lround(middle(y) - 700));
        mask.row(y).colRange(l, l + 1401).setTo(255);
    }
    mask(cv::Rect(0, 560, 400, 260)).setTo(255);
    BookDetectFun book;
    const CenterLineInfo info = book.centerLineDetect(flatLines(350, 1600), mask, cv::Mat());
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(350 + info.spineIndex[k], middle(kFlatRows[k]), 1.0) << "curve " << k;
    EXPECT_NEAR(info.bookDeg, -90.0 - std::atan(0.05) * 180 / CV_PI, 0.1);
    EXPECT_FLOAT_EQ(info.altCentre.x, -1.0f);
}

// The same leaning book with its top line made up between the two lowest (the mean of their
// rows, as a line the tracing lost is rebuilt) and an arm reaching in from the picture's edge
// over most of the rows between those two, from one side or from both. Rows running into the
// picture's edge are all about as wide as each other and outnumber the book's own rows there;
// the cut and the lean still follow the book's outline.
TEST(SpineDetection, FlatBookOutlineIgnoresRowsReachingThePictureEdge)
{
    const auto middle = [](int y) { return 1000.0 + 0.05 * (y - 700); };
    const int rows[4] = {1100, 850, 600, 975};
    Curves curves;
    for (int row : rows)
        curves.push_back(straight(350, 1600, row));
    for (const bool bothSides : {false, true}) {
        cv::Mat mask = cv::Mat::zeros(1400, 2000, CV_8UC1);
        for (int y = 200; y <= 1200; ++y) {
            const int l = static_cast<int>(std::lround(middle(y) - 700));
            mask.row(y).colRange(l, l + 1401).setTo(255);
        }
        mask(cv::Rect(0, 990, 400, 100)).setTo(255);
        if (bothSides)
            mask(cv::Rect(1600, 990, 400, 100)).setTo(255);
        BookDetectFun book;
        const CenterLineInfo info = book.centerLineDetect(curves, mask, cv::Mat());
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(350 + info.spineIndex[k], middle(rows[k]), 1.0) << "both " << bothSides << " curve " << k;
        EXPECT_NEAR(info.bookDeg, -90.0 - std::atan(0.05) * 180 / CV_PI, 0.1) << "both " << bothSides;
    }
}

// A flat book whose top and bottom edges each dip two rows 80 columns right of its middle (a
// wobble of the outline, with straight flanks): the line through the dips misses the straight
// curves near their cut, so the cut stays on the outline's middle instead of moving to the end of
// its window. Dips on the middle itself still set the direction.
TEST(SpineDetection, FlatBookIgnoresOutlineDipsOffItsMiddle)
{
    for (const int dip : {1080, 1000}) {
        cv::Mat mask = cv::Mat::zeros(1400, 2000, CV_8UC1);
        mask(cv::Rect(300, 200, 1401, 1001)).setTo(255);
        for (int x = dip - 6; x <= dip + 6; ++x) {
            const int depth = std::abs(x - dip) <= 2 ? 2 : 1;
            mask.col(x).rowRange(200, 200 + depth).setTo(0);
            mask.col(x).rowRange(1201 - depth, 1201).setTo(0);
        }
        BookDetectFun book;
        const CenterLineInfo info = book.centerLineDetect(flatLines(350, 1650), mask, cv::Mat());
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(350 + info.spineIndex[k], 1000, 3) << "dip " << dip << " curve " << k;
        EXPECT_NEAR(info.bookDeg, -90.0, 0.1) << "dip " << dip;
        EXPECT_EQ(info.altCentre.x > 0.0f, dip == 1000) << "dip " << dip;
    }
}

TEST(SpineDetection, IndicesFarApartArePulledToTheMiddleOne)
{
    Curves curves;
    for (int k = 0; k < 4; ++k)
        curves.push_back(straight(200, 500, 900 - 100 * k));
    struct Case
    {
        int in[4];
        int out[4];
    };
    const Case cases[] = {{{100, 130, 160, 190}, {100, 130, 160, 190}},
                          {{100, 136, 140, 150}, {140, 140, 140, 150}},
                          {{150, 20, 290, 149}, {150, 140, 160, 149}}};
    for (const Case &c : cases) {
        int idx[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        cv::Point p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = curves[k][static_cast<size_t>(idx[k])];
        BookDetectFun::spineAgreement(curves, idx, p);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(idx[k], c.out[k]) << c.in[1] << " entry " << k;
            EXPECT_EQ(p[k], curves[k][static_cast<size_t>(c.out[k])]);
        }
    }
}

TEST(SpineDetection, ContourNotchesNeedExactlyTwoContours)
{
    // Two contours: the notches of the drawn book, in profile columns (spine at 1000 -> 120).
    cv::Mat mask = notchedBook(1000, 1000);
    cv::Point top, bottom;
    BookDetectFun::spineContourNotches(mask, cv::Point(1000, 1000), cv::Point(1000, 400), &top, &bottom);
    EXPECT_NEAR(top.x, 120, 1);
    EXPECT_EQ(top.y, 229);
    EXPECT_NEAR(bottom.x, 120, 1);
    EXPECT_EQ(bottom.y, 1171);

    // A black mask gets the closing band in the strip's columns only.
    cv::Mat black = cv::Mat::zeros(1000, 800, CV_8UC1);
    BookDetectFun::spineContourNotches(black, cv::Point(400, 900), cv::Point(400, 300), &top, &bottom);
    EXPECT_EQ(cv::countNonZero(black), 240 * (700 - 350));
    EXPECT_EQ(black.at<uchar>(350, 280), 255);
    EXPECT_EQ(black.at<uchar>(699, 519), 255);
    EXPECT_EQ(black.at<uchar>(500, 520), 0);
    EXPECT_EQ(top.y, 349);
    EXPECT_EQ(bottom.y, 700);

    // Three: the top edge cut by a page standing up; no contour notches.
    mask = notchedBook(1000, 1000);
    cv::line(mask, cv::Point(1000, 0), cv::Point(1000, 240), cv::Scalar(255), 3);
    BookDetectFun::spineContourNotches(mask, cv::Point(1000, 1000), cv::Point(1000, 400), &top, &bottom);
    EXPECT_EQ(top, cv::Point(-1000, -1000));
    EXPECT_EQ(bottom, cv::Point(-1000, -1000));
}

TEST(SpineDetection, ContourNotchTipsLieOnTheSpineOfATiltedBook)
{
    // A book whose head and tail dip into a rounded trough at the fold, turned clockwise: the
    // deepest row of each trough lies up one flank, its tip along the spine lies on the fold.
    const cv::Point2f pivot(1000.0f, 700.0f);
    for (const double tilt : {-6.0, 4.0, 7.0}) {
        SCOPED_TRACE(tilt);
        const double a = tilt * CV_PI / 180.0;
        const auto turn = [&](double x, double y) {
            const double dx = x - pivot.x, dy = y - pivot.y;
            return cv::Point2f(static_cast<float>(pivot.x + dx * std::cos(a) - dy * std::sin(a)),
                               static_cast<float>(pivot.y + dx * std::sin(a) + dy * std::cos(a)));
        };
        const auto dip = [](int x) {
            const double u = (x - 1000) / 120.0;
            return std::abs(u) < 1 ? 30 * (1 - u * u) : 0.0;
        };
        std::vector<cv::Point> poly;
        for (int x = 300; x <= 1700; ++x)
            poly.push_back(turn(x, 200 + dip(x)));
        for (int x = 1700; x >= 300; --x)
            poly.push_back(turn(x, 1200 - dip(x)));
        cv::Mat mask = cv::Mat::zeros(1400, 2000, CV_8UC1);
        cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{poly}, cv::Scalar(255));
        const cv::Point p0 = turn(1000, 1000), p3 = turn(1000, 400);
        const cv::Point2f headTip = turn(1000, 230), tailTip = turn(1000, 1170);
        cv::Point top, bottom;
        BookDetectFun::spineContourNotches(mask, p0, p3, &top, &bottom);
        EXPECT_NEAR(top.x + p3.x - 120, headTip.x, 5);
        EXPECT_NEAR(top.y, headTip.y, 3);
        EXPECT_NEAR(bottom.x + p0.x - 120, tailTip.x, 5);
        EXPECT_NEAR(bottom.y, tailTip.y, 3);
    }
}

TEST(SpineDetection, ProfilesHoldMinusOneWithoutBook)
{
    cv::Mat mask = cv::Mat::zeros(100, 300, CV_8UC1);
    mask.rowRange(20, 81).setTo(255);
    mask.col(50).setTo(0);
    mask.at<uchar>(0, 70) = 0;
    const std::vector<int> top = BookDetectFun::spineEdgeProfile(mask, -10, true);
    const std::vector<int> bottom = BookDetectFun::spineEdgeProfile(mask, -10, false);
    ASSERT_EQ(top.size(), 240u);
    EXPECT_EQ(top[0], -1);   // off the image
    EXPECT_EQ(top[9], -1);
    EXPECT_EQ(top[10], 20);
    EXPECT_EQ(bottom[10], 80);
    EXPECT_EQ(top[60], -1);  // column 50: no book
    EXPECT_EQ(bottom[60], -1);
    EXPECT_EQ(top[239], 20);
    EXPECT_EQ(BookDetectFun::spineEdgeProfile(mask, 200, true)[100], -1);
    // Row 0 is not searched from the bottom.
    cv::Mat onlyTop = cv::Mat::zeros(50, 300, CV_8UC1);
    onlyTop.row(0).setTo(255);
    EXPECT_EQ(BookDetectFun::spineEdgeProfile(onlyTop, 0, false)[5], -1);
    EXPECT_EQ(BookDetectFun::spineEdgeProfile(onlyTop, 0, true)[5], 0);
}

TEST(SpineDetection, ProfileNotchAndStraightFlanks)
{
    std::vector<int> profile(240);
    for (int c = 0; c < 240; ++c)
        profile[c] = 200 + std::max(0, 30 - std::abs(c - 100));
    cv::Point v;
    EXPECT_TRUE(BookDetectFun::spineProfileNotch(profile, &v));
    EXPECT_EQ(v, cv::Point(100, 230));
    profile[130] += 3; // a step of 3 inside the right flank
    EXPECT_FALSE(BookDetectFun::spineProfileNotch(profile, &v));
    profile[130] -= 1; // 2 is still straight
    EXPECT_TRUE(BookDetectFun::spineProfileNotch(profile, &v));
    // A straight edge, level or with one-pixel steps, has no notch (it would be the first column).
    std::vector<int> level(240, 200);
    EXPECT_FALSE(BookDetectFun::spineProfileNotch(level, &v));
    for (int c = 0; c < 240; ++c)
        level[c] = 200 + c / 19;
    EXPECT_FALSE(BookDetectFun::spineProfileNotch(level, &v));
    // A tilted edge with one column a row off is still straight, wherever that column lies.
    for (int spike : {97, 129}) {
        std::vector<int> tilted(240);
        for (int c = 0; c < 240; ++c)
            tilted[c] = 1600 + c / 30;
        tilted[static_cast<size_t>(spike)] += 1;
        EXPECT_FALSE(BookDetectFun::spineProfileNotch(tilted, &v)) << spike << " " << v;
    }
    // A shallow trough two rows deep is a notch still.
    for (int c = 0; c < 240; ++c)
        level[c] = 200 + std::max(0, 2 - std::abs(c - 100) / 8);
    EXPECT_TRUE(BookDetectFun::spineProfileNotch(level, &v));
}

TEST(SpineDetection, DirectionFromTheOutlineOnlyWhenItAgrees)
{
    CenterLineInfo info;
    BookDetectFun::spineDirectionChoice(-88.9f, -90.9f, cv::Point(990, 1171), &info);
    EXPECT_FLOAT_EQ(info.bookDeg, -88.9f);
    EXPECT_EQ(info.altCentre, cv::Point2f(990.0f, 1171.0f));

    CenterLineInfo other;
    BookDetectFun::spineDirectionChoice(-88.5f, -90.75f, cv::Point(990, 1171), &other);
    EXPECT_FLOAT_EQ(other.bookDeg, -90.75f);
    EXPECT_EQ(other.altCentre, cv::Point2f(-1.0f, 0.0f));
    BookDetectFun::spineDirectionChoice(1000.0f, -90.75f, cv::Point(), &other);
    EXPECT_FLOAT_EQ(other.bookDeg, -90.75f);
}

} // namespace
