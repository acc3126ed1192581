// RoughDetect: spine position and border finders that no run reaches.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <opencv2/imgproc.hpp>

// Finds a local peak of line (kind true) or a local dip (kind false) within 12% of the width
// either side of the middle. line must hold img.cols entries; img gives only its width. Returns 0
// when no column qualifies.
int RoughDetect::getBookMedianPosion(cv::Mat img, const int *line, bool kind)
{
    const int W = img.cols;
    const int half = W / 2;
    const int d = static_cast<int>(0.12 * W);
    // Equal neighbours pass for both kinds, so a wholly flat line scores the full 18 everywhere
    // and yields the first candidate, column 380 for W = 1000.
    auto rising = [&](int from, int to) {
        const int step = line[from] - line[to];
        return kind ? step >= 0 : step <= 0;
    };
    auto e = [&](int j) { return std::abs(line[j] - line[j - 9]) + std::abs(line[j] - line[j + 9]); };

    int best = -1;
    // The score and e() read nine entries on each side: candidates nearer the ends are skipped.
    for (int x = std::max(half - d, 9); x < std::min(half + d, W - 9); ++x) {
        int score = 0;
        for (int k = 0; k <= 8; ++k)
            score += rising(x - k, x - k - 1) + rising(x + k, x + k + 1);
        // At least 15 of the 18 neighbour steps must agree: 15/18 is 0.83, 14/18 only 0.78.
        if (static_cast<float>(score / 18.0) < 0.8f)
            continue;
        if (best < 0) {
            best = x;
            continue;
        }
        const int diff = e(x) - e(best);
        // A clearly sharper candidate wins only if it differs by less than 120 from the entries
        // nine columns away on both sides. Sharpness within 1 is settled by the more extreme
        // value.
        if (diff >= 2) {
            if (std::abs(line[x] - line[x - 9]) < 120 && std::abs(line[x] - line[x + 9]) < 120)
                best = x;
        } else if (diff >= -1) {
            if (kind ? line[x] > line[best] : line[x] < line[best])
                best = x;
        }
    }
    const int result = best < 0 ? 0 : best;
    // Ending on the last column scanned counts as no find and gives the middle: for W = 1000, 619
    // is returned as 500.
    return result == half + d - 1 ? half : result;
}

// Returns the leftmost column in the middle half that is dark (20 or less) at both its top and
// bottom end, or the middle column if there is none.
int RoughDetect::getBookMedianPosion_AlreadySpread(cv::Mat img)
{
    const int W = img.cols, H = img.rows;
    if (H < 19)
        return W / 2;
    // The clone is needed because threshold writes in place and a cv::Mat passed by value still
    // shares the caller's pixels.
    cv::Mat grey;
    if (img.channels() == 1)
        grey = img.clone();
    else
        cv::cvtColor(img, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, grey, 20, 255, cv::THRESH_BINARY_INV);

    const int s = static_cast<int>(0.25 * W);
    for (int x = s; x < W - s; ++x) {
        int dark = 0;
        for (int y = 0; y < 19; ++y)
            dark += grey.at<uchar>(y, x) != 0;
        for (int y = H - 15; y < H; ++y)
            dark += grey.at<uchar>(y, x) != 0;
        // 19 top rows and 15 bottom rows make 34 samples, so one may be light. Under 34 rows the
        // bands overlap and the shared rows count twice.
        if (dark >= 33)
            return x;
    }
    return W / 2;
}

// Copies out the box around pixels brighter than 30 in an 8-bit single-channel picture. left and
// top are set even when the result is empty, as it is without bright pixels; right and bottom are
// not written.
cv::Mat RoughDetect::cutImageBorder(cv::Mat img, int *left, int * /*right*/, int *top, int * /*bottom*/)
{
    int l = -1, r = 0, t = -1, b = 0;
    for (int y = 0; y < img.rows; ++y) {
        const uchar *row = img.ptr<uchar>(y);
        for (int x = 0; x < img.cols; ++x) {
            if (row[x] <= 30)
                continue;
            if (l < 0 || x < l)
                l = x;
            r = std::max(r, x);
            if (t < 0)
                t = y;
            b = y;
        }
    }
    l = std::max(l, 0);
    t = std::max(t, 0);
    *left = l;
    *top = t;
    if (r <= l || b <= t)
        return cv::Mat();
    return img(cv::Range(t, b), cv::Range(l, r)).clone();
}

// first and last span the columns holding any non-zero pixel; left and right are the outermost
// columns where the top and bottom bands are dense enough. A side not found stays 0, as do all
// four for an empty mask.
void RoughDetect::imageCutandAdjust_findLRBorderline(cv::Mat img, int *left, int *right, int *first, int *last)
{
    const int w = img.cols, h = img.rows;
    // The count a window must exceed grows in steps: 25 below 600 columns, 50 for w = 1000.
    const int step = ((w / 600) * 5 + 5) * 5;
    const int m = static_cast<int>(0.15 * h);
    // Non-zero pixels of column x in the top and bottom bands.
    std::vector<int> bands(w, 0), all(w, 0);
    for (int y = 0; y < h; ++y) {
        const uchar *row = img.ptr<uchar>(y);
        const bool inBand = y < m || y >= h - m;
        for (int x = 0; x < w; ++x) {
            if (!row[x])
                continue;
            ++all[x];
            if (inBand)
                ++bands[x];
        }
    }
    int f = -1, l = -1;
    for (int x = 0; x < w; ++x) {
        if (all[x]) {
            if (f < 0)
                f = x;
            l = x;
        }
    }
    *left = *right = *first = *last = 0;
    if (f < 0)
        return;
    // A window of eight columns reaching past the picture counts only the columns inside it.
    auto window = [&](int from) {
        int count = 0;
        for (int x = std::max(from, 0); x < std::min(from + 8, w); ++x)
            count += bands[x];
        return count;
    };
    int foundLeft = 0, foundRight = 0;
    if (l > f) {
        for (int x = f; x < l; ++x)
            if (bands[x] && window(x) > step) {
                foundLeft = x;
                break;
            }
        for (int x = l; x > f; --x)
            if (bands[x] && window(x - 7) > step) {
                foundRight = x;
                break;
            }
    }
    *left = foundLeft;
    *right = foundRight;
    *first = f;
    *last = l;
}

// Walks inward from one side over the outer 30% of the width to the first column where vertical
// edges have died down. Returns 0 (left) or W (right) when there is none.
int RoughDetect::bookBorderCut(cv::Mat grey, cv::Mat /*unused*/, int * /*unusedValues*/, bool leftSide)
{
    const int W = grey.cols, H = grey.rows;
    const int w3 = static_cast<int>(0.3 * W);
    if (w3 <= 0)
        return leftSide ? 0 : W;
    std::vector<int> count(w3, 0);
    auto mean3 = [&](int x, int y) {
        return (grey.at<uchar>(y + 1, x) + grey.at<uchar>(y + 2, x) + grey.at<uchar>(y + 3, x)) / 3;
    };
    // count holds, per column, the rows where brightness climbs by more than 8 across two columns
    // towards the middle. For the right side, index 0 is column W - w3.
    for (int y = 6; y <= H - 7; ++y) {
        if (leftSide) {
            for (int x = 2; x < w3 && x + 1 < W; ++x)
                if (mean3(x + 1, y) - mean3(x - 1, y) > 8)
                    ++count[x];
        } else {
            for (int x = std::max(W - w3, 1); x <= W - 2; ++x)
                if (mean3(x - 1, y) - mean3(x + 1, y) > 8)
                    ++count[x - (W - w3)];
        }
    }
    // A quiet column followed by 35 quiet columns (or none of them busy).
    auto quiet = [&](int from, int to) {
        // Either test is enough: a column at 70 is accepted if the 35 sum to 470, and 35 columns
        // at 20 (sum 700) are accepted because none passes 60.
        int sum = 0;
        bool busy = false;
        for (int j = from; j <= to; ++j) {
            sum += count[j];
            busy = busy || count[j] > 60;
        }
        return sum < 525 || !busy;
    };
    if (leftSide) {
        if (w3 <= 42)
            return 0;
        for (int i = 5; i <= w3 - 38; ++i)
            if (count[i] < 60 && quiet(i + 1, i + 35))
                return i;
        return 0;
    }
    if (w3 - 6 <= 36)
        return W;
    // Index i is turned back into a picture column: for W = 1000, w3 is 300 and the first one
    // tried, 294, is column 994.
    for (int i = w3 - 6; i >= 37; --i)
        if (count[i] < 60 && quiet(i - 35, i - 1))
            return W - w3 + i;
    return W;
}

// Cuts the book out by the mask's column heights: its sides are where the height collapses, and
// the outline beyond the right side gives the turn. picture must be no smaller than mask, as the
// region is clipped only to the mask's frame.
cv::Mat RoughDetect::getCounter(cv::Mat mask, cv::Mat picture)
{
    const int W = mask.cols, H = mask.rows;
    std::vector<int> top(W, 0), bottom(W, 0), h(W, 0);
    std::vector<bool> seen(W, false);
    for (int y = 0; y < H; ++y) {
        const uchar *row = mask.ptr<uchar>(y);
        for (int x = 0; x < W; ++x) {
            if (!row[x])
                continue;
            if (!seen[x]) {
                top[x] = y;
                seen[x] = true;
            }
            bottom[x] = y;
        }
    }
    for (int x = 0; x < W; ++x)
        h[x] = bottom[x] - top[x];
    const int q = H / 4;
    auto votes = [&](int c, int outward) { return h[c] - h[outward] > 0 || h[c] == 0 || h[c] < q; };

    int R = 0;
    for (int x = W / 2; x < W - 10; ++x) {
        if (!(h[x] - h[x + 10] > 45 || h[x + 10] == 0))
            continue;
        // R keeps the latest candidate even if nothing confirms it. The scan stops early once 8 of
        // 10 columns vote for it and the height falls by more than 22 within five columns.
        R = x;
        int n = 0;
        for (int c = x; c <= x + 9; ++c)
            n += votes(c, c + 1);
        if (n > 7 && h[x] - h[x + 5] > 22)
            break;
    }
    int L = 0;
    for (int x = W / 2; x >= 11; --x) {
        if (!(h[x] - h[x - 10] > 45 || h[x - 10] == 0))
            continue;
        L = x;
        int n = 0;
        for (int c = x; c >= x - 9; --c)
            n += votes(c, c - 1);
        if (n > 7 && h[x] - h[x - 5] > 22)
            break;
    }

    int minTop = 100000, maxBottom = 0;
    for (int x = 0; x < W; ++x) {
        // Empty columns also have top 0 and must not pull minTop down; 100000 marks that no column
        // gave a value.
        if (top[x] != 0)
            minTop = std::min(minTop, top[x]);
        maxBottom = std::max(maxBottom, bottom[x]);
    }
    // An empty mask has no book to cut.
    if (std::none_of(seen.begin(), seen.end(), [](bool b) { return b; }))
        return cv::Mat();
    if (minTop == 100000)
        minTop = 0;

    // Slope of the outline run from R; a run without length or without a turn gives no slope.
    double angle = 0;
    if (R + 10 < W) {
        // Follows the outline that closes in faster over ten columns, up to where it opens again
        // or reads 0.
        const bool useTop = top[R + 10] - top[R] > bottom[R] - bottom[R + 10];
        int c = -1;
        for (int x = R; x + 1 < W; ++x) {
            const bool turns = useTop ? (top[x + 1] - top[x] < 0 || top[x] == 0)
                                      : (bottom[x + 1] - bottom[x] > 0 || bottom[x] == 0);
            if (turns) {
                c = x;
                break;
            }
        }
        const int n = c - R - 1;
        if (c >= 0 && n >= 1) {
            // The result is the side's lean from the vertical: a top edge dropping 100 rows over
            // 10 columns gives 84.3 - 90, truncated to -5.
            if (useTop)
                angle = std::trunc(std::atan(static_cast<double>(top[R + n] - top[R]) / n) * 180 / 3.1416 - 90);
            else
                angle = std::trunc(std::atan(static_cast<double>(bottom[R + n] - bottom[R]) / n) * 180 / 3.1416 + 90);
            // Positive angles come from the bottom outline; a large one measured over 14 columns
            // or fewer counts as no slope.
            if (angle > 20 && n <= 14)
                angle = 0;
        }
    }

    cv::Mat turned;
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(static_cast<float>(W * 0.5 + 0.5),
                                                          static_cast<float>(H * 0.5 + 0.5)),
                                              angle, 1.0);
    cv::warpAffine(picture, turned, m, picture.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    const cv::Rect region = cv::Rect(L, minTop, R - L, maxBottom - minTop) & cv::Rect(0, 0, W, H);
    if (region.area() <= 0)
        return cv::Mat();
    return turned(region);
}
