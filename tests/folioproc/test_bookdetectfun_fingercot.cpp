// Finger-cot detection: the early returns, the band regions beside the fingers, the side zones and
// the finger shaped inside a zone, on drawn pictures and hand-made bands.
#include "BookDetectFun.h"
#include "BookFinger.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

const cv::Scalar kPaper(200, 205, 210);
const cv::Scalar kCot(75, 175, 215);

// detectFingerCot with the finger mask filled with 7: an early return leaves it so.
cv::Mat cotMaskAfter(const cv::Mat &picture, cv::RotatedRect *box = nullptr)
{
    cv::Mat source = picture.clone();
    cv::Mat maskImage = picture.clone();
    cv::Mat fingerMask(picture.size(), CV_8UC1, cv::Scalar(7));
    const cv::RotatedRect found =
        bookfinger::detectFingerCot(source, maskImage, fingerMask, 1.0f, bookfinger::kLaserFingers);
    if (box)
        *box = found;
    return fingerMask;
}

TEST(BookFingerCotTest, earlyReturns)
{
    // Under 20 columns the middle stripe is empty: the book's box, the mask as it was.
    cv::RotatedRect box;
    const cv::Mat narrow(100, 19, CV_8UC3, kPaper);
    EXPECT_EQ(cv::countNonZero(cotMaskAfter(narrow, &box) != 7), 0);
    EXPECT_GT(box.size.area(), 0.0f);

    // After the cleaning a book drawn 100 rows tall runs from its first row to a row 100 further.
    for (const int drawn : {100, 101}) {
        cv::Mat picture = cv::Mat::zeros(400, 300, CV_8UC3);
        cv::rectangle(picture, cv::Rect(50, 100, 200, drawn), kPaper, cv::FILLED);
        const cv::Mat mask = cotMaskAfter(picture, &box);
        EXPECT_EQ(cv::countNonZero(mask == 7) == static_cast<int>(mask.total()), drawn == 100) << drawn;
        EXPECT_NEAR(std::max(box.size.width, box.size.height), 200, 4) << drawn;
    }
}

// A book held at its right side by a cotted finger that reaches 75 columns onto the page, further
// than the 65-column zone: its tip is found with the rest of it.
TEST(BookFingerCotTest, tipBeyondTheZoneIsFound)
{
    cv::Mat picture = cv::Mat::zeros(600, 800, CV_8UC3);
    cv::rectangle(picture, cv::Rect(100, 100, 600, 400), kPaper, cv::FILLED);
    cv::Mat cot = cv::Mat::zeros(picture.size(), CV_8UC1);
    cv::rectangle(cot, cv::Rect(640, 285, 160, 30), cv::Scalar(255), cv::FILLED);
    cv::circle(cot, cv::Point(640, 300), 15, cv::Scalar(255), cv::FILLED);
    picture.setTo(kCot, cot);
    const cv::Mat fingers = cotMaskAfter(picture);
    cv::Mat missed;
    cv::subtract(cot.colRange(100, 700), fingers.colRange(100, 700), missed);
    EXPECT_EQ(cv::countNonZero(missed), 0);
    EXPECT_EQ(cv::countNonZero(fingers.colRange(100, 600)), 0);
}

// Band regions, on a 200-row band of a 400-column frame (W/2 = 200).
struct SidesCase
{
    const char *name;
    std::vector<cv::Rect> regions;
    bookfinger::CotSides::Corner bookfinger::CotSides::*corner;
    int column, row;
};

void PrintTo(const SidesCase &c, std::ostream *os)
{
    *os << c.name;
}

class BookFingerCotSides : public ::testing::TestWithParam<SidesCase>
{
};

TEST_P(BookFingerCotSides, regionTakesItsCorner)
{
    cv::Mat band = cv::Mat::zeros(200, 400, CV_8UC1);
    for (const cv::Rect &r : GetParam().regions)
        band(r).setTo(255);
    const bookfinger::CotSides sides = bookfinger::findCotSides(band, 400);
    const bookfinger::CotSides::Corner c = sides.*(GetParam().corner);
    EXPECT_EQ(c.column, GetParam().column);
    EXPECT_EQ(c.row, GetParam().row);
}

using Sides = bookfinger::CotSides;
INSTANTIATE_TEST_SUITE_P(
    Regions, BookFingerCotSides,
    ::testing::Values(
        // Taken: edge column 70; the lowest row reached 7 columns inside that edge.
        SidesCase{"topLeft_width20", {{50, 0, 20, 40}}, &Sides::leftTop, 70, 39},
        SidesCase{"width19_ignored", {{50, 0, 19, 40}}, &Sides::leftTop, 0, 0},
        // A 20 x 1 region has 38 boundary points, 20 x 2 has 40.
        SidesCase{"points38_ignored", {{50, 0, 20, 1}}, &Sides::leftTop, 0, 0},
        SidesCase{"points40_taken", {{50, 0, 20, 2}}, &Sides::leftTop, 70, 1},
        SidesCase{"height160_taken", {{50, 0, 30, 160}}, &Sides::leftTop, 80, 159},
        SidesCase{"height161_ignored", {{50, 0, 30, 161}}, &Sides::leftTop, 0, 0},
        SidesCase{"y5_isTop", {{50, 5, 30, 20}}, &Sides::leftTop, 80, 24},
        SidesCase{"y6_isNeither", {{50, 6, 30, 20}}, &Sides::leftTop, 0, 0},
        SidesCase{"bottomLeft", {{50, 160, 30, 40}}, &Sides::leftBottom, 80, 160},
        SidesCase{"rightEdgeAtHalf_isRight", {{170, 0, 30, 40}}, &Sides::rightTop, 170, 39},
        SidesCase{"bottomRight_nearestEdgeWins", {{300, 170, 40, 30}, {350, 150, 40, 50}}, &Sides::rightBottom,
                  300, 170}));

TEST(BookFingerCotTest, equalEdgesKeepTheFirstRegionFound)
{
    // Two top-left regions whose right edges are both column 69: a block, and an L that comes
    // down column 10 and runs right below the block.
    cv::Mat band = cv::Mat::zeros(200, 400, CV_8UC1);
    band(cv::Rect(40, 0, 30, 30)).setTo(255);
    band(cv::Rect(10, 0, 10, 61)).setTo(255);
    band(cv::Rect(10, 50, 60, 11)).setTo(255);
    const auto regions = ImageDellFun1().getCountour(band);
    ASSERT_EQ(regions.size(), 2u);
    const bool blockFirst = cv::boundingRect(regions[0]).y + cv::boundingRect(regions[0]).height == 30;
    const bookfinger::CotSides sides = bookfinger::findCotSides(band, 400);
    EXPECT_EQ(sides.leftTop.column, 70);
    EXPECT_EQ(sides.leftTop.row, blockFirst ? 29 : 60);
}

TEST(BookFingerCotTest, sideZones)
{
    const cv::Size work(400, 300);
    Sides topLeftOnly{{70, 39}, {0, 200}, {400, 0}, {400, 200}};
    const bookfinger::CotZone left = bookfinger::cotZone(topLeftOnly, true, work, 50, 200);
    ASSERT_TRUE(left.cut);
    EXPECT_EQ(left.zone, cv::Rect(70, 19 + 50, 65, 199 - 19));
    EXPECT_EQ(left.tall, cv::Rect(70, 29, 65, 289 - 29));
    EXPECT_EQ(left.outside, cv::Range(0, 70));
    EXPECT_FALSE(bookfinger::cotZone(topLeftOnly, false, work, 50, 200).cut);

    Sides topRightOnly{{0, 0}, {0, 200}, {300, 40}, {400, 200}};
    EXPECT_FALSE(bookfinger::cotZone(topRightOnly, false, work, 50, 200).cut) << "needs a bottom-right region";

    Sides bothRight{{0, 0}, {0, 200}, {30, 40}, {30, 120}};
    const bookfinger::CotZone right = bookfinger::cotZone(bothRight, false, work, 50, 200);
    ASSERT_TRUE(right.cut);
    EXPECT_EQ(right.zone.x, 0) << "a zone left of column 0 starts at 0";
    EXPECT_EQ(right.zone.width, 30);
    EXPECT_EQ(right.outside, cv::Range(30, 400));

    Sides gapTooShort{{70, 100}, {70, 105}, {400, 0}, {400, 200}};
    EXPECT_FALSE(bookfinger::cotZone(gapTooShort, true, work, 50, 200).cut);
}

TEST(BookFingerCotTest, borderRowSearchLimits)
{
    cv::Mat band = cv::Mat::zeros(200, 400, CV_8UC1);
    std::vector<cv::Point> block{{50, 0}, {55, 0}, {55, 39}, {50, 39}};
    int row = 123;
    bookfinger::getFingerTBBorder(band, block, cv::Rect(50, 0, 6, 40), 56, true, true, &row);
    EXPECT_EQ(row, 123) << "6 columns wide";

    std::vector<cv::Point> elsewhere{{100, 0}, {119, 0}, {119, 39}, {100, 39}};
    bookfinger::getFingerTBBorder(band, elsewhere, cv::Rect(10, 0, 30, 40), 40, true, true, &row);
    EXPECT_EQ(row, 123) << "no filled pixel in the scanned columns";

    bookfinger::getFingerTBBorder(band, elsewhere, cv::Rect(100, 0, 20, 40), 120, true, true, &row);
    EXPECT_EQ(row, 39);
}

TEST(BookFingerCotTest, innerFingerWithoutCots)
{
    cv::Mat zone(40, 30, CV_8UC3, kPaper);
    zone.at<cv::Vec3b>(10, 10) = cv::Vec3b(120, 145, 200);
    const cv::Mat finger = bookfinger::getInnerFinger(zone, zone, false, true, false);
    EXPECT_EQ(cv::countNonZero(finger), 16);
    std::vector<cv::Point> marked;
    cv::findNonZero(finger, marked);
    EXPECT_EQ(cv::boundingRect(marked), cv::Rect(9, 9, 4, 4));
}

TEST(BookFingerCotTest, innerFingerAwayFromTheOuterSideIsTheColourMask)
{
    cv::Mat zone(60, 65, CV_8UC3, kPaper);
    cv::rectangle(zone, cv::Rect(20, 20, 20, 15), kCot, cv::FILLED);
    const cv::Mat finger = bookfinger::getInnerFinger(zone, zone, true, true, false);
    cv::Mat expected = cv::Mat::zeros(zone.size(), CV_8UC1);
    expected(cv::Rect(20, 20, 20, 15)).setTo(255);
    cv::dilate(expected, expected, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(9, 9)), cv::Point(5, 5));
    EXPECT_EQ(cv::norm(finger, expected, cv::NORM_INF), 0);
}

TEST(BookFingerCotTest, rightFingerWithoutAStrongEdgeStartsAtColumnOne)
{
    // Print beside the finger makes the edge blob at the zone's right side; nothing left of it.
    cv::Mat tall(140, 65, CV_8UC3, kPaper);
    for (int x = 30; x < 65; x += 2)
        tall.col(x).rowRange(55, 86).setTo(cv::Scalar::all(20));
    cv::rectangle(tall, cv::Rect(36, 62, 29, 16), kCot, cv::FILLED);
    const cv::Mat zone = tall.rowRange(40, 100);
    const cv::Mat finger = bookfinger::getInnerFinger(zone, tall, true, false, false);
    EXPECT_EQ(cv::countNonZero(finger.col(0)), 0);
    EXPECT_GT(cv::countNonZero(finger.col(1)), 0);
    EXPECT_GT(cv::countNonZero(finger.col(64)), 0);
}

// Print against the zone's outer side, the cot away from it: the outline there is the print's, not
// the finger's, and the cot's colour is kept rather than nothing.
TEST(BookFingerCotTest, outerOutlineWithoutTheCotKeepsTheColour)
{
    cv::Mat zone(60, 65, CV_8UC3, kPaper);
    for (int x = 0; x < 24; x += 3)
        zone.col(x).rowRange(2, 18).setTo(cv::Scalar::all(20));
    cv::rectangle(zone, cv::Rect(30, 35, 20, 12), kCot, cv::FILLED);
    const cv::Mat finger = bookfinger::getInnerFinger(zone, zone, true, true, false);
    EXPECT_EQ(cv::countNonZero(finger(cv::Rect(30, 35, 20, 12))), 20 * 12);
    EXPECT_EQ(cv::countNonZero(finger.rowRange(0, 25)), 0);
}

// Two cotted fingers leaving the zone on the outer side, for each side: the outline is their rim,
// open where they leave, and both cots are taken whole, tips included.
TEST(BookFingerCotTest, twoFingersAreTakenWhole)
{
    for (const bool leftSide : {true, false}) {
        cv::Mat tall(162, 65, CV_8UC3, kPaper);
        cv::Mat cots = cv::Mat::zeros(tall.size(), CV_8UC1);
        for (const int top : {57, 79}) {
            const int tipX = leftSide ? 40 : 24;
            cv::rectangle(cots, cv::Rect(leftSide ? 0 : tipX, top, leftSide ? tipX : 65 - tipX, 19), cv::Scalar(255),
                          cv::FILLED);
            cv::circle(cots, cv::Point(tipX, top + 9), 9, cv::Scalar(255), cv::FILLED);
        }
        tall.setTo(kCot, cots);
        const cv::Mat finger = bookfinger::getInnerFinger(tall.rowRange(40, 122), tall, true, leftSide, false);
        cv::Mat missed;
        cv::subtract(cots.rowRange(40, 122), finger, missed);
        EXPECT_EQ(cv::countNonZero(missed), 0) << (leftSide ? "left" : "right");
    }
}

// Print round the finger all across a left zone: the edge blob reaches the zone's far side, no
// column is left to search for the tip's edge, and the tip falls 10 columns short of the zone's end.
TEST(BookFingerCotTest, leftEdgeBlobAcrossTheWholeZone)
{
    cv::Mat grey(140, 65, CV_8UC1);
    cv::RNG(7).fill(grey, cv::RNG::UNIFORM, 0, 256);
    cv::Mat tall;
    cv::cvtColor(grey, tall, cv::COLOR_GRAY2BGR);
    cv::rectangle(tall, cv::Rect(0, 62, 29, 16), kCot, cv::FILLED);
    const cv::Mat zone = tall.rowRange(40, 100);
    const cv::Mat finger = bookfinger::getInnerFinger(zone, tall, true, true, false);
    EXPECT_GT(cv::countNonZero(finger.col(0)), 0);
    EXPECT_GT(cv::countNonZero(finger.col(40)), 0);
    EXPECT_EQ(cv::countNonZero(finger.colRange(56, 65)), 0);
}

} // namespace

// The edge finder against cv::Canny(picture, low, high, 3): noise of every level, noise of two
// levels (ties between channels with other gradient directions), blurred noise (long chains of weak
// edges), a page photo at the working size; odd widths, tiny pictures, a region of a larger
// picture, swapped thresholds.
TEST(BookFingerCotTest, cannyEdgesEqualOpenCv)
{
    cv::RNG rng(39);
    auto noise = [&](cv::Size size, int type, int levels, int blur) {
        cv::Mat m(size, type);
        rng.fill(m, cv::RNG::UNIFORM, 0, levels);
        if (levels == 2)
            m *= 255;
        if (blur > 1)
            cv::GaussianBlur(m, m, cv::Size(blur, blur), 0);
        return m;
    };
    struct Case
    {
        const char *name;
        cv::Mat picture;
        int low, high;
    };
    std::vector<Case> cases = {
        {"noise_colour_odd", noise({333, 101}, CV_8UC3, 256, 0), 120, 360},
        {"noise_grey_odd", noise({97, 61}, CV_8UC1, 256, 0), 120, 360},
        {"two_levels_colour", noise({129, 77}, CV_8UC3, 2, 0), 120, 360},
        {"blurred_colour", noise({257, 143}, CV_8UC3, 256, 5), 20, 60},
        {"blurred_grey", noise({255, 121}, CV_8UC1, 256, 7), 8, 30},
        {"swapped", noise({64, 48}, CV_8UC3, 256, 3), 300, 100},
        {"one_column", noise({1, 40}, CV_8UC3, 256, 0), 10, 30},
        {"one_row", noise({40, 1}, CV_8UC1, 256, 0), 10, 30},
        {"tiny", noise({3, 2}, CV_8UC3, 256, 0), 0, 0},
    };
    // The page photo where the fixtures are at hand (a clone without them runs the rest).
    const cv::Mat photo = cv::imread(std::string(FIXTURES_DIR) + "/synthetic-books/m2-curl-cot/photo.jpg");
    if (!photo.empty()) {
        cv::Mat page;
        cv::resize(photo, page, cv::Size(800, 600), 0, 0, cv::INTER_LINEAR);
        cv::Mat pageGrey;
        cv::cvtColor(page, pageGrey, cv::COLOR_BGR2GRAY);
        cases.push_back({"page_colour", page, 120, 360});
        cases.push_back({"page_colour_100", page, 100, 300});
        cases.push_back({"page_grey", pageGrey, 120, 360});
        cases.push_back({"page_region", page(cv::Rect(13, 201, 65, 190)), 100, 300});
    }
    for (const Case &c : cases) {
        cv::Mat expected;
        cv::Canny(c.picture, expected, c.low, c.high, 3);
        const cv::Mat edges = bookfinger::cannyEdges(c.picture, c.low, c.high);
        ASSERT_EQ(edges.size(), c.picture.size()) << c.name;
        EXPECT_EQ(cv::countNonZero(edges != expected), 0) << c.name;
        EXPECT_GT(cv::countNonZero(expected), 0) << c.name << ": no edges to compare";
    }
}
