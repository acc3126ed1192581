// Page strips: how much each strip of a page is widened, where it is laid, and the warps that lay it.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "RegionWarp.h"
#include "RoughDetectBorders.h"

namespace {

constexpr int kStrips = RoughDetect::kPageStrips;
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

} // namespace

float RoughDetect::stripWidths(PageBorders &borders, bool left, const PageView &view, float v[kPageStrips + 1])
{
    using namespace roughborders;
    const int w = borders.page.cols;
    const int h = borders.page.rows;
    const int step = w / kStrips;
    const std::vector<uchar> &skip = borders.skip;
    // Axis column of the camera in this page's columns; unknown, the spine.
    double axis = left ? w : 0.0;
    if (!std::isnan(view.axisColumn))
        axis = view.axisColumn - (left ? static_cast<double>(borders.grey.cols - w) : 0.0);
    // Past a corner the borders bend round the corner, not with the paper's curl: a strip widened by
    // that bend stretches the print the rake kept there sideways.
    const auto pastCorner = [&](int x) { return x >= borders.cornerBegin && x < borders.cornerEnd; };
    std::vector<uchar> measured(w);
    for (int x = 0; x < w; ++x)
        measured[x] = !skip[x] && !pastCorner(x) && borders.topSteps[x] > 0 && borders.bottomSteps[x] > 0;
    dropShortRuns(measured);
    const std::vector<float> g = columnLength(borders.topFine, borders.bottomFine, axis, measured, view.focal,
                                                 left ? w - 1 : 0);
    borders.length = g;
    std::vector<uchar> topMeasured(w), bottomMeasured(w);
    for (int x = 0; x < w; ++x) {
        topMeasured[x] = !skip[x] && !pastCorner(x) && borders.topSteps[x] > 0;
        bottomMeasured[x] = !skip[x] && !pastCorner(x) && borders.bottomSteps[x] > 0;
    }
    dropShortRuns(topMeasured);
    dropShortRuns(bottomMeasured);
    continueUnmeasured(borders.topFine, topMeasured, h);
    continueUnmeasured(borders.bottomFine, bottomMeasured, h);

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
    return total;
}

std::vector<RoughDetect::StripPlace> RoughDetect::stripLayout(int w, int step, const float v[kPageStrips + 1],
                                                              float total, bool left, int *outWidth)
{
    const int strips = w + static_cast<int>(total) + 3;
    // The right page's columns past its last whole strip, widened as that strip is.
    const int rest = left ? 0 : w - kStrips * step;
    const int restWidened = rest + static_cast<int>(std::lround(v[kStrips] * rest / step));
    const int W = strips + restWidened - rest;
    *outWidth = W;

    // Strip k's nominal columns [s, e), counted from the spine: on the left page from its last column.
    const auto columns = [&](int k, int *s, int *e) {
        if (left) {
            *s = std::max(0, w - (k + 1) * step);
            *e = w - k * step;
        } else {
            *s = w - 1 <= k * step ? w - 2 : k * step;
            *e = w <= (k + 1) * step ? w - 1 : (k + 1) * step;
        }
    };
    // The right page's strip takes its widening from the columns beyond it, as far as the page has them.
    const auto sourceEnd = [&](int k, int e) {
        return e + v[k] > w - 1 ? w - 1 : static_cast<int>(e + v[k]);
    };
    // Whether the page holds the columns a strip is widened by: only then does its widening move
    // the strips further out. The left page's widths are whole columns.
    const auto hasRoom = [&](int k, int s, int e) {
        if (left) {
            const int vi = static_cast<int>(v[k]);
            const int lo = std::max(0, (s > 0 ? s - 1 : 0) - vi);
            return vi < (e > 0 ? e : 2) - lo;
        }
        return v[k] <= static_cast<float>(sourceEnd(k, e) - s - 1);
    };
    // Offsets: the widening of the strips between the spine and strip k.
    float offset[kStrips + 1];
    float acc = 0.0f;
    for (int k = 0; k <= kStrips; ++k) {
        int s = 0, e = 0;
        columns(k, &s, &e);
        offset[k] = left ? static_cast<float>(static_cast<int>(acc)) : acc;
        if (hasRoom(k, s, e))
            acc += left ? static_cast<float>(static_cast<int>(v[k])) : v[k];
    }
    const float widened = acc;

    std::vector<StripPlace> places;
    // The left page maps its columns past the fiftieth strip as a strip of its own.
    const int count = left ? kStrips + 1 : kStrips;
    for (int k = 0; k < count; ++k) {
        int s = 0, e = 0;
        columns(k, &s, &e);
        const int source1 = left ? e : sourceEnd(k, e);
        if (s < 0 || s >= source1 || e - 1 <= s)
            continue;
        // Laid from the output's spine side outwards: columns [a, b) counted from it.
        int x0 = 0, x1 = 1;
        if (left) {
            const int a = static_cast<int>(offset[k]) + k * step;
            const int b = static_cast<int>(offset[k]) + (k + 1) * step + static_cast<int>(v[k]);
            x0 = std::max(0, W - b);
            x1 = W - a;
            if (x1 < 0)
                x1 = 1;
        } else if (v[k] <= static_cast<float>(source1 - s - 1)) {
            x0 = static_cast<int>(static_cast<float>(k * step) + offset[k]);
            x1 = widened + static_cast<float>((k + 1) * step) + v[k] > static_cast<float>(W - 1)
                     ? W - 1
                     : static_cast<int>(static_cast<float>((k + 1) * step) + offset[k] + v[k]);
        }
        x1 = std::min(x1, W);
        if (x1 <= x0)
            continue;
        places.push_back({s, source1, s, e - 1, x0, x1});
    }
    // The columns past the right page's last whole strip hold the page's outer margin and the
    // ends of its lines: laid after the strips, or those ends are lost.
    if (!left) {
        const int s = kStrips * step;
        const int x0 = static_cast<int>(static_cast<float>(s) + offset[kStrips]);
        const int x1 = std::min(W, x0 + restWidened);
        if (rest > 1 && x1 > x0)
            places.push_back({s, w, s, w - 1, x0, x1});
    }
    return places;
}

std::vector<RoughDetect::StripPlace> RoughDetect::stripsAlongLengths(const std::vector<StripPlace> &places,
                                                                     const std::vector<float> &length)
{
    // Pieces of a few columns: by the fold of a page rising nearly upright the paper's length per
    // column changes severalfold within one strip, and pieces this narrow follow it.
    constexpr int kPiece = 5;
    // Laid evenly, a strip keeps its one warp while no print in it lands over a pixel off.
    constexpr double kMisplaced = 1.0;
    std::vector<StripPlace> out;
    for (const StripPlace &p : places) {
        const int s = p.sample0, e = p.sample1 + 1;
        const int wide = p.x1 - p.x0;
        if (e - s < 2 * kPiece || wide < 2 * kPiece || e > static_cast<int>(length.size()) || s < 0) {
            out.push_back(p);
            continue;
        }
        // Where each source column lands when the strip is laid by its paper: the length before it.
        std::vector<double> along(e - s + 1, 0.0);
        for (int c = s; c < e; ++c)
            along[c - s + 1] = along[c - s] + std::max(0.0f, length[c]);
        const double all = along.back();
        double worst = 0.0;
        for (int c = s; all > 0.0 && c <= e; ++c)
            worst = std::max(worst, std::fabs(along[c - s] / all - (c - s) / static_cast<double>(e - s)) * wide);
        if (worst <= kMisplaced) {
            out.push_back(p);
            continue;
        }
        const int pieces = (e - s) / kPiece;
        const size_t firstPiece = out.size();
        int from = s, x = p.x0;
        for (int i = 1; i <= pieces; ++i) {
            const int c1 = s + i * (e - s) / pieces;
            const int x1 = i == pieces ? p.x1 : p.x0 + static_cast<int>(std::lround(along[c1 - s] / all * wide));
            // A piece too narrow to warp joins the next; the last, the one before it.
            if (x1 - x < 2) {
                if (i < pieces || out.size() == firstPiece)
                    continue;
                out.back().sample1 = e - 1;
                out.back().source1 = p.source1;
                out.back().x1 = p.x1;
                break;
            }
            out.push_back({from, i == pieces ? p.source1 : std::min(p.source1, c1 + 1), from, c1 - 1, x, x1});
            from = c1;
            x = x1;
        }
        if (out.size() == firstPiece)
            out.push_back(p);
    }
    return out;
}

cv::Mat RoughDetect::warpStrips(const PageBorders &borders, const std::vector<StripPlace> &places, int width)
{
    // Black where no strip lands; the strips write every pixel of theirs (see blackBetween).
    cv::Mat out(borders.page.rows, width, CV_8UC3);
    std::vector<RegionWarp::Strip> warps;
    for (const StripPlace &p : places) {
        // The source quadrilateral, shifted so that the strip's first column is x 0.
        const float a = static_cast<float>(p.sample0 - p.source0);
        const float b = static_cast<float>(p.sample1 - p.source0);
        const cv::Point2f from[4] = {{a, borders.topFine[p.sample0]},
                                     {b, borders.topFine[p.sample1]},
                                     {a, borders.bottomFine[p.sample0]},
                                     {b, borders.bottomFine[p.sample1]}};
        warpStrip(warps, borders.page.colRange(p.source0, p.source1), out.colRange(p.x0, p.x1), from);
    }
    blackBetween(out, warps);
    // In turn, as ImageDellFun::imagePrespectiveTransform warps them (red border).
    RegionWarp::perspectiveStrips(warps, cv::Scalar(0, 0, 255, 0));
    return out;
}
