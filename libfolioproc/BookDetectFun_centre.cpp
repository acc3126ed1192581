#include "BookDetectFun.h"

#include <algorithm>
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

} // namespace

std::vector<cv::Point> BookDetectFun::redLineCenterDetect(cv::Mat lineIntensity, cv::Mat redMask,
                                                          std::vector<cv::Point> points, std::vector<cv::Point> gaps,
                                                          int)
{
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return {};
    CV_Assert(lineIntensity.type() == CV_8UC1 && redMask.type() == CV_8UC1 && lineIntensity.size() == redMask.size() &&
              !lineIntensity.empty());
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
        int shift = 0;
        for (int k = 0; k <= kMaxShift; ++k) {
            // The candidate row y - k.
            const int c = kMaxShift - k;
            // The earliest of equal candidates wins, so a symmetric point keeps its row.
            if (below[c] > kMinSideLight && above[c] > kMinSideLight && asymmetry[c] < best) {
                best = asymmetry[c];
                shift = k;
            }
        }
        y[i] = py - shift;
    }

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

    MathFun1::smoothArray_Median(y.data(), n, kMedianWindow);
    std::vector<cv::Point> centred(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        centred[i] = cv::Point(points[i].x, y[i]);
    return centred;
}
