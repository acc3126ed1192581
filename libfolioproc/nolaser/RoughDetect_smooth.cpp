// Border-line smoothing of the page mapping: rank filter, outlier-rejecting resampling and the
// bell smoothing that rounds the border's bend towards the spine.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "MathFun1.h"

// Smooths a page border held as one row number per column, overwriting the caller's array in place
// and truncating rows to whole numbers. Rows grow downwards, so a top border's extreme is its
// smallest row and a bottom border's its largest. For the bell smoothing, smoothLineByBells turns
// both borders outer edge first and hands each to smoothLineByBell, which redraws sharp bends with
// arcs from drawBellLine, straightens the stretch towards the spine and ends in smoothArray_Guass.
// The median and linear smoothers work on their own.
void RoughDetect::smoothArray_Median(int *line, int n)
{
    MathFun1::smoothArray_Median(line, n, 17);
}

void RoughDetect::smoothArray_Guass(int *line, int n, int k)
{
    if (n <= 0)
        return;
    cv::Mat row(1, n, CV_32F);
    float *r = row.ptr<float>(0);
    for (int i = 0; i < n; ++i)
        r[i] = static_cast<float>(line[i]);
    // The matrix has one row and its border is replicated, so only the horizontal weights change
    // anything. k must be odd and positive. With k = 31 the outermost weight is still about 0.89
    // of the centre's, so this comes close to a plain mean over 31 columns.
    cv::GaussianBlur(row, row, cv::Size(k, k), 31.0, 0.7, cv::BORDER_REPLICATE);
    for (int i = 0; i < n; ++i)
        line[i] = static_cast<int>(r[i]);
}

// Fills 2r + 1 weights, which the caller must have room for, and scales them to a sum of 1; the
// constant divisor therefore cancels out. sigma must not be zero.
void RoughDetect::generateGaussianKeneral(int r, float sigma, float *kernel)
{
    if (r < 0)
        return;
    float sum = 0.0f;
    for (int i = -r; i <= r; ++i) {
        kernel[i + r] = std::exp(-static_cast<float>(i * i) / (2.0f * sigma * sigma)) / (39.4786f * sigma);
        sum += kernel[i + r];
    }
    for (int i = 0; i <= 2 * r; ++i)
        kernel[i] /= sum;
}

// Leaves 13% of the columns at each end alone and redraws the middle as straight pieces between
// every fifth column, passing over samples that go against their neighbourhood's trend.
void RoughDetect::smoothArray_Linear(int *line, int n, int /*size*/, bool /*left*/)
{
    const int m = static_cast<int>(0.13 * n);
    const int c = n - 2 * m;
    if (c <= 0)
        return;
    const int K = c / 5;
    std::vector<int> A;
    for (int j = 0; 5 * j < c; ++j)
        A.push_back(line[m + 5 * j]);
    std::vector<bool> flagged(A.size(), false);
    if (K >= 16) {
        // The votes read from A[p - 8] to A[p + 7], so these bounds keep every access inside the
        // samples; the first and last few are never flagged.
        for (int p = 8; p <= K - 8; ++p) {
            const int d1 = A[p] - A[p - 1];
            const int d2 = A[p + 1] - A[p];
            if (d1 * d2 >= 0 && d1 <= 2 && d2 <= 2)
                continue;
            int up = 0, down = 0;
            // Fifteen steps round the sample vote on the trend, a level step counting for both
            // sides. A clear majority flags a sample that moves against it within three samples; a
            // tie flags only a jump of more than 4 rows.
            for (int q = p - 8; q <= p + 6; ++q) {
                const int d = A[q + 1] - A[q];
                up += d >= 0 ? 1 : 0;
                down += d <= 0 ? 1 : 0;
            }
            const int u = A[p] - A[p - 3];
            const int v = A[p + 2] - A[p];
            const int w = A[p + 3] - A[p];
            if (up > down)
                flagged[p] = u < 0 || v < 0 || w < 0;
            else if (up == down)
                flagged[p] = d1 > 4 || d2 > 4;
            else
                flagged[p] = u > 0 || v > 0 || w > 0;
        }
    }
    if (K < 2)
        return;
    int s = 0;
    for (int j = 1; j <= K - 1; ++j) {
        if (flagged[j])
            continue;
        // Flagged samples are bridged from the last good one. With A[9] = 100, A[10] flagged and
        // A[11] = 110, the slope is 10 / (5 * 2) = 1 and columns m + 45 to m + 54 become 100 to
        // 109.
        const float slope = static_cast<float>((A[j] - A[s]) / (5.0 * (j - s)));
        for (int q = 5 * s; q < 5 * j; ++q)
            line[m + q] = static_cast<int>(static_cast<float>(q - 5 * s) * slope + static_cast<float>(A[s]));
        s = j;
    }
}

void RoughDetect::smoothLineByBells(int *top, int *bottom, int n, bool left)
{
    if (left) {
        smoothLineByBell(top, n, false);
        smoothLineByBell(bottom, n, true);
        return;
    }
    // The bell's weights expect the page's outer edge at column 0: a right page goes in reversed.
    std::reverse(top, top + n);
    std::reverse(bottom, bottom + n);
    smoothLineByBell(top, n, false);
    smoothLineByBell(bottom, n, true);
    std::reverse(top, top + n);
    std::reverse(bottom, bottom + n);
}

void RoughDetect::smoothLineByBell(int *line, int n, bool bottomLine)
{
    if (n <= 0)
        return;
    int e = 0;
    int extreme = bottomLine ? -1 : 1000000;
    for (int x = 0; x < n; ++x) {
        // Equal rows move e on, so a flat extreme is taken at its column nearest the spine.
        if (bottomLine ? line[x] >= extreme : line[x] <= extreme) {
            extreme = line[x];
            e = x;
        }
    }
    // The extreme must lie towards the spine: with 1000 columns, one at 500 or 950 leaves the line
    // untouched.
    if (e < 0.6 * n || e > 0.92 * n)
        return;

    std::vector<int> samples;
    for (int x = 0; x <= e; x += 15)
        samples.push_back(line[x]);
    const int ns = static_cast<int>(samples.size()) - 1;
    // Fewer than four slopes give the marking nothing to compare: the line stays as it is.
    if (ns < 4)
        return;
    std::vector<float> S(ns);
    for (int k = 0; k < ns; ++k)
        S[k] = static_cast<float>(samples[k] - samples[k + 1]) / 15.0f;

    std::set<int> marked;
    for (int j = 0; j <= ns - 4; ++j) {
        // Rows are whole, so a slope counts from 3 rows in 15 columns (0.2), and it must differ
        // from one of the next three by at least 5 rows in 15 (0.333).
        if (std::fabs(S[j]) >= 0.134f &&
            (std::fabs(S[j] - S[j + 1]) > 0.268f || std::fabs(S[j] - S[j + 2]) > 0.268f ||
             std::fabs(S[j] - S[j + 3]) > 0.268f))
            for (int q = j; q <= j + 3; ++q)
                marked.insert(q);
    }
    std::vector<std::vector<int>> groups;
    int previous = -100;
    for (int idx : marked) {
        // One unmarked slope does not split a bend: marks 6 and 8 share a group, 6 and 9 do not.
        if (groups.empty() || idx - previous > 2)
            groups.emplace_back();
        groups.back().push_back(idx);
        previous = idx;
    }

    std::vector<std::vector<cv::Point2f>> arcs;
    for (const auto &g : groups) {
        const int g0 = g.front();
        const int g1 = g.back();
        // The arc's handles read S[g0 - 1] and S[g1 + 2], so a group too near either end has no
        // slope to take and is left undrawn.
        if (g0 < 1 || g1 > ns - 3)
            continue;
        const int x1 = 15 * g0;
        const int x2 = 15 * (g1 + 2);
        const float y1 = static_cast<float>(line[x1]);
        const float y2 = static_cast<float>(line[x2]);
        const float d = static_cast<float>(0.3 * (x2 - x1));
        const cv::Point2f a(static_cast<float>(x1), y1), b(static_cast<float>(x2), y2);
        const cv::Point2f c1(static_cast<float>(x1) + d, y1 + d * S[g0 - 1]);
        const cv::Point2f c2(static_cast<float>(x2) - d, y2 - d * S[g1 + 2]);
        arcs.push_back(drawBellLine(a, b, c1, c2));
    }
    for (const auto &arc : arcs)
        for (const cv::Point2f &p : arc) {
            const int x = static_cast<int>(p.x);
            if (x >= 0 && x < n)
                line[x] = static_cast<int>(p.y);
        }

    // Convex from the extreme to the spine, which is where the border turns back: a split lying past
    // the fold leaves the facing page's climb out of the gutter at the end of the line, and a hull
    // taking it in spans a chord under the whole bend, rows off the paper's border.
    int fold = e;
    for (int x = e; x < n; ++x)
        if (bottomLine ? line[x] <= line[fold] : line[x] >= line[fold])
            fold = x;
    std::vector<cv::Point> tail;
    // With one point per column, e and fold are the hull's outermost points, so the pieces drawn
    // between hull points cover the whole stretch. If fold equals e, nothing changes.
    for (int x = e; x <= fold; ++x)
        tail.emplace_back(x, line[x]);
    std::vector<cv::Point> hull;
    cv::convexHull(tail, hull, false, true);
    std::stable_sort(hull.begin(), hull.end(), [](const cv::Point &p, const cv::Point &q) { return p.x < q.x; });
    for (size_t i = 0; i + 1 < hull.size(); ++i) {
        const cv::Point pa = hull[i], pb = hull[i + 1];
        if (pb.x <= pa.x)
            continue;
        const float slope = static_cast<float>(static_cast<double>(pb.y - pa.y) / (pb.x - pa.x));
        for (int m = 0; m < pb.x - pa.x; ++m)
            line[pa.x + m] = static_cast<int>(static_cast<float>(m) * slope + static_cast<float>(pa.y));
    }

    std::vector<int> T;
    for (int x = 0; x < n; x += 15)
        T.push_back(line[x]);
    // Columns from the last sample on keep their rows: with n = 100 the last sample is 90, and 90
    // to 99 stay.
    for (size_t k = 1; k < T.size(); ++k) {
        const float s = static_cast<float>((T[k] - T[k - 1]) / 15.0);
        const int x0 = 15 * static_cast<int>(k - 1);
        for (int x = x0; x < x0 + 15; ++x)
            line[x] = static_cast<int>(static_cast<float>(x - x0) * s + static_cast<float>(T[k - 1]));
    }
    smoothArray_Guass(line, n, 31);
}

// Samples a cubic Bezier curve from a to b and turns it into points at whole columns,
// interpolating where a step spans several. Points that do not advance in x are dropped, which
// keeps one row per column and the divisions below non-zero.
std::vector<cv::Point2f> RoughDetect::drawBellLine(cv::Point2f a, cv::Point2f b, cv::Point2f c1, cv::Point2f c2)
{
    std::vector<cv::Point2f> kept;
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) * 0.01f;
        const float u = 1.0f - t;
        const cv::Point2f p = u * u * u * a + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * b;
        if (kept.empty() || p.x > kept.back().x)
            kept.push_back(p);
    }
    std::vector<cv::Point2f> snapped{kept.front()};
    for (size_t i = 1; i < kept.size(); ++i) {
        const cv::Point2f p = kept[i];
        const float xc = static_cast<float>(static_cast<int>(p.x));
        const cv::Point2f last = snapped.back();
        if (xc > last.x)
            snapped.emplace_back(xc, last.y + (xc - last.x) / (p.x - last.x) * (p.y - last.y));
    }
    std::vector<cv::Point2f> out;
    for (size_t i = 0; i + 1 < snapped.size(); ++i) {
        const cv::Point2f p = snapped[i], q = snapped[i + 1];
        const int xa = static_cast<int>(p.x), xb = static_cast<int>(q.x);
        if (xa >= xb)
            continue;
        const int delta = xb - xa;
        for (int k = 0; k < delta; ++k)
            out.emplace_back(static_cast<float>(xa + k),
                             p.y + static_cast<float>(static_cast<double>(k) / delta) * (q.y - p.y));
    }
    out.push_back(b);
    return out;
}
