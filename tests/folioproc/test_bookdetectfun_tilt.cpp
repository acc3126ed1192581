#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BookDetectFun.h"

namespace {

// Text strokes (2 columns wide, every 5 columns, 10 rows tall, lines every 20 rows) over the
// columns [x0, x1) and rows 300..1100, turned by `deg` (counter-clockwise on screen) about the
// block's centre: 255 on the strokes.
cv::Mat textLayer(cv::Size size, int x0, int x1, float deg)
{
    cv::Mat layer = cv::Mat::zeros(size, CV_8UC1);
    for (int y = 300; y < 1100; y += 20)
        for (int x = x0; x < x1; x += 5)
            layer(cv::Rect(x, y, 2, 10)).setTo(255);
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f((x0 + x1) / 2.0f, 700.0f), deg, 1.0);
    cv::Mat turned;
    cv::warpAffine(layer, turned, m, size, cv::INTER_NEAREST);
    return turned;
}

// Solid text lines, 10 rows tall every 20 rows, shifting right by `deg` going down: the block's
// first column is exactly x0 inside the band of the box below.
cv::Mat shearedLayer(cv::Size size, int x0, int x1, float deg)
{
    cv::Mat layer = cv::Mat::zeros(size, CV_8UC1);
    for (int y = 360; y < 1100; y += 20) {
        const int shift = static_cast<int>(std::lround((y - 360) * std::tan(deg * CV_PI / 180)));
        layer(cv::Rect(x0 + shift, y, x1 - x0, 10)).setTo(255);
    }
    return layer;
}

// A spread on a black ground, spine at column 1000, pages 300..1700 x 200..1200, text blocks
// ending `gap` columns left of the spine and starting `gap` right of it.
cv::Mat drawnSpread(float leftDeg, float rightDeg, int gap)
{
    const cv::Size size(2000, 1400);
    cv::Mat photo(size, CV_8UC3, cv::Scalar(15, 15, 15));
    photo(cv::Rect(300, 200, 1400, 1000)).setTo(cv::Scalar(230, 232, 235));
    cv::Mat text = textLayer(size, 400, 1000 - gap, leftDeg) | textLayer(size, 1000 + gap, 1600, rightDeg);
    photo.setTo(cv::Scalar(40, 40, 40), text);
    return photo;
}

const cv::RotatedRect kBox(cv::Point2f(1000, 700), cv::Size2f(1400, 1000), 0);

TEST(PageTilt, TurnedTextBlocksMeasureTheirTurn)
{
    struct Case
    {
        float left, right;
    };
    // Each page's tilt is the turn that sets its text block upright again.
    const Case cases[] = {{0.8f, -0.8f}, {-0.5f, 0.0f}, {1.2f, 0.3f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " / " << c.right);
        BookDetectFun book;
        CenterLineInfo info;
        info.centre = cv::Point(1000, 700);
        info.bookDeg = 0.0f;
        info.leftEdgeDeg = 5.0f;
        book.calExactDegreeForPage(drawnSpread(c.left, c.right, 30), &info, kBox);
        EXPECT_NEAR(info.leftDeg, -c.left, 0.101);
        EXPECT_NEAR(info.rightDeg, -c.right, 0.101);
        // Paper upright: the print's lean is the page's own, for the outer edge to take back.
        EXPECT_NEAR(info.leftEdgeDeg, -info.leftDeg, 0.02);
        EXPECT_NEAR(info.rightEdgeDeg, -info.rightDeg, 0.02);
        // Whole tenths inside the searched range.
        for (float v : {info.leftDeg, info.rightDeg}) {
            EXPECT_NEAR(v * 10, std::round(v * 10), 1e-3);
            EXPECT_GE(v, -1.5f);
            EXPECT_LE(v, 1.4f);
        }
    }
}

TEST(PageTilt, BookTurnIsTakenOutFirst)
{
    // The whole spread turned by 2 degrees with its right block leaning a further 0.8.
    cv::Mat photo = drawnSpread(0.0f, 0.8f, 30);
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(1000, 700), 2.0, 1.0);
    cv::Mat turned;
    cv::warpAffine(photo, turned, m, photo.size(), cv::INTER_LINEAR);
    BookDetectFun book;
    CenterLineInfo info;
    info.centre = cv::Point(1000, 700);
    info.bookDeg = -2.0f;
    book.calExactDegreeForPage(turned, &info, cv::RotatedRect(cv::Point2f(1000, 700), cv::Size2f(1400, 1000), -2));
    EXPECT_NEAR(info.leftDeg, 0.0, 0.101);
    EXPECT_NEAR(info.rightDeg, -0.8, 0.101);
}

// The spine's direction read wrong by `error` degrees: the whole spread, paper and print, leans
// by it against the turn. The tilt turns the print upright; the outline leans with it, so the
// page has no lean of its own and its outer edge is left alone.
TEST(PageTilt, ASpineReadAslantLeansNoOuterEdge)
{
    for (float error : {1.2f, -0.9f, 0.5f}) {
        SCOPED_TRACE(error);
        const cv::Mat photo = drawnSpread(0.0f, 0.0f, 30);
        const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(1000, 700), error, 1.0);
        // Nearest pixels: the drawn strokes, two columns wide, stay print when turned.
        cv::Mat turned;
        cv::warpAffine(photo, turned, m, photo.size(), cv::INTER_NEAREST);
        BookDetectFun book;
        CenterLineInfo info;
        info.centre = cv::Point(1000, 700);
        info.bookDeg = 0.0f;
        book.calExactDegreeForPage(turned, &info, kBox);
        EXPECT_NEAR(info.leftDeg, -error, 0.101);
        EXPECT_NEAR(info.rightDeg, -error, 0.101);
        EXPECT_NEAR(info.leftEdgeDeg, 0.0, 0.1);
        EXPECT_NEAR(info.rightEdgeDeg, 0.0, 0.1);
    }
}

// Where the lean against the outline cannot be told, the outer edges stay as they are: paper
// running past the picture's top and bottom has no edge to read; a print measured at an end of
// the search may lean further; and an outline leaning beyond the search (the spine's direction
// read 2.5 degrees wrong) leans a print the search cannot have followed.
TEST(PageTilt, NoOuterEdgeLeanWithoutItsMeasure)
{
    cv::Mat tall = drawnSpread(0.8f, -0.8f, 30);
    tall(cv::Rect(300, 0, 1400, 1400)).setTo(cv::Scalar(230, 232, 235), tall(cv::Rect(300, 0, 1400, 1400)) == 15);
    const cv::Mat atTheEnds = drawnSpread(1.5f, -1.5f, 30);
    cv::Mat turned;
    cv::warpAffine(drawnSpread(0.0f, 0.0f, 30), turned, cv::getRotationMatrix2D(cv::Point2f(1000, 700), 2.5, 1.0),
                   tall.size(), cv::INTER_NEAREST);
    for (const cv::Mat &photo : {tall, atTheEnds, turned}) {
        BookDetectFun book;
        CenterLineInfo info;
        info.centre = cv::Point(1000, 700);
        book.calExactDegreeForPage(photo, &info, kBox);
        EXPECT_TRUE(info.leftDeg != 0.0f || info.rightDeg != 0.0f);
        EXPECT_EQ(info.leftEdgeDeg, 0.0f);
        EXPECT_EQ(info.rightEdgeDeg, 0.0f);
    }
}

// A page turned by `turn` as the pixels measure it (the spine's tilt), on pixels `aspect` times
// as many rows per millimetre as columns: the platform turns by atan(aspect tan(turn)), its rows
// lean by aspect times that tangent, and its outline reads `turn` back.
TEST(PageTilt, OutlineLeanOnPixelsNotSquare)
{
    for (float aspect : {1.0f, 0.839f, 1.11f})
        for (float turn : {-1.2f, 0.7f, 0.0f}) {
            SCOPED_TRACE(testing::Message() << "aspect " << aspect << " turn " << turn);
            const cv::Point2f spine(1000, 700);
            const float radians = static_cast<float>(turn * CV_PI / 180);
            // Corners to a sixteenth of a pixel.
            std::vector<cv::Point> page;
            for (const cv::Point2f c : {cv::Point2f(300, 200), cv::Point2f(1700, 200), cv::Point2f(1700, 1200),
                                        cv::Point2f(300, 1200)}) {
                const cv::Point2f q = MathFun1::pointTurn(c, spine, radians, aspect);
                page.emplace_back(static_cast<int>(std::lround(q.x * 16)), static_cast<int>(std::lround(q.y * 16)));
            }
            cv::Mat bright = cv::Mat::zeros(1400, 2000, CV_8UC1);
            cv::fillConvexPoly(bright, page, cv::Scalar(255), cv::LINE_8, 4);
            cv::Point2f corners[4];
            kBox.points(corners);
            for (bool left : {true, false}) {
                float lean = 99.0f;
                ASSERT_TRUE(BookDetectFun::pageOutlineLean(bright, spine, corners, left, 0.0f, aspect, &lean));
                EXPECT_NEAR(lean, turn, 0.03) << (left ? "left" : "right");
            }
        }
}

// The text-mark and dark-pixel images as calExactDegreeForPage makes them, from a drawn spread.
struct Pictures
{
    cv::Mat marks, dark;
};
Pictures pictures(const cv::Mat &photo)
{
    Pictures p;
    cv::Mat grey;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, p.dark, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    p.marks = textLayer(photo.size(), 400, 990, 0.0f);
    return p;
}

TEST(PageTilt, SidesPassTheirTestsOrStayAtZero)
{
    BookDetectFun book;
    cv::Point2f corners[4];
    kBox.points(corners);

    // The edge 13 columns from the spine is too close, 14 is not; 20 dark pixels in the gutter
    // (the dark-pixel image 0 on the text) still pass, 21 do not.
    struct Case
    {
        int gap, darkCount;
        bool measured;
    };
    const Case cases[] = {{13, 0, false}, {14, 0, true}, {30, 20, true}, {30, 21, false}};
    for (const Case &c : cases) {
        const cv::Mat marks = shearedLayer(cv::Size(2000, 1400), 1000 + c.gap, 1600, 0.7f);
        cv::Mat dark = 255 - marks;
        for (int i = 0; i < c.darkCount; ++i)
            dark.at<uchar>(400 + 10 * i, 1010) = 0;
        float pair[2] = {0, 0};
        book.calExactDegreeForPage_Center(marks, dark, cv::Point2f(1000, 700), corners, pair);
        EXPECT_EQ(pair[1] != 0.0f, c.measured) << c.gap << " " << c.darkCount << " " << pair[1];
        EXPECT_EQ(pair[0], 0.0f);
    }

    // A band of no height: nothing measured.
    cv::Point2f flat[4] = {{300, 700}, {1700, 700}, {1700, 700}, {300, 700}};
    float pair[2] = {0, 0};
    const cv::Mat photo = drawnSpread(0.7f, 0.7f, 30);
    const Pictures p = pictures(photo);
    book.calExactDegreeForPage_Center(p.marks, p.dark, cv::Point2f(1000, 700), flat, pair);
    EXPECT_EQ(pair[0], 0.0f);
    EXPECT_EQ(pair[1], 0.0f);
}

TEST(PageTilt, RotationSearchStartAndTies)
{
    BookDetectFun book;
    cv::Mat marks = cv::Mat::zeros(1000, 400, CV_8UC1);
    // Band 100..900: lo 180, hi 820. A first mark strictly inside gives 0 without a search.
    marks.at<uchar>(500, 200) = 255;
    EXPECT_EQ(book.calLRPageDegree_Center(marks, 200, 100, 900, false), 0.0f);
    // On the 10 % line (row lo) the search runs: an empty window ties everywhere and the turn
    // nearest 0 wins.
    cv::Mat onLine = cv::Mat::zeros(1000, 400, CV_8UC1);
    onLine.at<uchar>(180, 200) = 255;
    EXPECT_FLOAT_EQ(book.calLRPageDegree_Center(onLine, 200, 100, 900, false), 0.0f);
    EXPECT_FLOAT_EQ(book.calLRPageDegree_Center(cv::Mat::zeros(1000, 400, CV_8UC1), 200, 100, 900, true), 0.0f);
    // An upright text edge scores alike for the smallest turns either way: it stays upright.
    for (bool left : {true, false}) {
        cv::Mat block = cv::Mat::zeros(1000, 400, CV_8UC1);
        for (int y = 180; y < 820; y += 20)
            block(cv::Rect(left ? 170 : 200, y, 31, 10)).setTo(255);
        EXPECT_FLOAT_EQ(book.calLRPageDegree_Center(block, 200, 100, 900, left), 0.0f) << (left ? "left" : "right");
    }
    // A window that leaves the image measures nothing.
    EXPECT_EQ(book.calLRPageDegree_Center(onLine, 20, 100, 900, true), 0.0f);
    EXPECT_EQ(book.calLRPageDegree_Center(onLine, 390, 100, 900, false), 0.0f);
    EXPECT_EQ(book.calLRPageDegree_Center(onLine, 200, -200, 900, false), 0.0f);
}

TEST(PageTilt, CentreAndBorderBlend)
{
    EXPECT_EQ(BookDetectFun::combineDegreeCenterAndBorder(0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(BookDetectFun::combineDegreeCenterAndBorder(0.7f, 0.0f), 0.7f);
    EXPECT_FLOAT_EQ(BookDetectFun::combineDegreeCenterAndBorder(0.0f, 1.0f), 0.8f);
    EXPECT_FLOAT_EQ(BookDetectFun::combineDegreeCenterAndBorder(1.0f, 0.5f), 0.7f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(BookDetectFun::combineDegreeCenterAndBorder(nan, 0.0f)));
    EXPECT_TRUE(std::isnan(BookDetectFun::combineDegreeCenterAndBorder(0.0f, nan)));
}

// Dense text for the border estimator: strokes 2 wide every 5 columns, staggered from line to
// line so that every column of the block holds marks, each line ending on column x1 - 1; turned
// by `deg` about the block's centre.
cv::Mat denseLayer(cv::Size size, int x0, int x1, float deg)
{
    cv::Mat layer = cv::Mat::zeros(size, CV_8UC1);
    for (int y = 300, line = 0; y < 1100; y += 20, ++line) {
        for (int x = x0 + (line * 2) % 5; x + 2 <= x1; x += 5)
            layer(cv::Rect(x, y, 2, 10)).setTo(255);
        layer(cv::Rect(x0, y, 2, 10)).setTo(255);
        layer(cv::Rect(x1 - 2, y, 2, 10)).setTo(255);
    }
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f((x0 + x1) / 2.0f, 700.0f), deg, 1.0);
    cv::Mat turned;
    cv::warpAffine(layer, turned, m, size, cv::INTER_NEAREST);
    return turned;
}

TEST(PageTiltBorder, OuterTextEndsMeasureTheTurnInTheCentresSign)
{
    BookDetectFun book;
    cv::Point2f corners[4];
    kBox.points(corners);
    const float turns[] = {0.8f, -0.8f, 0.0f, 1.2f, -0.4f};
    for (float deg : turns) {
        SCOPED_TRACE(deg);
        const cv::Size size(2000, 1400);
        const cv::Mat marks = denseLayer(size, 400, 980, deg) | denseLayer(size, 1020, 1600, -deg);
        float pair[2] = {0, 0};
        book.calExactDegreeForPage_Border(marks, cv::Mat(), cv::Point2f(1000, 700), corners, pair);
        // The turn that sets the block upright, as the centre estimator gives it.
        EXPECT_NEAR(pair[0], -deg, 0.101);
        EXPECT_NEAR(pair[1], deg, 0.101);
        for (float v : pair)
            EXPECT_NEAR(v * 10, std::round(v * 10), 1e-3);
    }
}

TEST(PageTiltBorder, NothingToMeasureOrWindowsOffTheImage)
{
    BookDetectFun book;
    const cv::Size size(2000, 1400);
    cv::Point2f corners[4];
    kBox.points(corners);
    // Blank pages: no text end on either side.
    float pair[2] = {0, 0};
    book.calExactDegreeForPage_Border(cv::Mat::zeros(size, CV_8UC1), cv::Mat(), cv::Point2f(1000, 700), corners, pair);
    EXPECT_EQ(pair[0], 10000.0f);
    EXPECT_EQ(pair[1], 10000.0f);
    // Text only on the right page: the left stays unmeasured.
    const cv::Mat right = denseLayer(size, 1020, 1600, 0.5f);
    book.calExactDegreeForPage_Border(right, cv::Mat(), cv::Point2f(1000, 700), corners, pair);
    EXPECT_EQ(pair[0], 10000.0f);
    EXPECT_NEAR(pair[1], -0.5f, 0.101);
    // A box past the image (columns 300..2100) is clamped to it; with the spine at 1900 the
    // right window (1960..1995) is under 50 columns and ends the estimate before the left page,
    // which alone would measure.
    const cv::Mat both = denseLayer(size, 400, 980, 0.5f) | right;
    cv::RotatedRect(cv::Point2f(1200, 700), cv::Size2f(1800, 1000), 0).points(corners);
    book.calExactDegreeForPage_Border(both, cv::Mat(), cv::Point2f(1900, 700), corners, pair);
    EXPECT_EQ(pair[0], 10000.0f);
    EXPECT_EQ(pair[1], 10000.0f);
    // A pivot needs a first mark outside the middle half of the rows; a column without marks
    // has none.
    cv::Mat marks = cv::Mat::zeros(1000, 400, CV_8UC1);
    marks.at<uchar>(500, 200) = 255;
    EXPECT_EQ(book.calLRPageDegree_Border(marks, 200, 100, 900, false), 10000.0f);
    EXPECT_EQ(book.calLRPageDegree_Border(marks, 300, 100, 900, false), 10000.0f);
    // A lone mark outside the middle half is a pivot but no line through it scores 40 rows.
    marks.at<uchar>(120, 200) = 255;
    EXPECT_EQ(book.calLRPageDegree_Border(marks, 200, 100, 900, false), 10000.0f);
}

} // namespace
