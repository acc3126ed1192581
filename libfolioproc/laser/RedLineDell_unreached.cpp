/*
 * Small conversions here hand over to the book engine or the border detector, while the mask, the
 * border painting and the patch rows are worked out in place. A cv::Mat arrives by value but
 * shares the caller's pixels, so writes to a mask or picture reach the caller. Patch rows come
 * through pointers: one operation swaps in a whole shifted list, the other appends rows and uses
 * each appended row as the template for the next.
 */
#include "RedLineDell.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BorderDetectFun.h"

// Operations of the engine that no road of the library calls: single-point conversions, the
// red-line mask without a row limit, black-border measurement, a border refill and two
// operations on rows of surface patches.

void RedLineDell::dell(cv::Mat)
{
}

void RedLineDell::redLineEnhance(cv::Mat)
{
}

void RedLineDell::framsDiffDell_PW(cv::Mat, cv::Mat)
{
}

float RedLineDell::calSreenHeight(float x, float y, const float *plane) const
{
    return book.screenToHeight(x, y, plane);
}

float RedLineDell::screenToHeight_SpaceH(float x, float y, const float *plane) const
{
    return calSreenHeight(x, y, plane);
}

SPACEPoint RedLineDell::screenToSpace_OnePt(float x, float y, float z) const
{
    // Pinhole back-projection: the offset from the principal point over the focal length gives the
    // ray at depth 1, which z then scales. With 300 pixels of offset, a focal length of 3000 and z
    // = 400, the coordinate is 0.1 * 400 = 40.
    const float u = static_cast<float>((static_cast<double>(x) - book.principalX) / book.focalX);
    const float v = static_cast<float>((static_cast<double>(y) - book.principalY) / book.focalY);
    return SPACEPoint{u * z, v * z, z};
}

SPACEPoint RedLineDell::screenHeight_XYSpace(float x, float y, float z) const
{
    return screenToSpace_OnePt(x, y, z);
}

// Pixels are only ever set to 255, never cleared, so marks already in the mask stay and the result
// is added to them.
void RedLineDell::framsDiffDellXK(cv::Mat redDiff, cv::Mat mask)
{
    CV_Assert(redDiff.type() == CV_8UC3 && mask.type() == CV_8UC1 && mask.size() == redDiff.size());
    // A picture of the right type but without pixels passes the check above, and cvtColor would
    // raise an error on it.
    if (redDiff.empty())
        return;
    cv::Mat grey;
    cv::cvtColor(redDiff, grey, cv::COLOR_BGR2GRAY);
    for (int y = 0; y < redDiff.rows; ++y) {
        const uchar *d = redDiff.ptr<uchar>(y);
        const uchar *g = grey.ptr<uchar>(y);
        uchar *m = mask.ptr<uchar>(y);
        for (int x = 0; x < redDiff.cols; ++x) {
            const int b = d[3 * x];
            const int gr = d[3 * x + 1];
            const int r = d[3 * x + 2];
            if (laserColour(b, gr, r, g[x]))
                m[x] = 255;
        }
    }
}

void RedLineDell::bookBorderCompensate(cv::Mat image, cv::Mat mask, int column, bool fromLeft)
{
    CV_Assert(image.type() == CV_8UC3 && mask.type() == CV_8UC1 && mask.size() == image.size());
    // A column beyond the picture treats what lies inside it, nothing outside.
    const int first = fromLeft ? 0 : std::max(column, 0);
    // Clamping keeps the loop inside the picture: with 100 columns, column 120 from the left ends
    // at 99. A negative column from the left gives last < first, and nothing is painted.
    const int last = fromLeft ? std::min(column, image.cols - 1) : image.cols - 1;
    for (int x = first; x <= last; ++x) {
        if (mask.at<uchar>(0, x) >= 40)
            continue;
        // Each column is painted from the top down to its first mask pixel of 40 or more; dark
        // mask areas below that pixel keep their picture content.
        for (int y = 0; y < image.rows && mask.at<uchar>(y, x) < 40; ++y)
            image.at<cv::Vec3b>(y, x) = cv::Vec3b(240, 240, 240);
    }
}

int RedLineDell::getBorderLen(std::vector<float> profile)
{
    return BorderDetectFun().getBorderLen(std::move(profile));
}

void RedLineDell::blackBorderDell(cv::Mat image, int *border)
{
    BorderDetectFun().measureBlackBorder(image, border);
}

void RedLineDell::rightClapSreenAdjust(PatchRows *rows)
{
    if (rows->empty())
        return;
    // The second patch of every row is read below, so one short row leaves the whole list
    // unchanged.
    for (const std::vector<QuadrangleSPoint> &row : *rows)
        if (row.size() < 2)
            return;
    // The cast drops the fraction and the next line moves the result one further from zero, so the
    // shift is never 0: 12.7 becomes 13, -12.7 becomes -13 and 0.4 becomes 1.
    int shift = static_cast<int>(rows->back()[0].corners[0].x - rows->front()[0].corners[1].x);
    shift += shift >= 0 ? 1 : -1;
    PatchRows moved;
    moved.reserve(rows->size());
    for (const std::vector<QuadrangleSPoint> &row : *rows) {
        std::vector<QuadrangleSPoint> out = row;
        // Rows whose first patch starts right of their second stay put; the others, equal starts
        // included, move by the shift in x only.
        if (!(row[0].corners[0].x > row[1].corners[0].x))
            for (QuadrangleSPoint &patch : out)
                for (SPACEPoint &corner : patch.corners)
                    corner.x -= static_cast<float>(shift);
        moved.push_back(std::move(out));
    }
    *rows = std::move(moved);
}

namespace {

SPACEPoint withY(SPACEPoint p, float y)
{
    p.y = y;
    return p;
}

} // namespace

// Extends a and b by the same number of rows, always appended at the back, even when growing from
// the front row. Each new row takes over its template's outer edge; a's opposite edge lies at a
// set y, and b's moves the same way by a distance scaled with the grid's depth.
void RedLineDell::calBookBorderSpreadRegion(PatchRows *a, PatchRows *b, PatchRows grid, float start, float length,
                                            bool atEnd, bool alongY, int)
{
    if (a->empty() || b->empty() || grid.empty())
        return;
    const float steps = length / 150.0f + 1.0f;
    // Written as a negation so that NaN is refused along with negative lengths. A length of 0
    // still gives one row, at start.
    if (!(steps >= 1.0f))
        return;
    // Each step stays under 150: length 400 gives 3.67, cut to 3 rows of 133.3. With start 1000 at
    // the end side, the edges come at 1266.7, 1133.3 and 1000.
    const int n = static_cast<int>(steps);
    const float step = length / static_cast<float>(n);

    // Every later template is the row just appended, which has the first template's length.
    const size_t m = (atEnd ? a->back() : a->front()).size();
    const std::vector<QuadrangleSPoint> &gridRow = atEnd ? grid.back() : grid.front();
    if (m == 0 || gridRow.size() < m || (atEnd ? b->back() : b->front()).size() < m)
        return;
    const double depth = book.referenceDepth;

    // Corner indices of the new edge: from the template's corner 0 side and corner 1 side.
    const int lead = atEnd ? 0 : 3;
    const int trail = atEnd ? 1 : 2;

    for (int i = n - 1; i >= 0; --i) {
        const bool first = i == n - 1;
        const std::vector<QuadrangleSPoint> ta = (atEnd || !first) ? a->back() : a->front();
        const std::vector<QuadrangleSPoint> tb = (atEnd || !first) ? b->back() : b->front();
        const float e = atEnd ? start + static_cast<float>(i) * step : start - static_cast<float>(i) * step;

        std::vector<QuadrangleSPoint> rowA(m), rowB(m);
        std::vector<float> off1(m), off2(m);
        for (size_t k = 0; k < m; ++k) {
            const SPACEPoint *t = ta[k].corners;
            const SPACEPoint *g = gridRow[k].corners;
            QuadrangleSPoint &p = rowA[k];
            if (atEnd) {
                p.corners[0] = withY(t[0], e);
                p.corners[1] = withY(t[1], e);
                p.corners[2] = t[1];
                p.corners[3] = t[0];
                // The distance a's corner travels, times depth over grid z: 100 at depth 400 and z
                // 500 moves b by 80. off1 serves the corner 1 side, off2 the corner 0 side.
                off1[k] = static_cast<float>((static_cast<double>(t[1].y) - e) * depth / g[2].z);
                off2[k] = static_cast<float>((static_cast<double>(t[0].y) - e) * depth / g[3].z);
            } else {
                p.corners[0] = t[3];
                p.corners[1] = t[2];
                p.corners[2] = withY(t[2], e);
                p.corners[3] = withY(t[3], e);
                off1[k] = static_cast<float>((static_cast<double>(e) - t[2].y) * depth / g[2].z);
                off2[k] = static_cast<float>((static_cast<double>(e) - t[3].y) * depth / g[3].z);
            }

            const SPACEPoint *s = tb[k].corners;
            QuadrangleSPoint &q = rowB[k];
            if (atEnd) {
                q.corners[0] = withY(s[0], s[0].y - off2[k]);
                q.corners[1] = withY(s[1], s[1].y - off1[k]);
                q.corners[2] = s[1];
                q.corners[3] = s[0];
            } else {
                q.corners[0] = s[3];
                q.corners[1] = s[2];
                q.corners[2] = withY(s[2], s[2].y + off1[k]);
                q.corners[3] = withY(s[3], s[3].y + off2[k]);
            }
        }

        // B's new edge as one chain of m + 1 heights, neighbouring patches sharing a corner;
        // a median of three takes out a single patch thrown off by a shallow grid depth.
        const int c0 = alongY ? trail : lead;
        // The chain needs c1 of one patch to meet c0 of the next; alongY swaps the two because the
        // patches then follow each other the other way round.
        const int c1 = alongY ? lead : trail;
        cv::Mat edge(1, static_cast<int>(m) + 1, CV_32F);
        edge.at<float>(0) = rowB[0].corners[c0].y;
        for (size_t k = 0; k < m; ++k)
            edge.at<float>(static_cast<int>(k) + 1) = rowB[k].corners[c1].y;
        // The border is replicated, so both end heights survive; inside, 10, 10, 40, 10 becomes
        // 10, 10, 10, 10.
        cv::medianBlur(edge, edge, 3);
        for (size_t k = 0; k < m; ++k) {
            // Writing both corners from the chain gives neighbours exactly the same height where
            // they meet.
            rowB[k].corners[c0].y = edge.at<float>(static_cast<int>(k));
            rowB[k].corners[c1].y = edge.at<float>(static_cast<int>(k) + 1);
        }

        // Appended only once the row is finished, since the next pass reads it through back().
        a->push_back(std::move(rowA));
        b->push_back(std::move(rowB));
    }
}
