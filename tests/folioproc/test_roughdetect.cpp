// The front end without laser lines on drawn books: size and darkness, book box and upright cut,
// page modes and independence of runs.
#include "RoughDetect.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

// An open book on the dark platform: two pages of paper turned by angle degrees.
cv::Mat drawBook(cv::Size size, float angle, cv::Scalar paper = cv::Scalar(215, 222, 228))
{
    cv::Mat img(size, CV_8UC3, cv::Scalar(8, 9, 10));
    const cv::RotatedRect book(cv::Point2f(size.width * 0.5f, size.height * 0.5f),
                               cv::Size2f(size.width * 0.7f, size.height * 0.6f), angle);
    cv::Point2f corners[4];
    book.points(corners);
    const std::vector<cv::Point> polygon(corners, corners + 4);
    cv::fillConvexPoly(img, polygon, paper);
    // Some print on the left page, clear of the gutter, so that two books differ.
    for (int i = 0; i < 6; ++i)
        cv::line(img, cv::Point(size.width / 4, size.height / 3 + 20 * i),
                 cv::Point(size.width / 2 - size.width / 20, size.height / 3 + 20 * i), cv::Scalar(60, 60, 60), 3);
    return img;
}

struct Outputs
{
    cv::Mat full = cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(7));
    cv::Mat left = cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(7));
    cv::Mat right = cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(7));
    int blank[2] = {-7, -7};
};

bool same(const cv::Mat &a, const cv::Mat &b)
{
    return a.size == b.size && a.type() == b.type() && (a.empty() || cv::norm(a, b, cv::NORM_INF) == 0);
}

bool untouched(const Outputs &o)
{
    const Outputs fresh;
    return same(o.full, fresh.full) && same(o.left, fresh.left) && same(o.right, fresh.right) &&
           o.blank[0] == -7 && o.blank[1] == -7;
}

int run(RoughDetect &engine, const cv::Mat &picture, Outputs &o, int pageMode = 0, int fill = 1)
{
    return engine.detect(picture, o.full, o.left, o.right, pageMode, o.blank, 2, 1, fill, false);
}

} // namespace

TEST(RoughDetect, NarrowPictureIsLeftAloneWideOneIsProcessed)
{
    RoughDetect engine;
    Outputs narrow, wide;
    EXPECT_EQ(run(engine, drawBook({1000, 750}, 0.0f), narrow), 0);
    EXPECT_TRUE(untouched(narrow));
    EXPECT_EQ(run(engine, drawBook({1001, 750}, 0.0f), wide), 0);
    EXPECT_FALSE(same(wide.full, Outputs().full));
}

TEST(RoughDetect, WorkingWidthFollowsTheDoubleProduct)
{
    EXPECT_EQ(RoughDetect::workingSize({3264, 2448}), cv::Size(1000, 750));
    EXPECT_EQ(RoughDetect::workingSize({1062, 800}).width, 999);
}

TEST(RoughDetect, DarkSceneEndsTheRun)
{
    RoughDetect engine;
    Outputs o;
    EXPECT_EQ(run(engine, cv::Mat(1500, 2000, CV_8UC3, cv::Scalar::all(0)), o), -1);
    EXPECT_TRUE(untouched(o));

    // 1000 x 700 working picture: the middle window is 700 x 490 pixels; the share's base is
    // trunc(700000 * 0.7 * 0.7) = 342999 in doubles.
    const int base = static_cast<int>(1000 * 700 * 0.7 * 0.7);
    for (const auto &[bright, passes] : {std::pair<int, bool>{(base * 13 + 99) / 100, true}, {(base * 13 + 99) / 100 - 1, false}}) {
        cv::Mat working(700, 1000, CV_8UC3, cv::Scalar::all(70));
        cv::Mat window = working(cv::Rect(150, 105, 700, 490));
        for (int i = 0; i < bright; ++i)
            window.at<cv::Vec3b>(i / 700, i % 700) = cv::Vec3b(0, 71, 0);
        EXPECT_EQ(RoughDetect::brightRatio(working) >= 0.13f, passes) << bright;
    }
}

TEST(RoughDetect, BookBoxFromTheLargestBoundingRectangleFirstOnTies)
{
    RoughDetect engine;
    cv::Mat mask = cv::Mat::zeros(400, 600, CV_8UC1);
    EXPECT_EQ(engine.counterDetect(mask).size.area(), 0.0f);
    cv::rectangle(mask, cv::Rect(50, 50, 100, 60), cv::Scalar(255), cv::FILLED);
    cv::rectangle(mask, cv::Rect(300, 250, 100, 60), cv::Scalar(255), cv::FILLED);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    ASSERT_EQ(contours.size(), 2u);
    const cv::Point2f first = cv::minAreaRect(contours[0]).center;
    EXPECT_EQ(engine.counterDetect(mask).center, first);

    cv::rectangle(mask, cv::Rect(450, 20, 101, 60), cv::Scalar(255), cv::FILLED);
    EXPECT_NEAR(engine.counterDetect(mask).center.x, 500.0f, 1.0f);
}

TEST(RoughDetect, CutTurnsByWholeDegreesOfTheLegacyAngle)
{
    struct Case
    {
        float angle;
        float turn;
        double unturned;
    };
    for (const Case c : {Case{-50.0f, 40.0f, 0.0}, Case{-44.9f, -44.0f, -0.9}, Case{-3.7f, -3.0f, -0.7}}) {
        RoughDetect engine;
        const cv::Mat working(600, 1000, CV_8UC3, cv::Scalar::all(200));
        cv::Mat mask(600, 1000, CV_8UC1, cv::Scalar(255)), labels = cv::Mat::zeros(600, 1000, CV_8UC1);
        const cv::RotatedRect box(cv::Point2f(500.0f, 300.0f), cv::Size2f(300.0f, 150.0f), c.angle);
        cv::RotatedRect cutBox(cv::Point2f(0.0f, 0.0f), cv::Size2f(0.0f, 0.0f), 0.0f);
        cv::Rect cutRect;
        double unturned = 99.0;
        const cv::Mat cut = engine.imageCutandAdjust(working, mask, labels, box, &cutBox, &cutRect, &unturned);
        EXPECT_EQ(cutBox.angle, c.turn) << c.angle;
        // What the whole-degree turn leaves for the page split's crop to allow for.
        EXPECT_NEAR(unturned, c.unturned, 1e-5) << c.angle;
        // Below -45 the box's width is the vertical extent; the margin is 6 rows at each end.
        const int vertical = c.angle < -45.0f ? 300 : 150;
        EXPECT_EQ(cutRect.height, vertical + 12) << c.angle;
        EXPECT_EQ(cut.size(), cutRect.size());
    }
}

TEST(RoughDetect, PageModeChoosesTheOutputs)
{
    const cv::Mat book = drawBook({2000, 1500}, 2.0f);
    RoughDetect engine;
    Outputs spread, pages;
    ASSERT_EQ(run(engine, book.clone(), spread, 0), 0);
    EXPECT_TRUE(same(spread.left, Outputs().left) && same(spread.right, Outputs().right));
    ASSERT_EQ(run(engine, book.clone(), pages, 1), 0);
    EXPECT_TRUE(same(pages.full, Outputs().full));
    EXPECT_EQ(pages.left.cols + pages.right.cols, spread.full.cols);
    EXPECT_TRUE(same(pages.left, spread.full.colRange(0, pages.left.cols)));
}

TEST(RoughDetect, RunsAreIndependent)
{
    const cv::Mat first = drawBook({2400, 1800}, -2.0f, cv::Scalar(200, 210, 220));
    const cv::Mat second = drawBook({2000, 1500}, 3.0f);
    RoughDetect fresh, used;
    Outputs alone, afterOther, other;
    ASSERT_EQ(run(fresh, second.clone(), alone), 0);
    ASSERT_EQ(run(used, first.clone(), other), 0);
    ASSERT_EQ(run(used, second.clone(), afterOther), 0);
    EXPECT_TRUE(same(alone.full, afterOther.full));
    EXPECT_FALSE(same(alone.full, other.full));
}

TEST(RoughDetect, ACutRectangleOutsideThePictureIsClipped)
{
    RoughDetect engine;
    const cv::Mat picture(300, 400, CV_8UC3, cv::Scalar::all(100));
    const cv::RotatedRect box(cv::Point2f(380.0f, 150.0f), cv::Size2f(200.0f, 320.0f), 0.0f);
    const RoughDetect::UprightCut cut = engine.imageCutandAdjustDirection(picture, box, cv::Rect(280, -10, 200, 320));
    EXPECT_EQ(cut.picture.size(), cv::Size(120, 300));
    // The record keeps the rectangle asked for: the page split crops about the box by it.
    EXPECT_EQ(cut.size, cv::Size2f(200.0f, 320.0f));
    const RoughDetect::UprightCut outside = engine.imageCutandAdjustDirection(picture, box, cv::Rect(500, 0, 50, 50));
    EXPECT_TRUE(outside.picture.empty());
    EXPECT_TRUE(outside.turn.empty());
}

TEST(RoughDetect, PicturesAFewRowsHighHaveNoBook)
{
    // 3000 columns and a few rows: a working copy of no rows, or of one. The run ends with the
    // failure code and leaves the outputs, without an exception.
    for (const int rows : {1, 2, 3, 5}) {
        RoughDetect engine;
        Outputs o;
        int result = 0;
        EXPECT_NO_THROW(result = run(engine, cv::Mat(rows, 3000, CV_8UC3, cv::Scalar::all(200)), o)) << rows;
        EXPECT_EQ(result, -1) << rows;
        EXPECT_TRUE(untouched(o)) << rows;
    }
}

TEST(RoughDetect, ACutClippedAtThePicturesEdgeSplitsAtTheSpine)
{
    // A book running 100 px past the right edge, its right page tinted, a dip and a rise at the
    // spine, and the finger-cot road's box of the whole book. Clipped to the picture, the cut
    // starts where the box does while the split crops about the box's centre: 50 columns of
    // the right page went into the left one.
    cv::Mat photo(1500, 2000, CV_8UC3, cv::Scalar::all(6));
    cv::rectangle(photo, cv::Rect(500, 250, 800, 1000), cv::Scalar::all(205), cv::FILLED);
    cv::rectangle(photo, cv::Rect(1300, 250, 800, 1000), cv::Scalar(90, 200, 230), cv::FILLED);
    cv::rectangle(photo, cv::Rect(1285, 250, 30, 25), cv::Scalar::all(6), cv::FILLED);
    cv::rectangle(photo, cv::Rect(1285, 1225, 30, 25), cv::Scalar::all(6), cv::FILLED);
    cv::RotatedRect box(cv::Point2f(1300.0f, 750.0f), cv::Size2f(1600.0f, 1040.0f), 0.0f);
    cv::Rect rect(500, 230, 1600, 1040);
    ASSERT_TRUE(RoughDetect::keepInside(photo.size(), &box, &rect));
    EXPECT_EQ(rect, cv::Rect(500, 230, 1500, 1040));

    RoughDetect engine;
    engine.hold(photo);
    cv::Mat full, left, right;
    int blank[2] = {0, 0};
    engine.bookSpread(engine.imageCutandAdjustDirection(photo, box, rect), full, left, right, 1, blank, 0, 0);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    const auto tinted = [](const cv::Mat &page) {
        cv::Mat hsv;
        cv::cvtColor(page.row(page.rows / 2), hsv, cv::COLOR_BGR2HSV);
        int count = 0;
        for (int x = 0; x < hsv.cols; ++x)
            count += hsv.at<cv::Vec3b>(0, x)[1] > 60 ? 1 : 0;
        return count;
    };
    EXPECT_LE(tinted(left), 3);
    EXPECT_GT(tinted(right), right.cols / 2);
    EXPECT_FALSE(RoughDetect::keepInside(photo.size(), &box, &(rect = cv::Rect(2100, 0, 50, 50))));
}

TEST(RoughDetect, AnOutlineCoveringUnderATwentiethOfThePictureIsNoBook)
{
    // Bright tiles on the dark platform, bright enough together for the dark test: the largest is
    // taken for the book. Tiles of 2.6 % of the picture are no book the cameras hold (the run ends
    // with -1 and writes nothing); tiles of 7 % still make a run.
    struct Case
    {
        int perSide;
        int result;
    };
    for (const Case c : {Case{5, -1}, Case{3, 0}}) {
        cv::Mat photo(2448, 3264, CV_8UC3, cv::Scalar::all(9));
        const int tw = photo.cols / c.perSide, th = photo.rows / c.perSide;
        for (int i = 0; i < c.perSide; ++i)
            for (int j = 0; j < c.perSide; ++j)
                cv::rectangle(photo, cv::Rect(i * tw + tw / 10, j * th + th / 10, tw * 8 / 10, th * 8 / 10),
                              cv::Scalar(215, 222, 228), cv::FILLED);
        RoughDetect engine;
        Outputs o;
        EXPECT_EQ(run(engine, photo, o, 1), c.result) << c.perSide;
        EXPECT_EQ(untouched(o), c.result != 0) << c.perSide;
    }
}

// A flat book lying aslant, its fingers in cots: the cut keeps rows of platform above and below the
// paper, as the road without cots does, by which the page split tells the paper's borders from the
// cut's edges. Five working rows (13 rows of a 2592-column photo) were taken for paper running
// off the cut, and the spread was refused.
TEST(RoughDetect, TheCotRoadsCutKeepsRowsOfPlatformRoundTheBook)
{
    for (const float angle : {-6.5f, 6.9f}) {
        RoughDetect engine;
        cv::Mat picture = drawBook({2592, 1944}, angle), full, left, right;
        int blank[2] = {0, 0};
        const RoughDetect::Flattening run = engine.flatten(picture, full, left, right, 1, blank, 2, 1, 1, true);
        const cv::Mat &cut = run.cut.picture;
        ASSERT_FALSE(cut.empty()) << angle;
        cv::Mat grey;
        cv::cvtColor(cut.colRange(cut.cols / 3, 2 * cut.cols / 3), grey, cv::COLOR_BGR2GRAY);
        int above = 0, below = 0;
        while (above < grey.rows && cv::countNonZero(grey.row(above) > 50) == 0)
            ++above;
        while (below < grey.rows && cv::countNonZero(grey.row(grey.rows - 1 - below) > 50) == 0)
            ++below;
        EXPECT_GE(above, 12) << angle;
        EXPECT_GE(below, 12) << angle;
    }
}
