// The gutter test the engine without laser lines parts pages by: the band of columns round a
// split read in steps (its print strokes, the spine's lines down it, the columns print leaves
// clear) and judged.
#include "RoughDetectPrint.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
// Sobel response (|dx| + |dy| of 3 x 3 kernels) a stroke's edge reaches somewhere: a step of 30 grey
// levels within a pixel or two, where the shade beside a spine changes a few levels a pixel.
constexpr int kSharpEdge = 100;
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
// The fold and the shade beside it lie down one or two columns of the band, within two discs'
// width, however broken; lines down more, or spread wider, are a picture's hatching.
constexpr int kSpineLines = 2;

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

// The band of columns round the split, worked about 1000 pixels across the book's shorter side:
// letters keep a few pixels, the band costs little.
struct Band
{
    double g = 1.0;       // working pixels per book pixel
    int x0 = 0, x1 = 0;   // the book's columns it covers
    int k = 7;            // a disc wider than a letter's strokes, narrow against the lines' spacing
    double paper = 0.0;   // the book's paper level
    cv::Mat grey, level;  // the band, and its paper's level (a closing by the disc)
    cv::Mat strokes;      // dark strokes on its paper
    cv::Mat onPaper;      // where its paper is
    int split = 0;        // the split's column in the band
    double grain = 0.0;   // the paper's grain (see grainOf)
};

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

// The print's line height: its letters' median size; without letters to tell, the disc.
double lineHeightOf(std::vector<int> sizes, int k)
{
    if (sizes.size() < 10)
        return k;
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    return sizes[sizes.size() / 2];
}

// The sharpest edge (Sobel |dx| + |dy|) of each of the n components `labels` marks in the band.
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

// Lines down the band are no print: the fold (a thin line, often broken, joined here), the shade
// where a page bends into the spine (no wider than the disc). They are the spine's marks.
struct SpineLines
{
    std::vector<std::pair<double, int>> spans; // column and rows of each line
    std::vector<std::pair<int, int>> shade;    // first and last column of the spine's shade
    cv::Mat mask;                              // their strokes
    cv::Mat runs;                              // of those, the ones found as runs down the band
    std::vector<std::pair<int, int>> rules;    // first and last column of lines told as print's rules
};

// How the strokes a pass marks lines in were read.
enum class Pass
{
    Joined,  // joined down the band: a broken fold, no wider than a fifth of the disc
    AsFound, // as found: the shade, as wide as the disc, whole or in pieces
    Runs,    // only their runs down the band: a fold print runs into, as wide as two discs
};

// How many times strokes (`across`) run unbroken over columns x0 .. x1 on rows y0 .. y1-1: rows
// that do, one next to the other, are one crossing. Columns beyond the band cross nothing.
int crossingsOf(const cv::Mat &across, int x0, int x1, int y0, int y1)
{
    if (x0 < 0 || x1 >= across.cols)
        return 0;
    int crossings = 0;
    bool before = false;
    for (int y = std::max(0, y0); y < std::min(across.rows, y1); ++y) {
        const uchar *a = across.ptr<uchar>(y);
        const bool crossed = std::all_of(a + x0, a + x1 + 1, [](uchar v) { return v != 0; });
        crossings += crossed && !before ? 1 : 0;
        before = crossed;
    }
    return crossings;
}

// Marks the components of `mask` that run down the band, thin on average for their pass.
void markLines(const Band &band, const cv::Mat &mask, Pass pass, SpineLines *lines)
{
    const int tall = std::max(8, band.grey.rows / 10);
    const int meanWidth = pass == Pass::Joined ? std::max(3, band.k / 5) : pass == Pass::AsFound ? band.k : 2 * band.k;
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    std::vector<uchar> isLine(n, 0);
    bool any = false;
    const auto addLine = [&](double x, int rows, int left, int right) {
        any = true;
        lines->spans.push_back({x, rows});
        // The shade down a quarter of the band, whole: its broken ends lie in its columns.
        if (pass != Pass::Joined && 4 * rows >= band.grey.rows)
            lines->shade.push_back({left, right});
    };
    // Pieces too short to be a line alone, each longer down than a letter is tall (the disc) and
    // twice as long as wide: the shade breaks into them beside a curled page's print. Only among
    // strokes as found: joined down the band, a column of letters' ends makes such pieces too.
    std::vector<int> pieces, runs;
    for (int i = 1; i < n; ++i) {
        const int h = stats.at<int>(i, cv::CC_STAT_HEIGHT), area = stats.at<int>(i, cv::CC_STAT_AREA);
        // Thin on average is not enough: a ruled grid (a few rules down, more across) is as
        // thin, but its rules run across the band, and they are print.
        const int across = stats.at<int>(i, cv::CC_STAT_WIDTH);
        if (area > meanWidth * h || across > 2 * band.k)
            continue;
        const int left = stats.at<int>(i, cv::CC_STAT_LEFT);
        if (h >= tall && pass == Pass::Runs) {
            runs.push_back(i);
        } else if (h >= tall) {
            isLine[i] = 1;
            addLine(centroids.at<double>(i, 0), h, left, left + across - 1);
        } else if (pass == Pass::AsFound && h > band.k && h >= 2 * across) {
            pieces.push_back(i);
        }
    }
    // Runs are a fold only where those in its columns, together, run down half the band: a run
    // alone, shorter, is a letter's stem in a column of them, a picture's edge. A run that rules
    // cross, print reaching a disc past it on both sides in two places or more, is a grid's line.
    cv::Mat across;
    if (!runs.empty())
        cv::dilate(band.strokes, across, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, 3)));
    for (const int i : runs) {
        if (crossingsOf(across, stats.at<int>(i, cv::CC_STAT_LEFT) - band.k,
                        stats.at<int>(i, cv::CC_STAT_LEFT) + stats.at<int>(i, cv::CC_STAT_WIDTH) - 1 + band.k,
                        stats.at<int>(i, cv::CC_STAT_TOP),
                        stats.at<int>(i, cv::CC_STAT_TOP) + stats.at<int>(i, cv::CC_STAT_HEIGHT)) >= 2)
            continue;
        const double x = centroids.at<double>(i, 0);
        std::vector<uchar> covered(band.grey.rows, 0);
        for (const int j : runs)
            if (std::fabs(centroids.at<double>(j, 0) - x) <= band.k) {
                const int y = stats.at<int>(j, cv::CC_STAT_TOP);
                std::fill(covered.begin() + y, covered.begin() + y + stats.at<int>(j, cv::CC_STAT_HEIGHT), 1);
            }
        if (2 * std::count(covered.begin(), covered.end(), 1) < band.grey.rows)
            continue;
        const int left = stats.at<int>(i, cv::CC_STAT_LEFT);
        isLine[i] = 1;
        addLine(x, stats.at<int>(i, cv::CC_STAT_HEIGHT), left, left + stats.at<int>(i, cv::CC_STAT_WIDTH) - 1);
    }
    // Pieces one above the other in the same columns that together run as far down as a line
    // are that line, broken.
    std::vector<uchar> grouped(n, 0);
    for (const int i : pieces) {
        if (grouped[i])
            continue;
        int left = stats.at<int>(i, cv::CC_STAT_LEFT), right = left + stats.at<int>(i, cv::CC_STAT_WIDTH) - 1;
        std::vector<int> group = {i};
        for (const int j : pieces) {
            const int l = stats.at<int>(j, cv::CC_STAT_LEFT), r = l + stats.at<int>(j, cv::CC_STAT_WIDTH) - 1;
            if (j != i && !grouped[j] && l <= right && r >= left) {
                group.push_back(j);
                left = std::min(left, l);
                right = std::max(right, r);
            }
        }
        if (group.size() < 2)
            continue;
        std::vector<uchar> covered(band.grey.rows, 0);
        double x = 0.0, weight = 0.0;
        for (const int j : group) {
            const int y = stats.at<int>(j, cv::CC_STAT_TOP);
            std::fill(covered.begin() + y, covered.begin() + y + stats.at<int>(j, cv::CC_STAT_HEIGHT), 1);
            const int area = stats.at<int>(j, cv::CC_STAT_AREA);
            x += area * centroids.at<double>(j, 0);
            weight += area;
        }
        const int rows = static_cast<int>(std::count(covered.begin(), covered.end(), 1));
        if (rows < tall)
            continue;
        for (const int j : group)
            grouped[j] = isLine[j] = 1;
        addLine(x / weight, rows, left, right);
    }
    if (!any)
        return;
    for (int y = 0; y < band.grey.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        uchar *m = lines->mask.ptr<uchar>(y);
        uchar *r = lines->runs.ptr<uchar>(y);
        for (int x = 0; x < band.grey.cols; ++x) {
            m[x] |= isLine[l[x]] ? 255 : 0;
            if (pass == Pass::Runs)
                r[x] |= isLine[l[x]] ? 255 : 0;
        }
    }
}

// A rule down a gap between columns of print has the print within a letter of it on both sides
// over most of its length; a fold parts two pages' margins. Rules are print, not the spine's.
void dropRules(const Band &band, SpineLines *lines)
{
    if (lines->spans.empty())
        return;
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(band.strokes & ~lines->mask, labels, stats, centroids, 8, CV_32S);
    const std::vector<int> sharpest = sharpestOf(band, labels, n);
    std::vector<uchar> isPrint(n, 0);
    std::vector<int> sizes;
    for (int i = 1; i < n; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        isPrint[i] = stats.at<int>(i, cv::CC_STAT_AREA) >= 3 && sharpest[i] >= kSharpEdge;
        if (isPrint[i] && std::max(w, h) <= 5 * std::min(w, h))
            sizes.push_back(std::max(w, h));
    }
    const int letter = static_cast<int>(lineHeightOf(sizes, band.k));
    // Letters and words hem a rule; a piece taller than two letters (the ragged edge of a dark gap
    // the fold's runs left over) is none. Within a letter of it, up or down as well: between lines
    // of print the rule runs on.
    cv::Mat hem = cv::Mat::zeros(labels.size(), CV_8UC1);
    for (int y = 0; y < labels.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        uchar *h = hem.ptr<uchar>(y);
        for (int x = 0; x < labels.cols; ++x)
            h[x] = isPrint[l[x]] && stats.at<int>(l[x], cv::CC_STAT_HEIGHT) <= 2 * letter ? 255 : 0;
    }
    cv::dilate(hem, hem, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, 2 * letter + 1)));
    const auto printAt = [&](int y, int x0, int x1) {
        const uchar *h = hem.ptr<uchar>(y);
        for (int x = std::max(0, x0); x <= std::min(band.grey.cols - 1, x1); ++x)
            if (h[x])
                return true;
        return false;
    };
    cv::Mat lineLabels, lineStats, lineCentroids;
    const int m = cv::connectedComponentsWithStats(lines->mask, lineLabels, lineStats, lineCentroids, 8, CV_32S);
    for (int i = 1; i < m; ++i) {
        const int left = lineStats.at<int>(i, cv::CC_STAT_LEFT), top = lineStats.at<int>(i, cv::CC_STAT_TOP);
        const int w = lineStats.at<int>(i, cv::CC_STAT_WIDTH), h = lineStats.at<int>(i, cv::CC_STAT_HEIGHT);
        int rows = 0, hemmed = 0;
        for (int y = top; y < top + h; ++y) {
            const int *l = lineLabels.ptr<int>(y);
            int first = -1, last = -1;
            for (int x = left; x < left + w; ++x)
                if (l[x] == i) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            if (first < 0)
                continue;
            ++rows;
            hemmed += printAt(y, first - letter, first - 1) && printAt(y, last + 1, last + letter) ? 1 : 0;
        }
        if (rows == 0 || 2 * hemmed < rows)
            continue;
        const double x0 = left - 1.0, x1 = left + w;
        lines->rules.push_back({left, left + w - 1});
        lines->spans.erase(std::remove_if(lines->spans.begin(), lines->spans.end(),
                                          [&](const std::pair<double, int> &span) {
                                              return span.first >= x0 && span.first <= x1;
                                          }),
                           lines->spans.end());
        lines->shade.erase(std::remove_if(lines->shade.begin(), lines->shade.end(),
                                          [&](const std::pair<int, int> &c) { return c.first >= x0 && c.second <= x1; }),
                           lines->shade.end());
        lines->mask.setTo(0, lineLabels == i);
    }
}

// A fold runs down half the band or more, whole or in pieces aslant. A shorter line well apart
// from it, in one place, is letters' ends lined up down a page's print (joined, they reach a tenth
// of the band): print, and no hatching the fold belongs to. Short lines in several places are lines of print running down
// (a page lying turned a quarter) or hatching, and keep the fold from being told.
void dropShortLinesApart(const Band &band, SpineLines *lines)
{
    const auto longest = std::max_element(lines->spans.begin(), lines->spans.end(),
                                          [](const auto &a, const auto &b) { return a.second < b.second; });
    if (longest == lines->spans.end())
        return;
    const double fold = longest->first;
    const double reach = 2.0 * band.k;
    // The fold's pieces, however broken or aslant, lie within reach of its longest.
    const int x0 = std::max(0, cvFloor(fold - reach)), x1 = std::min(band.grey.cols - 1, cvCeil(fold + reach));
    int foldRows = 0;
    for (int y = 0; y < lines->mask.rows; ++y) {
        const uchar *m = lines->mask.ptr<uchar>(y);
        foldRows += std::any_of(m + x0, m + x1 + 1, [](uchar v) { return v != 0; }) ? 1 : 0;
    }
    if (2 * foldRows < band.grey.rows)
        return;
    const auto apart = [&](const std::pair<double, int> &span) {
        return 2 * span.second < band.grey.rows && std::fabs(span.first - fold) > reach;
    };
    double first = std::numeric_limits<double>::max(), last = std::numeric_limits<double>::lowest();
    for (const auto &span : lines->spans)
        if (apart(span)) {
            first = std::min(first, span.first);
            last = std::max(last, span.first);
        }
    if (first > last || last - first > band.k)
        return;
    lines->spans.erase(std::remove_if(lines->spans.begin(), lines->spans.end(), apart), lines->spans.end());
    lines->shade.erase(std::remove_if(lines->shade.begin(), lines->shade.end(),
                                      [&](const std::pair<int, int> &c) {
                                          return c.second < fold - reach || c.first > fold + reach;
                                      }),
                       lines->shade.end());
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(lines->mask, labels, stats, centroids, 8, CV_32S);
    std::vector<uchar> drop(n, 0);
    for (int i = 1; i < n; ++i)
        drop[i] = std::fabs(centroids.at<double>(i, 0) - fold) > reach &&
                  2 * stats.at<int>(i, cv::CC_STAT_HEIGHT) < band.grey.rows;
    for (int y = 0; y < labels.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        uchar *m = lines->mask.ptr<uchar>(y);
        for (int x = 0; x < labels.cols; ++x)
            if (drop[l[x]])
                m[x] = 0;
    }
}

SpineLines spineLinesOf(const Band &band)
{
    SpineLines lines;
    lines.mask = cv::Mat::zeros(band.grey.size(), CV_8UC1);
    lines.runs = cv::Mat::zeros(band.grey.size(), CV_8UC1);
    cv::Mat joined;
    cv::morphologyEx(band.strokes, joined, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, band.k)));
    markLines(band, joined, Pass::Joined, &lines);
    markLines(band, band.strokes, Pass::AsFound, &lines);
    // A fold that print runs into (an underscore, a letter touching it) is one piece with that
    // print, too wide for a line: its runs down the band are the fold.
    cv::Mat runs;
    const int tall = std::max(8, band.grey.rows / 10);
    cv::morphologyEx(band.strokes, runs, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, tall)));
    markLines(band, runs & ~lines.mask, Pass::Runs, &lines);
    dropShortLinesApart(band, &lines);
    std::vector<double> along;
    for (const auto &span : lines.spans)
        along.push_back(span.first);
    std::sort(along.begin(), along.end());
    int places = along.empty() ? 0 : 1;
    for (size_t i = 1; i < along.size(); ++i)
        places += along[i] - along[i - 1] > band.k ? 1 : 0;
    if (places > kSpineLines || (!along.empty() && along.back() - along.front() > 2 * band.k)) {
        lines.spans.clear();
        lines.shade.clear();
        lines.mask.setTo(0);
    }
    // Only now: lines in several places (a page's lines running down) keep the fold from being
    // told, rules among them or not.
    dropRules(band, &lines);
    lines.mask &= band.strokes;
    lines.runs &= lines.mask;
    return lines;
}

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
