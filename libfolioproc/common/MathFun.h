#ifndef MATHFUN_H
#define MATHFUN_H

#include <opencv2/core/types.hpp>

// Plane vector helpers of the engines. The arithmetic (float versus double, truncation, the
// damping constants) is part of the results the engines were tuned with: keep it exact.
// Angles are in radians; degrees convert with pi taken as 3.1416.
class MathFun
{
public:
    MathFun() = default;
    ~MathFun() = default;

    static cv::Point getVectorByTwoPt(cv::Point a, cv::Point b);
    static cv::Point2f getVecReversePt(cv::Point2f p);
    static float getTwoVecMult(cv::Point a, cv::Point b);
    // Cosine of the angle between a and b; each length is padded by 1e-6, so a zero vector gives 0.
    static float calVecCos(cv::Point a, cv::Point b);
    static double degree2Radian(double degrees);
    static int getDistanceSquare(cv::Point a, cv::Point b);
    static int getDistanceTwoPt(cv::Point a, cv::Point b);
    // p turned about the centre by the angle.
    static cv::Point2f pointReverseRatito(cv::Point2f p, cv::Point2f centre, float angle);
    // The point n steps from start along the direction; a zero direction gives the start.
    static cv::Point pointMoveByDirect(cv::Point start, cv::Point direction, int n);
    // Whether b is reached from a by turning in the positive angle direction.
    static bool isClockWiseByVec(cv::Point a, cv::Point b);
    // Where line p1-p2 meets line p3-p4; parallel lines give (0, 0).
    static cv::Point getTowLineConnectPt(cv::Point p1, cv::Point p2, cv::Point p3, cv::Point p4);
    // Foot of the perpendicular from q to the line p1-p2.
    static cv::Point getConnectPtByVertical_outPt(cv::Point p1, cv::Point p2, cv::Point q);
};

#endif // MATHFUN_H
