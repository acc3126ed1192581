// bookfinger: the page painted back over the fingers, column by column across each finger, and
// the painted area softened into the page around it.
#include "BookFinger.h"
#include "MathFun1.h"

#include <opencv2/imgproc.hpp>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One refill column: the rows from a margin above the finger to a margin below it.
struct ColumnSpan
{
    int start = 0;
    int end = 0;
    int length() const { return end - start; }
};

// The region mask as its bilinear enlargement to the refilled picture's size would read, computed
// only where the column scan looks: enlarging the whole mask to a full-size photo would cost more
// than the rest of the finger stage.
class RegionSampler
{
public:
    // Samples above `level` are looked for between rows firstRow and lastRow of the enlarged mask.
    RegionSampler(const cv::Mat &mask, cv::Size size, int firstRow, int lastRow, int level)
        : mask(mask), size(size), sx(size.width > 0 ? static_cast<double>(mask.cols) / size.width : 0.0),
          sy(size.height > 0 ? static_cast<double>(mask.rows) / size.height : 0.0),
          firstRow(std::max(firstRow, 0)), lastRow(std::min(lastRow, size.height - 1)), level(level),
          hot(mask.cols, HotRows{kUnknown, kUnknown})
    {
        for (int y = this->firstRow; y <= this->lastRow; ++y) {
            SourceRow row;
            source(y, sy, mask.rows, row.i0, row.i1, row.f);
            rows.push_back(row);
        }
    }

    // The first row of the walk from `from` towards `to` (excluded, step +-1) whose sample of
    // column x exceeds the level; -1 for none. A sample is a convex combination of four mask bytes,
    // so only rows whose source rows reach the column's first to last byte above the level are read.
    int firstAbove(int x, int from, int to, int step)
    {
        if (x < 0 || x >= size.width || rows.empty())
            return -1;
        int x0, x1;
        double fx;
        source(x, sx, mask.cols, x0, x1, fx);
        const HotRows a = hotRows(x0), b = hotRows(x1);
        if (a.first < 0 && b.first < 0)
            return -1;
        const int first = a.first < 0 ? b.first : b.first < 0 ? a.first : std::min(a.first, b.first);
        const int last = std::max(a.last, b.last);
        // Rows are in order of their source rows: the ones reaching [first, last] are a run.
        const auto begin = std::partition_point(rows.begin(), rows.end(),
                                                [first](const SourceRow &r) { return r.i1 < first; });
        const auto end = std::partition_point(begin, rows.end(), [last](const SourceRow &r) { return r.i0 <= last; });
        const int lo = firstRow + static_cast<int>(begin - rows.begin());
        const int hi = firstRow + static_cast<int>(end - rows.begin()) - 1;
        const int y0 = step > 0 ? std::max(from, lo) : std::min(from, hi);
        const int y1 = step > 0 ? std::min(to, hi + 1) : std::max(to, lo - 1);
        for (int y = y0; step > 0 ? y < y1 : y > y1; y += step) {
            const SourceRow &row = rows[y - firstRow];
            const uchar *r0 = mask.ptr<uchar>(row.i0);
            const uchar *r1 = mask.ptr<uchar>(row.i1);
            if (std::max(std::max(r0[x0], r0[x1]), std::max(r1[x0], r1[x1])) <= level)
                continue;
            const double top = r0[x0] + fx * (r0[x1] - r0[x0]);
            const double bottom = r1[x0] + fx * (r1[x1] - r1[x0]);
            if (cvRound(top + row.f * (bottom - top)) > level)
                return y;
        }
        return -1;
    }

    // Whether the sample of column x, row y (within the scanned rows) exceeds the level.
    bool above(int x, int y)
    {
        if (x < 0 || x >= size.width || y < firstRow || y > lastRow || rows.empty())
            return false;
        int x0, x1;
        double fx;
        source(x, sx, mask.cols, x0, x1, fx);
        const SourceRow &row = rows[y - firstRow];
        const uchar *r0 = mask.ptr<uchar>(row.i0);
        const uchar *r1 = mask.ptr<uchar>(row.i1);
        if (std::max(std::max(r0[x0], r0[x1]), std::max(r1[x0], r1[x1])) <= level)
            return false;
        const double top = r0[x0] + fx * (r0[x1] - r0[x0]);
        const double bottom = r1[x0] + fx * (r1[x1] - r1[x0]);
        return cvRound(top + row.f * (bottom - top)) > level;
    }

    // Pixel centres map as in cv::resize; the edges repeat.
    static void source(int d, double scale, int n, int &i0, int &i1, double &f)
    {
        const double p = (d + 0.5) * scale - 0.5;
        i0 = static_cast<int>(std::floor(p));
        f = p - i0;
        if (i0 < 0) {
            i0 = 0;
            f = 0.0;
        }
        if (i0 >= n - 1) {
            i0 = n - 1;
            f = 0.0;
        }
        i1 = std::min(i0 + 1, n - 1);
    }

private:
    struct SourceRow
    {
        int i0, i1;
        double f;
    };

    // First and last mask row above the level in a column, over the source rows of the scan; -1 for none.
    struct HotRows
    {
        int first, last;
    };
    static constexpr int kUnknown = -2;

    // Worked out for 64 columns at once, reading the mask along its rows.
    HotRows hotRows(int c)
    {
        if (hot[c].first == kUnknown) {
            const int c0 = c / 64 * 64, c1 = std::min(c0 + 64, mask.cols);
            for (int k = c0; k < c1; ++k)
                hot[k] = HotRows{-1, -1};
            if (level >= 255)
                return hot[c];
            const __m128i above = _mm_set1_epi8(static_cast<char>(std::max(level, -1) + 1));
            auto mark = [&](int i, int k) {
                if (hot[k].first < 0)
                    hot[k].first = i;
                hot[k].last = i;
            };
            for (int i = rows.front().i0; i <= rows.back().i1; ++i) {
                const uchar *p = mask.ptr<uchar>(i);
                int k = c0;
                // Sixteen bytes at a time: most of the mask is 0.
                for (; k + 16 <= c1; k += 16) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
                    for (int bits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, above), v)); bits;
                         bits &= bits - 1)
                        mark(i, k + __builtin_ctz(bits));
                }
                for (; k < c1; ++k)
                    if (p[k] > level)
                        mark(i, k);
            }
        }
        return hot[c];
    }

    const cv::Mat &mask;
    cv::Size size;
    double sx, sy;
    int firstRow, lastRow;
    int level;
    std::vector<SourceRow> rows;
    std::vector<HotRows> hot;
};

// The pixels painted on one side: the smoothing needs only their bounding box, so each pixel is
// folded into it instead of kept.
struct PaintedBox
{
    void add(const cv::Point &p)
    {
        if (!any) {
            lo = hi = p;
            any = true;
        }
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
    std::vector<cv::Point> corners() const { return any ? std::vector<cv::Point>{lo, hi} : std::vector<cv::Point>(); }

    cv::Point lo, hi;
    bool any = false;
};

// The colour a refill line starts or ends with: per channel, the median of `run` pixels from p
// outwards, away from the finger, where the line's end pixel alone would do on bare paper. That
// pixel falls on a letter or a dot often enough, and then draws a dark streak down the whole
// line and, through the softening, the columns beside it.
cv::Vec3b paperColour(const cv::Mat &image, cv::Point2f p, cv::Point2f outwards, int run)
{
    bookfinger::ChannelMedian paper;
    for (int k = 0; k < run; ++k) {
        const int x = static_cast<int>(p.x + k * outwards.x), y = static_cast<int>(p.y + k * outwards.y);
        if (x < 0 || x >= image.cols || y < 0 || y >= image.rows)
            break;
        paper.add(image.at<cv::Vec3b>(y, x));
    }
    if (paper.count == 0)
        return image.at<cv::Vec3b>(static_cast<int>(p.y), static_cast<int>(p.x));
    return paper.median();
}

// One refill line across column x from startRow to endRow of the upright frame, turned back into
// the picture: the paper colours at its two ends blended along it, written where `keep` holds for
// the line's upright row and the pixel there. Each painted pixel goes to `painted`.
template <typename Keep, typename Painted>
void paintLine(cv::Mat &image, int length, int x, int startRow, int endRow, const BookRectInfo &record, Keep keep,
               Painted painted)
{
    if (length < 1)
        return;
    const float rad = static_cast<float>(record.angleDeg * 3.1416 / 180.0);
    const cv::Point2f centre(record.centreX, record.centreY);
    cv::Point2f p1 = MathFun1::pointReverseRatito(cv::Point2f(x, startRow), centre, rad);
    cv::Point2f p2 = MathFun1::pointReverseRatito(cv::Point2f(x, endRow), centre, rad);
    const int cols = image.cols, rows = image.rows;
    for (cv::Point2f *p : {&p1, &p2}) {
        p->x = std::min(std::max(p->x, 0.0f), static_cast<float>(cols - 1));
        p->y = std::min(p->y, static_cast<float>(rows - 1));
    }
    if (p1.y < 0.0f || p2.y < 0.0f)
        return;

    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double norm = std::sqrt(dx * dx + dy * dy) + 1e-5;
    const float ux = static_cast<float>(dx / norm), uy = static_cast<float>(dy / norm);
    const int run = std::max(1, length / 4);
    const cv::Vec3b c1 = paperColour(image, p1, cv::Point2f(-ux, -uy), run);
    const cv::Vec3b c2 = paperColour(image, p2, cv::Point2f(ux, uy), run);
    float step[3];
    for (int c = 0; c < 3; ++c)
        step[c] = static_cast<float>((c2[c] - c1[c]) / static_cast<double>(length));

    // Held three pixels inside the picture's edges.
    auto inside = [](int v, int n) {
        v = std::max(v, 3);
        return v >= n - 2 ? n - 3 : v;
    };
    for (int i = 0; i < length; ++i) {
        const int col = inside(static_cast<int>(p1.x + i * ux), cols);
        const int row = inside(static_cast<int>(p1.y + i * uy), rows);
        if (col < 0 || col >= cols || row < 0 || row >= rows)
            break;
        cv::Vec3b &pixel = image.at<cv::Vec3b>(row, col);
        if (!keep(startRow + i, pixel))
            continue;
        for (int c = 0; c < 3; ++c)
            pixel[c] = cv::saturate_cast<uchar>(static_cast<int>(c1[c] + i * step[c]));
        painted(cv::Point(col, row));
    }
}

using bookfinger::finderBoderSmooth;

// How a refill treats the page beside a finger: kept (only the finger and `rim` mask pixels round
// it painted, over coloured pixels, and the print it cut, up to `letter`, cleared) or painted over
// in whole columns. `userPage`: the picture the user gets (refillPhotoRim).
struct PageKeeping
{
    bool on;
    int rim;
    bool userPage;
    cv::Size2d letter;
};

// The refill the three named ones share.
void fingerErase_RigionFill(cv::Mat image, cv::Mat regionMask, BookRectInfo record, float scale,
                            bool *fingerSideFlags, PageKeeping keeping)
{
    const float s = scale;
    const float a = 15.0f / s;
    const int above = static_cast<int>(60.0f + a);
    const int below = static_cast<int>(a + 70.0f);
    const int extension = static_cast<int>(5.0f / s + 20.0f);

    BookRectInfo r = record;
    auto toImage = [s](int v) { return static_cast<int>(static_cast<float>(v) / s); };
    r.left = toImage(record.left);
    r.leftInner = toImage(record.leftInner);
    r.rightInner = toImage(record.rightInner);
    r.right = toImage(record.right);
    r.top = toImage(record.top);
    r.bottom = toImage(record.bottom);
    r.centreX = record.centreX / s;
    r.centreY = record.centreY / s;

    const cv::Size size(static_cast<int>(regionMask.cols / s), static_cast<int>(regionMask.rows / s));
    RegionSampler region(regionMask, size, r.top, r.bottom, 180);
    // A line runs from paper above the finger to paper below it, but when the page is kept it is
    // written only over the finger and a rim of `keeping.rim` mask pixels round it, and there only
    // over coloured pixels: the page beside a finger (the text between two fingers, a dot by a
    // finger's tip, grey print the mask reaches over) keeps its own pixels, whole.
    using bookfinger::isColoured;
    const bool keepPage = keeping.on;
    cv::Mat rimmed;
    if (keepPage && (fingerSideFlags[0] || fingerSideFlags[1]))
        cv::dilate(regionMask, rimmed,
                   cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * keeping.rim + 1, 2 * keeping.rim + 1)));
    RegionSampler cover(rimmed.empty() ? regionMask : rimmed, size, r.top, r.bottom, 180);

    // Rows from `above` over the finger's first row to `below` under its last, inside the row band.
    auto scan = [&](int x, ColumnSpan &span) {
        span = ColumnSpan();
        if (r.top < r.bottom) {
            const int first = region.firstAbove(x, r.top, r.bottom, 1);
            if (first >= 0)
                span.start = first - above < r.top ? r.top + 1 : first - above;
            const int last = region.firstAbove(x, r.bottom, r.top, -1);
            if (last >= 0)
                span.end = last + below >= r.bottom ? r.bottom - 1 : last + below;
        }
        return span.length() - below - above > 1;
    };

    PaintedBox leftBox, rightBox;
    cv::Mat painted;
    auto paint = [&](PaintedBox &box, int length, int x, const ColumnSpan &rows) {
        if (painted.empty() && keepPage)
            painted = cv::Mat::zeros(image.size(), CV_8UC1);
        paintLine(
            image, length, x, rows.start, rows.end, r,
            [&](int row, const cv::Vec3b &pixel) { return !keepPage || (isColoured(pixel) && cover.above(x, row)); },
            [&](const cv::Point &p) {
                box.add(p);
                if (keepPage)
                    painted.at<uchar>(p) = 255;
            });
    };
    bool refilledBefore = false;
    ColumnSpan span, remembered;
    if (fingerSideFlags[0] && r.left < r.leftInner) {
        for (int x = r.left; x < r.leftInner; ++x) {
            if (scan(x, span)) {
                paint(leftBox, span.length(), x, span);
                remembered = span;
                refilledBefore = true;
            } else if (refilledBefore) {
                for (int k = x; k < x + extension; ++k)
                    paint(leftBox, remembered.length(), k, remembered);
                refilledBefore = false;
            }
        }
    }
    if (fingerSideFlags[1] && r.rightInner < r.right) {
        for (int x = r.right; x > r.rightInner; --x) {
            if (scan(x, span)) {
                paint(rightBox, span.length(), x, span);
                refilledBefore = true;
            } else if (refilledBefore) {
                if (span.length() > 0)
                    for (int k = x; k > x - extension; --k)
                        paint(rightBox, span.length(), k, span);
                refilledBefore = false;
            }
        }
    }
    if (!keepPage) {
        finderBoderSmooth(image, leftBox.corners(), true);
        finderBoderSmooth(image, rightBox.corners(), false);
        return;
    }
    // Print the finger cut: at most the keeping's letter, in mask columns and rows.
    const cv::Size largest(static_cast<int>(keeping.letter.width / s), static_cast<int>(keeping.letter.height / s));
    for (PaintedBox *box : {&leftBox, &rightBox})
        if (box->any) {
            const cv::Point reach(largest.width, largest.height);
            const cv::Rect area = cv::Rect(box->lo - reach, box->hi + reach + cv::Point(1, 1)) &
                                  cv::Rect(0, 0, image.cols, image.rows);
            if (!area.empty())
                bookfinger::clearCutPrint(image(area), painted(area), largest, keeping.userPage);
            box->add(area.tl());
            box->add(area.br() - cv::Point(1, 1));
        }
    // The softening blurs its whole box: only the painted pixels take the result, with the single
    // pixels that lines turned back into the picture step over (they still show the finger).
    for (const PaintedBox *box : {&leftBox, &rightBox}) {
        if (!box->any)
            continue;
        const cv::Rect area = cv::Rect(box->lo, box->hi + cv::Point(1, 1)) & cv::Rect(0, 0, image.cols, image.rows);
        const cv::Mat before = image(area).clone();
        cv::Mat untouched;
        cv::morphologyEx(painted(area), untouched, cv::MORPH_CLOSE, cv::Mat());
        cv::compare(untouched, 0, untouched, cv::CMP_EQ);
        if (keeping.userPage) {
            // Of the gaps the closing fills only coloured pixels are finger: print the paint runs
            // round (a letter's ragged edge) keeps its pixels.
            const cv::Mat mark = painted(area);
            for (int y = 0; y < area.height; ++y)
                for (int x = 0; x < area.width; ++x)
                    if (!untouched.at<uchar>(y, x) && !mark.at<uchar>(y, x) && !isColoured(before.at<cv::Vec3b>(y, x)))
                        untouched.at<uchar>(y, x) = 255;
            // The pixels kept lend the blur nothing: print beside the paint would leave a grey
            // halo on one side and skin beyond the page would bleed in.
            bookfinger::ChannelMedian paper;
            for (int y = 0; y < area.height; ++y)
                for (int x = 0; x < area.width; ++x)
                    if (!untouched.at<uchar>(y, x))
                        paper.add(before.at<cv::Vec3b>(y, x));
            if (paper.count > 0)
                image(area).setTo(paper.median(), untouched);
        }
        finderBoderSmooth(image, box->corners(), box == &leftBox);
        before.copyTo(image(area), untouched);
    }
}

} // namespace

void bookfinger::refillWholeColumns(cv::Mat image, cv::Mat regionMask, BookRectInfo record, float scale,
                                    bool *fingerSideFlags)
{
    fingerErase_RigionFill(image, regionMask, record, scale, fingerSideFlags, PageKeeping{false, 0, false, {}});
}

void bookfinger::refillPhotoRim(cv::Mat image, cv::Mat regionMask, BookRectInfo record, float scale,
                                bool *fingerSideFlags, cv::Size2d letter)
{
    fingerErase_RigionFill(image, regionMask, record, scale, fingerSideFlags, PageKeeping{true, 8, true, letter});
}

void bookfinger::refillNarrowRim(cv::Mat image, cv::Mat regionMask, BookRectInfo record, float scale,
                                 bool *fingerSideFlags)
{
    fingerErase_RigionFill(image, regionMask, record, scale, fingerSideFlags,
                           PageKeeping{true, 3, false, cv::Size2d(12.0, 12.0)});
}

bookfinger::FingerPolicy bookfinger::atMachineResolution(FingerPolicy policy, double columnsPerMm, double rowsPerMm)
{
    if (columnsPerMm > 0.0 && rowsPerMm > 0.0) {
        policy.letterCols = kLetterHeightMm * columnsPerMm;
        policy.letterRows = kLetterHeightMm * rowsPerMm;
    }
    return policy;
}

void bookfinger::interpolationY(cv::Mat image, int length, int x, int startRow, int endRow, BookRectInfo record,
                                std::vector<cv::Point> *points)
{
    paintLine(image, length, x, startRow, endRow, record, [](int, const cv::Vec3b &) { return true; },
              [points](const cv::Point &p) { points->push_back(p); });
}
