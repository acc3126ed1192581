/*
 * Pins the exact numbers that the MathFun and MathFun1 geometry and smoothing helpers give,
 * including truncation, small damping terms and the values returned for degenerate input. Integer
 * points are compared exactly, while results of float trigonometry and smoothing mostly get a
 * tolerance. Two tables feed parameterised tests: one checks a single expected point against both
 * classes, the other checks the int and float median filters against the same numbers. The
 * smoothing helpers work in place on a pointer and a length, so those tests hand them arrays of
 * their own.
 */
#include "MathFun.h"
#include "MathFun1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

SPACEPoint sp(float x, float y, float z)
{
    SPACEPoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

TEST(MathFunTest, pointReverseRatitoTurnsAboutTheCentre)
{
    // A quarter turn takes (x, y) to (-y, x) about the centre. The float angle is not exactly a
    // quarter of a circle, so x comes out near 0 rather than equal to it.
    const cv::Point2f quarter = MathFun::pointReverseRatito({10, 0}, {0, 0}, static_cast<float>(CV_PI / 2));
    EXPECT_NEAR(quarter.x, 0, 1e-5);
    EXPECT_NEAR(quarter.y, 10, 1e-5);
    const cv::Point2f half = MathFun::pointReverseRatito({6, 5}, {5, 5}, static_cast<float>(CV_PI));
    EXPECT_NEAR(half.x, 4, 1e-5);
    EXPECT_NEAR(half.y, 5, 1e-5);
}

struct MoveCase
{
    const char* name;
    cv::Point start, direction;
    int n;
    cv::Point expected;
};

class PointMoveByDirect : public testing::TestWithParam<MoveCase>
{
};

// Truncation comes after the start is added. In the fromStart row x is 100 minus slightly more
// than 6, about 93.999, which gives 93; truncating the offset first would give 94.
TEST_P(PointMoveByDirect, stepsWithTheDampedSign)
{
    const MoveCase& c = GetParam();
    EXPECT_EQ(MathFun::pointMoveByDirect(c.start, c.direction, c.n), c.expected);
    EXPECT_EQ(MathFun1::pointMoveByDirect(c.start, c.direction, c.n), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointMoveByDirect,
    testing::Values(
        // 10 x 0.99997 x 0.6 and 10 x 0.99998 x 0.8, truncated
        MoveCase{"diagonal", {0, 0}, {3, 4}, 10, {5, 7}},
        // a positive component falls just short, a negative one just overshoots
        MoveCase{"down", {0, 0}, {0, 4}, 10, {0, 9}},
        MoveCase{"up", {0, 0}, {0, -4}, 10, {0, -10}},
        MoveCase{"fromStart", {100, 50}, {-3, 4}, 10, {93, 57}},
        MoveCase{"zeroSteps", {7, 8}, {3, 4}, 0, {7, 8}},
        MoveCase{"zeroDirectionStays", {5, 5}, {0, 0}, 3, {5, 5}}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(MathFunTest, vectorCosineAndDistances)
{
    EXPECT_FLOAT_EQ(MathFun::calVecCos({1, 0}, {0, 1}), 0);
    EXPECT_NEAR(MathFun::calVecCos({3, 4}, {3, 4}), 1, 1e-6);
    EXPECT_NEAR(MathFun::calVecCos({3, 4}, {-3, -4}), -1, 1e-6);
    // A zero vector has no direction; the expected answer is 0 instead of the NaN that 0 / 0 would
    // give.
    EXPECT_FLOAT_EQ(MathFun::calVecCos({0, 0}, {3, 4}), 0);

    EXPECT_EQ(MathFun::getDistanceSquare({1, 1}, {4, 5}), 25);
    EXPECT_EQ(MathFun::getDistanceTwoPt({1, 1}, {4, 5}), 5);
    // The distance comes back as a whole number: the square root of 2, about 1.414, gives 1.
    EXPECT_EQ(MathFun::getDistanceTwoPt({0, 0}, {1, 1}), 1);
    EXPECT_EQ(MathFun::getVectorByTwoPt({2, 3}, {5, 1}), cv::Point(3, -2));
    EXPECT_FLOAT_EQ(MathFun::getTwoVecMult({2, 3}, {4, -1}), 5);
    // Pi is taken as 3.1416 here. CV_PI would differ by about 7e-6 and fail this comparison.
    EXPECT_DOUBLE_EQ(MathFun::degree2Radian(180), 3.1416);
}

TEST(MathFunTest, isClockWiseByVecLooksAtTheTurnDirection)
{
    // The cross product 100 x 100 - 0 x 0 is positive, which is clockwise on screen because image
    // y grows downwards.
    EXPECT_TRUE(MathFun::isClockWiseByVec({100, 0}, {0, 100}));
    EXPECT_FALSE(MathFun::isClockWiseByVec({100, 0}, {0, -100}));
    EXPECT_TRUE(MathFun1::isClockWiseByVecF({100.7f, 0.2f}, {0.5f, 100.9f}));
    EXPECT_FALSE(MathFun1::isClockWiseByVecF({100.7f, 0.2f}, {0.5f, -100.9f}));
}

TEST(MathFunTest, lineIntersectionAndPerpendicularFootKeepTheirDamping)
{
    // The 1e-5 added to the run puts the crossing of the diagonals one below (5, 5).
    EXPECT_EQ(MathFun::getTowLineConnectPt({0, 0}, {10, 10}, {0, 10}, {10, 0}), cv::Point(4, 5));
    // The lines y = 2 + x / 2 and y = 20 - 2x cross at (7.2, 5.6), and both coordinates are
    // truncated.
    EXPECT_EQ(MathFun::getTowLineConnectPt({2, 3}, {12, 8}, {0, 20}, {10, 0}), cv::Point(7, 5));
    EXPECT_EQ(MathFun::getTowLineConnectPt({0, 0}, {10, 10}, {0, 5}, {10, 15}), cv::Point(0, 0)) << "parallel";

    EXPECT_EQ(MathFun::getConnectPtByVertical_outPt({0, 0}, {10, 0}, {5, 7}), cv::Point(5, 0));
    // The projection of (0, 10) falls halfway along the segment: (0 x 10 + 10 x 10) / 200 = 0.5.
    EXPECT_EQ(MathFun::getConnectPtByVertical_outPt({0, 0}, {10, 10}, {0, 10}), cv::Point(5, 5));
}

TEST(MathFun1Test, rangesAndIntervals)
{
    EXPECT_EQ(MathFun1::dataRangeDetect(-5, 0, 10), 0);
    EXPECT_EQ(MathFun1::dataRangeDetect(5, 0, 10), 5);
    EXPECT_EQ(MathFun1::dataRangeDetect(15, 0, 10), 10);
    // Unlike the clamp above, a value out of range is replaced by the last argument. The upper
    // bound itself is still legal.
    EXPECT_EQ(MathFun1::legalValue(5, 0, 10, -1), 5);
    EXPECT_EQ(MathFun1::legalValue(10, 0, 10, -1), 10);
    EXPECT_EQ(MathFun1::legalValue(11, 0, 10, -1), -1);
    EXPECT_EQ(MathFun1::twoIntervalMixed({0, 10}, {5, 20}), cv::Point(5, 10));
    // The overlap runs from the larger start to the smaller end. Here that would be 5 to 4, so the
    // intervals are disjoint and (-1, 0) is returned.
    EXPECT_EQ(MathFun1::twoIntervalMixed({0, 4}, {5, 20}), cv::Point(-1, 0));
    EXPECT_EQ(MathFun1::twoIntervalMixed({6, 30}, {5, 20}), cv::Point(6, 20));
}

TEST(MathFun1Test, floatVectors)
{
    // With y = x as the line and (3, 0) as the point, 3 is the gap along an axis; the
    // perpendicular distance would be about 2.12.
    EXPECT_FLOAT_EQ(MathFun1::calDistanceByPointToLine({0, 0}, {10, 10}, {3, 0}), 3);
    EXPECT_FLOAT_EQ(MathFun1::calVecSinValue({3, 4}), 0.8f);
    EXPECT_FLOAT_EQ(MathFun1::calVecSinValue({0, 0}), 0);
    EXPECT_FLOAT_EQ(MathFun1::calVecCosf({1, 0}, {1, 1}), static_cast<float>(1 / std::sqrt(2.0)));
    EXPECT_FLOAT_EQ(MathFun1::calVecCosf({0, 0}, {1, 1}), 0);
    EXPECT_FLOAT_EQ(MathFun1::getDistanceFTwoPt({1, 1}, {4, 5}), 5);
    EXPECT_EQ(MathFun1::getVectorByTwoPt2f(sp(1, 2, 3), sp(4, 6, 9)), cv::Point2f(3, 4));

    EXPECT_FLOAT_EQ(MathFun1::getDegreeTwoPt({0, 0}, {5, 9}), 0);
    EXPECT_FLOAT_EQ(MathFun1::getDegreeTwoPt({3, 0}, {3, -4}), 0);
    // A half turn converted with 3.1416 for pi is 180 x pi / 3.1416, about 179.9996. The tolerance
    // is tight enough to reject 180 itself.
    EXPECT_NEAR(MathFun1::getDegreeTwoPt({5, 0}, {0, 0}), 179.99959, 1e-4);

    EXPECT_EQ(MathFun1::calUnitVec({3, 4}), cv::Point2f(0.6f, 0.8f));
    // (-1, -1) marks a zero vector and cannot be mistaken for a unit vector, as its length is
    // about 1.414.
    EXPECT_EQ(MathFun1::calUnitVec({0, 0}), cv::Point2f(-1, -1));
    EXPECT_EQ(MathFun1::calUnitVec_excact({0, 0}), cv::Point2d(-1, -1));
    EXPECT_DOUBLE_EQ(MathFun1::calUnitVec_excact({3, 4}).y, 0.8);
    EXPECT_EQ(MathFun1::calNormal_exact({2, 3}), cv::Point2d(-3, 2));

    // side +1 when b lies towards a turned by a quarter turn (a.y, -a.x)
    EXPECT_EQ(MathFun1::calVecRotateDegree({1, 0}, {0, -1}), cv::Point2f(1, 0));
    EXPECT_EQ(MathFun1::calVecRotateDegree({1, 0}, {0, 1}), cv::Point2f(-1, 0));
    // The second component is the cosine, 1 for parallel vectors. b has no part along the turned
    // vector (0, -1), and that tie counts as side -1.
    EXPECT_EQ(MathFun1::calVecRotateDegree({1, 0}, {2, 0}), cv::Point2f(-1, 1));
    EXPECT_EQ(MathFun1::calVecRotateDegree({0, 0}, {2, 0}), cv::Point2f(-1, 0));
}

TEST(MathFun1Test, spacePoints)
{
    const SPACEPoint turned = MathFun1::pointReverseRatitoSpace(sp(10, 0, 7), {0, 0}, static_cast<float>(CV_PI / 2));
    EXPECT_NEAR(turned.x, 0, 1e-5);
    EXPECT_NEAR(turned.y, 10, 1e-5);
    // The turn is planar and the height is not carried over: z was 7 and comes back as 0.
    EXPECT_EQ(turned.z, 0);
    // The last two arguments are the cosine 0 and the sine 1, so the offset (1, 0) from the centre
    // becomes (0, 1).
    const SPACEPoint byCos = MathFun1::pointReverseRatitoByCos(sp(6, 5, 3), {5, 5}, 0, 1);
    EXPECT_FLOAT_EQ(byCos.x, 5);
    EXPECT_FLOAT_EQ(byCos.y, 6);
    EXPECT_EQ(byCos.z, 0);

    const SPACEPoint v = MathFun1::calSpaceVecByTwoPt(sp(1, 1, 1), sp(3, 4, 7));
    EXPECT_EQ(cv::Point3f(v.x, v.y, v.z), cv::Point3f(2, 3, 6));
    EXPECT_FLOAT_EQ(MathFun1::calSpaceDistanceByTwoPt(sp(1, 1, 1), sp(3, 4, 7)), 7);
    const SPACEPoint u = MathFun1::calUnitSpaceVec(sp(2, 3, 6));
    EXPECT_FLOAT_EQ(u.z, 6.0f / 7);
    const SPACEPoint none = MathFun1::calUnitSpaceVec(sp(0, 0, 0));
    EXPECT_EQ(cv::Point3f(none.x, none.y, none.z), cv::Point3f(-1, -1, 0));
    EXPECT_FLOAT_EQ(MathFun1::calSpaceVecCos(sp(1, 0, 0), sp(0, 0, 5)), 0);
    EXPECT_FLOAT_EQ(MathFun1::calSpaceVecCos(sp(0, 0, 0), sp(0, 0, 5)), 0);

    struct NormalCase
    {
        SPACEPoint a, b;
        cv::Point3f expected;
    };
    // Swapping the first pair would flip a plain cross product to (0, 0, -1), yet the same normal
    // is expected. The third pair has the cross product (-6, 0, 0), scaled to length 1 with its
    // sign kept. The last pair is parallel, so its product is zero and the result is the (-1, -1,
    // 0) marker.
    const NormalCase normals[] = {
        {sp(1, 0, 0), sp(0, 1, 0), {0, 0, 1}},
        {sp(0, 1, 0), sp(1, 0, 0), {0, 0, 1}},
        {sp(0, 0, 2), sp(0, 3, 0), {-1, 0, 0}},
        {sp(1, 2, 3), sp(2, 4, 6), {-1, -1, 0}},
    };
    for (const NormalCase& c : normals) {
        const SPACEPoint n = MathFun1::getNormalSpacePtByVec(c.a, c.b);
        EXPECT_NEAR(n.x, c.expected.x, 1e-6);
        EXPECT_NEAR(n.y, c.expected.y, 1e-6);
        EXPECT_NEAR(n.z, c.expected.z, 1e-6);
    }
}

struct MedianCase
{
    const char* name;
    std::vector<int> input;
    int window;
    std::vector<int> expected;
};

class MedianSmooth : public testing::TestWithParam<MedianCase>
{
};

TEST_P(MedianSmooth, intAndFloatAgree)
{
    const MedianCase& c = GetParam();
    std::vector<int> ints = c.input;
    MathFun1::smoothArray_Median(ints.data(), static_cast<int>(ints.size()), c.window);
    EXPECT_EQ(ints, c.expected);

    std::vector<float> floats(c.input.begin(), c.input.end());
    MathFun1::smoothFloatArray_Median(floats.data(), static_cast<int>(floats.size()), c.window);
    EXPECT_EQ(floats, std::vector<float>(c.expected.begin(), c.expected.end()));
}

// Only positions w / 2 to n - w / 2 - 1 are written: 1 to 8 for w = 3, and 4 and 5 for w = 8.
// Windows read the values from before smoothing; in the first row, reading back smoothed ones
// would spread the leading 1 through the array instead of giving 1, 2, 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, MedianSmooth,
    testing::Values(
        // with w = 3 the element at index 2 of the descending window is its smallest
        MedianCase{"window3", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, {1, 1, 2, 3, 4, 5, 6, 7, 8, 10}},
        // with w = 8 the sixth largest goes to position i + 4
        MedianCase{"window8", {9, 1, 8, 2, 7, 3, 6, 4, 5, 0}, 8, {9, 1, 8, 2, 3, 3, 6, 4, 5, 0}},
        MedianCase{"tooShort", {5, 1, 9, 2}, 5, {5, 1, 9, 2}},
        MedianCase{"windowBelowThree", {5, 1, 9, 2, 7}, 2, {5, 1, 9, 2, 7}},
        MedianCase{"windowZero", {5, 1, 9}, 0, {5, 1, 9}},
        MedianCase{"empty", {}, 3, {}}),
    [](const testing::TestParamInfo<MedianCase>& info) { return std::string(info.param.name); });

TEST(MathFun1Test, pointMedianOrdersByYAndMovesWholePoints)
{
    std::vector<cv::Point> pts = {{0, 5}, {1, 9}, {2, 1}, {3, 7}, {4, 3}};
    MathFun1::smoothArray_MedianPt(pts.data(), static_cast<int>(pts.size()), 3);
    // Each inner window of three contains (2, 1), the lowest y, so that whole point fills all
    // three places. The end points have no full window and stay.
    const std::vector<cv::Point> expected = {{0, 5}, {2, 1}, {2, 1}, {2, 1}, {4, 3}};
    EXPECT_EQ(pts, expected);
}

TEST(MathFun1Test, gaussianSmoothRenormalisesAtTheEnds)
{
    // At the ends the taps outside the array are dropped and the rest divided by their own sum, so
    // a constant array stays constant.
    std::vector<float> flat(12, 4.0f);
    MathFun1::GaussianSmooth(flat.data(), 12, 1.5f);
    for (float v : flat)
        EXPECT_NEAR(v, 4.0f, 1e-5);

    const double g1 = std::exp(-0.5), g2 = std::exp(-2.0), g3 = std::exp(-4.5);
    std::vector<float> spike(10, 0.0f);
    spike[0] = 1;
    MathFun1::GaussianSmooth(spike.data(), 10, 1.0f);
    EXPECT_NEAR(spike[0], 1 / (1 + g1 + g2 + g3), 1e-6) << "outside taps dropped";
    // Index 3 has all seven taps inside the array, so the divisor is the full sum, and the spike
    // lies at the outermost tap.
    EXPECT_NEAR(spike[3], g3 / (1 + 2 * (g1 + g2 + g3)), 1e-6);
    EXPECT_EQ(spike[4], 0) << "radius 3 for sigma 1";

    // 3 x 0.5 = 1.5 rounds to a radius of 2
    std::vector<float> narrow(9, 0.0f);
    narrow[4] = 1;
    MathFun1::GaussianSmooth(narrow.data(), 9, 0.5f);
    EXPECT_GT(narrow[6], 0);
    EXPECT_EQ(narrow[7], 0);

    std::vector<float> untouched = {1, 5, 2};
    MathFun1::GaussianSmooth(untouched.data(), 3, 0.0f);
    MathFun1::GaussianSmooth(untouched.data(), 3, -1.0f);
    EXPECT_EQ(untouched, (std::vector<float>{1, 5, 2}));
}

TEST(MathFun1Test, linesSampledOnePerColumn)
{
    EXPECT_EQ(MathFun1::getLineYByTowPoint(0, 0, 3, 6), (std::vector<float>{0, 2, 4, 6}));
    // Samples run from the first point to the second, even leftwards; sorted by x they would read
    // 6, 4, 2, 0.
    EXPECT_EQ(MathFun1::getLineYByTowPoint(3, 0, 0, 6), (std::vector<float>{0, 2, 4, 6}));
    EXPECT_TRUE(MathFun1::getLineYByTowPoint(0, 0, 0, 5).empty());
    // A NaN coordinate must yield no samples, as it gives no usable column count.
    EXPECT_TRUE(MathFun1::getLineYByTowPoint(0, 0, NAN, 5).empty());
    // A run of 2.5 is sampled at x = 0, 1 and 2.
    EXPECT_EQ(MathFun1::getLineYByTowPoint(0, 1, 2.5f, 2).size(), 3u);

    const std::vector<cv::Point> right = {{0, 0}, {1, 2}, {2, 4}, {3, 6}};
    EXPECT_EQ(MathFun1::getLineByTowPoint({0, 0}, {3, 6}), right);
    const std::vector<cv::Point> left = {{3, 0}, {2, 2}, {1, 4}, {0, 6}};
    EXPECT_EQ(MathFun1::getLineByTowPoint({3, 0}, {0, 6}), left);
    // the 0.0001 nudge lifts -0.9999 to 0 when truncated toward zero
    const std::vector<cv::Point> falling = {{0, 0}, {1, 0}, {2, 0}};
    // The last sample is therefore (2, 0) and not the given end point (2, -1).
    EXPECT_EQ(MathFun1::getLineByTowPoint({0, 0}, {2, -1}), falling);
    // A vertical line has no run in x to sample, so it gives nothing although it spans nine rows.
    EXPECT_TRUE(MathFun1::getLineByTowPoint({4, 0}, {4, 9}).empty());
}

} // namespace
