// Which finger candidates are kept at the book's sides, and the refill over them, on hand-made
// masks.
#include "BookDetectFun.h"
#include "BookFinger.h"
#include "fingershare.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <functional>

namespace {

// An upright 200 x 200 book in a 300 x 300 frame: left 50, leftInner 80, rightInner 220,
// right 250, rows 70 to 230.
const cv::RotatedRect kBook(cv::Point2f(150, 150), cv::Size2f(200, 200), 0);

struct Located
{
    cv::Mat regions;
    BookRectInfo record;
    bool flags[2] = {false, false};
};

Located locate(cv::Mat candidates, cv::RotatedRect box = kBook)
{
    Located l;
    l.regions = bookfinger::fingerErase_RigionDetect(cv::Mat(), candidates, box, &l.record, l.flags);
    return l;
}

cv::Mat emptyFrame()
{
    return cv::Mat::zeros(300, 300, CV_8UC1);
}

void fill(cv::Mat &m, std::vector<cv::Point> polygon)
{
    cv::fillConvexPoly(m, polygon, cv::Scalar(255));
}

void bar(cv::Mat &m, int x0, int x1, int y0, int rows)
{
    m(cv::Rect(x0, y0, x1 - x0, rows)).setTo(255);
}

TEST(BookFingerRegionTest, boxAngleFoldsAtMinus45)
{
    struct Case
    {
        float angle, angleDeg;
        int spanX, spanY;
    };
    for (const Case c : {Case{-45.0f, -45.0f, 80, 60}, Case{-45.5f, 44.5f, 60, 80}}) {
        const Located l = locate(emptyFrame(), cv::RotatedRect(cv::Point2f(150, 150), cv::Size2f(80, 60), c.angle));
        EXPECT_FLOAT_EQ(l.record.angleDeg, c.angleDeg) << c.angle;
        EXPECT_EQ(l.record.spanX, c.spanX) << c.angle;
        EXPECT_EQ(l.record.spanY, c.spanY) << c.angle;
    }
    const Located l = locate(emptyFrame());
    EXPECT_EQ(l.record.left, 50);
    EXPECT_EQ(l.record.leftInner, 80);
    EXPECT_EQ(l.record.rightInner, 220);
    EXPECT_EQ(l.record.right, 250);
    EXPECT_EQ(l.record.top, 70);
    EXPECT_EQ(l.record.bottom, 230);
}

struct RegionCase
{
    const char *name;
    std::function<void(cv::Mat &)> draw;
    bool kept;
};

void PrintTo(const RegionCase &c, std::ostream *os)
{
    *os << c.name;
}

class BookFingerRegionCase : public ::testing::TestWithParam<RegionCase>
{
};

TEST_P(BookFingerRegionCase, leftRegionKeptOrErased)
{
    cv::Mat candidates = emptyFrame();
    GetParam().draw(candidates);
    const Located l = locate(candidates);
    EXPECT_EQ(l.flags[0], GetParam().kept);
    EXPECT_FALSE(l.flags[1]);
    EXPECT_EQ(cv::countNonZero(l.regions) > 0, GetParam().kept);
}

// A hand beyond the left side (40 columns of 40 rows) and a thin bar from it into the side band,
// which alone makes the region inside the band.
std::function<void(cv::Mat &)> handAndBar(std::vector<cv::Point> barCorners)
{
    return [barCorners](cv::Mat &m) {
        bar(m, 5, 45, 120, 40);
        fill(m, barCorners);
    };
}

// A hand above the band's rows, 40 columns beyond the side, and a leg down into the band whose
// left edge is at `column`.
std::function<void(cv::Mat &)> hook(int column)
{
    return [column](cv::Mat &m) {
        bar(m, 10, column + 20, 40, 20);
        bar(m, column, column + 20, 40, 160);
    };
}

std::function<void(cv::Mat &)> finger(int x0, int rows)
{
    return [x0, rows](cv::Mat &m) { bar(m, x0, 70, 90, rows); };
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, BookFingerRegionCase,
    ::testing::Values(
        // Rotated rectangles of the region in the band: 8.73 x 22.84 and 10 x 20.
        RegionCase{"area199_erased", handAndBar({{5, 140}, {71, 126}, {71, 134}, {5, 148}}), false},
        RegionCase{"area200_tested", handAndBar({{5, 140}, {70, 132}, {70, 141}, {5, 149}}), true},
        RegionCase{"cornerAtLeftPlus10_tested", hook(60), true},
        RegionCase{"cornerAtLeftPlus11_erased", hook(61), false},
        RegionCase{"columnsBeyond25_erased", finger(25, 20), false},
        RegionCase{"columnsBeyond26_kept", finger(24, 20), true},
        RegionCase{"thickness15_erased", finger(10, 15), false},
        RegionCase{"thickness16_kept", finger(10, 16), true},
        // 65 % of spanY 200 is 130.
        RegionCase{"thickness130_erased", finger(10, 130), false},
        RegionCase{"thickness129_kept", finger(10, 129), true}),
    [](const ::testing::TestParamInfo<RegionCase> &info) { return std::string(info.param.name); });

TEST(BookFingerRegionTest, rightFingerSetsTheRightFlagOnly)
{
    cv::Mat candidates = emptyFrame();
    bar(candidates, 230, 295, 140, 20);
    const Located l = locate(candidates);
    EXPECT_FALSE(l.flags[0]);
    EXPECT_TRUE(l.flags[1]);
    EXPECT_GT(cv::countNonZero(l.regions.colRange(220, 250)), 0);
    EXPECT_EQ(cv::countNonZero(l.regions.colRange(0, 220)), 0);
}

TEST(BookFingerRegionTest, zeroBoxMarksNothing)
{
    cv::Mat candidates = emptyFrame();
    bar(candidates, 0, 100, 100, 40);
    const Located l = locate(candidates, cv::RotatedRect());
    EXPECT_EQ(cv::countNonZero(l.regions), 0);
    EXPECT_FALSE(l.flags[0]);
    EXPECT_FALSE(l.flags[1]);
}

TEST(BookFingerRegionTest, contourIndexNeedsATenthOfThePoints)
{
    cv::Mat labels = cv::Mat::zeros(10, 100, CV_8UC1);
    labels.row(0).colRange(0, 10).setTo(3);
    labels.row(1).colRange(0, 9).setTo(2);
    std::vector<cv::Point> points;
    for (int i = 0; i < 100; ++i)
        points.emplace_back(i, i < 10 ? 0 : 5);
    EXPECT_EQ(bookfinger::getFingerContourIndex(labels, points, 0, 0, 5), 3);
    for (auto &p : points)
        p.y = p.y == 0 ? 1 : p.y;
    EXPECT_EQ(bookfinger::getFingerContourIndex(labels, points, 0, 0, 5), 0) << "9 of 100 on label 2";
    EXPECT_EQ(bookfinger::getFingerContourIndex(labels, points, 0, 0, 0), 0);
}

// The turn of the candidates against cv::warpAffine: fingers at the sides, blobs in the corners,
// scattered dots, dense noise, nothing; sizes off the tile grid, a scaled and shifted matrix.
TEST(BookFingerRegionTest, sparseWarpEqualsWarpAffine)
{
    cv::RNG rng(7);
    auto dots = [&](cv::Size size, int n) {
        cv::Mat m = cv::Mat::zeros(size, CV_8UC1);
        for (int i = 0; i < n; ++i)
            m.at<uchar>(rng.uniform(0, size.height), rng.uniform(0, size.width)) =
                static_cast<uchar>(rng.uniform(1, 256));
        return m;
    };
    cv::Mat fingers = cv::Mat::zeros(600, 800, CV_8UC1);
    cv::rectangle(fingers, cv::Rect(0, 250, 90, 30), cv::Scalar(255), cv::FILLED);
    cv::rectangle(fingers, cv::Rect(730, 330, 70, 28), cv::Scalar(255), cv::FILLED);
    cv::Mat corners = cv::Mat::zeros(201, 333, CV_8UC1);
    corners(cv::Rect(0, 0, 5, 4)).setTo(200);
    corners(cv::Rect(329, 197, 4, 4)).setTo(255);
    cv::Mat noise(97, 130, CV_8UC1);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::Mat shifted = cv::getRotationMatrix2D(cv::Point2f(100, 50), 9.0, 1.1);
    shifted.at<double>(0, 2) += 37.5;

    struct Case
    {
        const char *name;
        cv::Mat mask;
        cv::Mat M;
    };
    const Case cases[] = {
        {"fingers", fingers, cv::getRotationMatrix2D(cv::Point2f(401.5f, 299.25f), -2.4, 1.0)},
        {"corners", corners, cv::getRotationMatrix2D(cv::Point2f(166, 100), 5.0, 1.0)},
        {"dots", dots({333, 201}, 60), cv::getRotationMatrix2D(cv::Point2f(170, 90), 1.3, 1.0)},
        {"noise", noise, cv::getRotationMatrix2D(cv::Point2f(65, 48), -7.0, 1.0)},
        {"empty", cv::Mat::zeros(70, 90, CV_8UC1), cv::getRotationMatrix2D(cv::Point2f(45, 35), 3.0, 1.0)},
        {"scaled_shifted", dots({250, 180}, 40), shifted},
    };
    for (const Case &c : cases) {
        cv::Mat expected;
        cv::warpAffine(c.mask, expected, c.M, c.mask.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
        const cv::Mat turned = bookfinger::sparseLinearWarp(c.mask, c.M);
        ASSERT_EQ(turned.size(), c.mask.size()) << c.name;
        EXPECT_EQ(cv::countNonZero(turned != expected), 0) << c.name;
    }
}

// Refill on a 300 x 400 noise picture, the finger mask at the same size (s = 1).
struct Refill
{
    cv::Mat before;
    cv::Mat after;
};

BookRectInfo refillRecord()
{
    BookRectInfo r;
    r.centreX = 150;
    r.centreY = 200;
    r.left = 20;
    r.leftInner = 60;
    r.rightInner = 240;
    r.right = 280;
    r.top = 0;
    r.bottom = 400;
    return r;
}

Refill refill(int column, int firstRow, int lastRow)
{
    Refill r;
    r.before = cv::Mat(400, 300, CV_8UC3);
    cv::randu(r.before, 0, 256);
    r.after = r.before.clone();
    cv::Mat region = cv::Mat::zeros(400, 300, CV_8UC1);
    region.col(column).rowRange(firstRow, lastRow + 1).setTo(255);
    bool flags[2] = {true, false};
    bookfinger::refillWholeColumns(r.after, region, refillRecord(), 1.0f, flags);
    return r;
}

cv::Rect changedArea(const Refill &r)
{
    cv::Mat diff;
    cv::absdiff(r.before, r.after, diff);
    cv::cvtColor(diff, diff, cv::COLOR_BGR2GRAY);
    std::vector<cv::Point> changed;
    cv::findNonZero(diff, changed);
    return changed.empty() ? cv::Rect() : cv::boundingRect(changed);
}

TEST(BookFingerRefillTest, aColumnPassesWithThreeFingerRows)
{
    // Rows 200 to 202: start 125 (75 above), end 287 (85 below), 162 rows painted; then the 25
    // columns of the extension, past leftInner (60).
    const cv::Rect changed = changedArea(refill(57, 200, 202));
    EXPECT_EQ(changed.y, 125);
    EXPECT_EQ(changed.y + changed.height, 287);
    EXPECT_EQ(changed.x, 57);
    EXPECT_EQ(changed.x + changed.width, 58 + 25);

    EXPECT_EQ(changedArea(refill(57, 200, 201)), cv::Rect()) << "length 161 does not pass";
}

// A finger on paper with a dot above it and one beyond its tip, both within the reach of the
// refill lines, and one half under its edge. With the page beside the fingers kept, the lines are
// written over the finger and its rim only, so the first two keep every pixel; the half dot goes
// with the finger, and so does the finger's colour.
TEST(BookFingerRefillTest, thePageBesideAFingerKeepsItsPixels)
{
    cv::Mat picture(400, 300, CV_8UC3, cv::Scalar(225, 230, 232));
    const cv::Rect finger(20, 180, 26, 40);
    const cv::Rect dotAbove(30, 120, 7, 7), dotBeyond(54, 196, 7, 7), dotUnder(30, 212, 8, 16);
    for (const cv::Rect &dot : {dotAbove, dotBeyond, dotUnder})
        picture(dot).setTo(cv::Scalar::all(20));
    picture(finger).setTo(cv::Scalar(60, 140, 200));
    const cv::Mat before = picture.clone();
    cv::Mat region = cv::Mat::zeros(400, 300, CV_8UC1);
    region(finger).setTo(255);
    bool flags[2] = {true, false};
    bookfinger::refillNarrowRim(picture, region, refillRecord(), 1.0f, flags);

    for (const cv::Rect &dot : {dotAbove, dotBeyond})
        EXPECT_EQ(cv::norm(picture(dot), before(dot), cv::NORM_INF), 0) << dot;
    EXPECT_EQ(fingerShare(picture(finger)), 0.0) << "finger colour left";
    cv::Mat grey;
    cv::cvtColor(picture(dotUnder & cv::Rect(0, 220, 300, 180)), grey, cv::COLOR_BGR2GRAY);
    EXPECT_EQ(cv::countNonZero(grey < 150), 0) << "half dot left";
}

// A refill line that starts on a line of print: its colour at that end is the paper's, read over
// a quarter of its length outwards, not the one dark pixel it starts on, which would draw a dark
// streak down every refilled column.
TEST(BookFingerRefillTest, aLineStartingOnPrintIsPaperColoured)
{
    cv::Mat picture(400, 300, CV_8UC3, cv::Scalar(225, 230, 232));
    // Rows 200 to 202 start their lines at row 125 (75 above), the print's middle row.
    picture(cv::Rect(40, 123, 60, 5)).setTo(cv::Scalar::all(30));
    cv::Mat region = cv::Mat::zeros(400, 300, CV_8UC1);
    region(cv::Rect(57, 200, 1, 3)).setTo(255);
    bool flags[2] = {true, false};
    bookfinger::refillWholeColumns(picture, region, refillRecord(), 1.0f, flags);
    cv::Mat grey;
    cv::cvtColor(picture(cv::Rect(57, 140, 26, 140)), grey, cv::COLOR_BGR2GRAY);
    EXPECT_EQ(cv::countNonZero(grey < 200), 0);
}

TEST(BookFingerRefillTest, refillNeedsTheSideFlag)
{
    Refill r;
    r.before = cv::Mat(400, 300, CV_8UC3);
    cv::randu(r.before, 0, 256);
    r.after = r.before.clone();
    cv::Mat region = cv::Mat::zeros(400, 300, CV_8UC1);
    region.col(30).rowRange(180, 220).setTo(255);
    bool flags[2] = {false, true};
    bookfinger::refillWholeColumns(r.after, region, refillRecord(), 1.0f, flags);
    EXPECT_EQ(changedArea(r), cv::Rect());
}

// The finger mask at half the picture's size (s = 0.5) is read as its bilinear enlargement: mask
// column 20 gives picture columns 40 (as the right source column, weight 0.75) and 41 (left, 0.75),
// each with the rows where the enlarged finger stays above 180.
TEST(BookFingerRefillTest, aHalfSizeMaskIsReadAsItsEnlargement)
{
    struct Case
    {
        const char *name;
        int firstRow, lastRow; // of mask column 20
        cv::Rect changed;
    };
    const Case cases[] = {
        // Rows 201-204 hot: 90 above, 100 below, then the 30 columns of the extension.
        {"middle", 100, 102, cv::Rect(40, 111, 32, 193)},
        // Down to the mask's last row: the line ends on the band's last row, held 3 rows inside.
        {"to_the_last_row", 60, 199, cv::Rect(40, 31, 32, 367)},
    };
    for (const Case &c : cases) {
        Refill r;
        r.before = cv::Mat(400, 300, CV_8UC3);
        cv::randu(r.before, 0, 256);
        r.after = r.before.clone();
        cv::Mat region = cv::Mat::zeros(200, 150, CV_8UC1);
        region.col(20).rowRange(c.firstRow, c.lastRow + 1).setTo(255);
        BookRectInfo record;
        record.centreX = 75;
        record.centreY = 100;
        record.left = 10;
        record.leftInner = 30;
        record.rightInner = 120;
        record.right = 140;
        record.bottom = 200;
        bool flags[2] = {true, false};
        bookfinger::refillWholeColumns(r.after, region, record, 0.5f, flags);
        EXPECT_EQ(changedArea(r), c.changed) << c.name;
    }
}

TEST(BookFingerRefillTest, refillLineEdges)
{
    cv::Mat picture(50, 50, CV_8UC3);
    cv::randu(picture, 0, 256);
    const cv::Mat before = picture.clone();
    BookRectInfo record;
    record.centreX = 25;
    record.centreY = 25;
    std::vector<cv::Point> points;
    bookfinger::interpolationY(picture, 0, 20, 10, 10, record, &points);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(cv::norm(picture, before, cv::NORM_INF), 0);

    // Column 48 reaches the last two columns: the line is held at column 47.
    bookfinger::interpolationY(picture, 20, 48, 10, 30, record, &points);
    ASSERT_EQ(points.size(), 20u);
    for (const cv::Point &p : points)
        EXPECT_EQ(p.x, 47);
    EXPECT_EQ(cv::norm(picture.col(48), before.col(48), cv::NORM_INF), 0);
    EXPECT_GT(cv::norm(picture.col(47), before.col(47), cv::NORM_INF), 0);
}

TEST(BookFingerRefillTest, softeningSkipsAreasWiderThan2000Columns)
{
    for (const int width : {2000, 2001}) {
        cv::Mat picture(20, 2100, CV_8UC3);
        cv::randu(picture, 0, 256);
        const cv::Mat before = picture.clone();
        bookfinger::finderBoderSmooth(picture, {{5, 2}, {5 + width, 12}}, true);
        EXPECT_EQ(cv::norm(picture, before, cv::NORM_INF) > 0, width == 2000) << width;
    }
}

} // namespace
