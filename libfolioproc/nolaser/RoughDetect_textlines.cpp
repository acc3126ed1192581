// A page whose borders give no map (a book filling the photo, pages running off it, or curled
// edges on a light table) still shows its curl in its lines of print: they run level on flat
// paper. Each column's rows are moved up or down by the bend the lines show there, so that they run
// straight; nothing moves sideways, so no letter is stretched.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "RoughDetectPrint.h"

namespace roughlines {
namespace {

// The page is read about 1000 pixels along its longer side: a letter keeps a dozen pixels.
constexpr double kReadSide = 1000.0;
// A disc wider than a letter's strokes at that size (as the gutter test reads print).
constexpr int kStroke = 7;
// Pieces of the bend across the page: the curl into a gutter sets in over a fifth to a tenth of
// the page's width, which pieces of an eighth follow; finer ones follow the letters' own wobble.
constexpr int kPieces = 8;
constexpr int kBases = kPieces + 3;
// The bend may change down the page as the camera sees the top and bottom of a curl apart: a
// parabola over the lines' rows.
constexpr int kRowTerms = 3;
// A field that moves rows by more than this share of the page is the fit of something else than
// lines bending into a gutter, which bend by a few hundredths of their length.
constexpr double kMostShift = 0.1;
// Lines a field over the page's rows is fitted to: a page of print shows dozens; a handful is a
// heading, a table or a card, whose few lines leave the field free to follow their letters.
constexpr int kFieldLines = 10;
// Straightened lines must run straighter by at least this share of the page's spread of slopes.
constexpr double kBetter = 0.1;

// Uniform cubic B-spline bases over [0, width): the kBases weights of column x, written from the
// first of the four that are not zero.
int splineAt(double x, double width, double w[4])
{
    const double s = std::clamp(x / width, 0.0, 1.0) * kPieces;
    const int piece = std::min(kPieces - 1, static_cast<int>(s));
    const double u = s - piece, v = 1.0 - u;
    w[0] = v * v * v / 6.0;
    w[1] = (3.0 * u * u * u - 6.0 * u * u + 4.0) / 6.0;
    w[2] = (-3.0 * u * u * u + 3.0 * u * u + 3.0 * u + 1.0) / 6.0;
    w[3] = u * u * u / 6.0;
    return piece;
}

struct Read
{
    double f = 1.0;  // read pixels per page pixel
    cv::Size size;   // the read picture's
    // Per line of print, its middle row at columns along it (read pixels).
    std::vector<std::vector<cv::Point2d>> lines;
};

// The lines of print of an 8-bit BGR page: its strokes joined along a line across the gaps
// between words (two letters' height), not across to the next line; a line runs a quarter of the
// page at least, and is no thicker than two letters (lines run together tell no row).
Read readLines(const cv::Mat &page)
{
    Read read;
    read.f = std::min(1.0, kReadSide / std::max(page.cols, page.rows));
    cv::Mat small;
    cv::resize(page, small, cv::Size(), read.f, read.f, cv::INTER_AREA);
    read.size = small.size();
    if (small.cols < 4 * kStroke || small.rows < 4 * kStroke)
        return read;
    cv::Mat grey;
    cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);
    const cv::Mat strokes = roughprint::printStrokes(grey, kStroke, roughprint::paperLevel(small));

    cv::Mat labels, stats, centres;
    int n = cv::connectedComponentsWithStats(strokes, labels, stats, centres, 8, CV_32S);
    std::vector<int> heights;
    for (int k = 1; k < n; ++k) {
        const int h = stats.at<int>(k, cv::CC_STAT_HEIGHT), w = stats.at<int>(k, cv::CC_STAT_WIDTH);
        if (h >= 3 && w <= 3 * h && h <= small.rows / 20)
            heights.push_back(h);
    }
    if (heights.size() < 20)
        return read;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const int letter = heights[heights.size() / 2];

    cv::Mat bands;
    cv::morphologyEx(strokes, bands, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * letter + 1, 1)));
    // Specks and the thin strokes joining two lines are no line.
    cv::morphologyEx(bands, bands, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(letter, std::max(2, letter / 3))));
    n = cv::connectedComponentsWithStats(bands, labels, stats, centres, 8, CV_32S);
    std::vector<std::vector<double>> sum(n), count(n);
    std::vector<int> kept(n, 0);
    for (int k = 1; k < n; ++k) {
        const int w = stats.at<int>(k, cv::CC_STAT_WIDTH), h = stats.at<int>(k, cv::CC_STAT_HEIGHT);
        // Thick as a line where it lies: a slanting or bent line spans more rows than its own.
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        if (w >= small.cols / 4 && 6 * h <= w && area <= 2 * letter * w) {
            kept[k] = 1;
            sum[k].assign(w, 0.0);
            count[k].assign(w, 0.0);
        }
    }
    for (int y = 0; y < labels.rows; ++y) {
        const int *row = labels.ptr<int>(y);
        for (int x = 0; x < labels.cols; ++x) {
            const int k = row[x];
            if (k > 0 && kept[k]) {
                const int i = x - stats.at<int>(k, cv::CC_STAT_LEFT);
                sum[k][i] += y;
                count[k][i] += 1.0;
            }
        }
    }
    // A sample every half letter: neighbouring columns tell the same row.
    const int step = std::max(1, letter / 2);
    for (int k = 1; k < n; ++k) {
        if (!kept[k])
            continue;
        std::vector<cv::Point2d> line;
        const int x0 = stats.at<int>(k, cv::CC_STAT_LEFT);
        for (size_t i = 0; i < sum[k].size(); i += step)
            if (count[k][i] > 0.0)
                line.emplace_back(x0 + static_cast<double>(i), sum[k][i] / count[k][i]);
        if (line.size() >= 8)
            read.lines.push_back(std::move(line));
    }
    return read;
}

// How straight the lines run: the spread of their slopes at their middles (a parabola through each),
// and the median of their bends (rise from the chord at the middle, over the length).
struct Straightness
{
    int count = 0;
    double spread = 0.0;
    double bend = 0.0;
};

Straightness straightnessOf(const std::vector<std::vector<cv::Point2d>> &lines)
{
    Straightness s;
    std::vector<double> slopes, bends;
    for (const std::vector<cv::Point2d> &line : lines) {
        const double a = line.front().x, b = line.back().x, mid = 0.5 * (a + b), half = 0.5 * (b - a);
        cv::Mat A(static_cast<int>(line.size()), 3, CV_64F), y(static_cast<int>(line.size()), 1, CV_64F), p;
        for (int i = 0; i < A.rows; ++i) {
            const double x = line[static_cast<size_t>(i)].x - mid;
            A.at<double>(i, 0) = x * x;
            A.at<double>(i, 1) = x;
            A.at<double>(i, 2) = 1.0;
            y.at<double>(i) = line[static_cast<size_t>(i)].y;
        }
        if (half <= 0.0 || !cv::solve(A, y, p, cv::DECOMP_SVD))
            continue;
        slopes.push_back(p.at<double>(1));
        bends.push_back(std::fabs(p.at<double>(0)) * half / 2.0);
    }
    s.count = static_cast<int>(slopes.size());
    if (slopes.empty())
        return s;
    double mean = 0.0;
    for (const double v : slopes)
        mean += v / s.count;
    for (const double v : slopes)
        s.spread += (v - mean) * (v - mean) / s.count;
    s.spread = std::sqrt(s.spread);
    std::nth_element(bends.begin(), bends.begin() + bends.size() / 2, bends.end());
    s.bend = bends[bends.size() / 2];
    return s;
}

// The bend as a field: row y of line k at column x lies at t_k + D(x, t_k), D a spline across the
// columns times a parabola over the rows, its mean over the columns 0 (a line keeps its mean row).
struct Field
{
    double width = 1.0, height = 1.0;
    double x0 = 0.0, x1 = 0.0, t0 = 0.0, t1 = 0.0; // where lines were read; held beyond
    cv::Mat c;                                       // kBases x kRowTerms
    std::vector<double> rows;                        // t_k

    double operator()(double x, double t) const
    {
        double w[4];
        const int first = splineAt(std::clamp(x, x0, x1), width, w);
        const double u = (std::clamp(t, t0, t1) - 0.5 * height) / (0.5 * height);
        const double q[kRowTerms] = {1.0, u, u * u};
        double d = 0.0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < kRowTerms; ++j)
                d += w[i] * q[j] * c.at<double>(first + i, j);
        return d;
    }
};

// Least squares over the lines' samples, their rows `rows` (t_k) where known (else each sample's own).
// The spline's neighbouring weights are held alike (columns without lines take their neighbours'
// bend) and a little towards 0.
bool fit(const std::vector<std::vector<cv::Point2d>> &lines, const std::vector<double> *rows, Field *field)
{
    const int L = static_cast<int>(lines.size());
    const int P = kBases * kRowTerms + L;
    cv::Mat N(P, P, CV_64F, cv::Scalar(0)), r(P, 1, CV_64F, cv::Scalar(0));
    const auto add = [&](const int *index, const double *value, int m, double target, double weight) {
        for (int a = 0; a < m; ++a) {
            r.at<double>(index[a]) += weight * value[a] * target;
            for (int b = 0; b < m; ++b)
                N.at<double>(index[a], index[b]) += weight * value[a] * value[b];
        }
    };
    int samples = 0;
    for (int k = 0; k < L; ++k)
        for (const cv::Point2d &p : lines[static_cast<size_t>(k)]) {
            double w[4];
            const int first = splineAt(p.x, field->width, w);
            const double t = rows ? (*rows)[static_cast<size_t>(k)] : p.y;
            const double u = (t - 0.5 * field->height) / (0.5 * field->height);
            const double q[kRowTerms] = {1.0, u, u * u};
            int index[4 * kRowTerms + 1];
            double value[4 * kRowTerms + 1];
            int m = 0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < kRowTerms; ++j) {
                    index[m] = (first + i) * kRowTerms + j;
                    value[m++] = w[i] * q[j];
                }
            index[m] = kBases * kRowTerms + k;
            value[m++] = 1.0;
            add(index, value, m, p.y, 1.0);
            ++samples;
        }
    // Each bend weight is held by about as many samples as a piece of the page holds.
    const double hold = static_cast<double>(samples) / kBases;
    // The field's mean over the columns: a line keeps its mean row.
    std::vector<double> mean(kBases, 0.0);
    constexpr int kColumns = 256;
    for (int s = 0; s < kColumns; ++s) {
        double w[4];
        const double x = (s + 0.5) / kColumns;
        const int first = splineAt(x * field->width, field->width, w);
        for (int i = 0; i < 4; ++i)
            mean[static_cast<size_t>(first + i)] += w[i] / kColumns;
    }
    int index[kBases];
    double value[kBases];
    for (int j = 0; j < kRowTerms; ++j) {
        for (int i = 0; i < kBases; ++i) {
            index[i] = i * kRowTerms + j;
            value[i] = mean[static_cast<size_t>(i)];
        }
        add(index, value, kBases, 0.0, 100.0 * samples);
        for (int i = 1; i + 1 < kBases; ++i) {
            const int idx[3] = {(i - 1) * kRowTerms + j, i * kRowTerms + j, (i + 1) * kRowTerms + j};
            const double v[3] = {1.0, -2.0, 1.0};
            add(idx, v, 3, 0.0, 0.1 * hold);
        }
        for (int i = 0; i < kBases; ++i) {
            const int idx[1] = {i * kRowTerms + j};
            const double v[1] = {1.0};
            add(idx, v, 1, 0.0, 1e-3 * hold);
        }
    }
    cv::Mat x;
    if (!cv::solve(N, r, x, cv::DECOMP_CHOLESKY) && !cv::solve(N, r, x, cv::DECOMP_SVD))
        return false;
    field->c = x.rowRange(0, kBases * kRowTerms).clone().reshape(1, kBases);
    field->rows.assign(x.ptr<double>(kBases * kRowTerms), x.ptr<double>(kBases * kRowTerms) + L);
    return true;
}

// Drops the lines lying further from the field than three times the median line does (at least a
// pixel); their rows go with them. True when any was dropped.
bool dropStrays(std::vector<std::vector<cv::Point2d>> *lines, Field *field)
{
    std::vector<double> off;
    for (size_t k = 0; k < lines->size(); ++k) {
        double sum = 0.0;
        for (const cv::Point2d &p : (*lines)[k]) {
            const double e = p.y - field->rows[k] - (*field)(p.x, field->rows[k]);
            sum += e * e;
        }
        off.push_back(std::sqrt(sum / static_cast<double>((*lines)[k].size())));
    }
    std::vector<double> sorted = off;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double bound = std::max(1.0, 3.0 * sorted[sorted.size() / 2]);
    std::vector<std::vector<cv::Point2d>> kept;
    std::vector<double> rows;
    for (size_t k = 0; k < lines->size(); ++k)
        if (off[k] <= bound) {
            kept.push_back((*lines)[k]);
            rows.push_back(field->rows[k]);
        }
    if (kept.size() == lines->size())
        return false;
    *lines = std::move(kept);
    field->rows = std::move(rows);
    return true;
}

} // namespace
} // namespace roughlines

cv::Mat RoughDetect::straightenByLines(const cv::Mat &page)
{
    using namespace roughlines;
    if (page.empty() || page.type() != CV_8UC3)
        return page;
    const Read read = readLines(page);
    if (static_cast<int>(read.lines.size()) < kFieldLines)
        return page;
    const Straightness before = straightnessOf(read.lines);

    Field field;
    field.width = read.size.width;
    field.height = read.size.height;
    field.x0 = field.width;
    field.t0 = field.height;
    for (const std::vector<cv::Point2d> &line : read.lines) {
        field.x0 = std::min(field.x0, line.front().x);
        field.x1 = std::max(field.x1, line.back().x);
    }
    // Rows of the lines from a first fit, then the field again with its parabola over them, without
    // the lines it does not follow (a rule or a laser line across the print, two lines run together).
    std::vector<std::vector<cv::Point2d>> lines = read.lines;
    if (!fit(lines, nullptr, &field))
        return page;
    std::vector<double> rows = field.rows;
    if (!fit(lines, &rows, &field))
        return page;
    if (dropStrays(&lines, &field)) {
        rows = field.rows;
        if (static_cast<int>(lines.size()) < kFieldLines || !fit(lines, &rows, &field))
            return page;
    }
    field.t0 = *std::min_element(field.rows.begin(), field.rows.end());
    field.t1 = *std::max_element(field.rows.begin(), field.rows.end());

    // The field on the read picture's grid, checked: it keeps the rows in order and moves them by a
    // bend, not by the page; under a pixel everywhere there is nothing to straighten.
    cv::Mat shift(read.size, CV_32FC1);
    double most = 0.0;
    for (int y = 0; y < shift.rows; ++y) {
        float *row = shift.ptr<float>(y);
        for (int x = 0; x < shift.cols; ++x) {
            row[x] = static_cast<float>(field(x, y));
            most = std::max(most, std::fabs(static_cast<double>(row[x])));
        }
    }
    if (most < 1.0 || most > kMostShift * shift.rows)
        return page;
    for (int y = 1; y < shift.rows; ++y)
        for (int x = 0; x < shift.cols; ++x)
            if (shift.at<float>(y, x) - shift.at<float>(y - 1, x) < -0.5f)
                return page;

    cv::Mat moved;
    cv::resize(shift, moved, page.size(), 0.0, 0.0, cv::INTER_LINEAR);
    moved *= 1.0 / read.f;
    cv::Mat mapX(page.size(), CV_32FC1), mapY(page.size(), CV_32FC1);
    for (int y = 0; y < page.rows; ++y) {
        float *mx = mapX.ptr<float>(y), *my = mapY.ptr<float>(y);
        const float *d = moved.ptr<float>(y);
        for (int x = 0; x < page.cols; ++x) {
            mx[x] = static_cast<float>(x);
            my[x] = static_cast<float>(y) + d[x];
        }
    }
    // Rows from beyond the page carry on its edge row: paper or ground, never print, since a cut
    // whose edge slices print is no spread handed out unmapped.
    cv::Mat straight;
    cv::remap(page, straight, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);

    // Only a page whose lines now run straighter is given, and none lost beyond the line or two that
    // a second reading splits or joins (a fifth at most).
    const Straightness after = straightnessOf(readLines(straight).lines);
    if (after.count < before.count - std::max(1, before.count / 5) || after.spread > (1.0 - kBetter) * before.spread ||
        after.bend > before.bend)
        return page;
    return straight;
}

bool RoughDetect::showsLinesOfAPage(const cv::Mat &page)
{
    using namespace roughlines;
    if (page.empty() || page.type() != CV_8UC3)
        return false;
    return static_cast<int>(readLines(page).lines.size()) >= kFieldLines;
}
