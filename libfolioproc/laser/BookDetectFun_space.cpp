/*
 * Turns laser curves found in the picture into curves in space and makes a filled mask of the
 * book. Pixel points are first divided by curveScale, then each one is sent as a ray through the
 * camera centre and cut with its line's laser plane, which gives its depth. The curves can then be
 * turned about a centre, with one angle before the split index and another from it on. Curve k of
 * the input stays curve k of the output throughout, because its position selects the plane. Input
 * that would give no usable plane, scale or depth ends the run with BookRunAbort.
 */
#include "BookDetectFun.h"

#include <utility>

#include <opencv2/imgproc.hpp>

// Curve form changes of the laser road: integer to float curves, image curves into the
// scanner's space through the laser planes, curves turned upright per page, the book mask.

namespace {

// Plane of curve k: the curve list starts with the bottom line, the planes with the top one.
int planeOf(int first, size_t k)
{
    // With first 0, curve 0 gets plane 3 and curve 3 gets plane 0. With first 1, curve 0 gets
    // plane 2, and a fourth curve would get -1 and abort.
    const int p = 3 - first - static_cast<int>(k);
    if (p < 0 || p > 3)
        throw BookRunAbort("no laser plane for the curve");
    return p;
}

} // namespace

std::vector<std::vector<cv::Point2f>> BookDetectFun::vecsPt2Vecpt2f(std::vector<std::vector<cv::Point>> curves)
{
    std::vector<std::vector<cv::Point2f>> out(curves.size());
    for (size_t k = 0; k < curves.size(); ++k) {
        out[k].reserve(curves[k].size());
        for (const cv::Point &p : curves[k])
            out[k].emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    }
    return out;
}

std::vector<std::vector<cv::Point2f>> BookDetectFun::enlargeCurvesF(std::vector<std::vector<cv::Point2f>> curves)
{
    return scaleCurvesF(std::move(curves), true);
}

std::vector<std::vector<cv::Point2f>> BookDetectFun::scaleCurvesF(std::vector<std::vector<cv::Point2f>> curves,
                                                                 bool whole) const
{
    // A zero scale (no model loaded) would make every coordinate infinite.
    if (curveScale == 0.0)
        throw BookRunAbort("curve scale is zero");
    for (auto &curve : curves)
        for (cv::Point2f &p : curve) {
            const double x = p.x / curveScale;
            const double y = p.y / curveScale;
            // The int cast cuts toward zero and does not round: 12.9 becomes 12 and -0.5 becomes
            // 0.
            p = whole ? cv::Point2f(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)))
                      : cv::Point2f(static_cast<float>(x), static_cast<float>(y));
        }
    return curves;
}

// Depth at which the ray (u, v, 1) through p meets the plane f[0]X + f[1]Y + f[2]Z + f[3] = 0.
// Putting X = uz, Y = vz, Z = z gives z = -f[3] / d; a plane of 0, 0, 1, -500 gives d = 1 and
// depth 500 for any p. The point must already be divided by curveScale. Pass null for u or v when
// only the depth is wanted.
float BookDetectFun::screenDepth(cv::Point2f p, int plane, float *u, float *v) const
{
    const float pu = static_cast<float>((static_cast<double>(p.x) - principalX) / focalX);
    const float pv = static_cast<float>((static_cast<double>(p.y) - principalY) / focalY);
    const float *f = planesF[plane];
    const float d = f[1] * pv + f[0] * pu + f[2];
    // A point on the plane through the camera centre has no depth: end the run, not infinity.
    if (d == 0.0f)
        throw BookRunAbort("laser plane denominator is zero");
    if (u)
        *u = pu;
    if (v)
        *v = pv;
    return -f[3] / d;
}

SpaceCurves BookDetectFun::imageCoorToSpaceF(std::vector<std::vector<cv::Point2f>> curves, int first)
{
    SpaceCurves out(curves.size());
    for (size_t k = 0; k < curves.size(); ++k) {
        // An empty curve keeps its slot, so later curves still meet their own planes, and it needs
        // no valid plane itself.
        if (curves[k].empty())
            continue;
        const int plane = planeOf(first, k);
        out[k].reserve(curves[k].size());
        for (const cv::Point2f &p : curves[k]) {
            float u = 0, v = 0;
            const float z = screenDepth(p, plane, &u, &v);
            out[k].push_back(SPACEPoint{u * z, v * z, z});
        }
    }
    return out;
}

std::vector<std::vector<float>> BookDetectFun::calScreenCurveHeight(std::vector<std::vector<cv::Point2f>> curves,
                                                                   int first)
{
    std::vector<std::vector<float>> out(curves.size());
    for (size_t k = 0; k < curves.size(); ++k) {
        if (curves[k].empty())
            continue;
        const int plane = planeOf(first, k);
        out[k].reserve(curves[k].size());
        for (const cv::Point2f &p : curves[k])
            out[k].push_back(screenDepth(p, plane, nullptr, nullptr));
    }
    return out;
}

// Turns x and y about the centre and carries the depth over unchanged. z must have the same shape
// as xy, since it is read by the same indices. Pixel points take the angle and aspect directly,
// while points in space take the angle converted by squareAngle.
SpaceCurves BookDetectFun::turnCurves(const std::vector<std::vector<cv::Point2f>> &xy,
                                      const std::vector<std::vector<float>> &z, cv::Point2f centre, int split,
                                      const CenterLineInfo &info, bool onPixels)
{
    const float leftAngle = info.bookRad + info.leftRad;
    const float rightAngle = info.bookRad + info.rightRad;
    SpaceCurves out(xy.size());
    // A negative split yields as many curves as came in, all empty.
    if (split < 0)
        return out;
    for (size_t k = 0; k < xy.size(); ++k) {
        const auto &curve = xy[k];
        // A split equal to the curve's length is allowed: every point then takes the left angle.
        if (static_cast<size_t>(split) > curve.size())
            throw BookRunAbort("curve shorter than its split index");
        out[k].reserve(curve.size());
        for (size_t i = 0; i < curve.size(); ++i) {
            const float angle = static_cast<int>(i) < split ? leftAngle : rightAngle;
            const cv::Point2f t = onPixels ? MathFun1::pointTurn(curve[i], centre, angle, info.aspect)
                                           : MathFun1::pointReverseRatito(curve[i], centre,
                                                                          MathFun1::squareAngle(angle, info.aspect));
            out[k].push_back(SPACEPoint{t.x, t.y, z[k][i]});
        }
    }
    return out;
}

void BookDetectFun::spaceCurveRotate(SpaceCurves *curves, cv::Point2f centre, int split, CenterLineInfo info)
{
    std::vector<std::vector<cv::Point2f>> xy(curves->size());
    std::vector<std::vector<float>> z(curves->size());
    for (size_t k = 0; k < curves->size(); ++k)
        for (const SPACEPoint &p : (*curves)[k]) {
            xy[k].emplace_back(p.x, p.y);
            z[k].push_back(p.z);
        }
    *curves = turnCurves(xy, z, centre, split, info, false);
}

cv::Mat BookDetectFun::calBookIMGBinary(cv::Mat image)
{
    cv::Mat mask;
    cv::cvtColor(image, mask, cv::COLOR_BGR2GRAY);
    // Grey 31 and up becomes 255, while 30 and below becomes 0.
    cv::threshold(mask, mask, 30, 255, cv::THRESH_BINARY);
    std::vector<std::vector<cv::Point>> contours;
    // Keeping every border point makes a contour's size follow its border length, which the choice
    // of the longest below relies on.
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    mask.setTo(0);

    bool drawn = false;
    size_t longest = 0;
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::RotatedRect r = cv::minAreaRect(contours[i]);
        // Both sides must exceed 300, so a long thin strip of 2000 by 200 is left out. Filling the
        // outer contour also covers dark areas inside it, such as print.
        if (r.size.width > 300 && r.size.height > 300) {
            cv::drawContours(mask, contours, static_cast<int>(i), cv::Scalar(255), cv::FILLED, cv::LINE_8);
            drawn = true;
        }
        if (contours[i].size() > contours[longest].size())
            longest = i;
    }
    // If nothing is large enough, the contour with the most points stands in for the book. An
    // image without contours returns an all-zero mask.
    if (!drawn && !contours.empty())
        cv::drawContours(mask, contours, static_cast<int>(longest), cv::Scalar(255), cv::FILLED, cv::LINE_8);
    return mask;
}
