#include "BookDetectFun.h"

#include <algorithm>
#include <cmath>
#include <vector>

// A line's outer end often has no light of its own: the fingers holding the page erase it and
// the gap repair bridges it, flat where it found no neighbour to copy. The page bends most there
// (its edge curls), and all four lines cross the same bend, so the strip takes the bend from the
// lines beside it, joined at the line's last point centred on its own light.

namespace {

// How far in from the gap a steady point to join may lie.
constexpr int kMaxAnchorReach = 80;

// A line beside the one laid: its column offset at the same place on the page and its row at
// the anchor.
struct Reference
{
    int line;
    int shift;
    int base;
};

// The row of curve c at column x, else -1.
int rowAt(const std::vector<cv::Point> &c, int x)
{
    if (c.empty())
        return -1;
    const int i = x - c.front().x;
    return i >= 0 && i < static_cast<int>(c.size()) ? c[i].y : -1;
}

// The row of curve c at column x where c is steady there, else -1.
int steadyRowAt(const std::vector<cv::Point> &c, const std::vector<bool> &steady, int x)
{
    if (c.empty())
        return -1;
    const int i = x - c.front().x;
    if (i < 0 || i >= static_cast<int>(c.size()) || i >= static_cast<int>(steady.size()) || !steady[i])
        return -1;
    return c[i].y;
}

} // namespace

void BookDetectFun::redLineFollowEnds(std::vector<std::vector<cv::Point>> &curves,
                                      const std::vector<std::vector<bool>> &steady,
                                      const std::vector<std::vector<cv::Point>> &gaps, cv::Point2f across)
{
    const int lines = static_cast<int>(curves.size());
    if (static_cast<int>(steady.size()) != lines || static_cast<int>(gaps.size()) != lines)
        return;
    // Columns a point moves along the page per row it lies below another, following the box.
    const float lean = std::abs(across.y) > 1e-3f ? across.x / across.y : 0.0f;
    const std::vector<std::vector<cv::Point>> before = curves;
    for (int k = 0; k < lines; ++k) {
        std::vector<cv::Point> &line = curves[k];
        const int n = static_cast<int>(line.size());
        if (n == 0 || static_cast<int>(steady[k].size()) != n)
            continue;
        for (const cv::Point &gap : gaps[k]) {
            const bool opens = gap.x == 0 && gap.y < n - 1;
            const bool closes = gap.x > 0 && gap.y >= n - 1;
            if (!opens && !closes)
                continue;
            // The first steady point in from the gap.
            const int step = opens ? 1 : -1;
            int anchor = opens ? gap.y : gap.x;
            const int limit = anchor + step * kMaxAnchorReach;
            while (anchor >= 0 && anchor < n && anchor != limit && !steady[k][anchor])
                anchor += step;
            if (anchor < 0 || anchor >= n || anchor == limit)
                continue;
            const int ax = before[k][anchor].x;
            const int ay = before[k][anchor].y;

            // The nearest lines steady at the anchor's place on the page.
            std::vector<Reference> refs;
            for (int distance = 1; distance < lines && refs.empty(); ++distance) {
                for (const int r : {k - distance, k + distance}) {
                    if (r < 0 || r >= lines)
                        continue;
                    const int there = rowAt(before[r], ax);
                    if (there < 0)
                        continue;
                    const int shift = static_cast<int>(std::lround(static_cast<float>(there - ay) * lean));
                    const int base = steadyRowAt(before[r], steady[r], ax + shift);
                    if (base >= 0)
                        refs.push_back({r, shift, base});
                }
            }
            if (refs.empty())
                continue;

            // Outward from the anchor: the mean rise of those lines since the anchor; across a
            // line's own points without light its rise runs straight from the last steady point
            // to the next, and past its last one it stays.
            const int strip = opens ? anchor : n - 1 - anchor;
            std::vector<double> sum(static_cast<size_t>(strip), 0.0);
            for (const Reference &ref : refs) {
                int last = -1;
                int lastRise = 0;
                for (int t = 0; t < strip; ++t) {
                    const int j = anchor - step * (t + 1);
                    const int row = steadyRowAt(before[ref.line], steady[ref.line], before[k][j].x + ref.shift);
                    if (row < 0)
                        continue;
                    const int rise = row - ref.base;
                    for (int u = last + 1; u < t; ++u)
                        sum[u] += lastRise + static_cast<double>(rise - lastRise) * (u - last) / (t - last);
                    sum[t] += rise;
                    last = t;
                    lastRise = rise;
                }
                for (int u = last + 1; u < strip; ++u)
                    sum[u] += lastRise;
            }
            for (int t = 0; t < strip; ++t) {
                const int j = anchor - step * (t + 1);
                // A point without a traced row stays without one.
                if (before[k][j].y >= 0)
                    line[j].y = ay + static_cast<int>(std::lround(sum[t] / static_cast<double>(refs.size())));
            }
        }
    }
}
