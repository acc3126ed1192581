#include "BookDetectFun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <opencv2/core/hal/intrin.hpp>

// The tracing follows the widened mask's lower edge, a few rows below the laser light, while depth
// is read from the light's middle: each point moves up to the row the light is most symmetric about.

namespace {

// Candidate centres from the traced row up, and rows summed on either side of one.
constexpr int kMaxShift = 25;
constexpr int kHalfWindow = 14;
// Light summed over the window on each side must exceed this for a candidate to count.
constexpr int kMinSideLight = 239;
constexpr int kMedianWindow = 8;
// Rows a point without light may lie off the line through its centred neighbours, and one
// more per ten columns away from them, and still be taken as traced on that line.
constexpr int kMaxDeparture = 3;
// The light's middle is taken only within a row of the traced row: further off, a mark under the
// line has pulled the light as far as the trace.
constexpr double kMaxFraction = 1.0;
// The light's middle is averaged over this many points either side along the line: print under
// the line dims its light unevenly and shifts each column's middle a little.
constexpr int kAlongReach = 8;
// A point whose light lies more than a row off its trace was pulled there by a mark; it takes the
// middle of the light beside it, up to this many rows away.
constexpr double kMaxPull = 6.0;

} // namespace

std::vector<cv::Point> BookDetectFun::redLineCenterDetect(cv::Mat lineIntensity, cv::Mat redMask,
                                                          std::vector<cv::Point> points, std::vector<cv::Point> gaps,
                                                          int, cv::Mat fingers, std::vector<bool> *steady)
{
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return {};
    CV_Assert(lineIntensity.type() == CV_8UC1 && redMask.type() == CV_8UC1 && lineIntensity.size() == redMask.size() &&
              !lineIntensity.empty());
    CV_Assert(fingers.empty() || (fingers.type() == CV_8UC1 && fingers.size() == lineIntensity.size()));
    const int rows = lineIntensity.rows;
    const int lastCol = lineIntensity.cols - 1;
    const int lastRow = rows - 1;

    // Light on each row of a point's window (three columns, laser pixels only), read once per
    // point: row y - kMaxShift - kHalfWindow + j at index j.
    constexpr int kWindowRows = kMaxShift + 2 * kHalfWindow + 1;
    // The candidates' window sums side by side (whole vectors of them: the rows past the window
    // are 0 and the extra candidates are not looked at); every sum fits 16 bits (14 x 3 x 255).
    constexpr int kCandidates = kMaxShift + 1;
    constexpr int kLanes = 8;
    constexpr int kVectors = (kCandidates + kLanes - 1) / kLanes;
    short light[kHalfWindow + kVectors * kLanes + kHalfWindow] = {};
    short below[kVectors * kLanes];
    short above[kVectors * kLanes];
    short asymmetry[kVectors * kLanes];
    std::vector<int> y(static_cast<size_t>(n));
    // How far each point moves up; -1 where no candidate had light enough on both sides.
    std::vector<int> shifts(static_cast<size_t>(n), -1);
    std::vector<bool> nearFinger(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        const int px = points[i].x;
        const int py = points[i].y;
        const int c0 = std::clamp(px, 0, lastCol);
        const int c1 = std::clamp(px + 1, 0, lastCol);
        const int c2 = std::clamp(px + 2, 0, lastCol);
        const long long firstRow = static_cast<long long>(py) - kMaxShift - kHalfWindow;
        for (int j = 0; j < kWindowRows; ++j) {
            const int r = static_cast<int>(std::clamp<long long>(firstRow + j, 0, lastRow));
            const uchar *li = lineIntensity.ptr<uchar>(r);
            const uchar *m = redMask.ptr<uchar>(r);
            light[j] = static_cast<short>((m[c0] ? li[c0] : 0) + (m[c1] ? li[c1] : 0) + (m[c2] ? li[c2] : 0));
        }

        // Sums by candidate centre (index in light[] less kHalfWindow).
#if CV_SIMD128
        for (int v = 0; v < kVectors; ++v) {
            const short *centre = light + kHalfWindow + v * kLanes;
            cv::v_int16x8 lowerSum = cv::v_setzero_s16();
            cv::v_int16x8 upperSum = cv::v_setzero_s16();
            cv::v_int16x8 difference = cv::v_setzero_s16();
            for (int d = 1; d <= kHalfWindow; ++d) {
                const cv::v_int16x8 lower = cv::v_load(centre + d);
                const cv::v_int16x8 upper = cv::v_load(centre - d);
                lowerSum += lower;
                upperSum += upper;
                difference += cv::v_reinterpret_as_s16(cv::v_absdiff(lower, upper));
            }
            cv::v_store(below + v * kLanes, lowerSum);
            cv::v_store(above + v * kLanes, upperSum);
            cv::v_store(asymmetry + v * kLanes, difference);
        }
#else
        for (int c = 0; c < kCandidates; ++c) {
            int lowerSum = 0;
            int upperSum = 0;
            int difference = 0;
            for (int d = 1; d <= kHalfWindow; ++d) {
                const int lower = light[kHalfWindow + c + d];
                const int upper = light[kHalfWindow + c - d];
                lowerSum += lower;
                upperSum += upper;
                difference += std::abs(lower - upper);
            }
            below[c] = static_cast<short>(lowerSum);
            above[c] = static_cast<short>(upperSum);
            asymmetry[c] = static_cast<short>(difference);
        }
#endif

        int best = 100000;
        for (int k = 0; k <= kMaxShift; ++k) {
            // The candidate row y - k.
            const int c = kMaxShift - k;
            // The earliest of equal candidates wins, so a symmetric point keeps its row.
            if (below[c] > kMinSideLight && above[c] > kMinSideLight && asymmetry[c] < best) {
                best = asymmetry[c];
                shifts[i] = k;
            }
        }
        if (!fingers.empty()) {
            // A finger within the light's reach above or below the point: its light may be
            // erased there, wholly or in part.
            const int reachTop = static_cast<int>(std::clamp<long long>(firstRow, 0, lastRow));
            const int reachBottom = std::clamp(py + kHalfWindow, 0, lastRow);
            for (int r = reachTop; r <= reachBottom && !nearFinger[i]; ++r) {
                const uchar *f = fingers.ptr<uchar>(r);
                nearFinger[i] = f[c0] > 100 || f[c1] > 100 || f[c2] > 100;
            }
        }
    }

    std::vector<bool> found(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        found[i] = shifts[i] >= 0;

    // Points inside a repaired gap: their rows were copied from the row at the gap's start (or
    // its end when the gap opens the line), so they move as that row moves; decided last.
    std::vector<bool> repaired(static_cast<size_t>(n), false);
    for (const cv::Point &gap : gaps) {
        const int from = gap.x == 0 ? 0 : gap.x + 1;
        const int to = gap.y >= n - 1 ? n - 1 : gap.y - 1;
        for (int j = std::max(from, 0); j <= std::min(to, n - 1); ++j)
            repaired[j] = !found[j];
    }

    // A point whose light a finger erased, wholly or in part, lies on the traced
    // edge, not on the light's middle: it moves up as far as the points with a shift on either
    // side (the nearer one's at a line's end), else the line would step down there by the
    // light's half width and read as a dip in depth. A point that the shift would take off the
    // line through its neighbours was traced on something else (the light on a cot's top, the
    // hand) and keeps its row.
    const auto centredRow = [&](int i) { return points[i].y - shifts[i]; };
    // Where the light fades the mask thins and its lower edge rises a row or two, so the
    // neighbour's shift would lift the run above the line: the run's end point instead joins the
    // neighbour's centred row, when that differs from the neighbour's shift by no more than a
    // fading light explains (a larger step is the trace leaving the line).
    const auto joinShift = [&](int centred, int end) {
        if (repaired[end] || points[end].y < 0)
            return shifts[centred];
        const int step = points[end].y - centredRow(centred);
        return std::abs(step - shifts[centred]) <= kMaxDeparture ? std::max(step, 0) : shifts[centred];
    };
    int before = -1;
    for (int i = 0; i < n; ++i) {
        if (found[i]) {
            before = i;
            continue;
        }
        if (repaired[i])
            continue;
        // Light too faint with no finger near is the page's own light: the trace there is the
        // best there is.
        if (!nearFinger[i]) {
            shifts[i] = 0;
            continue;
        }
        int after = i + 1;
        while (after < n && !found[after])
            ++after;
        int line = 0;
        int reach = 0;
        if (before < 0 && after >= n) {
            shifts[i] = 0;
            continue;
        } else if (before < 0) {
            shifts[i] = joinShift(after, after - 1);
            line = centredRow(after);
            reach = after - i;
        } else if (after >= n) {
            shifts[i] = joinShift(before, before + 1);
            line = centredRow(before);
            reach = i - before;
        } else {
            const int fromBefore = joinShift(before, before + 1);
            const int fromAfter = joinShift(after, after - 1);
            shifts[i] = fromBefore + (fromAfter - fromBefore) * (i - before) / (after - before);
            line = centredRow(before) + (centredRow(after) - centredRow(before)) * (i - before) / (after - before);
            reach = std::min(i - before, after - i);
        }
        if (std::abs(points[i].y - shifts[i] - line) > kMaxDeparture + reach / 10)
            shifts[i] = 0;
    }
    for (const cv::Point &gap : gaps) {
        const int s = gap.x;
        const int e = gap.y;
        if (s < 0 || e <= s || s >= n)
            continue;
        const bool opens = s == 0;
        const bool closes = e >= n - 1;
        for (int j = opens ? 0 : s + 1; j <= std::min(closes ? n - 1 : e - 1, n - 1); ++j) {
            if (!repaired[j])
                continue;
            if (opens && closes)
                shifts[j] = 0;
            else if (opens)
                shifts[j] = shifts[e];
            else if (closes)
                shifts[j] = shifts[s];
            else
                shifts[j] = shifts[s] + (shifts[e] - shifts[s]) * (j - s) / (e - s);
        }
    }
    for (int i = 0; i < n; ++i)
        // A point without a traced row stays without one.
        y[i] = points[i].y < 0 && !found[i] ? points[i].y : points[i].y - shifts[i];

    // Inside a repaired gap the centred rows of its end meet the ramp; gaps at either end of the
    // line have no far side to ramp to.
    for (const cv::Point &gap : gaps) {
        const int s = gap.x;
        const int e = gap.y;
        if (s == 0 || e > n - 2 || s < 0 || e <= s)
            continue;
        const float slope = static_cast<float>(static_cast<double>(y[e + 1] - y[e]) / static_cast<double>(e - s));
        for (int t = 0; t < e - s; ++t)
            y[s + t] += static_cast<int>(static_cast<float>(t) * slope);
    }

    if (steady) {
        steady->assign(static_cast<size_t>(n), false);
        for (int i = 0; i < n; ++i)
            (*steady)[i] = found[i] && !nearFinger[i];
    }

    MathFun1::smoothArray_Median(y.data(), n, kMedianWindow);
    std::vector<cv::Point> centred(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        centred[i] = cv::Point(points[i].x, y[i]);
    return centred;
}

std::vector<float> BookDetectFun::redLineSubRows(cv::Mat lineIntensity, cv::Mat redMask,
                                                 const std::vector<cv::Point> &points, cv::Mat fingers) const
{
    const int n = static_cast<int>(points.size());
    std::vector<float> fractions(points.size(), 0.0f);
    if (lineIntensity.empty() || redMask.size() != lineIntensity.size())
        return fractions;
    // The light's middle row of each point that has light enough and no finger near; onLight where
    // it lies within a row of the trace.
    std::vector<double> middles(points.size(), 0.0);
    std::vector<bool> lit(points.size(), false);
    std::vector<bool> onLight(points.size(), false);
    const int lastCol = lineIntensity.cols - 1;
    const int lastRow = lineIntensity.rows - 1;
    const bool withFingers = !fingers.empty() && fingers.size() == lineIntensity.size();
    for (int i = 0; i < n; ++i) {
        const cv::Point p = points[static_cast<size_t>(i)];
        if (p.y < kHalfWindow || p.y > lastRow - kHalfWindow)
            continue;
        const int c0 = std::clamp(p.x, 0, lastCol);
        const int c2 = std::clamp(p.x + 2, 0, lastCol);
        double sum = 0.0;
        double moment = 0.0;
        bool finger = false;
        for (int d = -kHalfWindow; d <= kHalfWindow && !finger; ++d) {
            const int r = p.y + d;
            const uchar *li = lineIntensity.ptr<uchar>(r);
            const uchar *m = redMask.ptr<uchar>(r);
            const uchar *f = withFingers ? fingers.ptr<uchar>(r) : nullptr;
            for (int c = c0; c <= c2; ++c) {
                if (f && f[c] > 100)
                    finger = true;
                if (m[c]) {
                    sum += li[c];
                    moment += static_cast<double>(d) * li[c];
                }
            }
        }
        // As much light as the centring asks of both sides together.
        if (finger || sum <= 2 * kMinSideLight)
            continue;
        const double offset = moment / sum;
        lit[static_cast<size_t>(i)] = true;
        middles[static_cast<size_t>(i)] = p.y + offset;
        onLight[static_cast<size_t>(i)] = std::abs(offset) <= kMaxFraction;
    }
    for (int i = 0; i < n; ++i) {
        if (!lit[static_cast<size_t>(i)])
            continue;
        double total = 0.0;
        int count = 0;
        bool before = false;
        bool after = false;
        for (int j = std::max(0, i - kAlongReach); j <= std::min(n - 1, i + kAlongReach); ++j)
            if (onLight[static_cast<size_t>(j)]) {
                total += middles[static_cast<size_t>(j)];
                ++count;
                before = before || j < i;
                after = after || j > i;
            }
        if (count == 0)
            continue;
        const double offset = total / count - points[static_cast<size_t>(i)].y;
        if (onLight[static_cast<size_t>(i)]) {
            if (std::abs(offset) <= kMaxFraction)
                fractions[static_cast<size_t>(i)] = static_cast<float>(offset);
        } else if (before && after && std::abs(offset) <= kMaxPull) {
            // Pulled off the line: back onto the light either side of it.
            fractions[static_cast<size_t>(i)] = static_cast<float>(offset);
        }
    }
    return fractions;
}
