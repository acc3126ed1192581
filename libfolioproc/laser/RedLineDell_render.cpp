#include "RedLineDell.h"

#include "BilinearLanes.h"
#include "VectorKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Flat page rendering: both pages drawn cell by cell from the upright photo onto one canvas.

namespace {

// A canvas larger than this many times the photo comes from a degenerate layout, not a book.
constexpr double kMaxCanvasFactor = 4.0;

// Bytes ahead of a band's samples that the vector drawing asks the cache for: two lines.
constexpr int kPrefetchAhead = 128;

// A grid of PointFUN's freed however the run ends.
class Grid
{
public:
    Grid(int rows, int columns) : rows_(rows), columns_(columns), data_(PointFUN::Init2SPACEPointPT(rows, columns)) {}
    ~Grid() { PointFUN::Release2SPT(rows_, columns_, data_); }
    Grid(const Grid &) = delete;
    Grid &operator=(const Grid &) = delete;
    SPACEPoint **get() const { return data_; }

private:
    int rows_;
    int columns_;
    SPACEPoint **data_;
};

// Corners P0 (lower curve, left), P1 (lower, right), P2 (upper, right), P3 (upper, left).
struct Cell
{
    QuadrangleSPoint photo;
    QuadrangleSPoint canvas;
};

// One canvas row of a cell, x0..x1: the matrix stepped along the row from (nx, ny, d) at x0.
void drawRowScalar(const cv::Mat &photo, cv::Vec3b *out, int x, int x1, const float *m, float nx, float ny, float d,
                   float maxX, float maxY)
{
    for (; x <= x1; ++x, nx += m[0], ny += m[3], d += m[6]) {
        const float w = static_cast<float>(d + 1e-9);
        const float sx = nx / w;
        const float sy = ny / w;
        // NaN fails the test as well.
        if (sx >= 3.0f && sx <= maxX && sy >= 3.0f && sy <= maxY)
            ImageDellFun1::sampleBilinear(photo, sx, sy, out[x]);
    }
}

#if defined(__x86_64__)
// One cell of a row, as drawn: canvas columns x0..x1, rows yTop..yEnd-1, and its matrix.
struct Span
{
    int x0, x1, yTop, yEnd;
    const float *m;
};

// Canvas rows y..y+7 of a cell, those before its end: a cell is a few columns wide but tall, so
// each lane takes one row and steps along it exactly as drawRowScalar does; the widening,
// divisions, bounds test and samples go eight lanes wide (IEEE rounds each lane alike).
__attribute__((target("avx2"), always_inline)) inline void drawBlockAvx2(const cv::Mat &photo, cv::Mat &canvas,
                                                                         const Span &s, int y, float maxX, float maxY)
{
    const float *m = s.m;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const int rows = std::min(8, s.yEnd - y);
    const __m256 before = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(rows), lanes));
    const float fx0 = static_cast<float>(s.x0);
    const __m256 fy = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(y), lanes));
    __m256 nx = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(m[0] * fx0), _mm256_mul_ps(_mm256_set1_ps(m[1]), fy)),
                              _mm256_set1_ps(m[2]));
    __m256 ny = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(m[3] * fx0), _mm256_mul_ps(_mm256_set1_ps(m[4]), fy)),
                              _mm256_set1_ps(m[5]));
    __m256 d = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(m[6] * fx0), _mm256_mul_ps(_mm256_set1_ps(m[7]), fy)),
                             _mm256_set1_ps(m[8]));
    const __m256 stepX = _mm256_set1_ps(m[0]);
    const __m256 stepY = _mm256_set1_ps(m[3]);
    const __m256 stepD = _mm256_set1_ps(m[6]);
    const __m256d tiny = _mm256_set1_pd(1e-9);
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 sixteenth = _mm256_set1_ps(0.0625f);
    const __m256 low = _mm256_set1_ps(3.0f);
    const __m256 highX = _mm256_set1_ps(maxX);
    const __m256 highY = _mm256_set1_ps(maxY);
    uchar *out[8];
    for (int i = 0; i < 8; ++i)
        out[i] = canvas.ptr<uchar>(y + std::min(i, rows - 1));
    alignas(32) uint32_t bgr[8];
    for (int x = s.x0; x <= s.x1;
         ++x, nx = _mm256_add_ps(nx, stepX), ny = _mm256_add_ps(ny, stepY), d = _mm256_add_ps(d, stepD)) {
        // float(d + 1e-9) in double is d itself where |d| >= 1/16: 1e-9 is less than half a step
        // between floats there (infinities stay as they are).
        __m256 w = d;
        if (_mm256_movemask_ps(_mm256_cmp_ps(_mm256_andnot_ps(sign, d), sixteenth, _CMP_GE_OQ)) != 0xff) {
            const __m128 wLow = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(d)), tiny));
            const __m128 wHigh = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(d, 1)), tiny));
            w = _mm256_set_m128(wHigh, wLow);
        }
        const __m256 sx = _mm256_div_ps(nx, w);
        const __m256 sy = _mm256_div_ps(ny, w);
        // Ordered compares: NaN lanes fail.
        const __m256 inX = _mm256_and_ps(_mm256_cmp_ps(sx, low, _CMP_GE_OQ), _mm256_cmp_ps(sx, highX, _CMP_LE_OQ));
        const __m256 inY = _mm256_and_ps(_mm256_cmp_ps(sy, low, _CMP_GE_OQ), _mm256_cmp_ps(sy, highY, _CMP_LE_OQ));
        const __m256 in = _mm256_and_ps(_mm256_and_ps(inX, inY), before);
        unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(in));
        if (mask == 0)
            continue;
        // The cells to the right read the same photo rows a few bytes on.
        if (x == s.x0)
            BilinearLanes::prefetch(photo, sx, sy, _mm256_castps_si256(in), kPrefetchAhead);
        _mm256_store_si256(reinterpret_cast<__m256i *>(bgr),
                           BilinearLanes::sample(photo, sx, sy, _mm256_castps_si256(in)));
        if (mask == 0xff) {
            for (int i = 0; i < 8; ++i)
                std::memcpy(out[i] + 3 * x, &bgr[i], 3);
            continue;
        }
        for (; mask != 0; mask &= mask - 1) {
            const int i = __builtin_ctz(mask);
            std::memcpy(out[i] + 3 * x, &bgr[i], 3);
        }
    }
}

// The cells of one canvas row of cells. Cells of disjoint columns share no pixel, so they are
// drawn eight canvas rows of each in turn across the page: the photo rows in use stay in the
// cache. Overlapping cells are drawn one after the other, the later one over the earlier.
__attribute__((target("avx2"))) void drawSpansAvx2(const cv::Mat &photo, cv::Mat &canvas,
                                                   const std::vector<Span> &spans, float maxX, float maxY)
{
    bool disjoint = true;
    for (size_t i = 1; i < spans.size(); ++i)
        disjoint = disjoint && spans[i].x0 > spans[i - 1].x1;
    if (!disjoint) {
        for (const Span &s : spans)
            for (int y = s.yTop; y < s.yEnd; y += 8)
                drawBlockAvx2(photo, canvas, s, y, maxX, maxY);
        return;
    }
    for (int top = 0;; top += 8) {
        bool more = false;
        for (const Span &s : spans) {
            if (top < s.yEnd - s.yTop) {
                drawBlockAvx2(photo, canvas, s, s.yTop + top, maxX, maxY);
                more = true;
            }
        }
        if (!more)
            break;
    }
}
#endif

void checkPage(const SpaceCurves &image, const SpaceCurves &flat)
{
    if (image.empty() || image.front().empty())
        throw BookRunAbort("page without image curves");
    const size_t n = image.front().size();
    if (flat.size() < image.size())
        throw BookRunAbort("fewer flat curves than image curves");
    for (size_t k = 0; k < image.size(); ++k) {
        if (image[k].size() != n)
            throw BookRunAbort("image curves of one page differ in length");
        if (flat[k].size() < n)
            throw BookRunAbort("flat curve shorter than its image curve");
    }
}

// (x, y) through a 3 x 3 float matrix, with the denominator nudged off zero.
cv::Point2f applyMatrix(const float *m, float x, float y)
{
    const float w = static_cast<float>(m[6] * x + m[7] * y + m[8] + 1e-9);
    return cv::Point2f((m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w);
}

void perspectiveFloats(const cv::Point2f *from, const cv::Point2f *to, float *out)
{
    // A cell one column wide (or one row high) has no unique transform: the least-squares one
    // still maps that column onto its photo segment, where LU would give nothing at all.
    const bool degenerate = from[0].x == from[1].x || from[0].y == from[2].y;
    const cv::Mat m = cv::getPerspectiveTransform(from, to, degenerate ? cv::DECOMP_SVD : cv::DECOMP_LU);
    for (int i = 0; i < 9; ++i)
        out[i] = static_cast<float>(m.at<double>(i / 3, i % 3));
}

cv::Point2f xy(const SPACEPoint &p)
{
    return cv::Point2f(p.x, p.y);
}

// The photo pixels the drawing of canvas columns x0..x1, rows yTop..yEnd-1 through m can read.
// Where the denominator keeps its sign over the rectangle the map takes it onto the convex hull
// of its corners' images; the float positions the drawing forms (a rounding per operation and
// per step along a row) stray from the exact ones by a bound worked out here, and a sample reads
// its pixel and the next column and row. False when that bound is not under a pixel or a value
// is not finite: the cell's reads are then not known.
bool cellReads(const float *m, int x0, int x1, int yTop, int yEnd, cv::Rect *reads)
{
    *reads = cv::Rect();
    if (yEnd <= yTop || x1 < x0)
        return true;
    const double a[9] = {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
    const double xs[2] = {static_cast<double>(x0), static_cast<double>(x1)};
    const double ys[2] = {static_cast<double>(yTop), static_cast<double>(yEnd - 1)};
    double dLow = HUGE_VAL, dHigh = -HUGE_VAL, top = 0.0, sN = 0.0, sD = 0.0;
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (double x : xs)
        for (double y : ys) {
            const double nx = a[0] * x + a[1] * y + a[2];
            const double ny = a[3] * x + a[4] * y + a[5];
            const double d = a[6] * x + a[7] * y + a[8];
            if (!std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(d) || d == 0.0)
                return false;
            dLow = std::min(dLow, d);
            dHigh = std::max(dHigh, d);
            top = std::max({top, std::fabs(nx), std::fabs(ny)});
            sN = std::max({sN, std::fabs(a[0] * x) + std::fabs(a[1] * y) + std::fabs(a[2]),
                           std::fabs(a[3] * x) + std::fabs(a[4] * y) + std::fabs(a[5])});
            sD = std::max(sD, std::fabs(a[6] * x) + std::fabs(a[7] * y) + std::fabs(a[8]));
            minX = std::min(minX, nx / d);
            maxX = std::max(maxX, nx / d);
            minY = std::min(minY, ny / d);
            maxY = std::max(maxY, ny / d);
        }
    if (!(dLow > 0.0) && !(dHigh < 0.0))
        return false;
    const double least = std::min(std::fabs(dLow), std::fabs(dHigh));
    // Twice float's unit roundoff per operation, over a row's steps and the few first operations.
    const double unit = std::ldexp(1.0, -23) * (static_cast<double>(x1 - x0) + 8.0);
    const double eN = unit * (sN + (std::fabs(a[0]) + std::fabs(a[3])) * (x1 - x0));
    const double eD = unit * (sD + std::fabs(a[6]) * (x1 - x0)) + 1e-9;
    if (!(eD < 0.5 * least))
        return false;
    const double drift = eN / (least - eD) + top * eD / (least * (least - eD)) +
                         std::ldexp(1.0, -22) * std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY),
                                                          std::fabs(maxY)});
    if (!(drift < 1.0) || !std::isfinite(minX + maxX + minY + maxY) || std::fabs(minX) > 1e8 ||
        std::fabs(maxX) > 1e8 || std::fabs(minY) > 1e8 || std::fabs(maxY) > 1e8)
        return false;
    // drift < 1 and truncation: a sample's pixel lies within floor(min) - 1 .. floor(max) + 1, its
    // neighbour one further, and the vector sampler reads a byte past that.
    const int left = static_cast<int>(std::floor(minX)) - 3;
    const int upper = static_cast<int>(std::floor(minY)) - 3;
    *reads = cv::Rect(left, upper, static_cast<int>(std::floor(maxX)) + 4 - left,
                      static_cast<int>(std::floor(maxY)) + 4 - upper);
    return true;
}

// The canvas pixels a cell draws: its whole columns, and the rows from its upper curve to just
// above its lower one (rows y with upper <= y < lower). False when the cell draws nothing or
// comes within 2 pixels of the canvas's border.
bool drawnRect(const QuadrangleSPoint &cell, cv::Size canvas, int *x0, int *x1, int *yTop, int *yEnd)
{
    const SPACEPoint *q = cell.corners;
    const float top = std::ceil(q[3].y);
    const float end = std::ceil(q[0].y);
    if (!(top > 2.0f && top <= end && end < static_cast<float>(canvas.height - 2)))
        return false;
    *x0 = static_cast<int>(q[0].x);
    *x1 = static_cast<int>(q[1].x);
    *yTop = static_cast<int>(top);
    *yEnd = static_cast<int>(end);
    return *x0 > 2 && *x1 < canvas.width - 2 && *x0 <= *x1;
}

// Row y of a grey image is dark when more than trunc(0.92 x columns) of its first columns - 1
// pixels are at most 39 (or, with grey200, exactly 200).
bool darkRow(const cv::Mat &grey, int y, bool grey200)
{
    const uchar *p = grey.ptr<uchar>(y);
    const int limit = static_cast<int>(0.92 * grey.cols);
    int n = 0;
    for (int x = 0; x < grey.cols - 1; ++x)
        if (p[x] < 40 || (grey200 && p[x] == 200))
            ++n;
    return n > limit;
}

} // namespace

void RedLineDell::calEnlargeCurvePts(CurveLinePostion curves, SPACEPoint **photoGrid, SPACEPoint **canvasGrid,
                                     bool side)
{
    const SpaceCurves &image = side ? curves.leftImageCurves : curves.rightImageCurves;
    const SpaceCurves &flat = side ? curves.leftFlatCurves : curves.rightFlatCurves;
    if (image.empty())
        return;
    checkPage(image, flat);
    for (size_t k = 0; k < image.size(); ++k) {
        for (size_t j = 0; j < image[k].size(); ++j) {
            const SPACEPoint &a = image[k][j];
            const SPACEPoint &b = flat[k][j];
            photoGrid[k][j] = SPACEPoint{a.x / scale, a.y / scale, a.z};
            canvasGrid[k][j] = SPACEPoint{b.x / scale, b.y / scale, b.z};
        }
    }
}

void RedLineDell::bookSpread_InterPlote(cv::Mat photo, cv::Mat canvas, int curves, int points, SPACEPoint **A,
                                        SPACEPoint **B, CenterLineInfo info, bool side)
{
    UprightPhoto upright(photo);
    bookSpread_InterPlote(upright, canvas, curves, points, A, B, info, side);
}

void RedLineDell::bookSpread_InterPlote(UprightPhoto &upright, cv::Mat canvas, int curves, int points,
                                        SPACEPoint **A, SPACEPoint **B, CenterLineInfo info, bool side)
{
    CV_Assert(upright.type() == CV_8UC3 && canvas.type() == CV_8UC3);
    if (curves < 2 || points < 2)
        throw BookRunAbort("page with fewer than two curves or points");

    // Cells, row by row (the table is sized from the data).
    std::vector<std::vector<Cell>> rows(static_cast<size_t>(curves - 1));
    for (int k = 0; k + 1 < curves; ++k) {
        std::vector<Cell> &row = rows[static_cast<size_t>(k)];
        int j = 0;
        while (j < points - 1) {
            // A cell of exactly one whole column has no perspective of its own: it takes the next
            // sample too, again while samples lie under a column apart (pages nearer the camera
            // than the reference plane), but never past the curve's last sample.
            int r = j + 1;
            while (static_cast<int>(B[k][j].x) == static_cast<int>(B[k][r].x) - 1 && r + 1 <= points - 1)
                ++r;
            const float w = B[k][r].x - B[k][j].x;
            if (w == 0.0f || !std::isfinite(w)) {
                j = r;
                continue;
            }
            const int xl = static_cast<int>(B[k][j].x) + 1;
            const int xr = static_cast<int>(B[k][r].x);
            const float tL = (static_cast<float>(xl) - B[k][j].x) / w;
            const float tR = (B[k][r].x - static_cast<float>(xr)) / w;
            const float dx = A[k][r].x - A[k][j].x;
            const float dy0 = A[k][r].y - A[k][j].y;
            const float dy1 = A[k + 1][r].y - A[k + 1][j].y;
            Cell c;
            SPACEPoint *p = c.photo.corners;
            p[0] = SPACEPoint{A[k][j].x + tL * dx, A[k][j].y + tL * dy0, A[k][j].z};
            p[1] = SPACEPoint{A[k][r].x - tR * dx, A[k][r].y - tR * dy0, A[k][r].z};
            p[2] = SPACEPoint{A[k][r].x - tR * dx, A[k + 1][r].y - tR * dy1, A[k + 1][r].z};
            p[3] = SPACEPoint{A[k][j].x + tL * dx, A[k + 1][j].y + tL * dy1, A[k + 1][j].z};
            // The flat rows keep their fractions, as the photo rows do: a whole-row cut shifts
            // every line of a page by up to a row against its neighbours.
            const float lower = B[k][j].y;
            const float upper = B[k + 1][r].y;
            SPACEPoint *q = c.canvas.corners;
            q[0] = SPACEPoint{static_cast<float>(xl), lower, B[k][j].z};
            q[1] = SPACEPoint{static_cast<float>(xr), lower, B[k][r].z};
            q[2] = SPACEPoint{static_cast<float>(xr), upper, B[k + 1][r].z};
            q[3] = SPACEPoint{static_cast<float>(xl), upper, B[k + 1][j].z};
            row.push_back(c);
            j = r;
        }
    }
    if (rows.front().empty() || rows.back().empty())
        throw BookRunAbort("page without cells");

    // A page that curves away from the spine differently at its top and bottom leans on its own:
    // its outer edge is leaned back by the page's angle, one corner moved along the edge. The
    // angle is one of the photo and the correction moves photo positions, so its rectangle is the
    // page's corners in the photo. An angle within the measuring's own error leaves the page as
    // the cells put it: leaning by the error alone keystones a flat page.
    const float deg = side ? info.leftEdgeDeg : info.rightEdgeDeg;
    const bool leans = std::abs(deg) > RedLineDell::kPageAngleNoise;
    float E[9];
    if (leans) {
        const QuadrangleSPoint &topLeft = rows.back().front().photo;
        const QuadrangleSPoint &bottomRight = rows.front().back().photo;
        const float xL = topLeft.corners[3].x;
        const float yT = topLeft.corners[3].y;
        const float xR = bottomRight.corners[1].x;
        const float yB = bottomRight.corners[1].y;
        const float h = yB - yT;
        const cv::Point2f target[4] = {{xL, yT}, {xR, yT}, {xL, yB}, {xR, yB}};
        cv::Point2f source[4] = {target[0], target[1], target[2], target[3]};
        const float radians = static_cast<float>(deg / 180.0f * 3.14159265);
        const float t = static_cast<float>(std::tan(static_cast<double>(radians)) * h);
        if (side) {
            if (t < 0.0f)
                source[0] = cv::Point2f(xL - t, yT);
            else
                source[2] = cv::Point2f(xL + t, yB);
        } else {
            if (t > 0.0f)
                source[1] = cv::Point2f(xR - t, yT);
            else
                source[3] = cv::Point2f(xR + t, yB);
        }
        perspectiveFloats(source, target, E);
    }

    // One matrix per cell: canvas rectangle onto the (corrected) photo quadrilateral.
    std::vector<std::vector<std::array<float, 9>>> matrices(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        matrices[k].resize(rows[k].size());
        for (size_t i = 0; i < rows[k].size(); ++i) {
            const Cell &c = rows[k][i];
            cv::Point2f photo[4];
            for (int n = 0; n < 4; ++n)
                photo[n] = leans ? applyMatrix(E, c.photo.corners[n].x, c.photo.corners[n].y) : xy(c.photo.corners[n]);
            const cv::Point2f from[4] = {xy(c.canvas.corners[3]), xy(c.canvas.corners[2]), xy(c.canvas.corners[0]),
                                         xy(c.canvas.corners[1])};
            const cv::Point2f to[4] = {photo[3], photo[2], photo[0], photo[1]};
            perspectiveFloats(from, to, matrices[k][i].data());
        }
    }

    // Only what the cells read is turned; a cell whose reads cannot be bounded takes the whole photo.
    std::vector<cv::Rect> reads;
    bool bounded = true;
    for (size_t k = 0; k < rows.size() && bounded; ++k) {
        for (size_t i = 0; i + 1 < rows[k].size() && bounded; ++i) {
            int x0, x1, yTop, yEnd;
            if (!drawnRect(rows[k][i].canvas, canvas.size(), &x0, &x1, &yTop, &yEnd))
                continue;
            cv::Rect r;
            bounded = cellReads(matrices[k][i].data(), x0, x1, yTop, yEnd, &r);
            if (bounded && !r.empty())
                reads.push_back(r);
        }
    }
    if (bounded)
        upright.prepare(reads);
    else
        upright.whole();
    const cv::Mat photo = upright.picture();

    // Drawing: every cell but the last of its row, row by row of the canvas; along a canvas row
    // the matrix is stepped by its first column instead of evaluated afresh.
    const float maxX = static_cast<float>(photo.cols - 3);
    const float maxY = static_cast<float>(photo.rows - 3);
#if defined(__x86_64__)
    const bool avx2 = VectorKernels::avx2();
    const bool gather = BilinearLanes::fits(photo);
#endif
    std::vector<Span> spans;
    for (size_t k = 0; k < rows.size(); ++k) {
        spans.clear();
        for (size_t i = 0; i + 1 < rows[k].size(); ++i) {
            int x0, x1, yTop, yEnd;
            if (drawnRect(rows[k][i].canvas, canvas.size(), &x0, &x1, &yTop, &yEnd))
                spans.push_back(Span{x0, x1, yTop, yEnd, matrices[k][i].data()});
        }
#if defined(__x86_64__)
        if (avx2 && gather) {
            drawSpansAvx2(photo, canvas, spans, maxX, maxY);
            continue;
        }
#endif
        for (const Span &s : spans) {
            const float *m = s.m;
            for (int y = s.yTop; y < s.yEnd; ++y) {
                const float fy = static_cast<float>(y);
                const float fx0 = static_cast<float>(s.x0);
                const float nx = m[0] * fx0 + m[1] * fy + m[2];
                const float ny = m[3] * fx0 + m[4] * fy + m[5];
                const float d = m[6] * fx0 + m[7] * fy + m[8];
                drawRowScalar(photo, canvas.ptr<cv::Vec3b>(y), s.x0, s.x1, m, nx, ny, d, maxX, maxY);
            }
        }
    }
}

void RedLineDell::bookSpread(cv::Mat photo, CurveLinePostion curves, CenterLineInfo info, cv::Mat &full,
                             cv::Mat &left, cv::Mat &right, int whiteTest, int *blankFlags, int pageMode)
{
    UprightPhoto upright(photo);
    bookSpread(upright, std::move(curves), info, full, left, right, whiteTest, blankFlags, pageMode);
}

void RedLineDell::bookSpread(UprightPhoto &photo, CurveLinePostion curves, CenterLineInfo info, cv::Mat &full,
                             cv::Mat &left, cv::Mat &right, int whiteTest, int *blankFlags, int pageMode)
{
    CV_Assert(photo.type() == CV_8UC3 && !photo.empty());
    checkPage(curves.leftImageCurves, curves.leftFlatCurves);
    checkPage(curves.rightImageCurves, curves.rightFlatCurves);
    const int nL = static_cast<int>(curves.leftImageCurves.size());
    const int nR = static_cast<int>(curves.rightImageCurves.size());
    const int mL = static_cast<int>(curves.leftImageCurves.front().size());
    const int mR = static_cast<int>(curves.rightImageCurves.front().size());
    const Grid AL(nL, mL), BL(nL, mL), AR(nR, mR), BR(nR, mR);
    calEnlargeCurvePts(curves, AL.get(), BL.get(), true);
    calEnlargeCurvePts(curves, AR.get(), BR.get(), false);

    // Canvas extent, checked in double before anything is truncated or allocated.
    double minY = 1000000.0;
    double maxY = 0.0;
    const auto edgeRows = [&](SPACEPoint **b, int n, int m) {
        for (int j = 0; j < m; ++j) {
            if (!std::isfinite(b[n - 1][j].y) || !std::isfinite(b[0][j].y))
                throw BookRunAbort("flat edge curve not finite");
            minY = std::min(minY, std::trunc(static_cast<double>(b[n - 1][j].y)));
            maxY = std::max(maxY, std::trunc(static_cast<double>(b[0][j].y)));
        }
    };
    edgeRows(BL.get(), nL, mL);
    edgeRows(BR.get(), nR, mR);
    const double xStart = std::trunc(static_cast<double>(BL.get()[0][0].x));
    const double xEnd = std::trunc(static_cast<double>(BR.get()[0][mR - 1].x));
    const double rowsD = maxY - minY + 50.0;
    const double colsD = xEnd - xStart + 4.0;
    if (!std::isfinite(rowsD) || !std::isfinite(colsD) || rowsD < 1.0 || colsD < 1.0 ||
        rowsD > kMaxCanvasFactor * photo.size().height || colsD > kMaxCanvasFactor * photo.size().width)
        throw BookRunAbort("canvas size out of reason");
    cv::Mat canvas(static_cast<int>(rowsD), static_cast<int>(colsD), CV_8UC3, cv::Scalar::all(0));

    const float shiftX = static_cast<float>(xStart - 2.0);
    const float shiftY = static_cast<float>(minY - 20.0);
    const auto toCanvas = [&](SPACEPoint **b, int n, int m) {
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < m; ++j) {
                b[k][j].x -= shiftX;
                b[k][j].y -= shiftY;
            }
    };
    toCanvas(BL.get(), nL, mL);
    toCanvas(BR.get(), nR, mR);

    bookSpread_InterPlote(photo, canvas, nL, mL, AL.get(), BL.get(), info, true);
    bookSpread_InterPlote(photo, canvas, nR, mR, AR.get(), BR.get(), info, false);
    finishSpread(canvas, BL.get()[0][mL - 1].x, full, left, right, whiteTest, blankFlags, pageMode);
}

cv::Range RedLineDell::canvasRowRange(cv::Mat grey)
{
    CV_Assert(grey.type() == CV_8UC1);
    const int R = grey.rows;
    int k = 3;
    while (!(R - k <= 0.88 * R) && darkRow(grey, R - k, false))
        ++k;
    int T = 3;
    if (0.12 * R > 3) {
        while (!(T >= 0.12 * R) && darkRow(grey, T, true))
            ++T;
    }
    return cv::Range(T + 10, R - k - 10);
}

void RedLineDell::finishSpread(cv::Mat canvas, float spineColumn, cv::Mat &full, cv::Mat &left, cv::Mat &right,
                               int whiteTest, int *blankFlags, int pageMode)
{
    CV_Assert(canvas.type() == CV_8UC3);
    // The grey canvas is read only in rows near the top and bottom of the canvas and of the crop:
    // only those rows are converted, each once and before the enhancement changes the canvas.
    const int R = canvas.rows;
    cv::Mat grey(canvas.size(), CV_8UC1);
    std::vector<uchar> converted(static_cast<size_t>(R), 0);
    const auto convertRows = [&](int from, int to) {
        to = std::min(to, R);
        for (int y = std::max(from, 0); y < to;) {
            if (converted[static_cast<size_t>(y)]) {
                ++y;
                continue;
            }
            int end = y;
            while (end < to && !converted[static_cast<size_t>(end)])
                converted[static_cast<size_t>(end++)] = 1;
            cv::Mat rows = grey.rowRange(y, end);
            cv::cvtColor(canvas.rowRange(y, end), rows, cv::COLOR_BGR2GRAY);
            y = end;
        }
    };
    // canvasRowRange reads rows under 0.12 R and over 0.88 R.
    convertRows(0, static_cast<int>(std::ceil(0.12 * R)) + 1);
    convertRows(static_cast<int>(0.88 * R) - 1, R);
    const cv::Range rowRange = canvasRowRange(grey);
    const cv::Range colRange(10, canvas.cols - 11);
    if (rowRange.start >= rowRange.end || colRange.start >= colRange.end)
        throw BookRunAbort("canvas crop empty or inverted");
    // getPageBlackBorder reads the crop's first and last 12 % of rows.
    const int m12 = static_cast<int>(0.12 * rowRange.size());
    convertRows(rowRange.start, rowRange.start + m12 + 1);
    convertRows(rowRange.end - m12 - 1, rowRange.end);
    cv::Mat crop = canvas(rowRange, colRange);
    const cv::Mat greyCrop = grey(rowRange, colRange);
    imageHelper.imageEnhance_HP(crop);

    if (!std::isfinite(spineColumn))
        throw BookRunAbort("spine column not finite");
    const double sD = std::trunc(static_cast<double>(spineColumn) - 10.0);
    if (sD < 10.0 || sD > crop.cols - 10.0)
        throw BookRunAbort("spine column outside the crop");
    const int s = static_cast<int>(sD);

    cv::Mat pages[2] = {crop.colRange(0, s - 10), crop.colRange(s + 10, crop.cols)};
    const cv::Mat greys[2] = {greyCrop.colRange(0, s), greyCrop.colRange(s, crop.cols)};
    for (int i = 0; i < 2; ++i) {
        const int R = greys[i].rows;
        int rows[2] = {0, R - 1};
        getPageBlackBorder(greys[i], rows);
        const int first = std::min(rows[0] + 7, R - 1);
        const int end = std::max(rows[1] - 7, 0);
        if (first >= end || pages[i].cols <= 0)
            throw BookRunAbort("page empty after its borders");
        pages[i] = pages[i].rowRange(first, end);
    }

    const cv::Size size(std::max(pages[0].cols, pages[1].cols), std::max(pages[0].rows, pages[1].rows));
    cv::Mat sized[2];
    cv::Mat joined;
    if (pageMode == 0) {
        // Pages of one size joined side by side leave no rows to black: each is sized straight
        // into its half of the spread, which is conbineLRImage's picture without a second copy.
        joined.create(size.height, 2 * size.width, CV_8UC3);
        sized[0] = joined.colRange(0, size.width);
        sized[1] = joined.colRange(size.width, 2 * size.width);
    }
    for (int i = 0; i < 2; ++i)
        cv::resize(pages[i], sized[i], size, 0, 0, cv::INTER_CUBIC);

    if (whiteTest == 1 && blankFlags)
        blankPageFlags(sized[0], sized[1], blankFlags);

    if (pageMode == 0) {
        full = joined;
    } else {
        left = sized[0];
        right = sized[1];
    }
}

void RedLineDell::getPageBlackBorder(cv::Mat grey, int *rows)
{
    CV_Assert(grey.type() == CV_8UC1);
    const int R = grey.rows;
    const int m8 = static_cast<int>(0.08 * R);
    const int m12 = static_cast<int>(0.12 * R);
    int bottom = R - 1;
    if (R - 1 > R - m12) {
        for (int y = R - 1; y > R - m12 && darkRow(grey, y, false); --y)
            bottom = y;
    }
    int top = 0;
    if (m12 > 0) {
        for (int y = 0; y < m12 && darkRow(grey, y, false); ++y)
            top = y;
    }
    if (top < m8)
        rows[0] = top;
    if (bottom > R - 1 - m8)
        rows[1] = bottom;
}

void RedLineDell::blankPageFlags(cv::Mat left, cv::Mat right, int *blankFlags)
{
    // Too small a page for the test band: not judged blank rather than failing the scan.
    const auto testable = [](const cv::Mat &page) { return page.rows >= 201 && page.cols >= 288; };
    blankFlags[0] = testable(left) && isWhitePaper(left, static_cast<int>(0.3 * left.cols), left.cols - 200) ? 1 : 0;
    blankFlags[1] = testable(right) && isWhitePaper(right, 200, static_cast<int>(0.7 * right.cols)) ? 1 : 0;
}

bool RedLineDell::isWhitePaper(cv::Mat page, int x0, int x1)
{
    CV_Assert(page.type() == CV_8UC3);
    const cv::Mat band = page(cv::Range(100, page.rows - 100), cv::Range(x0, x1));
    cv::Mat grey;
    cv::cvtColor(band, grey, cv::COLOR_BGR2GRAY);
    ImageDellFun1().localBinary(grey, grey, 5, 31, 31);
    cv::dilate(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(8, 8), cv::Point(4, 4)),
               cv::Point(4, 4));
    cv::erode(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(10, 10), cv::Point(5, 5)),
              cv::Point(5, 5));
    return cv::countNonZero(grey == 255) < 151;
}

cv::Mat RedLineDell::conbineLRImage(cv::Mat left, cv::Mat right)
{
    CV_Assert(left.type() == CV_8UC3 && right.type() == CV_8UC3);
    const int H = std::max(left.rows, right.rows);
    cv::Mat out(H, left.cols + right.cols, CV_8UC3);
    // Each page centred in its own columns: only the rows it leaves above and below are blacked.
    const auto place = [&](const cv::Mat &page, int x) {
        const int top = (H - page.rows) / 2;
        out(cv::Rect(x, 0, page.cols, top)).setTo(cv::Scalar::all(0));
        page.copyTo(out(cv::Rect(x, top, page.cols, page.rows)));
        out(cv::Rect(x, top + page.rows, page.cols, H - top - page.rows)).setTo(cv::Scalar::all(0));
    };
    place(left, 0);
    place(right, left.cols);
    return out;
}
