// Per-page border mapping: the curved top and bottom paper borders of a page become straight by
// perspective maps of narrow strips, each widened by how much the border bends there.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ImageDellFun.h"
#include "ImageDellFun1.h"
#include "MathFun.h"
#include "RegionWarp.h"
#include "RoughDetectBorders.h"
#include "RoughDetectPrint.h"

namespace {

constexpr int kStrips = 50;
// Strips below the one taken as flat paper (see the widening).
constexpr int kFlatRank = kStrips / 10;

// A strip's warp, drawn with the page's others at the end.
void warpStrip(std::vector<RegionWarp::Strip> &warps, const cv::Mat &source, cv::Mat destination,
               const cv::Point2f from[4])
{
    const float dw = static_cast<float>(destination.cols);
    const float h = static_cast<float>(destination.rows);
    const cv::Point2f to[4] = {{0.0f, 0.0f}, {dw - 1.0f, 0.0f}, {0.0f, h}, {dw - 1.0f, h}};
    // The single-precision matrix of ImageDellFun::imagePrespectiveTransform.
    cv::Mat m;
    cv::getPerspectiveTransform(from, to).convertTo(m, CV_32F);
    warps.push_back({source, destination, m});
}

// Clears the columns of `out` that no strip's destination covers. A strip's warp writes each pixel
// of its destination (those whose taps leave the source take the border), so clearing the whole
// page first only paid a second pass over it.
void blackBetween(cv::Mat out, const std::vector<RegionWarp::Strip> &warps)
{
    std::vector<uchar> covered(static_cast<size_t>(out.cols), 0);
    for (const RegionWarp::Strip &s : warps) {
        cv::Size whole;
        cv::Point offset;
        s.destination.locateROI(whole, offset);
        std::fill(covered.begin() + offset.x, covered.begin() + offset.x + s.destination.cols, 1);
    }
    for (int x = 0; x < out.cols;) {
        int end = x + 1;
        while (end < out.cols && covered[end] == covered[x])
            ++end;
        if (!covered[x])
            out.colRange(x, end).setTo(cv::Scalar::all(0));
        x = end;
    }
}

using roughborders::kSlope;

// A border's rows where it was not measured (`measured` 0), from the measured rows round them:
// straight between two measured columns, and past the last one on along the line fitted to the
// measured columns next to it, but never beyond the page's `rows` (a strip would sample nothing
// there). Rows taken from what was not the border bend and shear a strip.
void continueUnmeasured(std::vector<float> &line, const std::vector<uchar> &measured, int rows)
{
    const int n = static_cast<int>(line.size());
    std::vector<int> known;
    for (int x = 0; x < n; ++x)
        if (measured[x])
            known.push_back(x);
    if (known.empty() || static_cast<int>(known.size()) == n)
        return;
    // The straight line through up to kSlope measured columns from known[from] on, `dir` +1 or -1.
    const auto fitted = [&](size_t from, int dir, double *slope) {
        double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        int count = 0;
        for (long i = static_cast<long>(from); i >= 0 && i < static_cast<long>(known.size()) && count < kSlope;
             i += dir, ++count) {
            const int column = known[static_cast<size_t>(i)];
            const double x = column, y = line[static_cast<size_t>(column)];
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        const double d = count * sxx - sx * sx;
        *slope = d > 0.0 ? (count * sxy - sx * sy) / d : 0.0;
        return (sy - *slope * sx) / count;
    };
    const auto within = [rows](double y) { return static_cast<float>(std::clamp(y, 0.0, rows - 1.0)); };
    double slope = 0.0, base = fitted(0, 1, &slope);
    for (int x = 0; x < known.front(); ++x)
        line[x] = within(base + slope * x);
    base = fitted(known.size() - 1, -1, &slope);
    for (int x = known.back() + 1; x < n; ++x)
        line[x] = within(base + slope * x);
    for (size_t i = 1; i < known.size(); ++i) {
        const int a = known[i - 1], b = known[i];
        for (int x = a + 1; x < b; ++x)
            line[x] = line[a] + (line[b] - line[a]) * static_cast<float>(x - a) / static_cast<float>(b - a);
    }
}

// How far a border lies lower on the outer side of column i (a1) and still rises on its inner side
// (a2), means over 40 columns, for a line whose index 0 is the page's outer edge; `sign` -1 takes a
// bottom border, whose outer side lies higher.
template <typename Line>
void rakeSides(const Line &line, int i, float sign, float *a1, float *a2)
{
    float outer = 0.0f, inner = 0.0f;
    for (int j = 0; j < 40; ++j) {
        outer += sign * static_cast<float>(line[i - j] - line[i]);
        inner += sign * static_cast<float>(line[i] - line[i + j]);
    }
    *a1 = outer / 40.0f;
    *a2 = inner / 40.0f;
}

// A rake cut (column `cut` of the page, which keeps the columns on its inner side) moved outward
// until it slices no line of the page's print, then on by a letter's height so that the lines' ends
// keep a margin; the page's outer edge (0 or its width) where every column up to it slices print.
// One sliced line is enough to move it: where the borders bend short of the edge (a page seen at a
// slant) the lines' ends fan out, and only a few of them reach past the corner. Print is read on a
// copy about 500 columns wide: a line's end needs no finer column.
int cutPastPrint(const cv::Mat &page, bool left, int cut)
{
    const int w = page.cols;
    const double f = std::min(1.0, 500.0 / w);
    cv::Mat small;
    cv::resize(page, small, cv::Size(), f, f, cv::INTER_AREA);
    if (small.cols < 8 || small.rows < 8)
        return cut;
    cv::Mat grey;
    cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);
    // A disc wider than a stroke, narrow enough to read print close to the paper's edge; a letter's
    // height runs to a fiftieth of the page's rows on the copy.
    constexpr int kStroke = 5;
    const int letter = std::max(kStroke, small.rows / 50);
    const cv::Mat print = roughprint::printStrokes(grey, kStroke, roughprint::paperLevel(small));
    // The kept part's other edges lie beyond the copy, where nothing is sliced.
    const float outer = static_cast<float>(small.cols + 1), below = static_cast<float>(small.rows + 1);
    const int step = std::max(1, w / 200);
    for (int c = cut; left ? c > 0 : c < w; c += left ? -step : step) {
        const float x = static_cast<float>(c * f);
        const std::vector<cv::Point2f> kept =
            left ? std::vector<cv::Point2f>{{x, -1.0f}, {outer, -1.0f}, {outer, below}, {x, below}}
                 : std::vector<cv::Point2f>{{-1.0f, -1.0f}, {x, -1.0f}, {x, below}, {-1.0f, below}};
        if (!roughprint::edgeThroughPrint(print, kept, letter, 0.0)) {
            if (c == cut)
                return c;
            const int past = c + (left ? -1 : 1) * static_cast<int>(std::ceil(letter / f));
            return std::clamp(past, 0, w);
        }
    }
    return left ? 0 : w;
}

// Clears runs of measured columns narrower than a fit's window: a few columns where a border
// falling away at the photo's edge steps to paper measure a slope steeper than any paper's, and the
// unmeasured columns round them took it up.
void dropShortRuns(std::vector<uchar> &measured)
{
    const int n = static_cast<int>(measured.size());
    for (int x = 0; x < n;) {
        int end = x + 1;
        while (end < n && (measured[end] != 0) == (measured[x] != 0))
            ++end;
        if (measured[x] && end - x < 2 * roughborders::kFit)
            std::fill(measured.begin() + x, measured.begin() + end, 0);
        x = end;
    }
}

// A border's columns lying on the edge of what the photo shows (`view`, per column), continued
// from the others in both its integer rows and `fine`: the photo's edge slanting across a page
// that runs past it bends the border found there into a corner the page does not have. A fit's
// window round such a column goes with it (the border found wavers by a row or two along the
// edge), and so do runs of columns too short to fit. Left as found where the edge takes most of
// the columns.
void continuePastView(std::vector<int> &line, std::vector<float> &fine, const std::vector<float> &view, bool top,
                      int rows)
{
    const int n = static_cast<int>(line.size());
    if (view.size() < line.size() || fine.size() != line.size())
        return;
    std::vector<uchar> seen(line.size(), 1);
    for (int x = 0; x < n; ++x)
        if (!roughborders::clearOfView(static_cast<float>(line[x]), view[x], top))
            std::fill(seen.begin() + std::max(0, x - roughborders::kFit),
                      seen.begin() + std::min(n, x + roughborders::kFit + 1), 0);
    dropShortRuns(seen);
    if (2 * std::count(seen.begin(), seen.end(), 1) < n)
        return;
    std::vector<float> rowsOf(line.begin(), line.end());
    continueUnmeasured(rowsOf, seen, rows);
    continueUnmeasured(fine, seen, rows);
    for (int x = 0; x < n; ++x)
        line[x] = static_cast<int>(std::lround(rowsOf[x]));
}

} // namespace

cv::Mat RoughDetect::bookspreadPiexMappedTest1(cv::Mat part, int side, int trim, const PageView &view, bool *paper)
{
    using namespace roughborders;
    if (paper)
        *paper = true;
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
        int T = 100000, B = 0;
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
    // Columns [cornerBegin, cornerEnd) lie past a corner of the borders, kept for the print on them.
    int cornerBegin = 0, cornerEnd = 0;
    if (trim == 2) {
        // The integer rows flick by one where a border lies near a row's edge; ten columns of such a
        // flicker scored like a corner and cut a quarter of the page away.
        std::vector<float> fineTop = subRowBorder(grey, top, true);
        std::vector<float> fineBottom = subRowBorder(grey, bottom, false);
        std::vector<int> rakeTop = top, rakeBottom = bottom;
        continuePastView(rakeTop, fineTop, view.top, true, h);
        continuePastView(rakeBottom, fineBottom, view.bottom, false, h);
        int cut = -1;
        bookHorizionBorderCalByRake(rakeTop.data(), rakeBottom.data(), w, left, &cut, fineTop.data(), fineBottom.data());
        // A corner of the borders short of the outer edge (a page's corner bent, the top of a page
        // seen at a slant) is no edge where print lies beyond it: the cut stops past the print.
        const int corner = cut;
        if (cut > 0 && cut < w)
            cut = cutPastPrint(page, left, cut);
        if (corner > 0 && corner < w) {
            cornerBegin = left ? 0 : corner;
            cornerEnd = left ? corner - std::max(cut, 0) : std::min(cut, w);
        }
        if (cut > 0 && cut < w) {
            if (left) {
                page = page.colRange(cut, w);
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

    // The integer lines find the borders; the strips take them below a row, so that a one-row step
    // of a straight border bends no strip.
    const cv::Mat pageGrey = grey.colRange(left ? grey.cols - w : 0, left ? grey.cols : w);
    Steps topSteps, bottomSteps;
    std::vector<float> topF = subRowBorder(pageGrey, top, true, &topSteps);
    std::vector<float> bottomF = subRowBorder(pageGrey, bottom, false, &bottomSteps);
    const auto [first, last] = judgedColumns(w, left);
    const std::vector<uchar> skip =
        borderAtView(topF, bottomF, first, last, view.top, view.bottom, left ? part.cols - w : 0);
    // Lines along print, or along the sides of a book lying across the picture, are no paper
    // borders: a map by them smears the print.
    if (!onPlatform(topF, bottomF, topSteps, bottomSteps, skip, left, h)) {
        if (paper)
            *paper = false;
        return part;
    }

    // Borders that run straight show no curl: the page lies flat in the photo already, and a map
    // would only resample it. It keeps its pixels, cut to the rows between its borders.
    if (runsStraight(topF, first, last, skip) && runsStraight(bottomF, first, last, skip)) {
        float highest = -1e9f, lowest = 1e9f;
        for (int x = first; x < last; ++x)
            if (!skip[x]) {
                highest = std::max(highest, topF[x]);
                lowest = std::min(lowest, bottomF[x]);
            }
        const int y0 = std::clamp(static_cast<int>(std::ceil(highest)), 0, h - 1);
        const int y1 = std::clamp(static_cast<int>(std::floor(lowest)) + 1, y0 + 1, h);
        const cv::Mat cut = page.rowRange(y0, y1).clone();
        cv::Mat adjusted = bookFinalAdjust(cut, 12, 20, left, trim, trimmed);
        lightEnhance(adjusted);
        return adjusted;
    }

    // Axis column of the camera in this page's columns; unknown, the spine.
    double axis = left ? w : 0.0;
    if (!std::isnan(view.axisColumn))
        axis = view.axisColumn - (left ? static_cast<double>(part.cols - w) : 0.0);
    // Past a corner the borders bend round the corner, not with the paper's curl: a strip widened by
    // that bend stretches the print the rake kept there sideways.
    const auto pastCorner = [&](int x) { return x >= cornerBegin && x < cornerEnd; };
    std::vector<uchar> measured(w);
    for (int x = 0; x < w; ++x)
        measured[x] = !skip[x] && !pastCorner(x) && topSteps[x] > 0 && bottomSteps[x] > 0;
    dropShortRuns(measured);
    const std::vector<float> g = roughborders::columnLength(topF, bottomF, axis, measured);
    std::vector<uchar> topMeasured(w), bottomMeasured(w);
    for (int x = 0; x < w; ++x) {
        topMeasured[x] = !skip[x] && !pastCorner(x) && topSteps[x] > 0;
        bottomMeasured[x] = !skip[x] && !pastCorner(x) && bottomSteps[x] > 0;
    }
    dropShortRuns(topMeasured);
    dropShortRuns(bottomMeasured);
    continueUnmeasured(topF, topMeasured, h);
    continueUnmeasured(bottomF, bottomMeasured, h);

    // Each strip widened by how much more paper its columns hold than the flat paper's. That is
    // taken a few strips up from the least: the few strips where a curl sets in, or a corner of
    // the outline bent by a finger, measure short, and taken as the reference they widened all
    // flat paper by their error (laid on the left page as a whole column every few strips).
    float mean[kStrips];
    for (int k = 0; k < kStrips; ++k) {
        const int A = left ? w - k * step : std::min((k + 1) * step, w);
        const int Bc = left ? std::max(0, w - (k + 1) * step) : k * step;
        double sum = 0.0;
        for (int i = Bc; i < A; ++i)
            sum += g[i];
        mean[k] = static_cast<float>(sum / std::max(1, A - Bc));
    }
    float order[kStrips];
    std::copy(mean, mean + kStrips, order);
    std::nth_element(order, order + kFlatRank, order + kStrips);
    const float flattest = order[kFlatRank];
    float v[kStrips + 1];
    float total = 0.0f;
    for (int k = 0; k < kStrips; ++k) {
        v[k] = flattest > 0.0f ? std::clamp(step * (mean[k] / flattest - 1.0f), 0.0f, 70.0f) : 0.0f;
        total += v[k];
    }
    v[kStrips] = v[kStrips - 1];
    if (left) {
        // The left page lays its strips in whole columns: each takes the whole columns that the
        // running sum reaches, so that the fractions add up instead of being dropped strip by strip.
        float sum = 0.0f;
        int laid = 0;
        for (int k = 0; k < kStrips; ++k) {
            sum += v[k];
            const int whole = static_cast<int>(std::lround(sum));
            v[k] = static_cast<float>(whole - laid);
            laid = whole;
        }
        v[kStrips] = v[kStrips - 1];
    }

    const int strips = w + static_cast<int>(total) + 3;
    if (static_cast<float>(static_cast<double>(strips) / w) > 1.45f && h > 3450)
        return page;
    // The right page's columns past its last whole strip, widened as that strip is.
    const int rest = left ? 0 : w - kStrips * step;
    const int restWidened = rest + static_cast<int>(std::lround(v[kStrips] * rest / step));
    const int W = strips + restWidened - rest;
    // Black where no strip lands; the strips write every pixel of theirs (see blackBetween).
    cv::Mat out(h, W, CV_8UC3);

    // Source quadrilateral of columns a .. b of the page, shifted so that column a is x 0.
    const auto quad = [&](int a, int b, cv::Point2f from[4]) {
        const float x1 = static_cast<float>(b - a);
        from[0] = {0.0f, topF[a]};
        from[1] = {x1, topF[b]};
        from[2] = {0.0f, bottomF[a]};
        from[3] = {x1, bottomF[b]};
    };

    std::vector<RegionWarp::Strip> warps;
    if (left) {
        int offset[kStrips + 1];
        float acc = 0.0f;
        for (int k = 0; k <= kStrips; ++k) {
            const int s = std::max(0, w - (k + 1) * step);
            const int e = w - k * step;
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
            if (e - 1 <= s)
                continue;
            const int vi = static_cast<int>(v[k]);
            const cv::Mat source = page.colRange(s, e);
            cv::Point2f from[4];
            quad(s, e - 1, from);
            const int x0 = std::max(0, W - offset[k] - (k + 1) * step - vi);
            int x1 = W - offset[k] - k * step;
            if (x1 < 0)
                x1 = 1;
            x1 = std::min(x1, W);
            if (x1 <= x0)
                continue;
            warpStrip(warps, source, out.colRange(x0, x1), from);
        }
    } else {
        float offset[kStrips + 1];
        float acc = 0.0f;
        for (int k = 0; k <= kStrips; ++k) {
            offset[k] = acc;
            const int lo = w - 1 <= k * step ? w - 2 : k * step;
            const int end = w <= (k + 1) * step ? w - 1 : (k + 1) * step;
            const int hi = end + v[k] > w - 1 ? w - 1 : static_cast<int>(end + v[k]);
            if (v[k] <= static_cast<float>(hi - lo - 1))
                acc += v[k];
        }
        const float F = acc;
        for (int k = 0; k < kStrips; ++k) {
            const int s = w - 1 <= k * step ? w - 2 : k * step;
            const int e = w <= (k + 1) * step ? w - 1 : (k + 1) * step;
            const int sourceEnd = e + v[k] > w - 1 ? w - 1 : static_cast<int>(e + v[k]);
            if (s < 0 || s >= sourceEnd || e - 1 <= s)
                continue;
            const cv::Mat source = page.colRange(s, sourceEnd);
            const int sw = source.cols;
            cv::Point2f from[4];
            quad(s, e - 1, from);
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
            warpStrip(warps, source, out.colRange(x0, x1), from);
        }
        // The columns past the last whole strip hold the page's outer margin and the ends of its
        // lines: laid after the strips, or those ends are lost.
        const int s = kStrips * step;
        const int x0 = static_cast<int>(static_cast<float>(s) + offset[kStrips]);
        const int x1 = std::min(W, x0 + restWidened);
        if (rest > 1 && x1 > x0) {
            cv::Point2f from[4];
            quad(s, w - 1, from);
            warpStrip(warps, page.colRange(s, w), out.colRange(x0, x1), from);
        }
    }

    blackBetween(out, warps);
    // In turn, as ImageDellFun::imagePrespectiveTransform warps them (red border).
    RegionWarp::perspectiveStrips(warps, cv::Scalar(0, 0, 255, 0));
    cv::Mat adjusted = bookFinalAdjust(out, 12, 20, left, trim, trimmed);
    lightEnhance(adjusted);
    return adjusted;
}

void RoughDetect::bookHorizionBorderCalByRake(const int *top, const int *bottom, int n, bool left, int *cut,
                                              const float *fineTop, const float *fineBottom)
{
    constexpr float kCorner = 1.7f;
    const int R = static_cast<int>(0.25 * n);
    if (R <= 40)
        return;
    std::vector<int> T(top, top + n), B(bottom, bottom + n);
    std::vector<float> fT, fB;
    if (fineTop && fineBottom) {
        fT.assign(fineTop, fineTop + n);
        fB.assign(fineBottom, fineBottom + n);
    }
    if (!left) {
        std::reverse(T.begin(), T.end());
        std::reverse(B.begin(), B.end());
        std::reverse(fT.begin(), fT.end());
        std::reverse(fB.begin(), fB.end());
    }
    // A corner of the integer rows counts where the border below a row bends as much: one row of
    // flicker over a few columns scores above the bound on integer rows alone.
    const auto fineCorner = [](const std::vector<float> &line, int i, float sign) {
        if (line.empty())
            return true;
        float a1 = 0.0f, a2 = 0.0f;
        rakeSides(line, i, sign, &a1, &a2);
        return a1 - a2 > kCorner;
    };
    float bestTop = kCorner, bestBottom = kCorner;
    int iT = -1, iB = -1;
    for (int i = 40; i < R; ++i) {
        float a1 = 0.0f, a2 = 0.0f, b1 = 0.0f, b2 = 0.0f;
        rakeSides(T, i, 1.0f, &a1, &a2);
        rakeSides(B, i, -1.0f, &b1, &b2);
        if (a2 < 2.0f && a1 - a2 > bestTop && fineCorner(fT, i, 1.0f)) {
            bestTop = a1 - a2;
            iT = i;
        }
        if (b2 < 2.0f && b1 - b2 > bestBottom && fineCorner(fB, i, -1.0f)) {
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
