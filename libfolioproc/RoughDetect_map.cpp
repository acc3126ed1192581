// Per-page border mapping: the curved top and bottom paper borders of a page become straight by
// perspective maps of narrow strips, each widened by how much the border bends there.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ImageDellFun.h"
#include "MathFun.h"

namespace {

constexpr int kStrips = 50;

// Stretches the area between the two border rows over the whole destination, a header onto a slice
// of the output. from holds top left, top right, bottom left, bottom right in source's own
// columns, matching to.
void warpStrip(ImageDellFun &fun, const cv::Mat &source, cv::Mat destination, const cv::Point2f from[4])
{
    const float dw = static_cast<float>(destination.cols);
    const float h = static_cast<float>(destination.rows);
    const cv::Point2f to[4] = {{0.0f, 0.0f}, {dw - 1.0f, 0.0f}, {0.0f, h}, {dw - 1.0f, h}};
    fun.imagePrespectiveTransform(source, destination, from, to);
}

} // namespace

// Finds both border lines from edges, repairs and smooths them, derives each strip's extra width
// v, then maps the strips side by side into a wider picture. Indexes of top and bottom must stay
// equal to page columns. The exits after the trim return page itself, sharing part's pixels,
// without final cut or brightening.
cv::Mat RoughDetect::bookspreadPiexMappedTest1(cv::Mat part, int side, int trim)
{
    const bool left = side == 0;
    cv::Mat page = part;
    int w = page.cols;
    const int h = page.rows;
    if (w <= 0 || h <= 0)
        return part.clone();

    cv::Mat grey;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(grey, grey, cv::Size(7, 7), 1.0, 1.0, cv::BORDER_REPLICATE);
    ImageDellFun fun;
    const cv::Mat edges = fun.getCannyMat(grey, 80);

    // Borders are sought only in the outer 15 % of the rows. A column without an edge there
    // repeats the row to its left; before the first hit 10 % or 90 % of the height stands in. With
    // h = 2000 the top search covers rows 0..300 and starts from 200.
    const int reach = static_cast<int>(0.15 * h);
    std::vector<int> top(w), bottom(w);
    int carried = static_cast<int>(0.1 * h);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y <= reach && y < h; ++y)
            if (edges.ptr<uchar>(y)[x]) {
                carried = y;
                break;
            }
        top[x] = carried;
    }
    carried = static_cast<int>(0.9 * h);
    for (int x = 0; x < w; ++x) {
        for (int y = h - 1; y >= h - reach && y >= 0; --y)
            if (edges.ptr<uchar>(y)[x]) {
                carried = y;
                break;
            }
        bottom[x] = carried;
    }

    // Undo jumps in the middle that lead away from the line's mean.
    const int c = static_cast<int>(0.15 * w);
    if (w - 2 * c > 0) {
        long sumTop = 0, sumBottom = 0;
        for (int x = c; x < w - c; ++x) {
            sumTop += top[x];
            sumBottom += bottom[x];
        }
        const long meanTop = sumTop / (w - 2 * c);
        const long meanBottom = sumBottom / (w - 2 * c);
        // T is the highest top row accepted so far, B the lowest bottom row; only columns reaching
        // beyond them are tested. With top 200 then 150 and mean 205, the jump exceeds 12 and 150
        // lies farther from the mean, so it becomes 200. The next column meets the repaired value,
        // so a run of outliers is flattened too.
        int T = 100000, B = 0;
        // Starts at 1 at the earliest because x - 1 is read.
        for (int x = std::max(c, 1); x < w - c; ++x) {
            if (top[x] < T) {
                if (std::abs(top[x - 1] - top[x]) > 12) {
                    if (std::labs(top[x] - meanTop) > std::labs(top[x - 1] - meanTop))
                        top[x] = top[x - 1];
                } else {
                    T = top[x];
                }
            }
            if (bottom[x] > B) {
                if (std::abs(bottom[x] - bottom[x - 1]) > 12) {
                    if (std::labs(bottom[x] - meanBottom) > std::labs(bottom[x - 1] - meanBottom))
                        bottom[x] = bottom[x - 1];
                } else {
                    B = bottom[x];
                }
            }
        }
    }
    smoothArray_Median(top.data(), w);
    smoothArray_Median(bottom.data(), w);

    bool trimmed = false;
    if (trim == 2) {
        int cut = -1;
        bookHorizionBorderCalByRake(top.data(), bottom.data(), w, left, &cut);
        if (cut > 0 && cut < w) {
            if (left) {
                page = page.colRange(cut, w);
                // The lines lose the same columns as the page, or every later lookup by column
                // would be shifted.
                top.erase(top.begin(), top.begin() + cut);
                bottom.erase(bottom.begin(), bottom.begin() + cut);
            } else {
                page = page.colRange(0, cut);
                top.resize(cut);
                bottom.resize(cut);
            }
            w = page.cols;
            trimmed = true;
        }
    }

    smoothArray_Linear(top.data(), w, 31, left);
    smoothArray_Linear(bottom.data(), w, 31, left);
    smoothLineByBells(top.data(), bottom.data(), w, left);

    const int step = w / kStrips;
    // A page under 50 columns has no strips to map.
    if (step == 0)
        return page;

    float v[kStrips + 1];
    float total = 0.0f;
    for (int k = 0; k < kStrips; ++k) {
        int A, Bc;
        if (left) {
            // Strip 0 lies at the spine, the right end of a left page and the left end of a right
            // one; A is the strip's right column for both.
            A = w - 1 - k * step;
            Bc = std::max(0, w - 1 - (k + 1) * step);
        } else {
            Bc = k * step;
            A = std::min((k + 1) * step, w - 1);
        }
        const float cosine = MathFun::calVecCos(cv::Point(A - Bc, top[A] - top[Bc]), cv::Point(20, 0));
        const float deg = std::acos(std::min(1.0f, std::fabs(cosine))) / 3.1416f * 180.0f;
        float sum = 0.0f;
        for (int i = Bc; i < A; ++i)
            sum += static_cast<float>(top[i] + std::abs(h - 1 - bottom[i]));
        const float mean = static_cast<float>(sum / (2.0 * (A - Bc) + 0.00001));
        // With step 40, a 5 degree slope and a mean margin of 100 rows: (0.09 + 0.08) * 40 = 6.8
        // extra columns.
        v[k] = std::clamp(static_cast<float>((deg * 0.018 + mean * 0.0008) * step), 0.0f, 70.0f);
        total += v[k];
    }
    v[kStrips] = v[kStrips - 1];

    const int W = w + static_cast<int>(total) + 3;
    if (static_cast<float>(static_cast<double>(W) / w) > 1.45f && h > 3450)
        return page;
    cv::Mat out(h, W, CV_8UC3, cv::Scalar::all(0));

    if (left) {
        int offset[kStrips + 1];
        float acc = 0.0f;
        for (int k = 0; k <= kStrips; ++k) {
            const int s = std::max(0, w - (k + 1) * step);
            const int e = w - k * step;
            // Whole columns added by the strips nearer the spine. The same truncated widths place
            // the strips below, so neighbours meet without a gap.
            offset[k] = static_cast<int>(acc);
            const int vi = static_cast<int>(v[k]);
            const int lo = std::max(0, (s > 0 ? s - 1 : 0) - vi);
            const int hi = e > 0 ? e : 2;
            if (vi < hi - lo)
                acc += static_cast<float>(vi);
        }
        for (int k = 0; k <= kStrips; ++k) {
            const int s = std::max(0, w - (k + 1) * step);
            const int e = w - k * step;
            if (e <= s)
                continue;
            const int vi = static_cast<int>(v[k]);
            const cv::Mat source = page.colRange(s, e);
            const int sw = source.cols;
            // The outermost strip has no column before it: it samples its own first column.
            const int le = std::max(0, s - 1);
            // The next strip outward uses column le as its re, so both sides of a seam take the
            // same border row. Strip 0 reads its spine corner from column w - 6 on pages wide
            // enough.
            const int re = (k == 0 && w > 6) ? w - 6 : e - 1;
            const cv::Point2f from[4] = {{0.0f, static_cast<float>(top[le])},
                                         {sw - 1.0f, static_cast<float>(top[re])},
                                         {0.0f, static_cast<float>(bottom[le])},
                                         {sw - 1.0f, static_cast<float>(bottom[re])}};
            // Laid from the right edge: with W = 2300, step 40 and v[0] = 6.8, strip 0 fills
            // columns 2254..2299 and strip 1 ends just before 2254.
            const int x0 = std::max(0, W - offset[k] - (k + 1) * step - vi);
            int x1 = W - offset[k] - k * step;
            if (x1 < 0)
                x1 = 1;
            x1 = std::min(x1, W);
            if (x1 <= x0)
                continue;
            warpStrip(fun, source, out.colRange(x0, x1), from);
        }
    } else {
        float offset[kStrips + 1];
        float acc = 0.0f;
        for (int k = 0; k <= kStrips; ++k) {
            offset[k] = acc;
            const int lo = w - 1 <= k * step ? w - 2 : k * step;
            const int end = w <= (k + 1) * step ? w - 1 : (k + 1) * step;
            const int hi = end + v[k] > w - 1 ? w - 1 : static_cast<int>(end + v[k]);
            // A strip whose widening does not fit its source columns shifts nothing; the mapping
            // loop repeats this test on sw, and the two must agree.
            if (v[k] <= static_cast<float>(hi - lo - 1))
                acc += v[k];
        }
        const float F = acc;
        for (int k = 0; k < kStrips; ++k) {
            const int s = w - 1 <= k * step ? w - 2 : k * step;
            const int e = w <= (k + 1) * step ? w - 1 : (k + 1) * step;
            const int sourceEnd = e + v[k] > w - 1 ? w - 1 : static_cast<int>(e + v[k]);
            if (s < 0 || s >= sourceEnd)
                continue;
            const cv::Mat source = page.colRange(s, sourceEnd);
            const int sw = source.cols;
            const int le = (k == 0 && w > 8) ? 8 : s;
            const int re = e;
            // The source may run past the strip, but the corners span only its first step columns,
            // and these are what gets stretched.
            const cv::Point2f from[4] = {{0.0f, static_cast<float>(top[le])},
                                         {step - 1.0f, static_cast<float>(top[re])},
                                         {0.0f, static_cast<float>(bottom[le])},
                                         {step - 1.0f, static_cast<float>(bottom[re])}};
            int x0 = 0, x1 = 1;
            if (v[k] <= static_cast<float>(sw - 1)) {
                x0 = static_cast<int>(static_cast<float>(k * step) + offset[k]);
                x1 = F + static_cast<float>((k + 1) * step) + v[k] > static_cast<float>(W - 1)
                         ? W - 1
                         : static_cast<int>(static_cast<float>((k + 1) * step) + offset[k] + v[k]);
            }
            x1 = std::min(x1, W);
            if (x1 <= x0)
                continue;
            warpStrip(fun, source, out.colRange(x0, x1), from);
        }
    }

    // trimmed tells the cut that the outer edge is already gone. The mapped pixels are in out, so
    // brightening in place does not touch part.
    cv::Mat adjusted = bookFinalAdjust(out, 12, 20, left, trim, trimmed);
    lightEnhance(adjusted);
    return adjusted;
}

// Looks for the bend where a border turns from steep at the outer edge to level inward, comparing
// the mean drop over 40 columns on either side of each column in the outer quarter. Under 164
// entries cut stays as it was. A right page is mirrored, so index 0 is the outer edge for both.
void RoughDetect::bookHorizionBorderCalByRake(const int *top, const int *bottom, int n, bool left, int *cut)
{
    const int R = static_cast<int>(0.25 * n);
    if (R <= 40)
        return;
    std::vector<int> T(top, top + n), B(bottom, bottom + n);
    if (!left) {
        std::reverse(T.begin(), T.end());
        std::reverse(B.begin(), B.end());
    }
    float bestTop = 1.7f, bestBottom = 1.7f;
    int iT = -1, iB = -1;
    for (int i = 40; i < R; ++i) {
        float a1 = 0.0f, a2 = 0.0f, b1 = 0.0f, b2 = 0.0f;
        for (int j = 0; j < 40; ++j) {
            // Signs make a paper corner positive in both lines: a top line dropping one row per
            // column outward gives a1 = 19.5, and a level one inward gives a2 = 0.
            a1 += static_cast<float>(T[i - j] - T[i]);
            a2 += static_cast<float>(T[i] - T[i + j]);
            b1 += static_cast<float>(B[i] - B[i - j]);
            b2 += static_cast<float>(B[i + j] - B[i]);
        }
        a1 /= 40.0f;
        a2 /= 40.0f;
        b1 /= 40.0f;
        b2 /= 40.0f;
        // The comparison is strict, so of equally sharp bends the outermost is kept.
        if (a2 < 2.0f && a1 - a2 > bestTop) {
            bestTop = a1 - a2;
            iT = i;
        }
        if (b2 < 2.0f && b1 - b2 > bestBottom) {
            bestBottom = b1 - b2;
            iB = i;
        }
    }
    if (!left) {
        if (iT >= 0)
            iT = n - 1 - iT;
        if (iB >= 0)
            iB = n - 1 - iB;
    }
    if (iT >= 0 && iB >= 0)
        *cut = (iT + iB) / 2;
    else if (iT >= 0)
        *cut = iT;
    else if (iB >= 0)
        *cut = iB;
}

// Works in HSV: saturation goes through one table, value through another indexed by the pixel and
// its surroundings, and hue is kept. Types other than CV_8UC3 are left unchanged.
void RoughDetect::lightEnhance(cv::Mat picture)
{
    if (picture.empty() || picture.type() != CV_8UC3)
        return;
    // Brightness against its wide blur through the soft-light curve, for every pair of the two.
    static const std::vector<uchar> brighten = [] {
        // S-shaped contrast: 64 becomes 32, 128 stays, 192 becomes 224.
        int curve[256];
        for (int o = 0; o < 256; ++o)
            curve[o] = std::max(0, o <= 128 ? (o * o) >> 7 : 255 - (((255 - o) * (255 - o)) >> 7));
        std::vector<uchar> table(256 * 256);
        for (int V = 0; V < 256; ++V)
            for (int g = 0; g < 256; ++g) {
                // hp is the pixel's difference from its surroundings, centred on 128. On an even
                // area o equals V, so 200 ends at 232; 200 with surroundings of 220 gives hp 108,
                // o 168 and ends at 196.
                const int hp = std::clamp(V - g + 128, 0, 255);
                const int o = hp <= 128 ? (hp * V) >> 7 : 255 - (((255 - hp) * (255 - V)) >> 7);
                table[V * 256 + g] = static_cast<uchar>(curve[std::clamp(o, 0, 255)]);
            }
        return table;
    }();
    // Saturation times 1.18, capped: 216 gives 254, and from 217 up it is 255.
    static const std::vector<uchar> saturate = [] {
        std::vector<uchar> table(256);
        for (int s = 0; s < 256; ++s)
            table[s] = static_cast<uchar>(std::min(255, static_cast<int>(static_cast<float>(s) * 1.18f)));
        return table;
    }();

    cv::Mat hsv;
    cv::cvtColor(picture, hsv, cv::COLOR_BGR2HSV);
    // Only the value plane is blurred: it alone leaves the interleaved picture.
    cv::Mat value(picture.size(), CV_8UC1);
    const int valueOnly[] = {2, 0};
    cv::mixChannels(&hsv, 1, &value, 1, valueOnly, 1);
    // This light blur also replaces the pixel's own value, damping fine noise before the table
    // exaggerates differences from the surroundings.
    cv::GaussianBlur(value, value, cv::Size(3, 3), 0.7, 0.7, cv::BORDER_REPLICATE);
    cv::Mat wide;
    cv::GaussianBlur(value, wide, cv::Size(13, 13), 13.0, 13.0, cv::BORDER_REPLICATE);

    const uchar *table = brighten.data();
    const uchar *more = saturate.data();
    for (int y = 0; y < picture.rows; ++y) {
        uchar *p = hsv.ptr<uchar>(y);
        const uchar *v = value.ptr<uchar>(y);
        const uchar *g = wide.ptr<uchar>(y);
        for (int x = 0; x < picture.cols; ++x, p += 3) {
            p[1] = more[p[1]];
            p[2] = table[v[x] * 256 + g[x]];
        }
    }
    // Size and type already match, so OpenCV writes into the existing pixels and the caller sees
    // the result.
    cv::cvtColor(hsv, picture, cv::COLOR_HSV2BGR);
}
