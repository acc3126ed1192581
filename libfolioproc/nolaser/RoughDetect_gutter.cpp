// The gutter test the engine without laser lines parts pages by: the band of columns round a
// split read in steps (its print strokes, the spine's lines down it in RoughDetect_spinelines.cpp,
// the columns print leaves clear) and judged.
#include "RoughDetectGutter.h"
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
// The paper darkens into the spine from both sides of the gutter by six of its grains (see
// grainOf) or more. Beside no spine its level still wanders across the band (lamp falloff,
// show-through) by up to four grains: 6.0 levels on the real photos' pages, whose grain reads
// 1.5 to 3.7 levels; their spines' shade lies 12 to 14 levels deep on paper of 1.5 (eight grains
// and more), a rendered spine's 14 to 39.
constexpr double kValleyGrains = 6.0;
// No paper's grain is taken below 1.5 levels: whole levels and a JPEG's smoothing hide a finer
// one (most neighbours read alike), while its texture goes on.
constexpr double kLeastGrain = 1.5;
// How far, in the book's width, a split may move to the gutter beside it.
constexpr double kSpineReach = 0.015;
// Rows of print a band needs before it can be told from a gutter: two lines of its print (a stray
// mark or a page number on bare paper is one), and a twentieth of the band's paper (pages of print
// carry it on most of their rows: 39 to 88 % of the band's paper rows on the real spreads).
constexpr double kFewLines = 2.0;
constexpr int kFewRowsShare = 20;
// A gutter column is crossed by print on at most a twentieth of the print rows: a running head, a
// page number or a plate's caption crosses it on a line or two of the page's thirty or more.
constexpr double kCrossedShare = 0.05;
// The band reaches 8 % of the book's width to each side: past both pages' inner margins (a gutter is
// 3 to 7 % of the spread) into their print.
constexpr double kBandReach = 0.08;

// By how many grey levels the paper (`onPaper`) of rows y0 .. y1-1 darkens from both sides of
// columns a .. b into the columns within k of the split; 0 where it is darker elsewhere. Columns
// `skip` marks (where given) are left out.
double valleyAt(const cv::Mat &grey, const cv::Mat &onPaper, int a, int b, int split, int k, int y0, int y1,
                const std::vector<uchar> *skip = nullptr)
{
    const int width = b - a + 1;
    const auto skipped = [&](int i) { return skip && (*skip)[static_cast<size_t>(a + i)]; };
    // The paper's own grey down each column (a closing would fill the narrow shade in).
    std::vector<double> columnLevel(width, 0.0);
    std::vector<uchar> values;
    for (int x = a; x <= b; ++x) {
        if (skipped(x - a))
            continue;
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
    int outerCount = 0, innerCount = 0;
    for (int i = 0; i < side; ++i) {
        if (!skipped(i)) {
            outer += columnLevel[i];
            ++outerCount;
        }
        if (!skipped(width - 1 - i)) {
            inner += columnLevel[width - 1 - i];
            ++innerCount;
        }
    }
    for (int i = std::max(side, split - k - a); i < std::min(width - side, split + k + 1 - a); ++i)
        if (!skipped(i))
            deepest = std::min(deepest, columnLevel[i]);
    for (int i = side; i < width - side; ++i)
        if (!skipped(i) && columnLevel[i] < deepest)
            return 0.0;
    if (deepest > 255.0 || outerCount == 0 || innerCount == 0)
        return 0.0;
    return std::min(outer / outerCount, inner / innerCount) - deepest;
}

// Columns c0 .. c1-1 of the book (clipped to it) in grey, worked at scale g.
cv::Mat greyColumns(const cv::Mat &book, int c0, int c1, double g)
{
    cv::Mat grey;
    cv::cvtColor(book.colRange(c0, c1), grey, cv::COLOR_BGR2GRAY);
    if (g < 1.0)
        cv::resize(grey, grey, cv::Size(std::max(1, cvRound(grey.cols * g)), std::max(1, cvRound(grey.rows * g))), 0, 0,
                   cv::INTER_AREA);
    return grey;
}

// Paper: at least half as bright as the book's paper, and not the dark ground.
double paperFloor(double paper)
{
    return std::max(50.0, 0.5 * paper);
}

// `line`: the print's line height (see lineHeightOf).
bool tooFewPrintRows(int printRows, int paperRows, double line)
{
    return printRows < std::max(kFewLines * line, static_cast<double>(paperRows / kFewRowsShare));
}

// True when columns c0 .. c1-1 of the book (clipped to it), worked at scale g, hold print on too
// few rows to be told from bare paper, by the band's line height `line`.
bool bareBeyond(const cv::Mat &book, int c0, int c1, double g, int k, double paper, double line)
{
    c0 = std::max(0, c0);
    c1 = std::min(book.cols, c1);
    if (c1 - c0 < 8)
        return true;
    const cv::Mat grey = greyColumns(book, c0, c1, g);
    cv::Mat level;
    const cv::Mat strokes = printStrokes(grey, k, paper, &level);
    cv::Mat rowsWithPrint, paperRows;
    cv::reduce(strokes, rowsWithPrint, 1, cv::REDUCE_MAX);
    cv::reduce(level > paperFloor(paper), paperRows, 1, cv::REDUCE_MAX);
    return tooFewPrintRows(cv::countNonZero(rowsWithPrint), cv::countNonZero(paperRows), line);
}


// The paper's grain: the robust spread of its bare pixels (no print within a disc) from pixel to
// pixel, in grey levels (1.4826 median absolute differences of neighbours, over the square root
// of 2); no less than kLeastGrain. Shade and lamp falloff change too slowly to count in it.
double grainOf(const Band &band)
{
    cv::Mat nearPrint;
    cv::dilate(band.strokes, nearPrint, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(band.k, band.k)));
    int histogram[256] = {};
    int count = 0;
    for (int y = 0; y < band.grey.rows; ++y) {
        const uchar *g = band.grey.ptr<uchar>(y);
        const uchar *p = band.onPaper.ptr<uchar>(y), *n = nearPrint.ptr<uchar>(y);
        for (int x = 0; x + 1 < band.grey.cols; ++x)
            if (p[x] && p[x + 1] && !n[x] && !n[x + 1]) {
                ++histogram[std::abs(g[x + 1] - g[x])];
                ++count;
            }
    }
    if (count == 0)
        return kLeastGrain;
    // The median of whole differences, read within its level as spread evenly over it (0 stands
    // for 0 .. 0.5, v for v - 0.5 .. v + 0.5): a grain of two or three levels is told apart from
    // its neighbours.
    int below = 0, v = 0;
    while (2 * (below + histogram[v]) < count)
        below += histogram[v++];
    const double median = (v == 0 ? 0.0 : v - 0.5) + (v == 0 ? 0.5 : 1.0) * (0.5 * count - below) / histogram[v];
    return std::max(kLeastGrain, 1.4826 * median / std::sqrt(2.0));
}

Band bandAround(const cv::Mat &book, int column)
{
    Band band;
    const int shorter = std::min(book.rows, book.cols);
    band.g = std::min(1.0, 1000.0 / shorter);
    const int reach = std::max(4, static_cast<int>(kBandReach * book.cols));
    band.x0 = std::max(0, column - reach);
    band.x1 = std::min(book.cols, column + reach);
    band.grey = greyColumns(book, band.x0, band.x1, band.g);
    band.paper = paperLevel(book);
    band.k = std::max(7, static_cast<int>(shorter * band.g / 60)) | 1;
    band.strokes = printStrokes(band.grey, band.k, band.paper, &band.level);
    cv::threshold(band.level, band.onPaper, paperFloor(band.paper), 255, cv::THRESH_BINARY);
    band.split = std::clamp(cvRound((column - band.x0) * band.g), 0, band.grey.cols - 1);
    band.grain = grainOf(band);
    return band;
}

} // namespace

double lineHeightOf(std::vector<int> sizes, int k)
{
    if (sizes.size() < 10)
        return k;
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    return sizes[sizes.size() / 2];
}

std::vector<int> sharpestOf(const Band &band, const cv::Mat &labels, int n)
{
    std::vector<int> sharpest(n, 0);
    cv::Mat gx, gy;
    cv::Sobel(band.grey, gx, CV_16S, 1, 0);
    cv::Sobel(band.grey, gy, CV_16S, 0, 1);
    for (int y = 0; y < band.grey.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        const short *dx = gx.ptr<short>(y), *dy = gy.ptr<short>(y);
        for (int x = 0; x < band.grey.cols; ++x)
            if (l[x])
                sharpest[l[x]] = std::max(sharpest[l[x]], std::abs(dx[x]) + std::abs(dy[x]));
    }
    return sharpest;
}

namespace {

// The band's print: strokes with a sharp edge that are none of the spine's lines.
struct Print
{
    cv::Mat labels;
    std::vector<uchar> keep;    // per component
    std::vector<int> sizes;     // letters' sizes: their height, or their width where lines run down
    std::vector<int> perColumn; // rows with print, per column
    std::vector<int> rulesAcross;
    int rows = 0;               // rows with print anywhere

    bool at(const int *labelRow, int x) const { return keep[labelRow[x]] != 0; }
};

Print printOf(const Band &band, const SpineLines &lines)
{
    Print print;
    cv::Mat stats, centroids;
    // The strokes' edges along a fold found as runs, within half a disc of it, are its edges too.
    cv::Mat nearRuns;
    cv::dilate(lines.runs, nearRuns, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(band.k, 1)));
    const int n = cv::connectedComponentsWithStats(band.strokes & ~lines.mask & ~nearRuns, print.labels, stats,
                                                   centroids, 8, CV_32S);
    // Print has sharp edges; the shade of a page bending into the spine, broken into pieces where
    // the dark is deepest, has none.
    const std::vector<int> sharpest = sharpestOf(band, print.labels, n);
    print.keep.assign(n, 1);
    print.keep[0] = 0;
    for (int i = 1; i < n; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        // Pieces of the shade where it breaks lie within its columns.
        const int left = stats.at<int>(i, cv::CC_STAT_LEFT), right = left + w - 1;
        const bool onLine = std::any_of(lines.shade.begin(), lines.shade.end(), [&](const std::pair<int, int> &c) {
            return left >= c.first - 2 && right <= c.second + 2;
        });
        if (area < 3 || sharpest[i] < kSharpEdge || onLine)
            print.keep[i] = 0;
        else if (std::max(w, h) <= 5 * std::min(w, h))
            print.sizes.push_back(std::max(w, h));
    }
    print.perColumn.assign(band.grey.cols, 0);
    for (int y = 0; y < band.grey.rows; ++y) {
        const int *l = print.labels.ptr<int>(y);
        bool any = false;
        for (int x = 0; x < band.grey.cols; ++x)
            if (print.at(l, x)) {
                ++print.perColumn[x];
                any = true;
            }
        print.rows += any ? 1 : 0;
    }
    return print;
}

// Rules running across a column (print reaching a disc past it on both sides, row after row) show
// the paper going on there: a thin rule adds few pixels to a column, but two of them cross no
// gutter.
std::vector<int> rulesAcrossOf(const Print &print, int k)
{
    const int cols = print.labels.cols;
    std::vector<int> rules(cols, 0);
    std::vector<uchar> crossed(cols, 0), above(cols, 0);
    for (int y = 0; y < print.labels.rows; ++y) {
        const int *l = print.labels.ptr<int>(y);
        std::fill(crossed.begin(), crossed.end(), 0);
        for (int x = 0; x < cols;) {
            if (!print.at(l, x)) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < cols && print.at(l, end + 1))
                ++end;
            for (int c = x + k; c <= end - k; ++c)
                crossed[c] = 1;
            x = end + 1;
        }
        for (int x = 0; x < cols; ++x) {
            rules[x] += crossed[x] && !above[x] ? 1 : 0;
            above[x] = crossed[x];
        }
    }
    return rules;
}

// What the band's steps found, and the judgement of a run of clear columns as a gutter.
struct Reading
{
    const cv::Mat &book;
    const Band &band;
    const SpineLines &lines;
    const Print &print;
    double line = 0.0;
    bool shadeOnly = false;
    Gutter base;
    // The whole book's print strokes, worked as the band is: made when first asked for.
    mutable cv::Mat bookStrokes;

    bool panelsAcrossAt(int a, int b) const
    {
        if (bookStrokes.empty())
            bookStrokes = printStrokes(greyColumns(book, 0, book.cols, band.g), band.k, band.paper);
        const int offset = cvRound(band.x0 * band.g);
        return panelsAcross(bookStrokes, offset + a, offset + b + 1, line);
    }

    bool clear(int x) const
    {
        return print.perColumn[x] <= kCrossedShare * print.rows && print.rulesAcross[x] < 2;
    }

    // By how many levels the paper darkens into `middle` from both sides of columns a .. b, on the
    // rows with print on both sides: a spine runs the page's height, so its shade shows in three
    // of four stretches of them.
    double valley(int a, int b, int middle) const
    {
        // Where only the shade counts, the spine's thin lines (a rule, a crease) are left out with
        // the column on each side their edges blur into.
        std::vector<uchar> lineColumns;
        if (shadeOnly && !lines.spans.empty()) {
            cv::Mat labels, stats, centroids, thin = cv::Mat::zeros(lines.mask.size(), CV_8UC1);
            const int n = cv::connectedComponentsWithStats(lines.mask, labels, stats, centroids, 8, CV_32S);
            for (int i = 1; i < n; ++i)
                if (stats.at<int>(i, cv::CC_STAT_WIDTH) <= std::max(3, band.k / 5))
                    thin.setTo(255, labels == i);
            cv::Mat covered;
            cv::reduce(thin, covered, 0, cv::REDUCE_MAX);
            cv::dilate(covered, covered, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 1)));
            lineColumns.assign(covered.ptr<uchar>(0), covered.ptr<uchar>(0) + covered.cols);
        }
        std::vector<int> rows;
        for (int y = 0; y < band.grey.rows; ++y) {
            const int *l = print.labels.ptr<int>(y);
            bool before = false, after = false;
            for (int x = 0; x < a && !before; ++x)
                before = print.at(l, x);
            for (int x = b + 1; x < band.grey.cols && !after; ++x)
                after = print.at(l, x);
            if (before && after)
                rows.push_back(y);
        }
        std::vector<double> valleys;
        for (int q = 0; q < 4 && rows.size() >= 8; ++q)
            valleys.push_back(valleyAt(band.grey, band.onPaper, a, b, middle, band.k, rows[rows.size() * q / 4],
                                       rows[(rows.size() * (q + 1) - 1) / 4] + 1,
                                       lineColumns.empty() ? nullptr : &lineColumns));
        std::sort(valleys.begin(), valleys.end());
        return valleys.size() == 4 ? valleys[1] : 0.0;
    }

    // Rows the spine's lines cover within a disc of column `middle`: a fold broken where a laser
    // line or a shadow crosses it leaves its pieces one above the other.
    int foldRows(int middle) const
    {
        const int x0 = std::max(0, middle - band.k), x1 = std::min(band.grey.cols - 1, middle + band.k);
        int rows = 0;
        for (int y = 0; y < lines.mask.rows; ++y) {
            const uchar *m = lines.mask.ptr<uchar>(y);
            rows += std::any_of(m + x0, m + x1 + 1, [](uchar v) { return v != 0; }) ? 1 : 0;
        }
        return rows;
    }

    // The clear columns a .. b judged as a gutter with its spine at `middle`.
    Gutter judge(int a, int b, int middle) const
    {
        Gutter j = base;
        j.clearWidth = (b - a + 1) / (band.g * book.cols);
        j.clearLines = (b - a + 1) / line;
        j.column = std::clamp(band.x0 + cvRound(middle / band.g), 0, book.cols - 1);
        // A spine shows there: its fold (a line down half the paper by the middle, whole or in
        // pieces), or the paper darkening into it from both sides beside the print it parts.
        for (const auto &[x, h] : lines.spans)
            j.spine = j.spine || (!shadeOnly && std::fabs(x - middle) <= band.k && 2 * h >= band.grey.rows);
        if (!j.spine && !shadeOnly && !lines.spans.empty())
            j.spine = 2 * foldRows(middle) >= band.grey.rows;
        if (!j.spine && b - a + 1 >= 8) {
            j.valley = valley(a, b, middle);
            j.shaded = j.spine = j.valley >= kValleyGrains * band.grain;
        }
        const bool wide = j.clearLines >= kGutterLines && j.clearWidth >= kGutterWidth;
        const bool narrow = j.clearLines >= kSpineGutterLines && j.clearWidth >= kSpineGutterWidth;
        // With no spine to show it, a wide clear band is a gutter only where it is the one band
        // parting the print.
        j.isGutter = (wide && (j.spine || !panelsAcrossAt(a, b))) || (narrow && j.spine);
        return j;
    }

    // A spine found beside its gutter (at the edge of a page's print) moves into the nearest gutter
    // within reach where the spine shows, or beside a bare page; a gap between a page's blocks of
    // print shows neither. The split's own gutter, which print came within the fold's width of,
    // needs no more than itself.
    Gutter nearestGutter(int fold) const
    {
        const int split = band.split, cols = band.grey.cols;
        const int reachBand = static_cast<int>(kSpineReach * band.g * book.cols);
        const int width = band.x1 - band.x0;
        Gutter best = base;
        best.isGutter = false;
        int bestDistance = reachBand + 1;
        for (int x = 0; x < cols;) {
            if (!clear(x)) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < cols && clear(end + 1))
                ++end;
            const int distance = end < split ? split - end : x > split ? x - split : 0;
            if (distance < bestDistance) {
                Gutter there = judge(x, end, (x + end) / 2);
                // A gutter beside a bare page cuts no print however placed: no print from the
                // split to the band's edge, nor beyond it over the page.
                const bool bare =
                    (x == 0 && bareBeyond(book, band.x0 - width, band.x0, band.g, band.k, band.paper, line)) ||
                    (end == cols - 1 && bareBeyond(book, band.x1, band.x1 + width, band.g, band.k, band.paper, line));
                if (there.isGutter && (there.spine || bare || distance == 0)) {
                    // Just inside it, clear of its edge by the fold's width: the pages change least.
                    const int margin = std::min(fold, (end - x) / 2);
                    there.column = std::clamp(band.x0 + cvRound(std::clamp(split, x + margin, end - margin) / band.g),
                                              0, book.cols - 1);
                    best = there;
                    bestDistance = distance;
                }
            }
            x = end + 1;
        }
        return best;
    }
};

} // namespace

Gutter gutterAt(const cv::Mat &book, int column, bool shadeOnly)
{
    Gutter out;
    out.column = column;
    out.printless = true;
    if (book.empty() || book.cols < 8 || book.rows < 8)
        return out;
    const Band band = bandAround(book, column);
    const SpineLines lines = spineLinesOf(band);
    Print print = printOf(band, lines);
    out.printRows = print.rows;
    cv::Mat paperRow;
    cv::reduce(band.onPaper, paperRow, 1, cv::REDUCE_MAX);
    out.paperRows = cv::countNonZero(paperRow);
    // Too little print round the split to judge it by.
    const double line = lineHeightOf(print.sizes, band.k);
    if (tooFewPrintRows(print.rows, out.paperRows, line))
        return out;
    out.printless = false;
    out.grain = band.grain;
    print.rulesAcross = rulesAcrossOf(print, band.k);
    const Reading reading{book, band, lines, print, line, shadeOnly, out, {}};

    // The clear columns at the split, the fold itself aside: dark and often broken, it may lie
    // where the split does.
    const int fold = std::max(2, band.k / 3);
    int a = std::max(0, band.split - fold), b = std::min(band.grey.cols - 1, band.split + fold);
    // A rule down a page's columns is print: no gutter runs along it.
    const bool onARule = std::any_of(lines.rules.begin(), lines.rules.end(),
                                     [&](const std::pair<int, int> &c) { return c.first <= b && c.second >= a; });
    if (!onARule && reading.clear(a) && reading.clear(b)) {
        while (a > 0 && reading.clear(a - 1))
            --a;
        while (b + 1 < band.grey.cols && reading.clear(b + 1))
            ++b;
        Gutter here = reading.judge(a, b, band.split);
        if (here.isGutter) {
            here.column = column;
            return here;
        }
    }
    return reading.nearestGutter(fold);
}

} // namespace roughprint
