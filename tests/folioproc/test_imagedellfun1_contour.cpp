/*
 * Checks ImageDellFun1's integral picture, object rectangle, contour, projection and line-sampling
 * functions on synthetic pictures whose results can be worked out by hand or with plain OpenCV
 * calls. The helpers twoSquares, skeleton and row build the shapes, and the tests compare whole
 * vectors, rectangles or masks. Some of the functions write back into the picture they receive:
 * getMaxCountourByMat redraws the mask and sampleMatPtVec erases the lines it has handled, so
 * anything needed from the original picture is read beforehand. getObjectMinRect and getCountour
 * are held to leave their input as it was.
 */
#include "ImageDellFun1.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

using Points = std::vector<cv::Point>;

TEST(ImageDellFun1ContourTest, integralPictureIsInclusive)
{
    ImageDellFun1 f;
    const cv::Mat small = (cv::Mat_<uchar>(2, 2) << 1, 2, 3, 4);
    const cv::Mat sums = f.mat2IntegreMat(small);
    ASSERT_EQ(sums.size(), small.size());
    EXPECT_EQ(sums.channels(), 1);
    cv::Mat asInt;
    // cv::norm needs two matrices of one type, so the sums are brought to the int type of the
    // literal below.
    sums.convertTo(asInt, CV_32S);
    const cv::Mat expected = (cv::Mat_<int>(2, 2) << 1, 3, 4, 10);
    EXPECT_EQ(cv::norm(asInt, expected, cv::NORM_INF), 0);

    cv::Mat noise(7, 9, CV_8UC1);
    cv::randu(noise, 0, 256);
    const cv::Mat all = f.mat2IntegreMat(noise);
    EXPECT_EQ(all.at<double>(6, 8), cv::sum(noise)[0]);
    // An element includes its own row and column: (3, 4) covers rows 0 to 3 and columns 0 to 4,
    // hence a rectangle 5 wide and 4 high. The unequal sides would expose swapped indices.
    EXPECT_EQ(all.at<double>(3, 4), cv::sum(noise(cv::Rect(0, 0, 5, 4)))[0]);

    EXPECT_TRUE(f.mat2IntegreMat(cv::Mat()).empty());
}

TEST(ImageDellFun1ContourTest, integralOfALargeWhiteScanDoesNotOverflow)
{
    // 8.7 Mpx of 255 sum to more than 2^31.
    const cv::Mat white(2900, 3000, CV_8UC1, cv::Scalar(255));
    const cv::Mat sums = ImageDellFun1().mat2IntegreMat(white);
    // 2900 x 3000 x 255 = 2,218,500,000, above 2^31 = 2,147,483,648, while the 2000 rows checked
    // next sum to 1,530,000,000 and would still fit an int.
    EXPECT_EQ(sums.at<double>(2899, 2999), 255.0 * 2900 * 3000);
    EXPECT_EQ(sums.at<double>(1999, 2999), 255.0 * 2000 * 3000);
}

TEST(ImageDellFun1ContourTest, objectRectangleOfTheLargestObject)
{
    ImageDellFun1 f;
    cv::Mat picture(120, 160, CV_8UC3, cv::Scalar(5, 5, 5));
    cv::rectangle(picture, cv::Rect(30, 20, 80, 60), cv::Scalar(200, 180, 160), cv::FILLED);
    cv::rectangle(picture, cv::Rect(130, 95, 12, 10), cv::Scalar(255, 255, 255), cv::FILLED);
    const cv::Mat before = picture.clone();
    // Traced for the large block: columns 30 to 109 and rows 20 to 79 erode to 32 to 107 and 22 to
    // 77, then grow to 30 to 113 and 22 to 81, which is 84 x 60. The white 12 x 10 block stays
    // separate and loses on size although it is brighter.
    const cv::Rect r = f.getObjectMinRect(picture);
    // Two erosions take 2 pixels off each side; the off-centre 5 x 3 dilations add 2 on the left,
    // 6 on the right, 4 below and none above.
    EXPECT_EQ(r, cv::Rect(30, 22, 84, 60));
    EXPECT_EQ(cv::norm(picture, before, cv::NORM_INF), 0);

    EXPECT_EQ(f.getObjectMinRect(cv::Mat(50, 50, CV_8UC3, cv::Scalar::all(20))), cv::Rect()) << "nothing above 25";
}

// Two 20 x 20 squares, one of them with a hole, and a small blob.
cv::Mat twoSquares()
{
    cv::Mat mask = cv::Mat::zeros(60, 90, CV_8UC1);
    cv::rectangle(mask, cv::Rect(5, 5, 20, 20), cv::Scalar(255), cv::FILLED);
    cv::rectangle(mask, cv::Rect(50, 30, 20, 20), cv::Scalar(255), cv::FILLED);
    // The hole lies wholly inside the second square, so both squares keep outer contours of the
    // same length.
    cv::rectangle(mask, cv::Rect(55, 35, 8, 8), cv::Scalar(0), cv::FILLED);
    return mask;
}

TEST(ImageDellFun1ContourTest, contoursAreOuterOnesWithEveryPoint)
{
    cv::Mat mask = twoSquares();
    const cv::Mat before = mask.clone();
    const auto contours = ImageDellFun1().getCountour(mask);
    ASSERT_EQ(contours.size(), 2u) << "the hole is not an outer contour";
    // The border of a 20 x 20 square has 4 x 20 - 4 = 76 pixels. A contour reduced to its corner
    // points would have 4.
    EXPECT_EQ(contours[0].size(), 76u);
    EXPECT_EQ(contours[1].size(), 76u);
    EXPECT_EQ(cv::norm(mask, before, cv::NORM_INF), 0);
}

TEST(ImageDellFun1ContourTest, largestContourIsDrawnBackFilled)
{
    ImageDellFun1 f;
    cv::Mat mask = twoSquares();
    // The one-pixel outline shares the square's left, top and bottom edges and adds a right edge
    // at column 74, leaving a gap at columns 70 to 73. The joined border has 2 x (25 + 20) - 4 =
    // 86 points, and the filled redraw must close both the gap and the hole.
    cv::rectangle(mask, cv::Rect(50, 30, 25, 20), cv::Scalar(255), 1); // widen the holed square
    const Points largest = f.getMaxCountourByMat(mask);
    EXPECT_EQ(largest.size(), 86u);
    EXPECT_EQ(cv::boundingRect(largest), cv::Rect(50, 30, 25, 20));
    cv::Mat expected = cv::Mat::zeros(mask.size(), CV_8UC1);
    expected(cv::Rect(50, 30, 25, 20)).setTo(255);
    EXPECT_EQ(cv::norm(mask, expected, cv::NORM_INF), 0) << "only that blob, hole filled";

    cv::Mat empty = cv::Mat::zeros(10, 10, CV_8UC1);
    EXPECT_TRUE(f.getMaxCountourByMat(empty).empty());
    EXPECT_EQ(cv::countNonZero(empty), 0);
}

TEST(ImageDellFun1ContourTest, equalContoursGoToTheFirstTheFinderLists)
{
    ImageDellFun1 f;
    cv::Mat mask = twoSquares();
    // The list is taken first because the next call redraws the mask with the chosen blob alone.
    // Both contours have 76 points, so a comparison that let a later equal contour win would
    // return order[1].
    const auto order = f.getCountour(mask);
    const Points chosen = f.getMaxCountourByMat(mask);
    EXPECT_EQ(chosen, order[0]);

    // The same for the object rectangle: two equal bright squares.
    cv::Mat picture = cv::Mat::zeros(80, 80, CV_8UC3);
    cv::rectangle(picture, cv::Rect(10, 10, 20, 20), cv::Scalar::all(255), cv::FILLED);
    cv::rectangle(picture, cv::Rect(50, 50, 20, 20), cv::Scalar::all(255), cv::FILLED);
    cv::Mat processed;
    cv::cvtColor(picture, processed, cv::COLOR_BGR2GRAY);
    const auto listed = f.getCountour(processed);
    ASSERT_EQ(listed.size(), 2u);
    const cv::Rect first = cv::boundingRect(listed[0]);
    const cv::Rect r = f.getObjectMinRect(picture);
    // Erosion and dilation leave the left edge in place and move the top down by 2, a distance of
    // 2. The other square is 40 pixels away on both axes, so a limit of 5 tells the two apart.
    EXPECT_LT(std::abs(r.x - first.x) + std::abs(r.y - first.y), 5);
}

TEST(ImageDellFun1ContourTest, projectionsAppendOneCountPerColumnOrRow)
{
    ImageDellFun1 f;
    const cv::Mat m = (cv::Mat_<uchar>(2, 3) << 255, 0, 255, 255, 200, 10);
    struct Case
    {
        const char* name;
        void (ImageDellFun1::*project)(cv::Mat, std::vector<int>*, int);
        int value;
        std::vector<int> appended;
    };
    // Column 1 holds 0 and 200: it counts 0 for "equal to 255" but 1 for "above 180". The limits
    // 300, 255 and -1 check that values outside or at the end of the byte range match nothing or
    // everything instead of wrapping.
    const Case cases[] = {
        {"columns_equal_255", &ImageDellFun1::horizonProject, 255, {2, 0, 1}},
        {"columns_equal_300", &ImageDellFun1::horizonProject, 300, {0, 0, 0}},
        {"rows_equal_255", &ImageDellFun1::verticalProject, 255, {2, 1}},
        {"columns_above_180", &ImageDellFun1::horizonProjectHV, 180, {2, 1, 1}},
        {"columns_above_255", &ImageDellFun1::horizonProjectHV, 255, {0, 0, 0}},
        {"columns_above_minus_1", &ImageDellFun1::horizonProjectHV, -1, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two sevens must survive, which shows that the functions append and do not clear the
        // vector.
        std::vector<int> counts{7, 7};
        (f.*c.project)(m, &counts, c.value);
        std::vector<int> expected{7, 7};
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(counts, expected);
        (f.*c.project)(cv::Mat(), &counts, c.value);
        EXPECT_EQ(counts, expected) << "an empty picture appends nothing";
    }
}

TEST(ImageDellFun1ContourTest, directedProjectionCountsAPointByItsPixelAndTwoNeighbours)
{
    ImageDellFun1 f;
    cv::Mat m = cv::Mat::zeros(10, 10, CV_8UC1);
    // at takes row then column, while the cases below give points as x then y: this pixel is the
    // point (4, 2).
    m.at<uchar>(2, 4) = 255;
    m.at<uchar>(5, 1) = 201;
    m.at<uchar>(9, 6) = 255; // on the last row
    m.at<uchar>(6, 9) = 255; // on the last column
    m.at<uchar>(7, 7) = 200; // not above 200

    // One step of each kind samples the start point alone.
    struct Case
    {
        const char* name;
        cv::Point at;
        int expected;
    };
    // A point counts once if its own pixel, the one to its right or the one below is above 200. It
    // needs both neighbours inside the picture, so the lit pixel (6, 9) on the last row gives 0 by
    // itself but 1 when reached from (6, 8).
    const Case cases[] = {
        {"own_pixel", {4, 2}, 1},          {"right_neighbour", {3, 2}, 1},   {"lower_neighbour", {1, 4}, 1},
        {"diagonal_neighbour", {3, 1}, 0}, {"left_neighbour", {5, 2}, 0},    {"value_200", {7, 7}, 0},
        {"on_the_last_row", {6, 9}, 0},    {"on_the_last_column", {9, 6}, 0}, {"above_the_last_row", {6, 8}, 1},
        {"outside", {12, 3}, 0},           {"outside_left", {-1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.getProjectByDirect(m, c.at, 1, 1, {1, 0}, {0, 1}), std::vector<int>{c.expected});
    }
}

TEST(ImageDellFun1ContourTest, directedProjectionHasOneCountPerStep)
{
    ImageDellFun1 f;
    cv::Mat m = cv::Mat::zeros(30, 30, CV_8UC1);
    m.row(12).setTo(255);
    m.col(20).setTo(255);
    // The third argument sets the length of the result and the fourth how many points are sampled
    // for each count. Zero samples, a walk off the picture or an empty picture therefore still
    // give one entry per step.
    EXPECT_EQ(f.getProjectByDirect(m, {0, 0}, 3, 0, {1, 0}, {0, 1}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(f.getProjectByDirect(m, {0, 0}, 3, 50, {1, 0}, {0, 1}).size(), 3u);
    EXPECT_TRUE(f.getProjectByDirect(m, {0, 0}, 0, 5, {1, 0}, {0, 1}).empty());
    EXPECT_EQ(f.getProjectByDirect(m, {-100, -100}, 2, 3, {0, 1}, {1, 0}), (std::vector<int>{0, 0}));
    EXPECT_EQ(f.getProjectByDirect(cv::Mat(), {0, 0}, 2, 4, {1, 0}, {0, 1}), (std::vector<int>{0, 0}));

    // Columns down the picture: each meets row 12 at two sampled points (on it and above it);
    // column 20 and its left neighbour are lit all the way down.
    const std::vector<int> columns = f.getProjectByDirect(m, {2, 0}, 25, 30, {1, 0}, {0, 1});
    ASSERT_EQ(columns.size(), 25u);
    int lit = 0;
    for (int count : columns) {
        // Steps cover columns 2 to 26. Column 20 is lit itself and column 19 through its right
        // neighbour; both reach 29, since points on the last row do not count, so 25 separates
        // them from the columns that score 2.
        if (count > 25)
            ++lit;
        else
            EXPECT_EQ(count, 2);
    }
    EXPECT_EQ(lit, 2);

    // Directions are rounded half to even: (0.5, 1.4) is (0, 1) and (2.5, 0) is (2, 0).
    const cv::Point start(1, 1);
    EXPECT_EQ(f.getProjectByDirect(m, start, 20, 15, {0.5f, 1.4f}, {2.5f, 0.f}),
              f.getProjectByDirect(m, start, 20, 15, {0, 1}, {2, 0}));
    // Rounding halves upwards would give (1, 1) and (3, 0). This check shows that the picture
    // tells the two roundings apart, without which the equality above would prove little.
    EXPECT_NE(f.getProjectByDirect(m, start, 20, 15, {0.5f, 1.4f}, {2.5f, 0.f}),
              f.getProjectByDirect(m, start, 20, 15, {1, 1}, {3, 0}));
}

// A white picture with the given black pixels.
cv::Mat skeleton(int rows, int cols, const Points& black)
{
    cv::Mat m(rows, cols, CV_8UC1, cv::Scalar(255));
    for (const cv::Point& p : black)
        m.at<uchar>(p) = 0;
    return m;
}

// Both ends are included, so row(3, 4, 14) has 14 - 4 + 1 = 11 points.
Points row(int y, int x0, int x1)
{
    Points points;
    for (int x = x0; x <= x1; ++x)
        points.emplace_back(x, y);
    return points;
}

TEST(ImageDellFun1ContourTest, samplingReportsOpenLinesLongerThanTen)
{
    ImageDellFun1 f;
    Points black = row(3, 4, 14);                 // 11 points
    const Points tooShort = row(7, 4, 13);        // 10 points
    black.insert(black.end(), tooShort.begin(), tooShort.end());
    black.push_back({20, 5});                     // a dot
    cv::Mat m = skeleton(12, 24, black);

    // The point already in the vector must stay in front, and the 11-point line follows it from
    // left to right. The 10-point line and the dot are erased without being reported.
    Points out{{-1, -1}};
    f.sampleMatPtVec(m, 99, &out);
    Points expected{{-1, -1}};
    const Points eleven = row(3, 4, 14);
    expected.insert(expected.end(), eleven.begin(), eleven.end());
    EXPECT_EQ(out, expected);
    EXPECT_EQ(cv::countNonZero(m == 0), 0) << "every line and dot erased";
}

TEST(ImageDellFun1ContourTest, samplingSplitsBranchesAndWalksLoops)
{
    ImageDellFun1 f;
    // A loop whose every pixel has two black neighbours, leftmost pixel (6, 12).
    Points black;
    for (int dx = -6; dx <= 6; ++dx) {
        // The points satisfy |dx| + |dy| = 6, a diamond of 4 x 6 = 24 pixels. At dx = -6 and 6 the
        // upper and lower points coincide, so the second is skipped to keep the list free of
        // duplicates.
        const int dy = 6 - std::abs(dx);
        black.emplace_back(12 + dx, 12 - dy);
        if (dy != 0)
            black.emplace_back(12 + dx, 12 + dy);
    }
    // A T whose junction pixels go first, leaving arms of 7 and 23 points and a stub of 3.
    const Points arm = row(28, 3, 35);
    black.insert(black.end(), arm.begin(), arm.end());
    for (int y = 29; y < 33; ++y)
        black.emplace_back(11, y);
    // The stem meets the arm at x = 11. Pixels (10, 28), (11, 28), (12, 28) and (11, 29) have more
    // than two black neighbours; without them columns 3 to 9, columns 13 to 35 and rows 30 to 32
    // of the stem remain.
    cv::Mat m = skeleton(36, 40, black);

    Points out;
    f.sampleMatPtVec(m, 0, &out);
    EXPECT_EQ(cv::countNonZero(m == 0), 0);
    ASSERT_EQ(out.size(), 23u + 24u);
    EXPECT_EQ(Points(out.begin(), out.begin() + 23), row(28, 13, 35));
    // The loop comes after the open lines, once, from its leftmost pixel.
    EXPECT_EQ(out[23], cv::Point(6, 12));
    EXPECT_EQ(out[24], cv::Point(7, 11));
    Points loop(out.begin() + 23, out.end());
    // Sorting puts equal points side by side, so adjacent_find shows that no loop pixel is
    // reported twice.
    std::sort(loop.begin(), loop.end(), [](cv::Point a, cv::Point b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    EXPECT_EQ(std::adjacent_find(loop.begin(), loop.end()), loop.end());
}

TEST(ImageDellFun1ContourTest, samplingHandlesLinesOnThePictureEdge)
{
    // The outside counts as background. Traces never enter row 0, so a line there is only eaten
    // away; one on the last row is followed.
    ImageDellFun1 f;
    // This line has 12 points, long enough to be reported elsewhere, yet it must be missing from
    // the output. The bottom line spans both corners, so its neighbour lookups reach outside the
    // picture on three sides.
    Points black = row(0, 3, 14);
    const Points bottom = row(9, 0, 15);
    black.insert(black.end(), bottom.begin(), bottom.end());
    black.push_back({15, 4});
    cv::Mat m = skeleton(10, 16, black);
    Points out;
    f.sampleMatPtVec(m, 0, &out);
    EXPECT_EQ(out, bottom);
    EXPECT_EQ(cv::countNonZero(m.row(9) == 0), 0);
    EXPECT_EQ(m.at<uchar>(4, 15), 255);
}

} // namespace
