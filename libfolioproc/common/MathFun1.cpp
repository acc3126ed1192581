/*
 * Offers the plane helpers of MathFun under a second class and adds float, double and
 * three-dimensional variants, range checks, array smoothing and line sampling. The integer helpers
 * pass straight through to MathFun, so a change there changes the results here too. Nothing is
 * stored between calls, and the smoothing functions overwrite the caller's array. A zero vector
 * does not raise an error: it gives 0 or a fixed marker, which callers have to tell from a real
 * result.
 */
#include "MathFun1.h"

#include "MathFun.h"
#include "MathFunDetail.h"

#include <opencv2/core/fast_math.hpp>

#include <algorithm>
#include <cmath>

using mathfun_detail::truncToInt;

namespace {
// The same values as in MathFun.cpp, so that isClockWiseByVecF turns by the same angle as
// isClockWiseByVec.
const double kTurnCos = 0.9986295284393786;
const double kTurnSin = 0.05233607674391032;

float vecLength(cv::Point2f v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float spaceLength(SPACEPoint v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

SPACEPoint spacePoint(float x, float y, float z)
{
    SPACEPoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

// The window is ordered by exchange, largest first, swapping only on a strictly greater later
// element: equal keys keep the order this produces, which matters for points ordered by y.
template <typename T, typename Greater>
void medianSmooth(T* array, int n, int window, Greater greater)
{
    if (window < 3)
        return;
    const int h = window / 2;
    // An array without room for one whole window is left as it is.
    if (n - h <= h)
        return;
    std::vector<T> out(array, array + n);
    std::vector<T> win(window);
    // The first and last h elements keep their values: with n = 10 and window = 5, h is 2 and only
    // the elements 2 to 7 are replaced. Results go to out, so that every window is taken from
    // unsmoothed data.
    for (int i = 0; i <= n - 2 * h - 1; ++i) {
        std::copy(array + i, array + i + window, win.begin());
        for (int p = 0; p < window - 1; ++p)
            for (int q = p + 1; q < window; ++q)
                if (greater(win[q], win[p]))
                    std::swap(win[p], win[q]);
        out[i + h] = win[h + 1];
    }
    std::copy(out.begin(), out.end(), array);
}
} // namespace

cv::Point MathFun1::getVectorByTwoPt(cv::Point a, cv::Point b)
{
    return MathFun::getVectorByTwoPt(a, b);
}

cv::Point2f MathFun1::getVecReversePt(cv::Point2f p)
{
    return MathFun::getVecReversePt(p);
}

float MathFun1::getTwoVecMult(cv::Point a, cv::Point b)
{
    return MathFun::getTwoVecMult(a, b);
}

float MathFun1::calVecCos(cv::Point a, cv::Point b)
{
    return MathFun::calVecCos(a, b);
}

double MathFun1::degree2Radian(double degrees)
{
    return MathFun::degree2Radian(degrees);
}

int MathFun1::getDistanceSquare(cv::Point a, cv::Point b)
{
    return MathFun::getDistanceSquare(a, b);
}

int MathFun1::getDistanceTwoPt(cv::Point a, cv::Point b)
{
    return MathFun::getDistanceTwoPt(a, b);
}

cv::Point2f MathFun1::pointReverseRatito(cv::Point2f p, cv::Point2f centre, float angle)
{
    return MathFun::pointReverseRatito(p, centre, angle);
}

float MathFun1::squareAngle(float angle, float aspect)
{
    if (aspect == 1.0f)
        return angle;
    // At 45 degrees and an aspect of 2 this is atan(2), about 63.4 degrees. The arctangent keeps
    // the result within a quarter turn of zero, while an aspect of 1 returns the angle untouched.
    return static_cast<float>(std::atan(static_cast<double>(aspect) * std::tan(static_cast<double>(angle))));
}

cv::Point2f MathFun1::pointTurn(cv::Point2f p, cv::Point2f centre, float angle, float aspect)
{
    if (aspect == 1.0f)
        return pointReverseRatito(p, centre, angle);
    const double a = squareAngle(angle, aspect);
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    // y is divided by the aspect, turned together with x, and multiplied by the aspect again,
    // which is why only the mixed terms carry it. An aspect of 0 is not allowed.
    return cv::Point2f(static_cast<float>(centre.x + dx * c - dy * s / aspect),
                       static_cast<float>(centre.y + dy * c + dx * s * aspect));
}

cv::Point MathFun1::pointMoveByDirect(cv::Point start, cv::Point direction, int n)
{
    return MathFun::pointMoveByDirect(start, direction, n);
}

bool MathFun1::isClockWiseByVec(cv::Point a, cv::Point b)
{
    return MathFun::isClockWiseByVec(a, b);
}

cv::Point MathFun1::getTowLineConnectPt(cv::Point p1, cv::Point p2, cv::Point p3, cv::Point p4)
{
    return MathFun::getTowLineConnectPt(p1, p2, p3, p4);
}

cv::Point MathFun1::getConnectPtByVertical_outPt(cv::Point p1, cv::Point p2, cv::Point q)
{
    return MathFun::getConnectPtByVertical_outPt(p1, p2, q);
}

// Clamps to the nearer bound: 12 in the range 0 to 10 gives 10. The lower bound is tested first,
// so it wins for a small v if lo exceeds hi.
int MathFun1::dataRangeDetect(int v, int lo, int hi)
{
    if (v < lo)
        return lo;
    return std::min(v, hi);
}

// Unlike dataRangeDetect, a value out of range is replaced by the fallback, which is not itself
// checked: 12 in the range 0 to 10 with fallback 5 gives 5.
int MathFun1::legalValue(int v, int lo, int hi, int fallback)
{
    return (lo <= v && v <= hi) ? v : fallback;
}

cv::Point MathFun1::twoIntervalMixed(cv::Point a, cv::Point b)
{
    // x is the start and y the end of an interval. Ends that touch count as overlap, so (2, 5) and
    // (5, 9) give (5, 5). The answer (-1, 0) ends before it starts, which no real overlap does.
    if (a.x > b.y || a.y < b.x)
        return cv::Point(-1, 0);
    return cv::Point(std::max(a.x, b.x), std::min(a.y, b.y));
}

float MathFun1::calVecSinValue(cv::Point2f v)
{
    const float len = vecLength(v);
    // A zero vector gives the same 0 as a level one.
    if (len == 0)
        return 0;
    return v.y / len;
}

float MathFun1::calDistanceByPointToLine(cv::Point2f a, cv::Point2f /*b*/, cv::Point2f p)
{
    return std::abs(p.x - a.x);
}

cv::Point2f MathFun1::getVectorByTwoPt2f(cv::Point2f a, cv::Point2f b)
{
    return cv::Point2f(b.x - a.x, b.y - a.y);
}

cv::Point2f MathFun1::getVectorByTwoPt2f(SPACEPoint a, SPACEPoint b)
{
    // The z values are ignored.
    return cv::Point2f(b.x - a.x, b.y - a.y);
}

float MathFun1::calVecCosf(cv::Point2f a, cv::Point2f b)
{
    const float lengths = vecLength(b) * vecLength(a);
    // Lengths are not padded as in calVecCos, so zero needs its own test. The 0 returned is also
    // the cosine of a right angle.
    if (lengths == 0)
        return 0;
    return (a.x * b.x + a.y * b.y) / lengths;
}

float MathFun1::getDistanceFTwoPt(cv::Point2f a, cv::Point2f b)
{
    return vecLength(cv::Point2f(b.x - a.x, b.y - a.y));
}

bool MathFun1::isClockWiseByVecF(cv::Point2f a, cv::Point2f b)
{
    const cv::Point ai(truncToInt(a.x), truncToInt(a.y));
    const cv::Point bi(truncToInt(b.x), truncToInt(b.y));
    // The turn uses the float components and rounds afterwards, while the comparison runs on whole
    // numbers, so vectors shorter than a pixel lose their direction.
    const cv::Point turned(cvRound(a.x * kTurnCos - a.y * kTurnSin), cvRound(a.x * kTurnSin + a.y * kTurnCos));
    return MathFun::calVecCos(ai, bi) <= MathFun::calVecCos(turned, bi);
}

float MathFun1::getDegreeTwoPt(cv::Point a, cv::Point b)
{
    const float radians = static_cast<float>(std::atan2(0.0f, static_cast<float>(b.x - a.x)));
    float degrees = static_cast<float>(radians * 180 / 3.1416);
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

cv::Point2f MathFun1::calUnitVec(cv::Point2f v)
{
    const double len = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y);
    // (-1, -1) has a length of about 1.41, so it cannot be mistaken for a unit vector.
    if (len == 0)
        return cv::Point2f(-1, -1);
    return cv::Point2f(static_cast<float>(v.x / len), static_cast<float>(v.y / len));
}

cv::Point2d MathFun1::calUnitVec_excact(cv::Point2f v)
{
    const double x = v.x;
    const double y = v.y;
    const double len = std::sqrt(x * x + y * y);
    if (len == 0)
        return cv::Point2d(-1, -1);
    return cv::Point2d(x / len, y / len);
}

cv::Point2d MathFun1::calNormal_exact(cv::Point2d v)
{
    // A quarter turn that keeps the length: (1, 0) becomes (0, 1). The zero marker of
    // calUnitVec_excact would come out as (1, -1), so test for it before this call.
    return cv::Point2d(-v.y, v.x);
}

// Returns the side of a on which b lies in x, and the cosine of the angle between them in y. For a
// = (1, 0), b = (0, -1) gives (1, 0) and b = (0, 1) gives (-1, 0). Parallel vectors have no side
// and get -1. A zero vector gives (-1, 0) as well.
cv::Point2f MathFun1::calVecRotateDegree(cv::Point2f a, cv::Point2f b)
{
    const float lengths = vecLength(b) * vecLength(a);
    if (lengths == 0)
        return cv::Point2f(-1, 0);
    const float cosine = (a.x * b.x + a.y * b.y) / lengths;
    const cv::Point2f quarter(a.y, -a.x);
    const float sideCos = (quarter.x * b.x + quarter.y * b.y) / (vecLength(b) * vecLength(quarter));
    return cv::Point2f(sideCos > 0 ? 1.0f : -1.0f, cosine);
}

SPACEPoint MathFun1::pointReverseRatitoSpace(SPACEPoint p, cv::Point2f centre, float angle)
{
    const cv::Point2f turned = MathFun::pointReverseRatito(cv::Point2f(p.x, p.y), centre, angle);
    // The turn happens in the plane only, and the z of p is replaced by 0.
    return spacePoint(turned.x, turned.y, 0);
}

// The caller computes the cosine and sine once and can reuse them for many points. The arithmetic
// stays in float, so the last digits may differ from pointReverseRatitoSpace.
SPACEPoint MathFun1::pointReverseRatitoByCos(SPACEPoint p, cv::Point2f centre, float cosValue, float sinValue)
{
    const float dx = p.x - centre.x;
    const float dy = p.y - centre.y;
    return spacePoint(centre.x + (dx * cosValue - dy * sinValue), dx * sinValue + dy * cosValue + centre.y, 0);
}

SPACEPoint MathFun1::calSpaceVecByTwoPt(SPACEPoint a, SPACEPoint b)
{
    return spacePoint(b.x - a.x, b.y - a.y, b.z - a.z);
}

float MathFun1::calSpaceDistanceByTwoPt(SPACEPoint a, SPACEPoint b)
{
    return spaceLength(calSpaceVecByTwoPt(a, b));
}

SPACEPoint MathFun1::calUnitSpaceVec(SPACEPoint v)
{
    const float len = spaceLength(v);
    if (len == 0)
        return spacePoint(-1, -1, 0);
    return spacePoint(v.x / len, v.y / len, v.z / len);
}

float MathFun1::calSpaceVecCos(SPACEPoint a, SPACEPoint b)
{
    const float lengths = spaceLength(a) * spaceLength(b);
    if (lengths == 0)
        return 0;
    return (a.x * b.x + a.y * b.y + a.z * b.z) / lengths;
}

SPACEPoint MathFun1::getNormalSpacePtByVec(SPACEPoint a, SPACEPoint b)
{
    SPACEPoint n = spacePoint(a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - a.y * b.x);
    // The cross product changes sign when a and b are swapped, and this flip makes z non-negative:
    // (0, 1, 0) and (1, 0, 0) give z = -1, returned as (0, 0, 1). Parallel vectors have a zero
    // product and end as the marker (-1, -1, 0).
    if (n.z < 0)
        n = spacePoint(-n.x, -n.y, -n.z);
    return calUnitSpaceVec(n);
}

void MathFun1::smoothFloatArray_Median(float* array, int n, int window)
{
    medianSmooth(array, n, window, [](float a, float b) { return a > b; });
}

void MathFun1::smoothArray_Median(int* array, int n, int window)
{
    medianSmooth(array, n, window, [](int a, int b) { return a > b; });
}

void MathFun1::smoothArray_MedianPt(cv::Point* array, int n, int window)
{
    // Only y is compared, but whole points are moved, so each x stays with its y.
    medianSmooth(array, n, window, [](const cv::Point& a, const cv::Point& b) { return a.y > b.y; });
}

void MathFun1::GaussianSmooth(float* array, int n, float sigma)
{
    // Written as a negation so that a NaN sigma is refused too.
    if (n < 1 || !(sigma > 0))
        return;
    // The kernel reaches three sigma to each side: sigma = 1 gives r = 3 and 7 weights. A very
    // small sigma gives r = 0, and the array keeps its values.
    const int r = cvRound(3 * sigma);
    std::vector<double> kernel(2 * static_cast<size_t>(r) + 1);
    double total = 0;
    for (int i = -r; i <= r; ++i) {
        kernel[i + r] = std::exp(-static_cast<double>(i) * i / (2.0 * sigma * sigma));
        total += kernel[i + r];
    }
    for (double& g : kernel)
        g /= total;

    std::vector<float> out(n);
    for (int j = 0; j < n; ++j) {
        double weights = 0;
        double sum = 0;
        for (int t = std::max(0, j - r); t <= std::min(n - 1, j + r); ++t) {
            const double g = kernel[t - j + r];
            weights += g;
            sum += g * array[t];
        }
        // Near the ends part of the kernel falls outside the array. Dividing by the weights really
        // used keeps a constant array constant there.
        out[j] = static_cast<float>(sum / weights);
    }
    std::copy(out.begin(), out.end(), array);
}

std::vector<cv::Point> MathFun1::getLineByTowPoint(cv::Point p1, cv::Point p2)
{
    std::vector<cv::Point> line;
    const int dx = p2.x - p1.x;
    if (dx == 0)
        return line;
    float k = static_cast<float>(p2.y - p1.y) / dx;
    // i counts steps away from p1 in either direction, so the slope changes sign when the line
    // runs to the left.
    if (dx < 0)
        k = -k;
    const int steps = std::abs(dx);
    line.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const int x = dx > 0 ? p1.x + i : p1.x - i;
        // One point for each column, so a steep line has gaps in y. The 0.0001 lifts values that
        // float error leaves just below a whole number: (0, 0) to (3, 1) gives y = 0, 0, 0, 1.
        line.emplace_back(x, truncToInt(static_cast<float>(i) * k + p1.y + 0.0001));
    }
    return line;
}

std::vector<float> MathFun1::getLineYByTowPoint(float x1, float y1, float x2, float y2)
{
    std::vector<float> ys;
    const float dx = x2 - x1;
    // An infinite or NaN difference has to stop here, as it cannot be converted to a step count.
    if (dx == 0 || !std::isfinite(dx))
        return ys;
    // Samples lie one unit apart starting at x1, so a fractional rest is not reached: from x = 0
    // to 3.7 there are four values, the last at x = 3.
    const int steps = static_cast<int>(std::abs(dx));
    float k = (y2 - y1) / dx;
    if (dx < 0)
        k = -k;
    ys.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i)
        ys.push_back(static_cast<float>(i) * k + y1);
    return ys;
}
