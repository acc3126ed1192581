#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

// Rows the fold is followed on: enough to tell a line from the print's strokes.
constexpr double kFoldRows = 400.0;
// Steepest fold taken, as the split turns a spine by 8 degrees at most.
constexpr double kFoldLean = 0.14;
// Half the window a border's dip is picked in (see spineColumn): how far a dip on the spine may
// lie from it.
constexpr int kDipWindow = 9;

// Where a fold (a thin line darker than the paper on both of its sides) runs down the upright cut
// between rows yTop and yBottom, near the columns xTop .. xBottom: its columns at those two rows.
// False where no line runs down most of the rows.
bool foldLineNear(const cv::Mat &upright, int xTop, int xBottom, int yTop, int yBottom, int *foldTop,
                  int *foldBottom)
{
    const int w = upright.cols;
    const int rows = yBottom - yTop;
    if (upright.empty() || rows < 40 || w < 40)
        return false;
    // The borders' corners by the spine are left out: the fold runs down the paper between them.
    const int r0 = yTop + rows / 10;
    const int r1 = yBottom - rows / 10;
    const int reach = std::max(4, static_cast<int>(0.06 * w));
    const int c0 = std::max(0, std::min(xTop, xBottom) - reach);
    const int c1 = std::min(w, std::max(xTop, xBottom) + reach + 1);
    if (c1 - c0 < 12 || r1 - r0 < 20)
        return false;
    const double s = std::min(1.0, kFoldRows / (r1 - r0));
    cv::Mat grey;
    cv::cvtColor(upright(cv::Range(r0, r1), cv::Range(c0, c1)), grey, cv::COLOR_BGR2GRAY);
    cv::resize(grey, grey, cv::Size(), s, s, cv::INTER_AREA);
    cv::GaussianBlur(grey, grey, cv::Size(3, 3), 0.0);
    const int n = grey.rows;
    const int m = grey.cols;
    const int d = 3;
    cv::Mat ridge(n, m, CV_16S, cv::Scalar(0));
    for (int y = 0; y < n; ++y) {
        const uchar *g = grey.ptr<uchar>(y);
        short *r = ridge.ptr<short>(y);
        for (int x = d; x + d < m; ++x)
            r[x] = static_cast<short>(std::min(g[x - d], g[x + d]) - g[x]);
    }
    // The paper's own wandering of that measure: a fold stands out of it on most rows.
    std::vector<short> all(ridge.begin<short>(), ridge.end<short>());
    const auto tenth = all.begin() + static_cast<long>(0.9 * static_cast<double>(all.size() - 1));
    std::nth_element(all.begin(), tenth, all.end());
    const int least = std::max(3, 2 * static_cast<int>(*tenth));
    cv::Mat dark = ridge >= least;
    // A line drawn through the pixel grid meets its dark pixels within a column either way.
    cv::dilate(dark, dark, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 1)));

    const int lean = static_cast<int>(kFoldLean * n);
    // A line's column on each row depends only on how far it leans: worked out once per lean.
    std::vector<int> along(static_cast<size_t>((2 * lean + 1) * n));
    for (int lag = -lean; lag <= lean; ++lag)
        for (int y = 0; y < n; ++y)
            along[static_cast<size_t>((lag + lean) * n + y)] =
                static_cast<int>(std::lround(static_cast<double>(lag) * y / (n - 1)));
    int best = 0, bestTop = 0, bestBottom = 0;
    for (int xt = d; xt + d < m; ++xt) {
        for (int xb = std::max(d, xt - lean); xb + d < m && xb <= xt + lean; ++xb) {
            const int *shift = along.data() + static_cast<size_t>((xb - xt + lean) * n);
            int count = 0;
            for (int y = 0; y < n; ++y)
                count += dark.ptr<uchar>(y)[xt + shift[y]] ? 1 : 0;
            if (count > best) {
                best = count;
                bestTop = xt;
                bestBottom = xb;
            }
        }
    }
    if (best < 0.6 * n)
        return false;
    const double perRow = static_cast<double>(bestBottom - bestTop) / (n - 1);
    const double atR0 = c0 + bestTop / s;
    *foldTop = static_cast<int>(std::lround(atR0 + perRow * (yTop - r0)));
    *foldBottom = static_cast<int>(std::lround(atR0 + perRow * (yBottom - r0)));
    return true;
}

} // namespace

void RoughDetect::spineOnTheFold(const cv::Mat &upright, const int *top, const int *bottom, int *topSpine,
                                 int *bottomSpine)
{
    const int yTop = top[*topSpine];
    const int yBottom = bottom[*bottomSpine];
    int foldTop = 0, foldBottom = 0;
    if (yBottom <= yTop || !foldLineNear(upright, *topSpine, *bottomSpine, yTop, yBottom, &foldTop, &foldBottom))
        return;
    // Leaning within the two dips' windows over the book's height, fold and dips agree.
    const double rows = yBottom - yTop;
    const double apart = std::fabs(std::atan((*topSpine - *bottomSpine) / rows) - std::atan((foldTop - foldBottom) / rows));
    if (apart <= std::atan(2 * kDipWindow / rows))
        return;
    // A fold through neither dip is no spine the borders show (a crease across a sheet).
    if (std::abs(foldTop - *topSpine) > kDipWindow && std::abs(foldBottom - *bottomSpine) > kDipWindow)
        return;
    const int last = upright.cols - 1;
    *topSpine = std::clamp(foldTop, 0, last);
    *bottomSpine = std::clamp(foldBottom, 0, last);
}
