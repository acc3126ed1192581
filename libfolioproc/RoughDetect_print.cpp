// The print on a book's paper, by which the engine without laser lines checks its results.
#include "RoughDetectPrint.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace roughprint {

namespace {

// A gutter is two pages' inner margins: several lines of print wide, and three hundredths of the
// book. The gaps between a page's columns, or between the lines of a page lying on its side, are
// about one or two lines wide.
constexpr double kGutterLines = 2.5;
constexpr double kGutterWidth = 0.03;
// Where the spine shows in it, a gutter may be narrower: a curled book's pages foreshorten their
// margins into the spine.
constexpr double kSpineGutterLines = 1.5;
constexpr double kSpineGutterWidth = 0.012;
// Grey levels the paper darkens by into the spine, against both sides of the gutter.
constexpr double kValley = 8.0;
// How far, in the book's width, a split may move to the gutter beside it.
constexpr double kSpineReach = 0.015;
// Sobel response (|dx| + |dy| of 3 x 3 kernels) a stroke's edge reaches somewhere: a step of 30 grey
// levels within a pixel or two, where the shade beside a spine changes a few levels a pixel.
constexpr int kSharpEdge = 100;
// Rows of print a band needs before it can be told from a gutter.
constexpr int kFewRows = 20;
// The fold and the shade beside it lie down one or two columns of the band, within two discs'
// width, however broken; lines down more, or spread wider, are a picture's hatching.
constexpr int kSpineLines = 2;

// By how many grey levels the paper (`onPaper`) of rows y0 .. y1-1 darkens from both sides of
// columns a .. b into the columns within k of the split; 0 where it is darker elsewhere.
double valleyAt(const cv::Mat &grey, const cv::Mat &onPaper, int a, int b, int split, int k, int y0, int y1)
{
    const int width = b - a + 1;
    // The paper's own grey down each column (a closing would fill the narrow shade in).
    std::vector<double> columnLevel(width, 0.0);
    std::vector<uchar> values;
    for (int x = a; x <= b; ++x) {
        values.clear();
        for (int y = y0; y < y1; ++y)
            if (onPaper.at<uchar>(y, x))
                values.push_back(grey.at<uchar>(y, x));
        if (values.empty())
            return 0.0;
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        columnLevel[x - a] = values[values.size() / 2];
    }
    const int side = width / 4;
    double outer = 0.0, inner = 0.0, deepest = 1e9;
    for (int i = 0; i < side; ++i) {
        outer += columnLevel[i];
        inner += columnLevel[width - 1 - i];
    }
    for (int i = std::max(side, split - k - a); i < std::min(width - side, split + k + 1 - a); ++i)
        deepest = std::min(deepest, columnLevel[i]);
    for (int i = side; i < width - side; ++i)
        if (columnLevel[i] < deepest)
            return 0.0;
    return deepest > 255.0 ? 0.0 : std::min(outer, inner) / side - deepest;
}

} // namespace

namespace {

// True when columns c0 .. c1-1 of the book (clipped to it), worked at scale g, hold print on too
// few rows to be told from bare paper.
bool bareBeyond(const cv::Mat &book, int c0, int c1, double g, int k, double paper)
{
    c0 = std::max(0, c0);
    c1 = std::min(book.cols, c1);
    if (c1 - c0 < 8)
        return true;
    cv::Mat grey;
    cv::cvtColor(book.colRange(c0, c1), grey, cv::COLOR_BGR2GRAY);
    if (g < 1.0)
        cv::resize(grey, grey, cv::Size(std::max(1, cvRound(grey.cols * g)), std::max(1, cvRound(grey.rows * g))), 0, 0,
                   cv::INTER_AREA);
    cv::Mat level;
    const cv::Mat strokes = printStrokes(grey, k, paper, &level);
    cv::Mat rowsWithPrint, paperRows;
    cv::reduce(strokes, rowsWithPrint, 1, cv::REDUCE_MAX);
    cv::reduce(level > std::max(50.0, 0.5 * paper), paperRows, 1, cv::REDUCE_MAX);
    return cv::countNonZero(rowsWithPrint) < std::max(kFewRows, cv::countNonZero(paperRows) / 20);
}

} // namespace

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

cv::Mat printStrokes(const cv::Mat &grey, int k, double paper, cv::Mat *paperLevels)
{
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
    // Beyond the picture lies ground: a strip of ground along its edge, narrower than the disc, is
    // no print on paper.
    cv::Mat level;
    cv::morphologyEx(grey, level, cv::MORPH_CLOSE, disc, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    if (paperLevels)
        *paperLevels = level;
    cv::Mat onPaper;
    cv::threshold(level, onPaper, std::max(50.0, 0.5 * paper), 255, cv::THRESH_BINARY);
    // Beside the paper's edge the closing lifts the ground to the paper's level.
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

Gutter gutterAt(const cv::Mat &book, int column)
{
    Gutter out;
    out.column = column;
    out.printless = true;
    if (book.empty() || book.cols < 8 || book.rows < 8)
        return out;
    // Worked about 1000 pixels across its shorter side: letters keep a few pixels, the band costs
    // little.
    const int shorter = std::min(book.rows, book.cols);
    const double g = std::min(1.0, 1000.0 / shorter);
    const int reach = std::max(4, static_cast<int>(0.08 * book.cols));
    const int x0 = std::max(0, column - reach), x1 = std::min(book.cols, column + reach);
    cv::Mat grey;
    cv::cvtColor(book.colRange(x0, x1), grey, cv::COLOR_BGR2GRAY);
    if (g < 1.0)
        cv::resize(grey, grey, cv::Size(std::max(1, cvRound(grey.cols * g)), std::max(1, cvRound(grey.rows * g))), 0, 0,
                   cv::INTER_AREA);
    const double paper = paperLevel(book);
    const int k = std::max(7, static_cast<int>(shorter * g / 60)) | 1;
    cv::Mat level;
    const cv::Mat strokes = printStrokes(grey, k, paper, &level);

    // Lines down the band are no print: the fold (a thin line, often broken, joined here), the shade
    // where a page bends into the spine (no wider than the disc). They are the spine's marks.
    const int tall = std::max(8, grey.rows / 10);
    const int thin = std::max(3, k / 5);
    std::vector<std::pair<double, int>> lineSpans; // column and rows of each line
    std::vector<std::pair<int, int>> lineColumns;  // first and last column of the spine's shade
    cv::Mat lines = cv::Mat::zeros(grey.size(), CV_8UC1);
    const auto markLines = [&](const cv::Mat &mask, int meanWidth) {
        cv::Mat labels, stats, centroids;
        const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
        std::vector<uchar> isLine(n, 0);
        bool any = false;
        for (int i = 1; i < n; ++i) {
            const int h = stats.at<int>(i, cv::CC_STAT_HEIGHT), area = stats.at<int>(i, cv::CC_STAT_AREA);
            // Thin on average is not enough: a ruled grid (a few rules down, more across) is as
            // thin, but its rules run across the band, and they are print.
            const int across = stats.at<int>(i, cv::CC_STAT_WIDTH);
            if (h >= tall && area <= meanWidth * h && across <= 2 * k) {
                isLine[i] = 1;
                any = true;
                lineSpans.push_back({centroids.at<double>(i, 0), h});
                // The shade down a quarter of the band, whole: its broken ends lie in its columns.
                const int left = stats.at<int>(i, cv::CC_STAT_LEFT);
                if (meanWidth == k && 4 * h >= grey.rows)
                    lineColumns.push_back({left, left + stats.at<int>(i, cv::CC_STAT_WIDTH) - 1});
            }
        }
        if (!any)
            return;
        for (int y = 0; y < grey.rows; ++y) {
            const int *l = labels.ptr<int>(y);
            uchar *m = lines.ptr<uchar>(y);
            for (int x = 0; x < grey.cols; ++x)
                m[x] |= isLine[l[x]] ? 255 : 0;
        }
    };
    cv::Mat joined;
    cv::morphologyEx(strokes, joined, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, k)));
    markLines(joined, thin);
    markLines(strokes, k);
    std::vector<double> along;
    for (const auto &span : lineSpans)
        along.push_back(span.first);
    std::sort(along.begin(), along.end());
    int places = along.empty() ? 0 : 1;
    for (size_t i = 1; i < along.size(); ++i)
        places += along[i] - along[i - 1] > k ? 1 : 0;
    if (places > kSpineLines || (!along.empty() && along.back() - along.front() > 2 * k)) {
        lineSpans.clear();
        lineColumns.clear();
        lines.setTo(0);
    }
    lines &= strokes;

    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(strokes & ~lines, labels, stats, centroids, 8, CV_32S);
    // Print has sharp edges; the shade of a page bending into the spine, broken into pieces where
    // the dark is deepest, has none.
    std::vector<int> sharpest(n, 0);
    {
        cv::Mat gx, gy;
        cv::Sobel(grey, gx, CV_16S, 1, 0);
        cv::Sobel(grey, gy, CV_16S, 0, 1);
        for (int y = 0; y < grey.rows; ++y) {
            const int *l = labels.ptr<int>(y);
            const short *dx = gx.ptr<short>(y), *dy = gy.ptr<short>(y);
            for (int x = 0; x < grey.cols; ++x)
                if (l[x])
                    sharpest[l[x]] = std::max(sharpest[l[x]], std::abs(dx[x]) + std::abs(dy[x]));
        }
    }
    std::vector<uchar> keep(n, 1);
    std::vector<int> sizes;
    keep[0] = 0;
    for (int i = 1; i < n; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        // Pieces of the shade where it breaks lie within its columns.
        const int left = stats.at<int>(i, cv::CC_STAT_LEFT), right = left + w - 1;
        const bool onLine = std::any_of(lineColumns.begin(), lineColumns.end(), [&](const std::pair<int, int> &c) {
            return left >= c.first - 2 && right <= c.second + 2;
        });
        if (area < 3 || sharpest[i] < kSharpEdge || onLine)
            keep[i] = 0;
        else if (std::max(w, h) <= 5 * std::min(w, h))
            sizes.push_back(std::max(w, h)); // a letter's height, or its width where lines run down
    }
    std::vector<int> perColumn(grey.cols, 0);
    int printRows = 0;
    for (int y = 0; y < grey.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        bool any = false;
        for (int x = 0; x < grey.cols; ++x)
            if (keep[l[x]]) {
                ++perColumn[x];
                any = true;
            }
        printRows += any ? 1 : 0;
    }
    out.printRows = printRows;
    const double paperFloor = std::max(50.0, 0.5 * paper);
    cv::Mat onPaper;
    cv::threshold(level, onPaper, paperFloor, 255, cv::THRESH_BINARY);
    cv::Mat paperRow;
    cv::reduce(onPaper, paperRow, 1, cv::REDUCE_MAX);
    out.paperRows = cv::countNonZero(paperRow);
    // Too little print round the split to judge it by.
    if (printRows < std::max(kFewRows, out.paperRows / 20))
        return out;
    out.printless = false;

    const int split = std::clamp(cvRound((column - x0) * g), 0, grey.cols - 1);
    // Rules running across a column (print reaching a disc past it on both sides, row after row)
    // show the paper going on there: a thin rule adds few pixels to a column, but two of them
    // cross no gutter.
    std::vector<int> rulesAcross(grey.cols, 0);
    {
        std::vector<uchar> crossed(grey.cols, 0), above(grey.cols, 0);
        for (int y = 0; y < grey.rows; ++y) {
            const int *l = labels.ptr<int>(y);
            std::fill(crossed.begin(), crossed.end(), 0);
            for (int x = 0; x < grey.cols;) {
                if (!keep[l[x]]) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end + 1 < grey.cols && keep[l[end + 1]])
                    ++end;
                for (int c = x + k; c <= end - k; ++c)
                    crossed[c] = 1;
                x = end + 1;
            }
            for (int x = 0; x < grey.cols; ++x) {
                rulesAcross[x] += crossed[x] && !above[x] ? 1 : 0;
                above[x] = crossed[x];
            }
        }
    }
    const auto clear = [&](int x) { return perColumn[x] <= 0.05 * printRows && rulesAcross[x] < 2; };
    // The print's line height: its letters' median size; without letters to tell, the disc.
    double line = k;
    if (sizes.size() >= 10) {
        std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
        line = sizes[sizes.size() / 2];
    }
    // The clear columns a .. b judged as a gutter with its spine at `middle`.
    const auto judge = [&](int a, int b, int middle) {
        Gutter j = out;
        j.clearWidth = (b - a + 1) / (g * book.cols);
        j.clearLines = (b - a + 1) / line;
        j.column = std::clamp(x0 + cvRound(middle / g), 0, book.cols - 1);
        // A spine shows there: its fold (a line down half the paper by the middle), or the paper
        // darkening into it from both sides beside the print it parts.
        for (const auto &[x, h] : lineSpans)
            j.spine = j.spine || (std::fabs(x - middle) <= k && 2 * h >= grey.rows);
        if (!j.spine && b - a + 1 >= 8) {
            // A spine runs the page's height: its shade shows in three of four stretches of the rows
            // with print on both sides.
            std::vector<int> rows;
            for (int y = 0; y < grey.rows; ++y) {
                const int *l = labels.ptr<int>(y);
                bool before = false, after = false;
                for (int x = 0; x < a && !before; ++x)
                    before = keep[l[x]] != 0;
                for (int x = b + 1; x < grey.cols && !after; ++x)
                    after = keep[l[x]] != 0;
                if (before && after)
                    rows.push_back(y);
            }
            std::vector<double> valleys;
            for (int q = 0; q < 4 && rows.size() >= 8; ++q)
                valleys.push_back(valleyAt(grey, onPaper, a, b, middle, k, rows[rows.size() * q / 4],
                                           rows[(rows.size() * (q + 1) - 1) / 4] + 1));
            std::sort(valleys.begin(), valleys.end());
            j.valley = valleys.size() == 4 ? valleys[1] : 0.0;
            j.spine = j.valley >= kValley;
        }
        const bool wide = j.clearLines >= kGutterLines && j.clearWidth >= kGutterWidth;
        const bool narrow = j.clearLines >= kSpineGutterLines && j.clearWidth >= kSpineGutterWidth;
        j.isGutter = wide || (narrow && j.spine);
        return j;
    };

    // The clear columns at the split, the fold itself aside: dark and often broken, it may lie
    // where the split does.
    const int fold = std::max(2, k / 3);
    int a = std::max(0, split - fold), b = std::min(grey.cols - 1, split + fold);
    if (clear(a) && clear(b)) {
        while (a > 0 && clear(a - 1))
            --a;
        while (b + 1 < grey.cols && clear(b + 1))
            ++b;
        const Gutter here = judge(a, b, split);
        if (here.isGutter) {
            Gutter kept = here;
            kept.column = column;
            return kept;
        }
    }
    // A spine found beside its gutter (at the edge of a page's print) moves into the nearest gutter
    // within reach where the spine shows, or beside a bare page; a gap between a page's blocks of
    // print shows neither. The split's own gutter, which print came within the fold's width of,
    // needs no more than itself.
    const int reachBand = static_cast<int>(kSpineReach * g * book.cols);
    Gutter best = out;
    best.isGutter = false;
    int bestDistance = reachBand + 1;
    for (int x = 0; x < grey.cols;) {
        if (!clear(x)) {
            ++x;
            continue;
        }
        int end = x;
        while (end + 1 < grey.cols && clear(end + 1))
            ++end;
        const int distance = end < split ? split - end : x > split ? x - split : 0;
        if (distance < bestDistance) {
            Gutter there = judge(x, end, (x + end) / 2);
            // A gutter beside a bare page cuts no print however placed: no print from the split to
            // the band's edge, nor beyond it over the page.
            const bool bare = (x == 0 && bareBeyond(book, x0 - (x1 - x0), x0, g, k, paper)) ||
                              (end == grey.cols - 1 && bareBeyond(book, x1, x1 + (x1 - x0), g, k, paper));
            if (there.isGutter && (there.spine || bare || distance == 0)) {
                // Just inside it, clear of its edge by the fold's width: the pages change least.
                const int margin = std::min(fold, (end - x) / 2);
                there.column = std::clamp(x0 + cvRound(std::clamp(split, x + margin, end - margin) / g), 0,
                                          book.cols - 1);
                best = there;
                bestDistance = distance;
            }
        }
        x = end + 1;
    }
    return best;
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

bool edgeThroughPrint(const cv::Mat &print, const std::vector<cv::Point2f> &corners, int letter)
{
    const cv::Rect inPicture(0, 0, print.cols, print.rows);
    const auto printAt = [&](const cv::Point2f &p) {
        const cv::Point q(cvRound(p.x), cvRound(p.y));
        return inPicture.contains(q) && print.at<uchar>(q) != 0;
    };
    // A stroke of print lies within a few working pixels of an edge that slices it, on both sides;
    // the picture's own edge slices nothing that could be kept.
    constexpr int kReach = 3;
    // A line of print a tenth of the edge long, sliced, crosses it on a fifth of that length (its
    // strokes): scattered crossings (a mark, a shadow at the paper's edge) are fewer.
    constexpr double kSliced = 0.02;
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
        if (crossed > 0 && crossed >= kSliced * stretch)
            return true;
    }
    return false;
}

} // namespace roughprint
