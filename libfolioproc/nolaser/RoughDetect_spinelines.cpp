// The gutter test's second step: the spine's lines down the band round a split (the fold, the
// shade where a page bends into it, in pieces or whole), told from print's rules and hatching.
#include "RoughDetectGutter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace roughprint {

namespace {

// The fold and the shade beside it lie down one or two columns of the band, within two discs'
// width, however broken; lines down more, or spread wider, are a picture's hatching.
constexpr int kSpineLines = 2;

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

} // namespace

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

} // namespace roughprint
