// The page split without laser lines: border repair, blank test, joining and the split itself.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

// A border line of n entries at 100 whose middle half carries pairs of jumps (up 60, back).
std::vector<int> lineWithJumps(int n, int pairs, int width)
{
    std::vector<int> line(n, 100);
    const int s = n / 2 - n / 4;
    for (int p = 0; p < pairs; ++p)
        for (int k = 0; k < width; ++k)
            line[s + 60 + p * (width + 1) * 2 + k] = 160;
    return line;
}

// An engine holding the photo, and the front end's cut of the book with its rectangle (upright)
// set by hand: `picture`, the cut's pixels, as the front end took them.
RoughDetect::UprightCut holdBook(RoughDetect &engine, const cv::Mat &photo, const cv::Mat &picture, float cx,
                                 float cy, float width, float height)
{
    engine.hold(photo);
    RoughDetect::UprightCut cut;
    cut.picture = picture;
    cut.centre = cv::Point2f(cx, cy);
    cut.size = cv::Size2f(width, height);
    return cut;
}

// A cut that is all the engine has: nothing held, no place in a photo.
RoughDetect::UprightCut cutOnly(const cv::Mat &picture)
{
    RoughDetect::UprightCut cut;
    cut.picture = picture;
    return cut;
}

} // namespace

TEST(RoughDetectSplit, RepairsUpToFortyJumpsOnly)
{
    // 20 pairs = 40 jumps are repaired; one more pair's first jump makes 41 (odd count: one more
    // bump edge) and the line stays as it was.
    auto forty = lineWithJumps(4000, 20, 3);
    RoughDetect::adjustIllegalPoint(forty.data(), 4000, 0.25f);
    for (int v : forty)
        ASSERT_EQ(v, 100);

    auto fortyOne = lineWithJumps(4000, 20, 3);
    fortyOne[3000 - 30] = 160; // a step near the window's end: 41 jumps
    for (int i = 3000 - 30; i < 4000; ++i)
        fortyOne[i] = 160;
    const auto before = fortyOne;
    RoughDetect::adjustIllegalPoint(fortyOne.data(), 4000, 0.25f);
    EXPECT_EQ(fortyOne, before);
}

TEST(RoughDetectSplit, FillsARunReachingTheWindowsLastColumn)
{
    // Long sound border, then a short jump of 250 rows just before the window's end.
    std::vector<int> line(1000, 100);
    const int e = 750;
    for (int i = e - 10; i < 1000; ++i)
        line[i] = 350;
    RoughDetect::adjustIllegalPoint(line.data(), 1000, 0.25f);
    for (int i = 250; i < e; ++i)
        ASSERT_EQ(line[i], 100) << i;
}

TEST(RoughDetectSplit, LeavesTheColumnsOutsideItsWindow)
{
    // A jump at the window's first column leaves a record the walk never fills (it would start
    // and end at column 0); a dropped run at the window's end makes records be rewritten.
    std::vector<int> line(1000, 100);
    line[250] = 261;
    for (int i = 671; i < 750; ++i)
        line[i] = 1;
    const auto before = line;
    RoughDetect::adjustIllegalPoint(line.data(), 1000, 0.25f);
    for (int i : {0, 1, 249, 750, 999})
        EXPECT_EQ(line[i], before[i]) << i;
}

TEST(RoughDetectSplit, NoJumpsOrTooShortLeavesTheLine)
{
    std::vector<int> flat(500, 40);
    RoughDetect::adjustIllegalPoint(flat.data(), 500, 0.25f);
    EXPECT_EQ(flat, std::vector<int>(500, 40));
    int one = 7;
    RoughDetect::adjustIllegalPoint(&one, 1, 0.25f);
    EXPECT_EQ(one, 7);
}

TEST(RoughDetectSplit, BlankTestCountsInkAfterTheMorphology)
{
    const cv::Mat paper(400, 400, CV_8UC3, cv::Scalar::all(230));
    EXPECT_TRUE(RoughDetect::isWhitePaper(paper, 0, 400));
    cv::Mat printed = paper.clone();
    for (int y = 120; y < 280; y += 20)
        cv::line(printed, cv::Point(50, y), cv::Point(350, y), cv::Scalar::all(20), 2);
    EXPECT_FALSE(RoughDetect::isWhitePaper(printed, 0, 400));
    EXPECT_TRUE(RoughDetect::isWhitePaper(printed(cv::Rect(0, 0, 400, 200)), 0, 400)); // too short
    EXPECT_TRUE(RoughDetect::isWhitePaper(printed, 300, 300));                      // no columns

    // A threshold pinned at 150/151 ink pixels: a dark block survives the morphology as a
    // rectangle of the same size, so its area is its ink.
    auto withBlock = [&](int w, int h) {
        cv::Mat p = paper.clone();
        cv::rectangle(p, cv::Rect(180, 180, w, h), cv::Scalar::all(10), cv::FILLED);
        return p;
    };
    int inkOf10x15 = -1;
    {
        cv::Mat grey;
        cv::cvtColor(withBlock(10, 15)(cv::Range(100, 300), cv::Range::all()), grey, cv::COLOR_BGR2GRAY);
        cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0);
        cv::adaptiveThreshold(grey, grey, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 13, 13);
        cv::dilate(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)), cv::Point(3, 3));
        cv::erode(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7)), cv::Point(4, 4));
        inkOf10x15 = cv::countNonZero(grey == 255);
    }
    EXPECT_EQ(RoughDetect::isWhitePaper(withBlock(10, 15), 0, 400), inkOf10x15 <= 150);
}

TEST(RoughDetectSplit, BlankTestCountsAPageTallerThanItsBandsAsAWhole)
{
    // Ink counted over the whole area at once: specks split by a band's seam, or ink spread over
    // bands each under the bound, count as they do there.
    const auto wholeInk = [](const cv::Mat &page) {
        cv::Mat grey;
        cv::cvtColor(page(cv::Range(100, page.rows - 100), cv::Range::all()), grey, cv::COLOR_BGR2GRAY);
        cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0);
        cv::adaptiveThreshold(grey, grey, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 13, 13);
        cv::dilate(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)), cv::Point(3, 3));
        cv::erode(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7)), cv::Point(4, 4));
        return cv::countNonZero(grey == 255);
    };
    struct Case
    {
        int rows;
        std::vector<cv::Rect> blocks;
    };
    // Page row 612 is the first seam between bands; a block of w x h leaves about (w-2)(h-2) ink.
    const std::vector<Case> cases = {
        {1400, {{100, 605, 14, 14}}},                      // across the seam, under the bound
        {1400, {{100, 605, 15, 14}}},                      // across the seam, over it
        {1400, {{100, 300, 11, 11}, {100, 900, 11, 11}}},  // two bands' ink, each under the bound
        {1400, {{100, 300, 11, 11}, {100, 1250, 11, 11}}}, // the last band's rows count
        {613, {{50, 200, 14, 14}}},                        // one row past the first band
        {1749, {{50, 1118, 14, 14}, {200, 1640, 5, 5}}},   // the second seam, a short last band
    };
    for (const Case &c : cases) {
        cv::Mat page(c.rows, 300, CV_8UC3, cv::Scalar::all(230));
        for (const cv::Rect &b : c.blocks)
            cv::rectangle(page, b, cv::Scalar::all(10), cv::FILLED);
        SCOPED_TRACE(testing::Message() << c.rows << " rows, ink " << wholeInk(page));
        EXPECT_EQ(RoughDetect::isWhitePaper(page, 0, 300), wholeInk(page) <= 150);
    }
}

TEST(RoughDetectSplit, JoiningCentresTheShorterPage)
{
    const cv::Mat l(1000, 30, CV_8UC3, cv::Scalar(1, 2, 3));
    const cv::Mat r(980, 20, CV_8UC3, cv::Scalar(200, 201, 202));
    const cv::Mat j = RoughDetect::conbineLRImage(l, r);
    ASSERT_EQ(j.size(), cv::Size(50, 1000));
    EXPECT_EQ(j.at<cv::Vec3b>(9, 40), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(j.at<cv::Vec3b>(10, 40), cv::Vec3b(200, 201, 202));
    EXPECT_EQ(j.at<cv::Vec3b>(989, 40), cv::Vec3b(200, 201, 202));
    EXPECT_EQ(j.at<cv::Vec3b>(990, 40), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(j.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
}

TEST(RoughDetectSplit, PaperFillingTheCutIsHalvedAtItsGutterOnlyWherePrintShowsOne)
{
    // Paper to the cut's edges shows no border to find a spine on: two pages of print parted by
    // a gutter are halved there, the flags cleared; bare paper (an empty platform, a blank
    // sheet) is no spread, whole or halved, and nothing is written. With nothing but print to go
    // by, the print is lines of letters, as a page shows them.
    cv::Mat printed(600, 801, CV_8UC3, cv::Scalar::all(220));
    const std::string words = "pages of print in lines";
    const int width = cv::getTextSize(words, cv::FONT_HERSHEY_SIMPLEX, 0.6, 2, nullptr).width;
    for (int y = 60; y < 540; y += 24) {
        cv::putText(printed, words, {370 - width, y}, cv::FONT_HERSHEY_SIMPLEX, 0.6, cv::Scalar::all(50), 2);
        cv::putText(printed, words, {430, y}, cv::FONT_HERSHEY_SIMPLEX, 0.6, cv::Scalar::all(50), 2);
    }
    RoughDetect engine;
    cv::Mat full, left, right;
    int blank[2] = {5, 5};
    EXPECT_TRUE(engine.bookSpread(cutOnly(printed), full, left, right, 1, blank, 0, 0).taken);
    EXPECT_EQ(blank[0], 0);
    EXPECT_EQ(blank[1], 0);
    EXPECT_EQ(left.cols, 400);
    EXPECT_EQ(right.cols, 401);
    EXPECT_TRUE(full.empty());
    engine.bookSpread(cutOnly(printed), full, left, right, 0, blank, 0, 1);
    EXPECT_EQ(full.size(), printed.size());

    const cv::Mat bare(600, 801, CV_8UC3, cv::Scalar::all(220));
    for (const int pageMode : {0, 1}) {
        cv::Mat f, l, r;
        int flags[2] = {5, 5};
        EXPECT_FALSE(engine.bookSpread(cutOnly(bare), f, l, r, pageMode, flags, 0, 1).taken) << pageMode;
        EXPECT_TRUE(f.empty() && l.empty() && r.empty()) << pageMode;
        EXPECT_EQ(flags[0], 5);
        EXPECT_EQ(flags[1], 5);
    }
}

TEST(RoughDetectSplit, StraightCentredBookSplitsAtThePhotosMiddle)
{
    // Held picture 1200 x 800, book 800 x 600 upright in the middle, spine dip 15 px off (within
    // the centring allowance). The book's right half is tinted, so the pages show
    // where the split fell.
    cv::Mat photo(800, 1200, CV_8UC3, cv::Scalar::all(5));
    const cv::Rect book(200, 100, 800, 600);
    cv::rectangle(photo, cv::Rect(200, 130, 400, 540), cv::Scalar::all(200), cv::FILLED);
    cv::rectangle(photo, cv::Rect(600, 130, 400, 540), cv::Scalar(90, 200, 230), cv::FILLED);
    // A dip in the top border and a rise in the bottom one just right of the middle.
    cv::rectangle(photo, cv::Rect(605, 130, 20, 15), cv::Scalar::all(5), cv::FILLED);
    cv::rectangle(photo, cv::Rect(605, 655, 20, 15), cv::Scalar::all(5), cv::FILLED);
    RoughDetect engine;
    const RoughDetect::UprightCut cut = holdBook(engine, photo, photo(book).clone(), 600.0f, 400.0f, 800.0f, 600.0f);
    cv::Mat full, left, right;
    int blank[2] = {-3, -4};
    engine.bookSpread(cut, full, left, right, 1, blank, 0, 0);
    EXPECT_EQ(blank[0], -3); // white test off keeps the caller's flags
    EXPECT_EQ(blank[1], -4);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    const auto tinted = [](const cv::Mat &page, int x0, int x1) {
        cv::Mat hsv;
        cv::cvtColor(page.row(page.rows / 2).colRange(x0, x1), hsv, cv::COLOR_BGR2HSV);
        int count = 0;
        for (int x = 0; x < hsv.cols; ++x)
            count += hsv.at<cv::Vec3b>(0, x)[1] > 60 ? 1 : 0;
        return count;
    };
    // Split at the dip, the left page would end in 15 tinted columns.
    EXPECT_EQ(tinted(left, 0, left.cols), 0);
    EXPECT_EQ(tinted(right, 0, 20), 20);
}

TEST(RoughDetectSplit, FlatBordersSplitAtTheCutsMiddle)
{
    // A flat book (no dip in either border) off the photo's middle, so the centring rule stays
    // out. Level, every column of the search window is a candidate, and the first of them, 12 %
    // of the width left of the middle, is no spine. Aslant by 0.7 degrees (under the front end's
    // whole degree), the top border's lowest point lies where its last one-row step falls; taken
    // against the bottom border's spine that made up a turn of 7 degrees.
    for (const int drop : {0, 10}) {
        cv::Mat photo(800, 1600, CV_8UC3, cv::Scalar::all(5));
        const cv::Rect book(200, 100, 800, 600);
        auto paper = [&](int x0, int x1, const cv::Scalar &colour) {
            const int y0 = 130 + drop * (x0 - 200) / 800, y1 = 130 + drop * (x1 - 200) / 800;
            const std::vector<cv::Point> corners{{x0, y0}, {x1, y1}, {x1, y1 + 540}, {x0, y0 + 540}};
            cv::fillConvexPoly(photo, corners, colour);
        };
        paper(200, 600, cv::Scalar::all(200));
        paper(600, 1000, cv::Scalar(90, 200, 230));
        RoughDetect engine;
        const RoughDetect::UprightCut cut =
            holdBook(engine, photo, photo(book).clone(), 600.0f, 400.0f, 800.0f, 600.0f);
        cv::Mat full, left, right;
        int blank[2] = {0, 0};
        const RoughDetect::SpreadSplit split = engine.bookSpread(cut, full, left, right, 1, blank, 0, 0);
        EXPECT_EQ(split.spineColumn, 400) << drop;
        EXPECT_EQ(split.spineTurn, 0.0) << drop;
    }
}

TEST(RoughDetectSplit, SpineTiltTurnsBetweenAFifthAndEightDegreesAndTheCropHoldsTheTurnedBook)
{
    // Spine from (x, 100) at the top to (x - d, 900) at the bottom of a 1000 x 1000 cut: a tilt
    // of atan(d / 800).
    struct Case
    {
        int d;
        bool turns;
    };
    for (const Case c : {Case{2, false}, Case{3, true}, Case{112, true}, Case{113, false}}) {
        cv::Mat photo(1200, 1600, CV_8UC3, cv::Scalar::all(5));
        cv::rectangle(photo, cv::Rect(330, 130, 940, 940), cv::Scalar::all(200), cv::FILLED);
        RoughDetect engine;
        const RoughDetect::UprightCut cut = holdBook(engine, photo, cv::Mat(), 800.0f, 600.0f, 1000.0f, 1000.0f);
        const std::vector<int> top(1000, 100), bottom(1000, 900);
        cv::Mat full, left, right;
        int blank[2] = {0, 0};
        const RoughDetect::SpreadSplit split =
            engine.imageSplitTwo(cut, 500 + c.d, 500, top.data(), bottom.data(), full, left, right, 1, blank, 0, 0);
        const double tilt = std::atan(c.d / 800.0) * 180.0 / CV_PI;
        EXPECT_EQ(split.spineTurn != 0.0, c.turns) << c.d;
        if (!c.turns) {
            EXPECT_EQ(split.bookRect, cv::Rect(300, 100, 1000, 1000)) << c.d;
            continue;
        }
        EXPECT_NEAR(split.spineTurn, tilt, 1e-3) << c.d;
        // The rows of the cut rectangle turned by the tilt: no corner of the book leaves them.
        const double r = tilt * CV_PI / 180.0;
        EXPECT_NEAR(split.bookRect.height, 1000.0 * (std::sin(r) + std::cos(r)), 1.0) << c.d;
        EXPECT_EQ(split.bookRect.width, 1000) << c.d;
    }
}

TEST(RoughDetectSplit, CropKeepsTheCornersOfABookAslantByLessThanTheFrontEndsTurn)
{
    // A wide book drawn aslant: the front end turns it by whole degrees and leaves the rest. Its
    // rectangle's few rows of margin hold a level book, while the corners of one still aslant by
    // 0.9 degrees reach 3 px past them: the crop must keep them, and grow no further when the
    // book is level.
    for (const float angle : {0.0f, 0.9f, -0.9f, 3.9f}) {
        cv::Mat photo(1400, 2000, CV_8UC3, cv::Scalar(8, 9, 10));
        const cv::RotatedRect paper(cv::Point2f(1000.0f, 700.0f), cv::Size2f(1880.0f, 900.0f), angle);
        cv::Point2f corners[4];
        paper.points(corners);
        cv::fillConvexPoly(photo, std::vector<cv::Point>(corners, corners + 4), cv::Scalar(215, 222, 228));
        RoughDetect engine;
        cv::Mat full, left, right;
        int blank[2] = {0, 0};
        const RoughDetect::Flattening run = engine.flatten(photo, full, left, right, 1, blank, 0, 0, 0, false);
        ASSERT_EQ(run.result, 0) << angle;
        ASSERT_EQ(run.split.spineTurn, 0.0) << angle;
        // Where the held picture's turn took the drawn corners.
        const cv::Point2f centre(static_cast<float>(static_cast<int>(run.cut.centre.x)),
                                 static_cast<float>(static_cast<int>(run.cut.centre.y)));
        const cv::Mat turn = cv::getRotationMatrix2D(centre, run.cut.angle, 1.0);
        const cv::Rect &bookRect = run.split.bookRect;
        for (const cv::Point2f &c : corners) {
            const double y = turn.at<double>(1, 0) * c.x + turn.at<double>(1, 1) * c.y + turn.at<double>(1, 2);
            EXPECT_GE(y, bookRect.y) << angle;
            EXPECT_LT(y, bookRect.y + bookRect.height) << angle;
        }
        if (angle == 0.0f) {
            EXPECT_EQ(bookRect.height, static_cast<int>(run.cut.size.height));
        }
    }
}

TEST(RoughDetectSplit, OneFlatBorderSplitsAtTheOtherBordersDip)
{
    // A tall book whose top border dips at column 612 of the 1000-column cut and whose bottom
    // border shows no rise. Set against the middle of the flat border, the dip made up a spine
    // leaning by 7.6 degrees: the book was turned and split 55 columns off. The right page is
    // tinted, so the pages show where the split fell.
    cv::Mat photo(1200, 1800, CV_8UC3, cv::Scalar::all(5));
    const cv::Rect book(200, 100, 1000, 1000);
    cv::rectangle(photo, cv::Rect(200, 130, 612, 940), cv::Scalar::all(200), cv::FILLED);
    cv::rectangle(photo, cv::Rect(812, 130, 388, 940), cv::Scalar(90, 200, 230), cv::FILLED);
    const std::vector<cv::Point> dip{{792, 129}, {812, 150}, {832, 129}};
    cv::fillConvexPoly(photo, dip, cv::Scalar::all(5));
    RoughDetect engine;
    const RoughDetect::UprightCut cut = holdBook(engine, photo, photo(book).clone(), 700.0f, 600.0f, 1000.0f, 1000.0f);
    cv::Mat full, left, right;
    int blank[2] = {0, 0};
    const RoughDetect::SpreadSplit split = engine.bookSpread(cut, full, left, right, 1, blank, 0, 0);
    EXPECT_EQ(split.spineTurn, 0.0);
    EXPECT_NEAR(split.spineColumn, 612, 3);
}

TEST(RoughDetectSplit, LeaningSidesAreShearedUprightSoTheCropKeepsTheOuterPrint)
{
    // A flat book as a camera with oblong pixels shows it aslant: turned level, its sides still
    // lean by 2.4 degrees. A column of dots runs 40 px inside each side. Cut to paper, the pages
    // lost the dots at one end of each column; sheared upright, every dot is kept whole.
    cv::Mat photo(1300, 1700, CV_8UC3, cv::Scalar::all(12));
    const double lean = 0.042;
    const int y0 = 200, y1 = 1100;
    const auto at = [&](double x, double y) { return cv::Point(cvRound(x + lean * (y - 650)), cvRound(y)); };
    const std::vector<cv::Point> paper{at(250, y0), at(1450, y0), at(1450, y1), at(250, y1)};
    cv::fillConvexPoly(photo, paper, cv::Scalar(214, 220, 226));
    int dots = 0;
    for (int y = y0 + 40; y <= y1 - 40; y += 60, dots += 2) {
        cv::circle(photo, at(290, y), 6, cv::Scalar::all(20), cv::FILLED);
        cv::circle(photo, at(1410, y), 6, cv::Scalar::all(20), cv::FILLED);
    }
    // The front end's box holds the whole parallelogram.
    const cv::Rect book(200, 170, 1300, 960);
    RoughDetect engine;
    const RoughDetect::UprightCut cut = holdBook(engine, photo, photo(book).clone(), 850.0f, 650.0f, 1300.0f, 960.0f);
    cv::Mat full, left, right;
    int blank[2] = {0, 0};
    const RoughDetect::SpreadSplit split = engine.bookSpread(cut, full, left, right, 1, blank, 2, 0);
    EXPECT_NEAR(split.shear, lean, 0.003);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    // Whole dots: dark blobs of about the drawn area.
    const auto wholeDots = [](const cv::Mat &page) {
        cv::Mat grey, dark, labels, stats, centres;
        cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
        cv::threshold(grey, dark, 100, 255, cv::THRESH_BINARY_INV);
        const int n = cv::connectedComponentsWithStats(dark, labels, stats, centres);
        int whole = 0;
        for (int i = 1; i < n; ++i) {
            const int area = stats.at<int>(i, cv::CC_STAT_AREA);
            const int x = stats.at<int>(i, cv::CC_STAT_LEFT), w = stats.at<int>(i, cv::CC_STAT_WIDTH);
            whole += area > 100 && area < 140 && x > 0 && x + w < page.cols ? 1 : 0;
        }
        return whole;
    };
    EXPECT_EQ(wholeDots(left) + wholeDots(right), dots);
}

namespace {

// A flat book whose sides lean by `lean` columns per row, turned 6 degrees in the photo, its rows
// y0 .. `bottom` running past the photo's bottom at its lower right corner; a row of dots 60 rows
// above its bottom. Split with the trim; returns the engine's shear and the rows of the right
// page's dots.
std::vector<double> splitClippedBook(double lean, int bottom, double *shear)
{
    const cv::Size size(1700, 1300);
    const cv::Point2f centre(850.0f, 665.0f);
    const int y0 = 80;
    const auto at = [&](double x, double y) { return cv::Point(cvRound(x + lean * (y - centre.y)), cvRound(y)); };
    cv::Mat upright(size, CV_8UC3, cv::Scalar::all(12));
    cv::fillConvexPoly(upright, std::vector<cv::Point>{at(250, y0), at(1450, y0), at(1450, bottom), at(250, bottom)},
                       cv::Scalar(214, 220, 226));
    for (int x = 300; x <= 1400; x += 50)
        cv::circle(upright, at(x, bottom - 60), 6, cv::Scalar::all(20), cv::FILLED);
    const cv::Mat turn = cv::getRotationMatrix2D(centre, 6.0, 1.0);
    cv::Mat photo;
    cv::warpAffine(upright, photo, turn, size, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT,
                   cv::Scalar::all(12));
    cv::Mat turned;
    cv::warpAffine(photo, turned, turn, size, cv::INTER_LINEAR);
    const cv::Rect book(200, y0 - 30, 1300, bottom - y0 + 60);
    RoughDetect engine;
    RoughDetect::UprightCut cut = holdBook(engine, photo, turned(book).clone(), centre.x, centre.y,
                                           static_cast<float>(book.width), static_cast<float>(book.height));
    cut.angle = 6.0f;
    cv::Mat full, left, right;
    int blank[2] = {0, 0};
    *shear = engine.bookSpread(cut, full, left, right, 1, blank, 2, 0).shear;
    std::vector<double> rows;
    if (right.empty())
        return rows;
    cv::Mat grey, dark, labels, stats, centres;
    cv::cvtColor(right, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, dark, 100, 255, cv::THRESH_BINARY_INV);
    // Dots only: the desk the page keeps at its border is dark as well, but no dot-sized blob.
    const int n = cv::connectedComponentsWithStats(dark(cv::Rect(0, 0, dark.cols, dark.rows - 20)), labels, stats,
                                                   centres);
    for (int i = 1; i < n; ++i) {
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        if (area > 90 && area < 150)
            rows.push_back(centres.at<double>(i, 1));
    }
    return rows;
}

double spread(const std::vector<double> &rows)
{
    const auto [lo, hi] = std::minmax_element(rows.begin(), rows.end());
    return *hi - *lo;
}

} // namespace

TEST(RoughDetectSplit, ABookThePhotoClipsIsNotSheared)
{
    // The photo's edge takes the clipped corner's place and shows no lean. Sheared all the same,
    // the edge slanted further into the right page's bottom border and the page was mapped as
    // curled; left alone, it is cut as it lies and its dots stay on one row.
    double shear = 1.0;
    const std::vector<double> rows = splitClippedBook(0.042, 1246, &shear);
    EXPECT_EQ(shear, 0.0);
    ASSERT_GE(rows.size(), 8u);
    EXPECT_LT(spread(rows), 2.0);
}

TEST(RoughDetectSplit, APageBorderOnThePhotosEdgeIsNoCurl)
{
    // A corner clipped deeper: the photo's edge slants across the right page's bottom border well
    // inside the columns it is judged on. Taken for paper, it made the page a curled one and the
    // map bent its rows; the border is judged on the paper alone, and the page stays as it lies.
    double shear = 1.0;
    const std::vector<double> rows = splitClippedBook(0.0, 1262, &shear);
    ASSERT_GE(rows.size(), 8u);
    EXPECT_LT(spread(rows), 1.0);
}

TEST(RoughDetectSplit, PagesWhoseBordersAreNoPaperAreRefusedAndTheCutIsHalved)
{
    // A wide spread on the platform, ruled on each page, its spine dipping into the top border.
    // Level borders map the pages; borders swinging up and down are no page's edges: the split
    // says so, and hands out the cut's halves as they lie. Without the dip (and no fold or shade
    // down the bare band between the rules) nothing shows an open book: no halves either.
    struct Case
    {
        int swing;
        bool dip;
    };
    for (const auto &[swing, dip] : {Case{0, true}, Case{20, true}, Case{20, false}}) {
        cv::Mat photo(1000, 2000, CV_8UC3, cv::Scalar::all(12));
        for (int x = 200; x < 1800; ++x) {
            const int top = cvRound(140 + swing * std::sin(6.0 * CV_PI * ((x - 200) % 800) / 800)) +
                            (dip ? std::max(0, 30 - std::abs(x - 1000)) : 0);
            photo.col(x).rowRange(top, 870).setTo(cv::Scalar::all(215));
        }
        for (int y = 200; y < 820; y += 24) {
            cv::line(photo, {230, y}, {970, y}, cv::Scalar::all(50), 3);
            cv::line(photo, {1030, y}, {1770, y}, cv::Scalar::all(50), 3);
        }
        const cv::Rect book(200, 90, 1600, 820);
        RoughDetect engine;
        const RoughDetect::UprightCut cut =
            holdBook(engine, photo, photo(book).clone(), 1000.0f, 500.0f, 1600.0f, 820.0f);
        cv::Mat full, left, right;
        int blank[2] = {0, 0};
        const RoughDetect::SpreadSplit split = engine.bookSpread(cut, full, left, right, 1, blank, 0, 0);
        EXPECT_EQ(split.pagesRefused, swing != 0) << swing;
        if (!dip) {
            EXPECT_FALSE(split.taken);
            EXPECT_TRUE(left.empty() && right.empty());
            continue;
        }
        EXPECT_TRUE(split.taken) << swing;
        EXPECT_NEAR(split.spineColumn, 800, 3) << swing;
        if (swing != 0) {
            EXPECT_EQ(left.size(), cv::Size(800, 820));
            EXPECT_EQ(cv::norm(left, cut.picture.colRange(0, 800), cv::NORM_INF), 0.0);
        } else {
            EXPECT_LT(left.rows, 820);
        }
    }
}
