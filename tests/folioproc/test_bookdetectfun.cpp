/*
 * Pins down the camera and laser-plane parameters BookDetectFun loads for machine types 0 to 2,
 * the start values and copying of the curve records, and the erasing of fingers from the detection
 * pictures. The model tests share one table of expected sets and one comparison, so a changed
 * constant shows up both in a directly built BookDetectFun and in the one RedLineDell owns. The
 * finger tests run a drawn mask through RedLineDell::fingerMaskToWorking and then
 * eraseBookFingerRegion, the order in which the two must be used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BookDetectFun.h"
#include "BorderDetectFun.h"
#include "RedLineDell.h"

namespace {

struct ExpectedSet
{
    int type;
    double ratio[4];
    double referenceDepth, focalX, focalY, principalX, principalY, workHeight;
    double planes[4][4];
};

// Each set stands at the index equal to its type, which lets tests pick kSets[1] for type 1. In
// sets 1 and 2 the ratios are rows divided by that set's own workHeight, for example 468 / 1536 =
// 0.3047, so the two must change together.
const ExpectedSet kSets[] = {
    {0,
     {0.212156295, 0.343849493, 0.47091172214, 0.619681621},
     344.0, 1802.08, 2000.981, 1222.24, 832.6, 1728.0,
     {{0, 681.33905, -272.095612, 139629.5},
      {0, 725.742859, -372.593597, 142547.203125},
      {0, 895.030273, -560.072571, 165937.75},
      {0, 648.703308, -469.128265, 109149.960938}}},
    {1,
     {468.0 / 1536, 708.0 / 1536, 921.0 / 1536, 1152.0 / 1536},
     340.0, 1456.018, 1458.226, 1010.482, 836.32, 1536.0,
     {{0, 147.881302, -52.497375, 29150.896484},
      {0, -295.052826, 148.025635, -56338.082031},
      {0, 1365.201538, -805.179688, 234365.640625},
      {-2.953384, 1060.681763, -728.767273, 160808.171875}}},
    {2,
     {568.0 / 1944, 845.0 / 1944, 1165.0 / 1944, 1498.0 / 1944},
     353.0, 1192.9468, 1000.327, 1229.211, 905.034, 1944.0,
     {{0, 167.316162, -120.095726, 62294.582031},
      {0, -377.230957, 352.77063, -132517.0625},
      {0, 1626.889038, -1938.119507, 535030.4375},
      {0, 1234.372681, -1806.824219, 379260.25}}},
};

// Compares exactly, without tolerance: the loaded values have to be the very doubles of the table,
// and planesF each plane coefficient narrowed once to float. The spare work height equals the main
// one, while curveScale and resolutionFactor are the same for every set.
void expectSet(const BookDetectFun &book, const ExpectedSet &set)
{
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(book.laserRowRatio[k], set.ratio[k]) << "ratio " << k;
    EXPECT_EQ(book.referenceDepth, set.referenceDepth);
    EXPECT_EQ(book.focalX, set.focalX);
    EXPECT_EQ(book.focalY, set.focalY);
    EXPECT_EQ(book.principalX, set.principalX);
    EXPECT_EQ(book.principalY, set.principalY);
    EXPECT_EQ(book.workHeight, set.workHeight);
    EXPECT_EQ(book.workHeightSpare, set.workHeight);
    EXPECT_EQ(book.curveScale, 1.0);
    EXPECT_EQ(book.resolutionFactor, 2.0);
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(book.planes[k][c], set.planes[k][c]) << "plane " << k << "," << c;
            EXPECT_EQ(book.planesF[k][c], static_cast<float>(set.planes[k][c])) << "planeF " << k << "," << c;
        }
    }
}

TEST(BookDetectFunModel, ParameterSetsAndPlanesAsTabled)
{
    BookDetectFun book;
    for (const ExpectedSet &set : kSets) {
        SCOPED_TRACE(set.type);
        book.setMachineParam(set.type);
        EXPECT_EQ(book.machineType, set.type);
        expectSet(book, set);
    }
}

// Set 1 is loaded first because it differs from set 0, which tells keeping the loaded set apart
// from falling back to a default. Types above and below the known range are both tried.
TEST(BookDetectFunModel, UnknownTypeIsStoredAndKeepsTheLoadedSet)
{
    BookDetectFun book;
    book.setMachineParam(1);
    book.setMachineParam(5);
    EXPECT_EQ(book.machineType, 5);
    expectSet(book, kSets[1]);
    book.setMachineParam(-1);
    EXPECT_EQ(book.machineType, -1);
    expectSet(book, kSets[1]);
}

TEST(BookDetectFunModel, EngineStartsWithSetZero)
{
    RedLineDell engine;
    EXPECT_EQ(engine.book.machineType, 0);
    expectSet(engine.book, kSets[0]);
    engine.setMachineParam(2);
    expectSet(engine.book, kSets[2]);
}

// The sampled entries fit column times the tangent of row tenths of a degree, as whole numbers:
// 1000 * tan(1.0°) = 17.46 gives 17 and 1999 * tan(1.9°) = 66.3 gives 66. Row 0 is angle zero,
// hence all zeros.
TEST(BookDetectFunModel, TangentTableOnTheHeap)
{
    BookDetectFun book;
    for (int j = 0; j < 2000; ++j)
        ASSERT_EQ(book.tanTable[0][j], 0) << j;
    EXPECT_EQ(book.tanTable[10][1000], 17);
    EXPECT_EQ(book.tanTable[19][1999], 66);
    EXPECT_EQ(book.tanTable[19][0], 0);
    // 40,000 ints do not sit inside the object (nor on the stack of whoever builds one).
    EXPECT_LT(sizeof(BookDetectFun), 20000u);
}

TEST(BookDetectFunRecords, CurveLinePostionCopiesDeeply)
{
    // Two shifts are set and two left at their start value of -2000, so the copy has to carry both
    // kinds, even with no curves present.
    CurveLinePostion empty;
    empty.leftTopShift = 3.5f;
    empty.rightBottomShift = -7.25f;
    const CurveLinePostion emptyCopy = empty;
    EXPECT_TRUE(emptyCopy.leftImageCurves.empty());
    EXPECT_TRUE(emptyCopy.rightDepths.empty());
    EXPECT_EQ(emptyCopy.leftTopShift, 3.5f);
    EXPECT_EQ(emptyCopy.leftBottomShift, -2000.0f);
    EXPECT_EQ(emptyCopy.rightTopShift, -2000.0f);
    EXPECT_EQ(emptyCopy.rightBottomShift, -7.25f);

    CurveLinePostion full;
    full.leftImageCurves = {{{1, 2, 3}, {4, 5, 6}}};
    full.rightFlatCurves = {{{7, 8, 9}}};
    full.leftSpaceCurves = {{{1, 1, 1}}, {{2, 2, 2}}};
    full.rightDepths = {1.0f, 2.0f};
    // The source is changed only after the copy, at a different depth each time: a point, an inner
    // curve, the outer list and a plain float vector. Storage shared at any of these levels would
    // show in the copy.
    CurveLinePostion copy = full;
    full.leftImageCurves[0][0].x = 100;
    full.rightFlatCurves[0].clear();
    full.leftSpaceCurves.pop_back();
    full.rightDepths[1] = 9.0f;
    EXPECT_EQ(copy.leftImageCurves[0][0].x, 1.0f);
    EXPECT_EQ(copy.rightFlatCurves[0].size(), 1u);
    EXPECT_EQ(copy.leftSpaceCurves.size(), 2u);
    EXPECT_EQ(copy.rightDepths[1], 2.0f);
}

// A fresh line already spans columns 0 to 10, so its width does not reveal that it is unset; only
// `valid` does.
TEST(BookDetectFunRecords, StartValues)
{
    const BookHorizionLineInfo line;
    EXPECT_FALSE(line.valid);
    EXPECT_EQ(line.xLeft, 0);
    EXPECT_EQ(line.xRight, 10);
    const CenterLineInfo centre;
    EXPECT_EQ(centre.altCentre.x, -1.0f);
    EXPECT_EQ(centre.altCentre.y, 0.0f);
}

// The detectors mark fingers with the book turned upright; the erasing must hit the finger
// where it is in the working picture. At 3 degrees and 900 px from the centre the two places
// lie some 47 rows apart.
TEST(BookDetectFunFingers, MaskTurnedBackBeforeErasing)
{
    const cv::Size size(2000, 1500);
    const cv::Point2f centre(1000, 750);
    // Legacy form: -87 folds to 3 degrees.
    const cv::RotatedRect box(centre, cv::Size2f(1200, 1800), -87.0f);
    const cv::Point finger(1900, 700);

    cv::Mat working = cv::Mat::zeros(size, CV_8UC1);
    cv::circle(working, finger, 15, cv::Scalar(255), cv::FILLED);
    cv::Mat upright;
    cv::warpAffine(working, upright, cv::getRotationMatrix2D(centre, 3.0, 1.0), size);
    cv::Point uprightFinger;
    // minMaxLoc returns the first maximum in row order, so this is the top of the turned disc, not
    // its centre. The centre moves from row 700 to about 653 and the top lies up to 15 rows
    // higher, which leaves the distance well above the 40 asked for.
    cv::minMaxLoc(upright, nullptr, nullptr, nullptr, &uprightFinger);
    ASSERT_GT(std::abs(uprightFinger.y - finger.y), 40);

    BookDetectFun book;
    cv::Mat lineIntensity(size, CV_8UC1, cv::Scalar(200));
    cv::Mat redMask(size, CV_8UC1, cv::Scalar(255));
    book.eraseBookFingerRegion(RedLineDell::fingerMaskToWorking(upright, box), lineIntensity, redMask);
    EXPECT_EQ(redMask.at<uchar>(finger), 0);
    EXPECT_EQ(lineIntensity.at<uchar>(finger), 0);
    // This point has the finger's column but the row it had in the upright picture. It is more
    // than 40 rows from a disc of radius 15, so it must keep its value; erasing with the mask not
    // turned back would fail here and at the finger itself.
    EXPECT_EQ(redMask.at<uchar>(uprightFinger.y, finger.x), 255);
    EXPECT_EQ(lineIntensity.at<uchar>(uprightFinger.y, finger.x), 200);
    // Only the finger goes: about its area, nothing more.
    EXPECT_NEAR(cv::countNonZero(redMask == 0), CV_PI * 15 * 15, 120);
}

TEST(BookDetectFunFingers, UprightBoxErasesInPlace)
{
    BookDetectFun book;
    cv::Mat mask = cv::Mat::zeros(60, 80, CV_8UC1);
    // The two neighbouring pixels sit on either side of the limit: a mask value of 101 erases, 100
    // does not. The final count of one also shows that erasing does not spread to pixels around a
    // marked one.
    mask.at<uchar>(10, 20) = 101;
    mask.at<uchar>(11, 20) = 100;
    cv::Mat lineIntensity(60, 80, CV_8UC1, cv::Scalar(9));
    cv::Mat redMask(60, 80, CV_8UC1, cv::Scalar(255));
    // A zero box (no book) leaves the mask as marked.
    book.eraseBookFingerRegion(RedLineDell::fingerMaskToWorking(mask, BorderDetectFun::toLegacyRect(cv::RotatedRect())), lineIntensity,
                               redMask);
    EXPECT_EQ(redMask.at<uchar>(10, 20), 0);
    EXPECT_EQ(lineIntensity.at<uchar>(10, 20), 0);
    EXPECT_EQ(redMask.at<uchar>(11, 20), 255);
    EXPECT_EQ(cv::countNonZero(redMask == 0), 1);
}

} // namespace
