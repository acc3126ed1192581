// Rake trim of a page's outer edge: where its top and bottom borders turn a corner short of the
// page's side, the page ends.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "RoughDetectBorders.h"
#include "RoughDetectPrint.h"

namespace {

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
// Lines ending within a letter inside the cut move it too: a cut just past their ends keeps no
// margin, and the strips' resampling at the page's edge takes their last letters.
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
    const int margin = static_cast<int>(std::ceil(letter / f));
    const int start = std::clamp(cut + (left ? margin : -margin), 0, w);
    for (int c = start; left ? c > 0 : c < w; c += left ? -step : step) {
        const float x = static_cast<float>(c * f);
        const std::vector<cv::Point2f> kept =
            left ? std::vector<cv::Point2f>{{x, -1.0f}, {outer, -1.0f}, {outer, below}, {x, below}}
                 : std::vector<cv::Point2f>{{-1.0f, -1.0f}, {x, -1.0f}, {x, below}, {-1.0f, below}};
        if (!roughprint::edgeThroughPrint(print, kept, letter, 0.0)) {
            if (c == start)
                return cut;
            const int past = c + (left ? -margin : margin);
            return std::clamp(left ? std::min(past, cut) : std::max(past, cut), 0, w);
        }
    }
    return left ? 0 : w;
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
    roughborders::dropShortRuns(seen);
    if (2 * std::count(seen.begin(), seen.end(), 1) < n)
        return;
    std::vector<float> rowsOf(line.begin(), line.end());
    roughborders::continueUnmeasured(rowsOf, seen, rows);
    roughborders::continueUnmeasured(fine, seen, rows);
    for (int x = 0; x < n; ++x)
        line[x] = static_cast<int>(std::lround(rowsOf[x]));
}

} // namespace

void RoughDetect::rakeTrim(PageBorders &borders, bool left, const PageView &view)
{
    using namespace roughborders;
    cv::Mat &page = borders.page;
    std::vector<int> &top = borders.top, &bottom = borders.bottom;
    const int w = page.cols;
    const int h = page.rows;
    // The integer rows flick by one where a border lies near a row's edge; ten columns of such a
    // flicker scored like a corner and cut a quarter of the page away.
    std::vector<float> fineTop = subRowBorder(borders.grey, top, true);
    std::vector<float> fineBottom = subRowBorder(borders.grey, bottom, false);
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
        borders.cornerBegin = left ? 0 : corner;
        borders.cornerEnd = left ? corner - std::max(cut, 0) : std::min(cut, w);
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
        borders.trimmed = true;
    }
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
