/*
 * Computes lengths, products, turns, steps and line crossings for points in the plane, mostly on
 * whole pixels. The functions are static and keep no state, so they can be called in any order.
 * Integer input is worked on in float or double, and results that are points are mostly cut back
 * to whole pixels. Small constants added to divisors keep upright lines and zero vectors from
 * dividing by zero.
 */
#include "MathFun.h"

#include "MathFunDetail.h"

#include <opencv2/core/fast_math.hpp>

#include <cmath>

using mathfun_detail::truncToInt;

namespace {
// Cosine and sine of a turn of about three degrees, used by isClockWiseByVec.
const double kCos3 = 0.9986295284393786;
const double kSin3 = 0.05233607674391032;

float vecLength(cv::Point v)
{
    // The squares are summed as int before the conversion, so a component beyond 46340 overflows.
    return std::sqrt(static_cast<float>(v.x * v.x + v.y * v.y));
}
} // namespace

cv::Point MathFun::getVectorByTwoPt(cv::Point a, cv::Point b)
{
    return cv::Point(b.x - a.x, b.y - a.y);
}

cv::Point2f MathFun::getVecReversePt(cv::Point2f p)
{
    return cv::Point2f(-p.x, -p.y);
}

float MathFun::getTwoVecMult(cv::Point a, cv::Point b)
{
    return static_cast<float>(a.x * b.x + a.y * b.y);
}

float MathFun::calVecCos(cv::Point a, cv::Point b)
{
    const float dot = static_cast<float>(a.x * b.x + a.y * b.y);
    const float la = static_cast<float>(vecLength(a) + 1e-6);
    const float lb = static_cast<float>(vecLength(b) + 1e-6);
    return dot / (la * lb);
}

double MathFun::degree2Radian(double degrees)
{
    return degrees * 3.1416 / 180;
}

int MathFun::getDistanceSquare(cv::Point a, cv::Point b)
{
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    // The sum passes through a float, so above 16777216 it may lose its last digit.
    return truncToInt(static_cast<float>(dx * dx + dy * dy));
}

int MathFun::getDistanceTwoPt(cv::Point a, cv::Point b)
{
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    // The root is cut, not rounded: (0, 0) to (1, 1) gives 1.
    return static_cast<int>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
}

cv::Point2f MathFun::pointReverseRatito(cv::Point2f p, cv::Point2f centre, float angle)
{
    const float dx = p.x - centre.x;
    const float dy = p.y - centre.y;
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    // The x axis turns towards the y axis. The matrix of ImageDellFun1::rotationMatrix32 has the
    // opposite sign on its sine terms.
    const double x = centre.x + (dx * c - dy * s);
    const double y = dy * c + dx * s + centre.y;
    return cv::Point2f(static_cast<float>(x), static_cast<float>(y));
}

cv::Point MathFun::pointMoveByDirect(cv::Point start, cv::Point direction, int n)
{
    if (direction.x == 0 && direction.y == 0)
        return start;
    const float len = vecLength(direction);
    // d / |d + 0.0001| is the component's sign, slightly damped; the engines depend on it.
    const double sx = direction.x / std::abs(direction.x + 0.0001);
    const double sy = direction.y / std::abs(direction.y + 0.0001);
    const float fx = std::abs(direction.x / len);
    const float fy = std::abs(direction.y / len);
    // The damping shows after truncation: 5 steps from x = 10 along (1, 0) reach 14.9995, which
    // becomes 14.
    const double x = start.x + n * sx * fx;
    const double y = start.y + n * sy * fy;
    return cv::Point(truncToInt(x), truncToInt(y));
}

bool MathFun::isClockWiseByVec(cv::Point a, cv::Point b)
{
    // a is turned a little and b must not get farther from it in angle. The turned vector is
    // rounded, so a has to be long enough to move: (100, 0) becomes (100, 5).
    const cv::Point turned(cvRound(a.x * kCos3 - a.y * kSin3), cvRound(a.x * kSin3 + a.y * kCos3));
    return calVecCos(a, b) <= calVecCos(turned, b);
}

cv::Point MathFun::getTowLineConnectPt(cv::Point p1, cv::Point p2, cv::Point p3, cv::Point p4)
{
    // The difference in x is a whole number, so adding 1e-5 can never give zero. An upright line
    // just gets a very steep slope.
    const float k1 = static_cast<float>((p2.y - p1.y) / ((p2.x - p1.x) + 1e-5));
    const float k2 = static_cast<float>((p4.y - p3.y) / (1e-5 + (p4.x - p3.x)));
    if (k1 == k2)
        return cv::Point(0, 0);
    const float b1 = p2.y - p2.x * k1;
    const float b2 = p4.y - p4.x * k2;
    const float x = (b2 - b1) / (k1 - k2);
    return cv::Point(truncToInt(x), truncToInt(x * k1 + b1));
}

cv::Point MathFun::getConnectPtByVertical_outPt(cv::Point p1, cv::Point p2, cv::Point q)
{
    const float k = static_cast<float>((p1.y - p2.y) / ((p1.x - p2.x) + 0.0001));
    const float b = p1.y - p1.x * k;
    // For a level line k is 0 and kp is -1000 instead of infinite. With the line (0, 0)-(10, 0)
    // and q = (4, 7), x is 4007 / 1000 = 4.007, and the foot is (4, 0).
    const float kp = static_cast<float>(-1 / (k + 0.001));
    const float x = static_cast<float>((q.y - q.x * kp - b) / ((k - kp) + 1e-7));
    return cv::Point(truncToInt(x), truncToInt(x * k + b));
}
