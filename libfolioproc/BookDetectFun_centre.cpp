#include "BookDetectFun.h"

#include <algorithm>
#include <cstdlib>

// Laser line centring: the tracing finds the lower edge of the widened laser mask; each point
// moves up to the row about which the laser light is most symmetric.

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
    int light[kWindowRows];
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
            light[j] = (m[c0] ? li[c0] : 0) + (m[c1] ? li[c1] : 0) + (m[c2] ? li[c2] : 0);
        }

        int best = 100000;
        int shift = 0;
        for (int k = 0; k <= kMaxShift; ++k) {
            // Index of the candidate row y - k in light[].
            const int centre = kMaxShift + kHalfWindow - k;
            int below = 0;
            int above = 0;
            int asymmetry = 0;
            for (int d = 1; d <= kHalfWindow; ++d) {
                const int lower = light[centre + d];
                const int upper = light[centre - d];
                below += lower;
                above += upper;
                asymmetry += std::abs(lower - upper);
            }
            // The earliest of equal candidates wins, so a symmetric point keeps its row.
            if (below > kMinSideLight && above > kMinSideLight && asymmetry < best) {
                best = asymmetry;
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
