// The page mapping's measures of a page's border lines.
#include "RoughDetectBorders.h"

#include <algorithm>
#include <cmath>

namespace roughborders {

std::vector<float> fitAlong(const std::vector<float> &line)
{
    const int n = static_cast<int>(line.size());
    if (n < 2 * kFit + 1)
        return line;
    const double m = kFit;
    const double norm = (2 * m + 1) * (4 * m * m + 4 * m - 3);
    std::vector<double> weight(kFit + 1);
    for (int i = 0; i <= kFit; ++i)
        weight[i] = (3.0 * (3 * m * m + 3 * m - 1) - 15.0 * i * i) / norm;
    const auto at = [&](int i) -> double {
        if (i < 0)
            return 2.0 * line[0] - line[-i];
        if (i >= n)
            return 2.0 * line[n - 1] - line[2 * (n - 1) - i];
        return line[i];
    };
    std::vector<float> fitted(n);
    for (int x = 0; x < n; ++x) {
        double sum = weight[0] * line[x];
        for (int i = 1; i <= kFit; ++i)
            sum += weight[i] * (at(x - i) + at(x + i));
        fitted[x] = static_cast<float>(sum);
    }
    return fitted;
}


// Near each column's integer row, where the brightness crosses halfway from what lies beyond the
// paper to the paper (paper below a top border, above a bottom one); then the fit along the line,
// so that neither noise nor the integer rows make a slope.
std::vector<float> subRowBorder(const cv::Mat &grey, const std::vector<int> &line, bool top, Steps *steps)
{
    constexpr int kReach = 5; // rows searched on either side of the integer row
    constexpr int kSide = 4;  // rows averaged on either side, beyond the search
    constexpr int kEdge = 40; // grey levels the paper must stand above what lies beyond it
    const int n = static_cast<int>(line.size());
    const int sign = top ? 1 : -1; // the direction from outside into the paper
    std::vector<float> rows(n);
    if (steps)
        steps->assign(n, 0);
    for (int x = 0; x < n; ++x) {
        const int r = line[x];
        rows[x] = static_cast<float>(r);
        const int outerEnd = r - sign * kReach, innerEnd = r + sign * kReach;
        if (std::min(outerEnd, innerEnd) - kSide < 0 || std::max(outerEnd, innerEnd) + kSide >= grey.rows)
            continue;
        const auto at = [&](int y) { return static_cast<int>(grey.ptr<uchar>(y)[x]); };
        int outside = 0, paper = 0;
        for (int i = 1; i <= kSide; ++i) {
            outside += at(outerEnd - sign * i);
            paper += at(innerEnd + sign * i);
        }
        const bool step = paper - outside >= kEdge * kSide;
        if (steps)
            (*steps)[x] = step ? 1 : -1;
        if (!step)
            continue;
        const double half = 0.5 * (outside + paper) / kSide;
        // The crossing nearest the integer row.
        double best = -1.0;
        for (int y = std::min(outerEnd, innerEnd); y < std::max(outerEnd, innerEnd); ++y) {
            const int a = at(y), b = at(y + 1);
            const bool crosses = top ? (a < half && b >= half) : (a >= half && b < half);
            if (!crosses)
                continue;
            const double position = y + (half - a) / static_cast<double>(b - a);
            if (best < 0.0 || std::fabs(position - r) < std::fabs(best - r))
                best = position;
        }
        if (best >= 0.0)
            rows[x] = static_cast<float>(best);
    }
    return fitAlong(rows);
}

// The camera's distance over the page's height in the picture where its focal length is not
// known; see columnLength.
constexpr double kDistanceOverHeight = 1.15;
// How much more paper a column's slope on one side of it tells than that on the other (a share of
// the lesser) before the span its slope is taken over is halved.
constexpr double kSlopeTurn = 0.1;

// Length of paper each page column holds, up to one factor for the whole page, from the page's
// height in the picture between its borders: a column whose paper lies deeper looks shorter and
// narrower by the same ratio, and one where the paper slopes is foreshortened by the slope, which
// the change of that height measures against the camera's distance in columns, its focal length.
// Unknown, that is taken as about the page's height in the picture, as a page filling a document
// camera's view stands; a wide-angle camera sees the page from nearer than that, and the slopes
// into the spine came out too steep. The axis column is where the camera looks straight down, from
// which a deeper column also moves sideways.
//
// Only columns whose two borders were both measured on paper (`measured`) tell a length: where
// either border is unseen (at the photo's edge, or no step to paper), the height's change is that
// of whatever was taken for a border, and a strip widened by it stretches its print into streaks.
// Such a column takes the length of the nearest measured column: the map goes on as it stood.
std::vector<float> columnLength(const std::vector<float> &top, const std::vector<float> &bottom, double axis,
                                const std::vector<uchar> &measured, double focal, int fold)
{
    const int n = static_cast<int>(top.size());
    std::vector<float> height(n);
    for (int x = 0; x < n; ++x)
        height[x] = std::max(1.0f, bottom[x] - top[x]);
    std::vector<float> sorted = height;
    std::nth_element(sorted.begin(), sorted.begin() + 9 * n / 10, sorted.end());
    const double distance = focal > 0.0 ? focal : kDistanceOverHeight * sorted[9 * n / 10];
    // Each measured column's slope is taken within its run of measured columns.
    std::vector<int> runStart(n), runEnd(n);
    for (int x = 0; x < n;) {
        int end = x + 1;
        while (end < n && (measured[end] != 0) == (measured[x] != 0))
            ++end;
        for (int i = x; i < end; ++i) {
            runStart[i] = x;
            runEnd[i] = end - 1;
        }
        x = end;
    }
    std::vector<float> length(n, -1.0f);
    for (int x = 0; x < n; ++x) {
        if (!measured[x])
            continue;
        // Where the slope changes within the span on the fold's half of the page, the span shrinks:
        // the steep paper by the fold, taken into a wide span, made the paper beside it too long.
        // Towards the outer edge the borders bend round corners and fingers more than the paper
        // does, and the wide span reads them better.
        const bool byTheFold = fold < 0 || 2 * std::abs(x - fold) < n;
        int reach = kSlope, a = 0, b = 0;
        while (true) {
            a = std::max(runStart[x], x - reach);
            b = std::min(runEnd[x], x + reach);
            if (!byTheFold || reach <= kSlope / 4 || a == x || b == x)
                break;
            const double before = (height[x] - height[a]) / static_cast<double>(x - a) / height[x];
            const double after = (height[b] - height[x]) / static_cast<double>(b - x) / height[x];
            const double lengthBefore = std::hypot(1.0, distance * before);
            const double lengthAfter = std::hypot(1.0, distance * after);
            if (std::fabs(lengthAfter - lengthBefore) <= kSlopeTurn * std::min(lengthBefore, lengthAfter))
                break;
            reach /= 2;
        }
        if (b <= a) {
            length[x] = 1.0f / std::max(1.0f, height[x]);
            continue;
        }
        const double H = height[x];
        // The whole change counts, under a row too: far from the axis, paper sloping by a row of
        // height over the span is seen a percent shorter or longer, and left out it piled up
        // across the page; the borders' noise is fitted out along them already.
        const double change = (height[b] - height[a]) / static_cast<double>(b - a) / H;
        const double across = 1.0 - (x - axis) * change;
        const double depth = distance * change;
        length[x] = static_cast<float>(std::sqrt(across * across + depth * depth) / H);
    }
    // Unmeasured columns: the nearest measured one's length (the left one on a tie); none measured,
    // each its own height's.
    std::vector<int> next(n, -1);
    for (int x = n - 1, seen = -1; x >= 0; --x) {
        if (measured[x])
            seen = x;
        next[x] = seen;
    }
    std::vector<float> filled(length);
    for (int x = 0, previous = -1; x < n; ++x) {
        if (measured[x]) {
            previous = x;
            continue;
        }
        const int after = next[x];
        if (previous < 0 && after < 0)
            filled[x] = 1.0f / height[x];
        else if (after < 0 || (previous >= 0 && x - previous <= after - x))
            filled[x] = length[previous];
        else
            filled[x] = length[after];
    }
    return filled;
}

// Columns of a page that its borders are judged on: all but the outer tenth, where fingers and
// the hands' shadows bend the border, not the paper.
std::pair<int, int> judgedColumns(int n, bool left)
{
    return left ? std::make_pair(n / 10, n) : std::make_pair(0, n - n / 10);
}

bool clearOfView(float border, float view, bool top)
{
    constexpr float kAtView = 3.0f;
    return top ? border > view + kAtView : border < view - kAtView;
}

// Columns whose border lies on the edge of what the photo shows (`viewTop`/`viewBottom` per
// column of the untrimmed page, whose first `shift` columns were trimmed): that edge slants across
// a book running past the photo and tells nothing of the paper. The fit along the border carries
// such a column's row into its neighbours, so they go with it. Nothing is left out where the edge
// would take most of the columns.
std::vector<uchar> borderAtView(const std::vector<float> &top, const std::vector<float> &bottom, int first,
                                int last, const std::vector<float> &viewTop, const std::vector<float> &viewBottom,
                                int shift)
{
    const int n = static_cast<int>(top.size());
    std::vector<uchar> out(n, 0);
    if (viewTop.size() < static_cast<size_t>(n + shift) || viewBottom.size() < static_cast<size_t>(n + shift))
        return out;
    for (int x = 0; x < n; ++x) {
        if (clearOfView(top[x], viewTop[x + shift], true) && clearOfView(bottom[x], viewBottom[x + shift], false))
            continue;
        for (int k = std::max(0, x - kFit); k <= std::min(n - 1, x + kFit); ++k)
            out[k] = 1;
    }
    int count = 0;
    for (int x = first; x < last; ++x)
        count += out[x];
    if (2 * count > last - first)
        std::fill(out.begin(), out.end(), 0);
    return out;
}

// True when the line keeps within a row of its least-squares straight line over columns
// begin .. end-1 but those `skip` marks.
bool runsStraight(const std::vector<float> &line, int begin, int end, const std::vector<uchar> &skip)
{
    constexpr double kStraight = 1.0;
    double m = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int x = begin; x < end; ++x) {
        if (skip[x])
            continue;
        m += 1.0;
        sx += x;
        sy += line[x];
        sxx += static_cast<double>(x) * x;
        sxy += x * static_cast<double>(line[x]);
    }
    if (m < 2)
        return true;
    const double slope = (m * sxy - sx * sy) / (m * sxx - sx * sx);
    const double offset = (sy - slope * sx) / m;
    for (int x = begin; x < end; ++x)
        if (!skip[x] && std::fabs(line[x] - (offset + slope * x)) > kStraight)
            return false;
    return true;
}

namespace {

// The play of a line: it follows each value only once that lies more than `play` away, so that
// wiggles of up to twice the play do not move it.
std::vector<float> withPlay(const std::vector<float> &line, float play)
{
    std::vector<float> out(line.size());
    float at = line.empty() ? 0.0f : line.front();
    for (size_t i = 0; i < line.size(); ++i) {
        at = std::clamp(at, line[i] - play, line[i] + play);
        out[i] = at;
    }
    return out;
}

// How far a line moves beyond what one valley takes (down to its lowest value and back up),
// wiggles of a few rows aside.
float beyondOneValley(const std::vector<float> &line)
{
    constexpr float kPlay = 2.0f;
    if (line.size() < 2)
        return 0.0f;
    const std::vector<float> p = withPlay(line, kPlay);
    float travel = 0.0f;
    for (size_t i = 1; i < p.size(); ++i)
        travel += std::fabs(p[i] - p[i - 1]);
    const float lowest = *std::min_element(p.begin(), p.end());
    return travel - (p.front() - lowest) - (p.back() - lowest);
}

} // namespace

bool onPlatform(const std::vector<float> &top, const std::vector<float> &bottom, const Steps &topSteps,
                const Steps &bottomSteps, const std::vector<uchar> &skip, bool left, int height)
{
    // A border with as many columns without a step as with one is no paper edge.
    constexpr double kStepShare = 0.5;
    // A top border lies lower (a bottom one higher) at the outer edge, where the paper droops, and
    // into the spine: one valley. Beyond it, a page cannot bend by two hundredths of its height.
    constexpr double kBend = 0.02;
    const int n = static_cast<int>(top.size());
    // Plain names: a lambda below reads them, and C++17 lets no lambda capture a structured binding.
    const std::pair<int, int> judged = judgedColumns(n, left);
    int first = judged.first;
    int last = judged.second;
    const auto stepsHold = [&](const Steps &steps) {
        int found = 0, missed = 0;
        for (int x = first; x < last; ++x) {
            if (skip[x])
                continue;
            found += steps[x] > 0 ? 1 : 0;
            missed += steps[x] < 0 ? 1 : 0;
        }
        return found >= kStepShare * (found + missed);
    };
    if (!stepsHold(topSteps) || !stepsHold(bottomSteps))
        return false;
    // The columns at the spine may hold the facing page's climb out of it: the split lies off the
    // spine by up to the 55 columns of a nearly centred book, and the spine's last few columns are
    // in its shadow.
    const int spineSide = std::max(n / 20, 55);
    if (left)
        last = std::max(first, last - spineSide);
    else
        first = std::min(last, first + spineSide);
    std::vector<float> t, b;
    for (int x = first; x < last; ++x)
        if (!skip[x]) {
            t.push_back(top[x]);
            b.push_back(-bottom[x]);
        }
    return beyondOneValley(t) <= kBend * height && beyondOneValley(b) <= kBend * height;
}

// A border's rows where it was not measured (`measured` 0), from the measured rows round them:
// straight between two measured columns, and past the last one on along the line fitted to the
// measured columns next to it, but never beyond the page's `rows` (a strip would sample nothing
// there). Rows taken from what was not the border bend and shear a strip.
void continueUnmeasured(std::vector<float> &line, const std::vector<uchar> &measured, int rows)
{
    const int n = static_cast<int>(line.size());
    std::vector<int> known;
    for (int x = 0; x < n; ++x)
        if (measured[x])
            known.push_back(x);
    if (known.empty() || static_cast<int>(known.size()) == n)
        return;
    // The straight line through up to kSlope measured columns from known[from] on, `dir` +1 or -1.
    const auto fitted = [&](size_t from, int dir, double *slope) {
        double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        int count = 0;
        for (long i = static_cast<long>(from); i >= 0 && i < static_cast<long>(known.size()) && count < kSlope;
             i += dir, ++count) {
            const int column = known[static_cast<size_t>(i)];
            const double x = column, y = line[static_cast<size_t>(column)];
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        const double d = count * sxx - sx * sx;
        *slope = d > 0.0 ? (count * sxy - sx * sy) / d : 0.0;
        return (sy - *slope * sx) / count;
    };
    const auto within = [rows](double y) { return static_cast<float>(std::clamp(y, 0.0, rows - 1.0)); };
    double slope = 0.0, base = fitted(0, 1, &slope);
    for (int x = 0; x < known.front(); ++x)
        line[x] = within(base + slope * x);
    base = fitted(known.size() - 1, -1, &slope);
    for (int x = known.back() + 1; x < n; ++x)
        line[x] = within(base + slope * x);
    for (size_t i = 1; i < known.size(); ++i) {
        const int a = known[i - 1], b = known[i];
        for (int x = a + 1; x < b; ++x)
            line[x] = line[a] + (line[b] - line[a]) * static_cast<float>(x - a) / static_cast<float>(b - a);
    }
}

// Clears runs of measured columns narrower than a fit's window: a few columns where a border
// falling away at the photo's edge steps to paper measure a slope steeper than any paper's, and the
// unmeasured columns round them took it up.
void dropShortRuns(std::vector<uchar> &measured)
{
    const int n = static_cast<int>(measured.size());
    for (int x = 0; x < n;) {
        int end = x + 1;
        while (end < n && (measured[end] != 0) == (measured[x] != 0))
            ++end;
        if (measured[x] && end - x < 2 * roughborders::kFit)
            std::fill(measured.begin() + x, measured.begin() + end, 0);
        x = end;
    }
}

} // namespace roughborders
