#ifndef MATHFUN1_H
#define MATHFUN1_H

#include "PointFUN.h"

#include <opencv2/core/types.hpp>

#include <vector>

// The plane helpers of MathFun with identical results, plus float-vector, spatial and
// one-dimensional array routines for the laser-line engines. Degenerate input (a zero-length
// vector, a median window below 3, a sigma not above 0) gives a neutral result rather than a
// division by zero or a read outside the array.
class MathFun1
{
public:
    MathFun1() = default;
    ~MathFun1() = default;

    // Shared with MathFun; see there.
    static cv::Point getVectorByTwoPt(cv::Point a, cv::Point b);
    static cv::Point2f getVecReversePt(cv::Point2f p);
    static float getTwoVecMult(cv::Point a, cv::Point b);
    static float calVecCos(cv::Point a, cv::Point b);
    static double degree2Radian(double degrees);
    static int getDistanceSquare(cv::Point a, cv::Point b);
    static int getDistanceTwoPt(cv::Point a, cv::Point b);
    static cv::Point2f pointReverseRatito(cv::Point2f p, cv::Point2f centre, float angle);
    // With `aspect` the rows per millimetre over the columns per millimetre (focalY / focalX), a
    // pixel being 1 / aspect times as tall as wide, a turn by `angle` as measured on the pixels
    // is a turn by squareAngle on the platform.
    static float squareAngle(float angle, float aspect);
    // pointReverseRatito for such pixels: the platform turned by squareAngle, so that a rectangle
    // turned upright keeps right angles (a plain turn of the pixels shears it).
    static cv::Point2f pointTurn(cv::Point2f p, cv::Point2f centre, float angle, float aspect);
    static cv::Point pointMoveByDirect(cv::Point start, cv::Point direction, int n);
    static bool isClockWiseByVec(cv::Point a, cv::Point b);
    static cv::Point getTowLineConnectPt(cv::Point p1, cv::Point p2, cv::Point p3, cv::Point p4);
    static cv::Point getConnectPtByVertical_outPt(cv::Point p1, cv::Point p2, cv::Point q);

    static int dataRangeDetect(int v, int lo, int hi);
    static int legalValue(int v, int lo, int hi, int fallback);
    // Overlap of the intervals [a.x, a.y] and [b.x, b.y]; (-1, 0) when they do not meet.
    static cv::Point twoIntervalMixed(cv::Point a, cv::Point b);
    static float calVecSinValue(cv::Point2f v);
    // The horizontal offset of p from the line's first point (not the perpendicular distance).
    static float calDistanceByPointToLine(cv::Point2f a, cv::Point2f b, cv::Point2f p);
    static cv::Point2f getVectorByTwoPt2f(cv::Point2f a, cv::Point2f b);
    static cv::Point2f getVectorByTwoPt2f(SPACEPoint a, SPACEPoint b);
    static float calVecCosf(cv::Point2f a, cv::Point2f b);
    static float getDistanceFTwoPt(cv::Point2f a, cv::Point2f b);
    static bool isClockWiseByVecF(cv::Point2f a, cv::Point2f b);
    // 0 when b.x >= a.x, else 179.99959 (pi / 3.1416 x 180): only the x offset is looked at.
    static float getDegreeTwoPt(cv::Point a, cv::Point b);
    static cv::Point2f calUnitVec(cv::Point2f v);
    static cv::Point2d calUnitVec_excact(cv::Point2f v);
    static cv::Point2d calNormal_exact(cv::Point2d v);
    // (side, cosine): side +1 when b lies on the side of a turned by a quarter turn, else -1.
    static cv::Point2f calVecRotateDegree(cv::Point2f a, cv::Point2f b);

    static SPACEPoint pointReverseRatitoSpace(SPACEPoint p, cv::Point2f centre, float angle);
    static SPACEPoint pointReverseRatitoByCos(SPACEPoint p, cv::Point2f centre, float cosValue, float sinValue);
    static SPACEPoint calSpaceVecByTwoPt(SPACEPoint a, SPACEPoint b);
    static float calSpaceDistanceByTwoPt(SPACEPoint a, SPACEPoint b);
    static SPACEPoint calUnitSpaceVec(SPACEPoint v);
    static float calSpaceVecCos(SPACEPoint a, SPACEPoint b);
    // Unit normal of the plane of a and b, turned so that z is not negative.
    static SPACEPoint getNormalSpacePtByVec(SPACEPoint a, SPACEPoint b);

    // Median filters in place: position i + w/2 gets the element at index w/2 + 1 of the window
    // sorted in descending order; the first and last w/2 positions keep their values.
    static void smoothFloatArray_Median(float* array, int n, int window);
    static void smoothArray_Median(int* array, int n, int window);
    // Points are ordered by y only.
    static void smoothArray_MedianPt(cv::Point* array, int n, int window);
    // Gaussian smoothing in place; taps falling outside the array are dropped and the rest renormalised.
    static void GaussianSmooth(float* array, int n, float sigma);

    // The integer points from p1 to p2, one per column; empty when both share a column.
    static std::vector<cv::Point> getLineByTowPoint(cv::Point p1, cv::Point p2);
    // The y values of the line from (x1, y1) to (x2, y2), one per unit of x.
    static std::vector<float> getLineYByTowPoint(float x1, float y1, float x2, float y2);
};

#endif // MATHFUN1_H
