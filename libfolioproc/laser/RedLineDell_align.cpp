/*
 * Brings a set of laser curves onto one shared spine index and finds where their usable ends lie.
 * Each curve's index is first moved to the turned alternative centre where a match exists. The
 * curves are then cut to a common window around those indices, so the refinement has to come
 * first. The depth search scores both ends of each accepted curve, and the curves together settle
 * one start and one end. A separate helper replaces the samples beside a centre with a parabola.
 */
#include "RedLineDell.h"

#include <cmath>
#include <cstdlib>

// Spine refinement, alignment of the upright curves on the spine, and the bevelled ends of the
// page stack found in the depth profiles.

void RedLineDell::reAdjustCenterInfo(SpaceCurves upright, SpaceCurves space, CenterLineInfo *info,
                                     cv::Point2f *imageSpine, cv::Point2f *spaceSpine, float angle)
{
    // Without a positive x there is no alternative centre to move to, and the indices, the centre
    // and both output points stay as the caller set them.
    if (info->altCentre.x <= 0)
        return;
    const cv::Point2f centre(static_cast<float>(info->centre.x), static_cast<float>(info->centre.y));
    // Turned by the book angle only, as the spine record's second point was measured.
    const cv::Point2f r = MathFun1::pointTurn(info->altCentre, centre, angle, info->aspect);
    for (size_t k = 0; k < upright.size() && k < 4; ++k) {
        const SpaceCurve &curve = upright[k];
        const long n = static_cast<long>(curve.size());
        if (n <= 100)
            throw BookRunAbort("curve too short for the spine refinement");
        // Takes the first segment whose ends bracket r.x, so x has to rise along the curve there.
        // A curve of 101 to 200 points has nothing to search and, like one without a match, keeps
        // its earlier index.
        for (long j = 100; j < n - 100; ++j)
            if (curve[static_cast<size_t>(j)].x <= r.x && r.x <= curve[static_cast<size_t>(j + 1)].x) {
                info->spineIndex[k] = static_cast<int>(j);
                // Curve 0 supplies the centre whichever curve matched, so later matches only write
                // the same point again.
                const SPACEPoint &p =
                    atOrAbort(atOrAbort(upright, 0, "no curve"), info->spineIndex[0], "spine outside curve 0");
                info->centre = cv::Point(static_cast<int>(p.x), static_cast<int>(p.y));
                break;
            }
    }
    const SPACEPoint &p = atOrAbort(atOrAbort(upright, 0, "no curve"), info->spineIndex[0], "spine outside curve 0");
    const SPACEPoint &q = atOrAbort(atOrAbort(space, 0, "no curve"), info->spineIndex[0], "spine outside curve 0");
    *imageSpine = cv::Point2f(p.x, p.y);
    *spaceSpine = cv::Point2f(q.x, q.y);
}

// Cuts the valid curves so that the spine falls on the same index in each, and returns that index.
// Spines at 500 and 480 in curves of 1000 points give minLeft 480 and minRight 499: the windows
// are 20 to 999 and 0 to 979, both 979 points long. Numbers are appended to kept, so the caller
// clears it first. With no valid curve both lists come back empty and the return value means
// nothing.
int RedLineDell::curveAdjust(SpaceCurves *space, SpaceCurves *upright, std::vector<int> *kept, CenterLineInfo info,
                             const BookHorizionLineInfo *lineInfo)
{
    const int count = static_cast<int>(space->size());
    const auto valid = [&](int k) {
        // The line records run in the opposite order to the curves: of four curves, curve 0 reads
        // entry 3.
        const int entry = count - 1 - k;
        return entry >= 0 && entry < 4 && k < 4 && lineInfo[entry].valid;
    };
    int minLeft = 100000;
    int minRight = 1000000;
    for (int k = 0; k < count; ++k) {
        if (!valid(k))
            continue;
        const int n = static_cast<int>((*space)[static_cast<size_t>(k)].size());
        minLeft = std::min(minLeft, info.spineIndex[k]);
        if (info.spineIndex[k] < n)
            minRight = std::min(minRight, n - 1 - info.spineIndex[k]);
    }
    SpaceCurves newSpace, newUpright;
    for (int k = 0; k < count; ++k) {
        if (!valid(k))
            continue;
        const long from = static_cast<long>(info.spineIndex[k]) - minLeft;
        const long to = static_cast<long>(info.spineIndex[k]) + minRight; // excluded
        const SpaceCurve &s = (*space)[static_cast<size_t>(k)];
        const SpaceCurve &u = atOrAbort(*upright, k, "no upright curve");
        if (from < 0 || to > static_cast<long>(s.size()) || to > static_cast<long>(u.size()))
            throw BookRunAbort("curve shorter than its aligned window");
        newSpace.emplace_back(s.begin() + from, s.begin() + to);
        newUpright.emplace_back(u.begin() + from, u.begin() + to);
        kept->push_back(k);
    }
    *space = std::move(newSpace);
    *upright = std::move(newUpright);
    return minLeft;
}

// Looks for the point where a rough or sloping outer stretch meets a level inner one; index 0 must
// be the outer end. The buffer is a copy because the median filter works in place. The best point
// is returned even when it is not confident, as supporting evidence for other curves.
int RedLineDell::bevelZoneFind(std::vector<float> buffer, int window, int medianWindow, double factor,
                               bool *confident)
{
    const int length = static_cast<int>(buffer.size());
    *confident = false;
    MathFun1::smoothFloatArray_Median(buffer.data(), length, medianWindow);
    std::vector<float> c(buffer.size());
    // Running sums give each window's mean from one subtraction.
    for (int t = 0; t < length; ++t)
        c[static_cast<size_t>(t)] = (t ? c[static_cast<size_t>(t - 1)] : 0.0f) + buffer[static_cast<size_t>(t)];
    const auto b = [&](int t) { return buffer[static_cast<size_t>(t)]; };
    // A zone where no point scores above 0 holds no find: -1, which no other curve's find can agree with.
    int best = -1;
    float bestScore = 0.0f;
    for (int m = window; m < length - window; ++m) {
        const float meanOuter = (c[static_cast<size_t>(m)] - c[static_cast<size_t>(m - window)]) / window;
        const float meanInner = (c[static_cast<size_t>(m + window)] - c[static_cast<size_t>(m)]) / window;
        float devOuter = 0.0f, devInner = 0.0f;
        for (int t = 0; t < window; ++t) {
            devOuter += std::fabs(meanOuter - b(m - t));
            devInner += std::fabs(meanInner - b(m + t));
        }
        // Mean deviations of 1.0 outside and 0.5 inside score 1.0 - 0.61 = 0.39, enough for the
        // 0.33 threshold below.
        const float score = static_cast<float>(static_cast<double>(devOuter / window) -
                                               1.22 * static_cast<double>(devInner / window));
        if (score > bestScore) {
            bestScore = score;
            best = m;
        }
    }
    if (bestScore >= 0.33f) {
        // Confidence also needs the depth value further out to exceed the one near the find by
        // 2.5. With factor 1 and a find at 40, points 23 and 38 are compared.
        const int i1 = static_cast<int>(best - 2 * factor);
        const int i2 = static_cast<int>(i1 - 15 * factor);
        *confident = b(std::max(i2, 0)) - b(std::max(i1, 0)) >= 2.5f;
    }
    return best;
}

// Two or more confident finds are averaged and moved inward: 40 and 43 at the start with factor 1
// give 41 + 3 = 44.
int RedLineDell::combineBevelFinds(const int *confident, const int *raw, bool start, double factor, int fallback)
{
    int count = 0, sum = 0, single = -1;
    for (int i = 0; i < 4; ++i)
        if (confident[i] > 0) {
            ++count;
            sum += confident[i];
            single = confident[i];
        }
    if (count >= 2)
        return start ? static_cast<int>(3 * factor + sum / count) : static_cast<int>(sum / count - factor);
    if (count == 1) {
        // The lone find's own raw value counts here, so two other curves must lie within 29 points
        // of it.
        int near = 0;
        for (int i = 0; i < 4; ++i)
            near += raw[i] > 0 && std::abs(raw[i] - single) <= 29;
        if (near > 2)
            return single;
    }
    return fallback;
}

void RedLineDell::calBookBeveledge(std::vector<std::vector<float>> depths, int *range, std::vector<int> kept,
                                   const BookHorizionLineInfo *lineInfo)
{
    const double f = book.resolutionFactor;
    const int n0 = static_cast<int>(atOrAbort(depths, 0, "no depth list").size());
    const int zone = static_cast<int>(0.117f * static_cast<float>(n0));
    const int window = static_cast<int>(10 * f);
    const int medianWindow = static_cast<int>(8 * f);
    int confStart[4] = {-1, -1, -1, -1}, confEnd[4] = {-1, -1, -1, -1};
    int rawStart[4] = {-1, -1, -1, -1}, rawEnd[4] = {-1, -1, -1, -1};
    for (size_t i = 0; i < depths.size() && i < 4; ++i) {
        // Kept turns the position after alignment back into the original curve number. Skipped
        // curves stay at -1 and have no vote.
        const int entry = 3 - atOrAbort(kept, static_cast<long>(i), "fewer kept numbers than depth lists");
        if (entry < 0 || entry > 3 || !lineInfo[entry].withinBook)
            continue;
        const std::vector<float> &z = depths[i];
        const int n = static_cast<int>(z.size());
        if (n < zone)
            throw BookRunAbort("depth list shorter than its end zone");
        bool confident = false;
        const int m1 = bevelZoneFind(std::vector<float>(z.begin(), z.begin() + zone), window, medianWindow, f,
                                     &confident);
        rawStart[i] = m1;
        confStart[i] = confident ? m1 : -1;
        // Reversed, the far end also starts with its outer point, so the same search serves; a
        // find at 40 of 1000 points maps back to 959.
        const int m2 = bevelZoneFind(std::vector<float>(z.rbegin(), z.rbegin() + zone), window, medianWindow, f,
                                     &confident);
        rawEnd[i] = m2 < 0 ? -1 : n - 1 - m2;
        confEnd[i] = confident ? n - 1 - m2 : -1;
    }
    range[0] = combineBevelFinds(confStart, rawStart, true, f, 2);
    range[1] = combineBevelFinds(confEnd, rawEnd, false, f, n0 - 2);
}

// Fits a parabola that leaves x0 with the slope of the five points beyond it and meets the centre
// value, with the rise capped at 24.6. The caller must provide 35 points on the chosen side.
void BookDetectFun::smoothLineCenterRegion(float *values, int /*count*/, int centre, bool leftSide)
{
    const int c = centre;
    const int x0 = leftSide ? c - 30 : c + 30;
    const float y0 = values[x0];
    float rise = values[c] - y0;
    if (rise > 24.6f)
        rise = (24.6f + y0) - y0;
    const float s = leftSide ? (y0 - values[c - 35]) / 5 : (values[c + 35] - y0) / 5;
    const float h = static_cast<float>(c - x0);
    const float fx0 = static_cast<float>(x0);
    const float fc = static_cast<float>(c);
    const float num = s * h - rise;
    const float den = 2 * h * fx0 - (fc * fc - fx0 * fx0) + 1e-7f;
    const double a = static_cast<double>(num) / static_cast<double>(den);
    const double b = s - 2 * a * x0;
    const double k = y0 - a * x0 * x0 - b * x0;
    if (leftSide) {
        // Stops short of the centre, leaving its value intact for a right-side call that follows;
        // the right side does overwrite it.
        for (int i = c - 30; i <= c - 1; ++i)
            values[i] = static_cast<float>(a * i * i + b * i + k);
    } else {
        for (int i = c + 30; i >= c; --i)
            values[i] = static_cast<float>(a * i * i + b * i + k);
    }
}
