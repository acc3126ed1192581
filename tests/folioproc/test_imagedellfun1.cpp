/*
 * Checks the picture helpers of ImageDellFun1: turning, interpolating single pixels, filling and
 * cutting boxes, copying regions and perspective warps. Most expected values come from small
 * pictures that can be worked out by hand, or from seeded noise compared with the source or with
 * OpenCV's own warp. Many helpers write into a picture the caller supplies, so the tests fill it
 * with a known value first and then check what was left alone as well as what was written.
 */
#include "ImageDellFun1.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>

namespace {

// The fixed seed gives the same bytes on each run. The upper bound 256 is exclusive, so values
// cover 0 to 255.
cv::Mat noise(int rows, int cols, int type, int seed)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

bool same(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST(ImageDellFun1Test, cubicWeightTable)
{
    // The index is a distance in hundredths of a pixel and the weight is in hundredths too, cut
    // towards zero. The entries fit 1 - 2x^2 + x^3 up to a distance of 1: at 50 that is 1 - 0.5 +
    // 0.125 = 0.625, stored as 62. Between 1 and 2 the weights are zero or negative, which is what
    // lets interpolated values overshoot.
    const ImageDellFun1 f;
    const std::pair<int, int> entries[] = {{0, 100}, {1, 99},    {10, 98},   {25, 89},  {50, 62},
                                           {75, 29}, {99, 1},    {100, 0},   {120, -12}, {125, -14},
                                           {150, -12}, {180, -3}, {199, 0}, {200, 0}};
    for (const auto& [index, weight] : entries)
        EXPECT_EQ(f.cubicWeight(index), weight) << "entry " << index;
    for (int i = 101; i <= 198; ++i)
        EXPECT_LE(f.cubicWeight(i), 0) << "entry " << i;
    // Index 200 must be accepted and repeat the last weight, so a distance of exactly 2 needs no
    // special case.
    EXPECT_EQ(f.cubicWeight(200), f.cubicWeight(199));

    // The kernel is 1 at its centre, 0 at the other whole distances and beyond 2, and symmetric,
    // so the sign of a distance does not matter.
    EXPECT_DOUBLE_EQ(ImageDellFun1::CatMullRomInterpolation(0), 1.0);
    EXPECT_DOUBLE_EQ(ImageDellFun1::CatMullRomInterpolation(1), 0.0);
    EXPECT_DOUBLE_EQ(ImageDellFun1::CatMullRomInterpolation(2), 0.0);
    EXPECT_DOUBLE_EQ(ImageDellFun1::CatMullRomInterpolation(3.5), 0.0);
    for (double x : {0.3, 1.25, 1.7})
        EXPECT_DOUBLE_EQ(ImageDellFun1::CatMullRomInterpolation(-x), ImageDellFun1::CatMullRomInterpolation(x));
}

TEST(ImageDellFun1Test, imageRotate)
{
    ImageDellFun1 f;
    for (int type : {CV_8UC1, CV_8UC3}) {
        const cv::Mat picture = noise(17, 23, type, 3);
        const cv::Mat turned = f.imageRotate(picture, 0, {5.5f, 9});
        EXPECT_TRUE(same(turned, picture)) << "zero angle copies";
        EXPECT_NE(turned.data, picture.data);
    }

    // A positive angle turns the content counter-clockwise on screen; corners left black.
    cv::Mat dot(21, 21, CV_8UC1, cv::Scalar(0));
    // The dot lies 5 to the right of the centre (10, 10). A quarter turn counter-clockwise puts it
    // 5 above, at row 5, column 10.
    dot.at<uchar>(10, 15) = 255;
    const cv::Mat quarter = f.imageRotate(dot, 90, {10, 10});
    EXPECT_EQ(quarter.at<uchar>(5, 10), 255);
    EXPECT_EQ(cv::countNonZero(quarter), 1);

    const cv::Mat white(20, 20, CV_8UC1, cv::Scalar(255));
    // The corner lies about 14 pixels from the centre; turned back by 45 degrees it falls outside
    // the 20 by 20 source and takes the black border.
    const cv::Mat tilted = f.imageRotate(white, 45, {10, 10});
    EXPECT_EQ(tilted.at<uchar>(0, 0), 0);
    EXPECT_EQ(tilted.at<uchar>(10, 10), 255);
}

// The turns are the library's bicubic warp with the single-precision matrix, whole or by region
// (RegionWarp's own tests cover the regions' bytes).
TEST(ImageDellFun1Test, turnsAreTheWarpWithASinglePrecisionMatrix)
{
    const cv::Mat colour = noise(203, 317, CV_8UC3, 5);
    ImageDellFun1 f;
    cv::Mat matrix;
    // getRotationMatrix2D returns doubles. Rounding them to float first matters, because the
    // comparison is exact and slightly different coefficients can change pixels.
    cv::getRotationMatrix2D({100.0f, 80.0f}, 12.5f, 1.0).convertTo(matrix, CV_32F);
    cv::Mat whole;
    cv::warpAffine(colour, whole, matrix, colour.size(), cv::INTER_CUBIC, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    EXPECT_TRUE(same(f.imageRotate(colour, 12.5f, {100.0f, 80.0f}), whole));
    // The region covers columns 0 to 140. Those must equal the same columns of the whole turn, so
    // that regions join without a seam, and the columns from 141 on must keep the fill of 77.
    cv::Mat turned(colour.size(), colour.type(), cv::Scalar::all(77));
    ImageDellFun1::imageRotateRegion(colour, turned, 12.5f, {100.0f, 80.0f}, {0, 0, 141, colour.rows});
    EXPECT_TRUE(same(turned.colRange(0, 141), whole.colRange(0, 141)));
    EXPECT_EQ(cv::countNonZero(turned.colRange(141, colour.cols).reshape(1) != 77), 0);
}

TEST(ImageDellFun1Test, bilinearInterPolate)
{
    ImageDellFun1 f;
    cv::Mat source(4, 4, CV_8UC3, cv::Scalar(0, 0, 0));
    source.at<cv::Vec3b>(1, 1) = {10, 200, 255};
    source.at<cv::Vec3b>(1, 2) = {20, 200, 255};
    source.at<cv::Vec3b>(2, 1) = {30, 201, 255};
    source.at<cv::Vec3b>(2, 2) = {41, 200, 255};
    cv::Mat destination(3, 3, CV_8UC3, cv::Scalar(7, 7, 7));

    // The target point and the source position are both x before y, while at() takes the row
    // first: position (1, 2) reads at(2, 1).
    f.bilinearInterPolate(source, destination, {0, 0}, 1, 2);
    EXPECT_EQ(destination.at<cv::Vec3b>(0, 0), cv::Vec3b(30, 201, 255)) << "whole position copies";
    // Midway between the four pixels, the first channel is (10 + 20 + 30 + 41) / 4 = 25.25 and the
    // second 200.25; both are cut, not rounded up.
    f.bilinearInterPolate(source, destination, {2, 1}, 1.5f, 1.5f);
    EXPECT_EQ(destination.at<cv::Vec3b>(1, 2), cv::Vec3b(25, 200, 255)) << "truncated mean of four";

    // Positions whose neighbourhood leaves the source, and targets outside, write nothing.
    for (cv::Point2f p : {cv::Point2f(3, 1), cv::Point2f(1, 3), cv::Point2f(-0.5f, 1), cv::Point2f(NAN, 1)})
        f.bilinearInterPolate(source, destination, {1, 1}, p.x, p.y);
    f.bilinearInterPolate(source, destination, {3, 0}, 1, 1);
    EXPECT_EQ(destination.at<cv::Vec3b>(1, 1), cv::Vec3b(7, 7, 7));
}

struct CubicCase
{
    const char* name;
    uchar row[4]; // columns x0 - 1 .. x0 + 2
    float fx;
    uchar expected;
};

class ImageCubMapped : public testing::TestWithParam<CubicCase>
{
};

TEST_P(ImageCubMapped, tableWeightsAlongARow)
{
    // The rows are all alike and y is whole, so the result depends on the horizontal weights
    // alone. The four values go to columns 1 to 4, around x0 = 2; the 9s in the outer columns
    // would show up if the wrong columns were read.
    const CubicCase& c = GetParam();
    cv::Mat source(6, 6, CV_8UC3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            source.at<cv::Vec3b>(y, x) = cv::Vec3b::all(x >= 1 && x <= 4 ? c.row[x - 1] : 9);
    cv::Mat destination(1, 1, CV_8UC3, cv::Scalar::all(1));
    ImageDellFun1().imageCubMapped(source, destination, {0, 0}, 2 + c.fx, 2);
    EXPECT_EQ(destination.at<cv::Vec3b>(0, 0), cv::Vec3b::all(c.expected));
}

// Weights are multiplied for x and y, hence the division by 10000. In halfStep, 255 * (62 - 12) *
// 100 / 10000 = 127.5, cut to 127. In overshootLimited the sum reaches 316 and is held at 255; in
// undershootLimited it is about -61 and is held at 0. Weights are not normalised, so a flat 100
// becomes 101 when they sum to 101. The case names become test names and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageCubMapped,
    testing::Values(CubicCase{"wholeCopies", {40, 80, 120, 160}, 0, 80},
                    // half: weights -12, 62, 62, -12 over 10000
                    CubicCase{"halfStep", {0, 0, 255, 255}, 0.5f, 127},
                    CubicCase{"overshootLimited", {0, 255, 255, 0}, 0.5f, 255},
                    CubicCase{"undershootLimited", {255, 0, 0, 255}, 0.5f, 0},
                    CubicCase{"uniformAtHalf", {100, 100, 100, 100}, 0.5f, 100},
                    // 2.37f - 2 falls just below 0.37: weights -14, 78, 45, -8 sum to 101
                    CubicCase{"quantisedWeights", {100, 100, 100, 100}, 0.37f, 101}),
    [](const testing::TestParamInfo<CubicCase>& info) { return std::string(info.param.name); });

TEST(ImageDellFun1Test, imageCubMappedWholeCopiesAndEdgesWriteNothing)
{
    ImageDellFun1 f;
    const cv::Mat source = noise(8, 9, CV_8UC3, 5);
    cv::Mat destination(1, 1, CV_8UC3, cv::Scalar::all(3));
    f.imageCubMapped(source, destination, {0, 0}, 4, 5);
    EXPECT_EQ(destination.at<cv::Vec3b>(0, 0), source.at<cv::Vec3b>(5, 4));

    destination.setTo(cv::Scalar::all(3));
    // The neighbourhood runs from one before the whole part to two after it. In this 9 by 8
    // source, x = 0.5 needs column -1, y = 0.9 row -1, x = 7 column 9 and y = 6 row 8, so even
    // whole positions near the edge are refused.
    for (cv::Point2f p : {cv::Point2f(0.5f, 3), cv::Point2f(3, 0.9f), cv::Point2f(7, 3), cv::Point2f(3, 6)})
        f.imageCubMapped(source, destination, {0, 0}, p.x, p.y);
    EXPECT_EQ(destination.at<cv::Vec3b>(0, 0), cv::Vec3b::all(3));
}

TEST(ImageDellFun1Test, drawCvBox2dFillsTheRoundedCorners)
{
    cv::Mat picture(21, 21, CV_8UC3, cv::Scalar::all(0));
    ImageDellFun1().drawCvBox2d(picture, cv::RotatedRect({10, 10}, {6, 4}, 0), 200);
    cv::Mat grey;
    cv::extractChannel(picture, grey, 0);
    // Half sizes of 3 and 2 around (10, 10) give columns 7 to 13 and rows 8 to 12, both ends
    // included: 7 by 5 pixels for a 6 by 4 box. A count equal to the bounding rectangle's area
    // shows that the box is filled.
    EXPECT_EQ(cv::countNonZero(grey), 7 * 5);
    EXPECT_EQ(cv::boundingRect(grey), cv::Rect(7, 8, 7, 5));
    EXPECT_EQ(picture.at<cv::Vec3b>(10, 10), cv::Vec3b(200, 200, 200));
}

TEST(ImageDellFun1Test, cutValidMatBorder)
{
    ImageDellFun1 f;
    cv::Mat picture(60, 70, CV_8UC1, cv::Scalar(0));
    picture(cv::Range(10, 21), cv::Range(30, 41)).setTo(255);
    picture.at<uchar>(50, 5) = 255; // too few to count

    // Rows 10 to 20 and columns 30 to 40 hold 11 matching pixels each, enough for the limit of 5.
    // The cut adds 3 lines before the block and 2 after it. As the result is a view, writing to it
    // writes to the picture.
    const cv::Mat view = f.cutValidMatBorder(picture, 5, 255);
    EXPECT_EQ(view.size(), cv::Size(16, 16)) << "rows 7..22, columns 27..42";
    EXPECT_EQ(view.data, picture.ptr<uchar>(7) + 27) << "a view, not a copy";

    // No row or column holds 50 matching pixels, and the whole picture comes back instead of an
    // empty cut.
    const cv::Mat whole = f.cutValidMatBorder(picture, 50, 255);
    EXPECT_EQ(whole.size(), picture.size());
    EXPECT_EQ(whole.data, picture.data);

    // Margins are limited to the picture.
    cv::Mat corner(30, 30, CV_8UC1, cv::Scalar(0));
    corner(cv::Range(0, 5), cv::Range(0, 5)).setTo(9);
    // Lines with exactly 5 matches count. The margin before the block is cut off at 0, and the one
    // after it ends at 4 + 2 = 6.
    EXPECT_EQ(f.cutValidMatBorder(corner, 5, 9).size(), cv::Size(7, 7)) << "rows and columns 0..6";

    EXPECT_TRUE(f.cutValidMatBorder(cv::Mat(), 1, 0).empty());
}

TEST(ImageDellFun1Test, cutAndSaveImageByCvBox)
{
    ImageDellFun1 f;
    TempDir dir;
    struct SaveCase
    {
        float angle;
        cv::Size expected; // columns x rows
    };
    // Below -45 degrees the box's width gives the rows; exactly -45 is not below. Boxes in the
    // newer form (0 < angle <= 90, as cv::minAreaRect gives them) are read as their older twin.
    const SaveCase cases[] = {{-45, {30, 20}}, {-60, {20, 30}}, {-20, {30, 20}}, {60, {20, 30}}, {90, {20, 30}}};
    // The older twin has the angle less 90 and its sides swapped: 30 by 20 at 60 degrees is 20 by
    // 30 at -30, which is not below -45, so its width of 20 gives the columns.
    for (const SaveCase& c : cases) {
        cv::Mat picture(100, 120, CV_8UC3, cv::Scalar::all(0));
        const cv::RotatedRect box({60, 50}, {30, 20}, c.angle);
        f.drawCvBox2d(picture, box, 255);
        const std::string path = dir.file("cut.png");
        ASSERT_TRUE(f.cutAndSaveImageByCvBox(picture, box, path)) << c.angle;
        const cv::Mat saved = cv::imread(path);
        EXPECT_EQ(saved.size(), c.expected) << c.angle;
        // A box turned the wrong way would bring in black ground and pull the mean down; the
        // margin allows for softened edges.
        EXPECT_GT(cv::mean(saved)[0], 235) << "the box comes out upright and filled, angle " << c.angle;
    }
    // The cases all write to the same path, so one file also shows that an existing picture is
    // replaced.
    EXPECT_EQ(dir.count(), 1u) << "no partial file left behind";

    cv::Mat picture(100, 120, CV_8UC3, cv::Scalar::all(0));
    // A missing extension, an unknown format and a missing folder are reported by the return
    // value, not by an exception, and leave no file.
    EXPECT_FALSE(f.cutAndSaveImageByCvBox(picture, cv::RotatedRect({60, 50}, {30, 20}, 0), dir.file("noextension")));
    EXPECT_FALSE(f.cutAndSaveImageByCvBox(picture, cv::RotatedRect({60, 50}, {30, 20}, 0), dir.file("x.unknownfmt")));
    EXPECT_FALSE(f.cutAndSaveImageByCvBox(picture, cv::RotatedRect({60, 50}, {30, 20}, 0), dir.file("no/such/x.png")));
    EXPECT_EQ(dir.count(), 1u);
}

TEST(ImageDellFun1Test, copyMatRoiToOtherMat)
{
    ImageDellFun1 f;
    const cv::Mat source = noise(10, 10, CV_8UC3, 7);
    cv::Mat destination(8, 8, CV_8UC3, cv::Scalar::all(0));
    f.copyMatRoiToOtherMat(source, destination, {2, 3, 4, 2}, {1, 1, 4, 2});
    EXPECT_TRUE(same(destination(cv::Rect(1, 1, 4, 2)), source(cv::Rect(2, 3, 4, 2))));
    // Equal counts of non-zero values mean that nothing was written outside the target rectangle,
    // which started black.
    EXPECT_EQ(cv::countNonZero(destination.reshape(1)), cv::countNonZero(source(cv::Rect(2, 3, 4, 2)).clone().reshape(1)));

    // Each rectangle is clipped to its picture before the sizes are compared.
    cv::Mat clipped(8, 8, CV_8UC3, cv::Scalar::all(0));
    // The source rectangle loses its two columns left of the picture and becomes 3 by 3, the size
    // of the target. Unclipped, 5 by 3 would not match.
    f.copyMatRoiToOtherMat(source, clipped, {-2, 0, 5, 3}, {5, 5, 3, 3});
    EXPECT_TRUE(same(clipped(cv::Rect(5, 5, 3, 3)), source(cv::Rect(0, 0, 3, 3))));

    // Differing sizes or picture types throw; nothing is scaled or converted to fit.
    EXPECT_THROW(f.copyMatRoiToOtherMat(source, destination, {0, 0, 3, 3}, {0, 0, 2, 2}), cv::Exception);
    cv::Mat grey(8, 8, CV_8UC1);
    EXPECT_THROW(f.copyMatRoiToOtherMat(source, grey, {0, 0, 2, 2}, {0, 0, 2, 2}), cv::Exception);
}

TEST(ImageDellFun1Test, imagePrespectiveTransform)
{
    ImageDellFun1 f;
    const cv::Mat source = noise(20, 20, CV_8UC3, 11);
    const cv::Point2f corners[4] = {{0, 0}, {19, 0}, {19, 19}, {0, 19}};
    cv::Mat identity(20, 20, CV_8UC3, cv::Scalar::all(0));
    const uchar* buffer = identity.data;
    f.imagePrespectiveTransform(source, identity, corners, corners);
    EXPECT_TRUE(same(identity, source));
    EXPECT_EQ(identity.data, buffer) << "written into the caller's destination";

    // Shifted right by 5: the uncovered columns become red.
    const cv::Point2f shifted[4] = {{5, 0}, {24, 0}, {24, 19}, {5, 19}};
    cv::Mat moved(20, 20, CV_8UC3, cv::Scalar::all(0));
    f.imagePrespectiveTransform(source, moved, corners, shifted);
    // Column 2 lies left of the shifted picture and gets the fill, red in BGR order. Column 12
    // comes from column 12 - 5 = 7.
    EXPECT_EQ(moved.at<cv::Vec3b>(10, 2), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(moved.at<cv::Vec3b>(10, 12), source.at<cv::Vec3b>(10, 7));

    // The destination must be allocated beforehand, as an empty one throws.
    cv::Mat empty;
    EXPECT_THROW(f.imagePrespectiveTransform(source, empty, corners, corners), cv::Exception);
}

TEST(ImageDellFun1Test, placeholdersAreDeterministic)
{
    ImageDellFun1 f;
    const cv::Mat picture = noise(6, 9, CV_8UC3, 1);
    const cv::Mat interpolated = f.avrDistanceWeightInterPolation(picture, cv::Mat());
    EXPECT_EQ(interpolated.size(), picture.size());
    EXPECT_EQ(interpolated.type(), CV_8UC3);
    EXPECT_EQ(cv::countNonZero(interpolated.reshape(1)), 0);

    const cv::Point2f tri[3] = {{0, 0}, {1, 0}, {0, 1}};
    const cv::Mat matrix = f.trianglePrespectiveTransform(tri, tri, picture);
    EXPECT_EQ(matrix.size(), cv::Size(3, 3));
    EXPECT_EQ(matrix.type(), CV_32F);
    EXPECT_EQ(cv::countNonZero(matrix), 0);

    // The equal data pointer means that the picture comes back sharing its pixels, so writing to
    // the result would write to the input.
    EXPECT_EQ(f.triangleWrapAffine(tri, tri, picture).data, picture.data);
}

} // namespace
