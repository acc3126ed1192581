#include "BookDetectFun.h"

#include <cmath>

// Laser-line gap repair. The four lines run roughly parallel across a page, so a hole in one
// takes the shape of its neighbour where the neighbour runs across it; else it is bridged.

namespace {

// One row of the row table, read as -1 and never written at or past maxSpan.
class TableRow
{
public:
    TableRow(int *row, int maxSpan) : m_row(row), m_maxSpan(maxSpan) {}

    int at(int i) const
    {
        if (i < 0)
            throw BookRunAbort("row table index below 0");
        return i < m_maxSpan ? m_row[i] : -1;
    }
    void set(int i, int value)
    {
        if (i < 0)
            throw BookRunAbort("row table index below 0");
        if (i < m_maxSpan)
            m_row[i] = value;
    }
    int *data() const { return m_row; }

private:
    int *m_row;
    int m_maxSpan;
};

cv::Point rounded(cv::Point2f v)
{
    return cv::Point(cvRound(v.x), cvRound(v.y));
}

// Closes the holes the copy left inside [s, e): from the next value above 0, or down to 0 by a
// ramp, or with the last value when the hole reaches the gap's end.
void closeHoles(TableRow &row, int s, int e)
{
    int last = -1;
    int holeStart = -1;
    for (int b = s; b < e; ++b) {
        const int value = row.at(b);
        if (value > 0) {
            if (holeStart >= 0) {
                for (int i = holeStart; i < b; ++i)
                    row.set(i, value);
                holeStart = -1;
            }
            last = value;
        } else if (value == 0) {
            if (holeStart >= 0) {
                const int length = b - holeStart;
                const int base0 = last == -1 ? 0 : last;
                for (int t = 0; t < length; ++t)
                    row.set(holeStart + t, static_cast<int>(static_cast<double>(t) * (0 - base0) / length + base0));
                holeStart = -1;
            }
        } else {
            if (holeStart < 0)
                holeStart = b;
            if (b == e - 1) {
                for (int i = holeStart; i <= e - 2; ++i)
                    row.set(i, last);
            }
        }
    }
}

// A traced run at either end of a line that is shorter than this and than the gap beside it
// lies off the page (laser light on the hand beside the book): the gap is bridged from its far
// side instead. Real ends of a line run from the page's edge to a finger, which rests further in.
constexpr int kMaxStub = 40;

// Clears such a run at the start and at the end of row[0 .. w-1].
void dropEndStubs(TableRow &row, int w)
{
    const auto traced = [&](int i) { return row.at(i) >= 0; };
    for (bool fromStart : {true, false}) {
        const int step = fromStart ? 1 : -1;
        int i = fromStart ? 0 : w - 1;
        const auto inside = [&](int j) { return j >= 0 && j < w; };
        while (inside(i) && !traced(i))
            i += step;
        const int stubFrom = i;
        while (inside(i) && traced(i))
            i += step;
        const int stubLength = (i - stubFrom) * step;
        const int gapFrom = i;
        while (inside(i) && !traced(i))
            i += step;
        const int gapLength = (i - gapFrom) * step;
        // A run with nothing beyond its gap is the whole line, not a stub.
        if (!inside(i) || stubLength == 0 || stubLength >= kMaxStub || gapLength <= stubLength)
            continue;
        for (int j = stubFrom; j != gapFrom; j += step)
            row.set(j, -1);
    }
}

} // namespace

cv::Point2f BookDetectFun::getBoxshortLineVec(cv::RotatedRect box)
{
    cv::Point2f p[4];
    box.points(p);
    const float d01 = MathFun1::getDistanceFTwoPt(p[0], p[1]);
    const float d12 = MathFun1::getDistanceFTwoPt(p[1], p[2]);
    cv::Point2f v = d12 <= d01 ? p[2] - p[1] : p[1] - p[0];
    if (v.y > 0)
        v = -v;
    return v;
}

int BookDetectFun::calEffectInterval(cv::Mat canvas, int *refRow, int refStart, int refCount,
                                     std::vector<int> profile, cv::Point start, int steps, cv::Point2f d,
                                     cv::Point2f n, float factor)
{
    const int m = static_cast<int>(profile.size());
    if (m < 31)
        return -1;
    // Where the neighbour's band of traced pixels ends: enough of them, then 15 empty steps.
    int g = -1;
    int sum = 0;
    for (int i = 15; i <= m - 17 && g < 0; ++i) {
        if (profile[i] > 0) {
            sum += profile[i];
            continue;
        }
        bool emptyRun = true;
        for (int t = 1; t < 15; ++t) {
            if (profile[i + t] > 0) {
                emptyRun = false;
                break;
            }
        }
        if (!emptyRun)
            continue;
        if (sum > 70)
            g = i;
        else
            sum = 0;
    }
    if (g < 0)
        return -1;

    const cv::Point along = rounded(n);
    const cv::Point towards = rounded(d);
    int kk = -1;
    cv::Point hit(0, 0);
    for (int a = 0; a < steps && kk < 0; ++a) {
        const cv::Point p1 = MathFun1::pointMoveByDirect(start, along, a);
        for (int b = 0; b < g; ++b) {
            const cv::Point p2 = MathFun1::pointMoveByDirect(p1, towards, b);
            if (p2.x >= 0 && p2.y >= 0 && p2.x < canvas.cols && p2.y < canvas.rows &&
                canvas.at<uchar>(p2.y, p2.x) == 255) {
                kk = a;
                hit = p2;
                break;
            }
        }
    }
    for (int idx = 0; idx < refCount; ++idx) {
        if (refRow[idx] == hit.y && refStart + idx == hit.x)
            return static_cast<int>(static_cast<float>(idx) - static_cast<float>(kk) * factor);
    }
    return -1;
}

std::vector<std::vector<cv::Point>> BookDetectFun::redLineHugeDefectCompation(cv::Mat redMask, int **rowTable,
                                                                              int maxSpan, cv::RotatedRect bookBox,
                                                                              BookHorizionLineInfo *lineInfo)
{
    std::vector<TableRow> rows;
    for (int k = 0; k < 4; ++k)
        rows.emplace_back(rowTable[k], maxSpan);
    const auto entryOf = [lineInfo](int k) -> const BookHorizionLineInfo & { return lineInfo[3 - k]; };
    const int w0 = lineInfo[0].xRight - lineInfo[0].xLeft;
    for (int k = 0; k < 4; ++k)
        dropEndStubs(rows[k], entryOf(k).xRight - entryOf(k).xLeft);

    // The traced points, for the search of a neighbour line.
    cv::Mat canvas = cv::Mat::zeros(redMask.size(), CV_8UC1);
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < w0; ++i) {
            const int y = rows[k].at(i);
            const int x = entryOf(k).xLeft + i;
            if (y >= 0 && y < canvas.rows && x >= 0 && x < canvas.cols)
                canvas.at<uchar>(y, x) = 255;
        }
    }

    std::vector<std::vector<cv::Point>> gapLists(4);
    for (int k = 0; k < 4; ++k) {
        const int w = entryOf(k).xRight - entryOf(k).xLeft;
        int s = -1;
        bool open = false;
        for (int i = 0; i < w; ++i) {
            const int value = rows[k].at(i);
            if (value < 0) {
                if (!open) {
                    open = true;
                    s = i == 0 ? 0 : i - 1;
                }
                if (i == w - 1)
                    gapLists[k].emplace_back(s, w - 1);
            } else if (open) {
                gapLists[k].emplace_back(s, i);
                open = false;
            }
        }
    }

    const cv::Point2f v = getBoxshortLineVec(bookBox);
    for (int k = 0; k < 4; ++k) {
        TableRow &row = rows[k];
        const int r = k < 3 ? k + 1 : 2;
        TableRow &refRow = rows[r];
        const BookHorizionLineInfo &ref = entryOf(r);
        const int refCount = ref.xRight - ref.xLeft;
        const int x0 = entryOf(k).xLeft;
        // Towards the reference line, and along the lines.
        const cv::Point2f d = k < 3 ? v : -v;
        const cv::Point2f n = d.y < 0 ? cv::Point2f(-d.y, d.x) : cv::Point2f(d.y, -d.x);

        for (const cv::Point &gap : gapLists[k]) {
            const int s = gap.x;
            const int e = gap.y;
            int y0 = row.at(s);
            int y1 = row.at(e);
            const cv::Point p = s != 0 ? cv::Point(x0 + s, y0) : cv::Point(x0, y1);
            const cv::Point q = MathFun1::pointMoveByDirect(p, rounded(d), 60);
            const int span = std::abs(q.x - (x0 + e));
            const std::vector<int> profile = imageHelper.getProjectByDirect(canvas, q, 190, span, d, n);
            const int i1 = calEffectInterval(canvas, refRow.data(), ref.xLeft, std::min(refCount, maxSpan), profile,
                                             q, span, d, n, MathFun1::calVecSinValue(d));
            const int i2 = std::min(i1 + span, refCount - 1);
            int support = 0;
            for (int i = std::max(i1, 0); i < i2; ++i)
                support += refRow.at(i) > 0 ? 1 : 0;

            if (i1 > 0 && static_cast<float>(support) > 0.85f * static_cast<float>(span)) {
                // The neighbour's shape, shifted to join this line at the gap's known end.
                int base = -1;
                int offset;
                int from;
                int count;
                if (s != 0) {
                    for (int i = i1; i < i2 && base < 0; ++i)
                        if (refRow.at(i) >= 0)
                            base = refRow.at(i);
                    if (base < 0)
                        base = refRow.at(s);
                    offset = y0 - base;
                    from = i1;
                    count = e - s;
                } else {
                    // Column by column beside the neighbour: the join is the neighbour's row at
                    // the gap's end (its first row would step the line by the neighbour's rise).
                    for (int i = std::min(e, w0 - 1); i >= 0 && base < 0; --i)
                        if (refRow.at(i) >= 0)
                            base = refRow.at(i);
                    for (int i = 0; i < w0 && base < 0; ++i)
                        if (refRow.at(i) >= 0)
                            base = refRow.at(i);
                    if (base < 0)
                        base = 0;
                    offset = y1 - base;
                    from = 0;
                    count = e;
                }
                for (int t = 0; t < count; ++t) {
                    const int j = from + t;
                    if (j >= w0)
                        row.set(s + t, -1);
                    else if (refRow.at(j) >= 0)
                        row.set(s + t, refRow.at(j) + offset);
                }
                closeHoles(row, s, e);
            } else {
                if (y1 < 0)
                    y1 = y0;
                if (y0 < 0)
                    y0 = y1;
                if (e <= s)
                    continue;
                const float slope = static_cast<float>(static_cast<double>(y1 - y0) / (e - s));
                for (int t = 0; t < e - s; ++t)
                    row.set(s + t, static_cast<int>(static_cast<float>(t) * slope + static_cast<float>(y0)));
            }
            // A gap open to the line's end fills up to its last index only: the end itself
            // carries the repaired row on rather than staying without one.
            if (e == entryOf(k).xRight - x0 - 1 && e > 0 && row.at(e) < 0)
                row.set(e, row.at(e - 1));
        }
    }
    return gapLists;
}
