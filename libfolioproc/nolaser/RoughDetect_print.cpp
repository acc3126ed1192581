// The print on a book's paper, by which the engine without laser lines checks its results (the
// gutter test is in RoughDetect_gutter.cpp).
#include "RoughDetectPrint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace roughprint {

double paperLevel(const cv::Mat &bgr)
{
    int histogram[256] = {};
    int count = 0;
    // Some forty thousand samples tell the level as well as every pixel.
    const int step = std::max(1, static_cast<int>(std::sqrt(bgr.total() / 40000.0)));
    for (int y = 0; y < bgr.rows; y += step) {
        const cv::Vec3b *row = bgr.ptr<cv::Vec3b>(y);
        for (int x = 0; x < bgr.cols; x += step) {
            // BGR to grey as OpenCV weighs it.
            ++histogram[(row[x][0] * 1868 + row[x][1] * 9617 + row[x][2] * 4899 + 8192) >> 14];
            ++count;
        }
    }
    int above = 0;
    for (int v = 255; v > 0; --v) {
        above += histogram[v];
        if (20 * above >= count)
            return v;
    }
    return 0.0;
}

namespace {

// Each kernel row's run of set columns, relative to the anchor; false where a row is not one run.
bool kernelRuns(const cv::Mat &kernel, std::vector<std::array<int, 3>> *runs)
{
    const cv::Point anchor(kernel.cols / 2, kernel.rows / 2);
    for (int y = 0; y < kernel.rows; ++y) {
        const uchar *k = kernel.ptr<uchar>(y);
        int first = -1, last = -1;
        for (int x = 0; x < kernel.cols; ++x)
            if (k[x]) {
                if (first >= 0 && last != x - 1)
                    return false;
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first >= 0)
            runs->push_back({y - anchor.y, first - anchor.x, last - anchor.x});
    }
    return !runs->empty();
}

// Picks the larger (or smaller) of two pictures' bytes into `out`.
void combine(const cv::Mat &out, const cv::Mat &with, bool dilate)
{
    cv::Mat o = out;
    if (dilate)
        cv::max(o, with, o);
    else
        cv::min(o, with, o);
}

} // namespace

bool morphByRuns(const cv::Mat &src, cv::Mat &dst, const cv::Mat &kernel, bool dilate, bool zeroOutside)
{
    std::vector<std::array<int, 3>> runs;
    if (src.type() != CV_8UC1 || src.isSubmatrix() || src.empty() || kernel.type() != CV_8UC1 ||
        !kernelRuns(kernel, &runs))
        return false;
    // A zero outside erodes what the kernel reaches past the edge; past the edge a dilation (its
    // zero the least byte) and a plain erosion see nothing.
    const bool edgeIsZero = zeroOutside && !dilate;
    const int rows = src.rows, cols = src.cols;
    const cv::Scalar neutral = cv::Scalar::all(dilate ? 0 : 255);

    // Rows run along each kernel row's run, widened one column at a time from the last run where
    // it holds it (a disc's runs nest), so a run costs its growth, not its width.
    std::vector<std::pair<int, int>> spans;
    std::vector<int> spanOf(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::pair<int, int> span(runs[i][1], runs[i][2]);
        const auto at = std::find(spans.begin(), spans.end(), span);
        spanOf[i] = static_cast<int>(at - spans.begin());
        if (at == spans.end())
            spans.push_back(span);
    }
    std::vector<int> order(spans.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return spans[a].second - spans[a].first < spans[b].second - spans[b].first;
    });
    std::vector<cv::Mat> along(spans.size());
    for (size_t n = 0; n < order.size(); ++n) {
        const int i = order[n];
        const int lo = spans[i].first, hi = spans[i].second;
        int base = -1;
        for (size_t m = n; m-- > 0;)
            if (spans[order[m]].first >= lo && spans[order[m]].second <= hi) {
                base = order[m];
                break;
            }
        cv::Mat out;
        int from = 0, to = -1; // the columns already in `out`
        if (base >= 0) {
            along[base].copyTo(out);
            from = spans[base].first;
            to = spans[base].second;
        } else {
            out.create(rows, cols, CV_8UC1);
            out.setTo(neutral);
        }
        for (int d = lo; d <= hi; ++d) {
            if (d >= from && d <= to)
                continue;
            const int x0 = std::max(0, -d), x1 = std::min(cols, cols - d);
            if (x1 > x0)
                combine(out.colRange(x0, x1), src.colRange(x0 + d, x1 + d), dilate);
        }
        if (edgeIsZero) {
            if (lo < 0)
                out.colRange(0, std::min(cols, -lo)).setTo(0);
            if (hi > 0)
                out.colRange(std::max(0, cols - hi), cols).setTo(0);
        }
        along[i] = out;
    }

    cv::Mat out(rows, cols, CV_8UC1, neutral);
    for (size_t i = 0; i < runs.size(); ++i) {
        const int dy = runs[i][0];
        const int y0 = std::max(0, -dy), y1 = std::min(rows, rows - dy);
        if (y1 > y0)
            combine(out.rowRange(y0, y1), along[spanOf[i]].rowRange(y0 + dy, y1 + dy), dilate);
        if (edgeIsZero) {
            // Rows whose kernel row lies past the picture's top or bottom.
            if (dy < 0)
                out.rowRange(0, std::min(rows, -dy)).setTo(0);
            if (dy > 0)
                out.rowRange(std::max(0, rows - dy), rows).setTo(0);
        }
    }
    dst = out;
    return true;
}

cv::Mat printStrokes(const cv::Mat &grey, int k, double paper, cv::Mat *paperLevels)
{
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
    // Beyond the picture lies ground: a strip of ground along its edge, narrower than the disc, is
    // no print on paper.
    // A disc's rows are runs: morphology along them gives OpenCV's bytes at a fraction of its cost.
    cv::Mat level, grown;
    if (morphByRuns(grey, grown, disc, true, true))
        morphByRuns(grown, level, disc, false, true);
    else
        cv::morphologyEx(grey, level, cv::MORPH_CLOSE, disc, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                         cv::Scalar(0));
    if (paperLevels)
        *paperLevels = level;
    cv::Mat onPaper;
    cv::threshold(level, onPaper, std::max(50.0, 0.5 * paper), 255, cv::THRESH_BINARY);
    // Beside the paper's edge the closing lifts the ground to the paper's level.
    if (!morphByRuns(onPaper, onPaper, disc, false, false))
        cv::erode(onPaper, onPaper, disc);
    cv::Mat strokes(grey.size(), CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < grey.rows; ++y) {
        const uchar *g = grey.ptr<uchar>(y);
        const uchar *l = level.ptr<uchar>(y);
        const uchar *p = onPaper.ptr<uchar>(y);
        uchar *s = strokes.ptr<uchar>(y);
        for (int x = 0; x < grey.cols; ++x) {
            // A fifth darker than its paper, and at least 24 grey levels.
            const int dark = l[x] - g[x];
            s[x] = p[x] && dark > 24 && 5 * dark > l[x] ? 255 : 0;
        }
    }
    return strokes;
}

double shareInside(const cv::Mat &print, const std::vector<cv::Point2f> &polygon)
{
    const int total = cv::countNonZero(print);
    if (total == 0)
        return 1.0;
    std::vector<cv::Point> corners;
    for (const cv::Point2f &p : polygon)
        corners.emplace_back(cvRound(p.x), cvRound(p.y));
    cv::Mat inside = cv::Mat::zeros(print.size(), CV_8UC1);
    cv::fillConvexPoly(inside, corners, cv::Scalar(255));
    return static_cast<double>(cv::countNonZero(print & inside)) / total;
}

bool edgeThroughPrint(const cv::Mat &print, const std::vector<cv::Point2f> &corners, int letter, double sliced)
{
    const cv::Rect inPicture(0, 0, print.cols, print.rows);
    const auto printAt = [&](const cv::Point2f &p) {
        const cv::Point q(cvRound(p.x), cvRound(p.y));
        return inPicture.contains(q) && print.at<uchar>(q) != 0;
    };
    // A stroke of print lies within a few working pixels of an edge that slices it, on both sides;
    // the picture's own edge slices nothing that could be kept.
    constexpr int kReach = 3;
    // By default a line of print a tenth of the edge long, sliced, crosses it on a fifth of that
    // length (its strokes): scattered crossings (a mark, a shadow at the paper's edge) are fewer.
    for (size_t i = 0; i < corners.size(); ++i) {
        const cv::Point2f a = corners[i], b = corners[(i + 1) % corners.size()];
        const double length = cv::norm(b - a);
        if (length < 2 * kReach)
            continue;
        const cv::Point2f along = (b - a) * static_cast<float>(1.0 / length);
        const cv::Point2f out(along.y, -along.x); // clockwise corners: outward is to the left
        // Crossings come in runs no longer than a letter or two where strokes cross the edge; a
        // longer run is a line lying along it.
        int crossed = 0, stretch = 0, run = 0;
        const auto endRun = [&]() {
            crossed += run <= 2 * letter ? run : 0;
            run = 0;
        };
        for (int t = kReach; t < length - kReach; ++t) {
            const cv::Point2f q = a + along * static_cast<float>(t);
            if (!inPicture.contains(cv::Point(cvRound(q.x + kReach * out.x), cvRound(q.y + kReach * out.y)))) {
                endRun();
                continue;
            }
            ++stretch;
            bool inside = false, outside = false;
            for (int d = 0; d <= kReach && !(inside && outside); ++d) {
                inside = inside || printAt(q - out * static_cast<float>(d));
                outside = outside || printAt(q + out * static_cast<float>(d + 1));
            }
            if (inside && outside)
                ++run;
            else
                endRun();
        }
        endRun();
        if (crossed > 0 && crossed >= sliced * stretch)
            return true;
    }
    return false;
}

namespace {

// Panels printed several to a sheet (slides in a grid) part their print across the whole sheet
// too: a clear band through both sides of the split, with a block of print above and below it on
// each side. A spread's pages part paragraphs by a line or two and leave three for a heading's
// space, rarely at the same height on both pages; a running head or a page number is a line of a
// page's thirty or more, no block.
constexpr double kPanelGapLines = 4.0;
constexpr double kPanelShare = 0.125;

} // namespace

bool panelsAcross(const cv::Mat &strokes, int c0, int c1, double line)
{
    const int rows = strokes.rows;
    c0 = std::clamp(c0, 0, strokes.cols);
    c1 = std::clamp(c1, c0, strokes.cols);
    std::vector<int> before[2]; // rows with print on each side above each row
    for (int side = 0; side < 2; ++side) {
        const cv::Mat part = side == 0 ? strokes.colRange(0, c0) : strokes.colRange(c1, strokes.cols);
        before[side].assign(rows + 1, 0);
        for (int y = 0; y < rows; ++y)
            before[side][y + 1] = before[side][y] + (!part.empty() && cv::countNonZero(part.row(y)) > 0 ? 1 : 0);
    }
    const auto printed = [&](int y) { return before[0][y + 1] > before[0][y] || before[1][y + 1] > before[1][y]; };
    for (int y = 0; y < rows;) {
        if (printed(y)) {
            ++y;
            continue;
        }
        int end = y;
        while (end + 1 < rows && !printed(end + 1))
            ++end;
        bool blocks = end - y + 1 >= kPanelGapLines * line;
        for (int side = 0; side < 2 && blocks; ++side) {
            const double total = before[side][rows];
            blocks = before[side][y] >= kPanelShare * total && total - before[side][end + 1] >= kPanelShare * total &&
                     total > 0;
        }
        if (blocks)
            return true;
        y = end + 1;
    }
    return false;
}

} // namespace roughprint
