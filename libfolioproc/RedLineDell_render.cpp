#include "RedLineDell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <opencv2/imgproc.hpp>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Flat page rendering: both pages drawn cell by cell from the upright photo onto one canvas.

namespace {

// A canvas larger than this many times the photo comes from a degenerate layout, not a book.
constexpr double kMaxCanvasFactor = 4.0;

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
bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// One BGR pixel's three bytes (and the next byte) as floats.
__attribute__((target("avx2"), always_inline)) inline __m128 pixelFloats(const uchar *p)
{
    int bytes;
    std::memcpy(&bytes, p, 4);
    return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes)));
}

// ImageDellFun1::sampleBilinear with the channels in lanes: the same products and sums in the
// same order. Reads one byte past the right-hand pixel, which the bounds test keeps inside the row.
__attribute__((target("avx2"), always_inline)) inline void sampleBilinearLanes(const cv::Mat &source, float x,
                                                                               float y, cv::Vec3b &out)
{
    const ImageDellFun1::BilinearWeights b = ImageDellFun1::bilinearWeights(x, y);
    const uchar *p0 = source.ptr<uchar>(b.y0) + 3 * b.x0;
    const uchar *p1 = source.ptr<uchar>(b.y0 + 1) + 3 * b.x0;
    __m128 v = _mm_mul_ps(_mm_set1_ps(b.w00), pixelFloats(p0));
    v = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(b.w10), pixelFloats(p1)));
    v = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(b.w01), pixelFloats(p0 + 3)));
    v = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(b.w11), pixelFloats(p1 + 3)));
    // The weights are not negative: saturating packs do the clamp at 255.
    const __m128i words = _mm_packus_epi32(_mm_cvttps_epi32(v), _mm_setzero_si128());
    const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, _mm_setzero_si128()));
    out[0] = static_cast<uchar>(bytes);
    out[1] = static_cast<uchar>(bytes >> 8);
    out[2] = static_cast<uchar>(bytes >> 16);
}

// Rows yTop..yEnd-1 of a cell, eight canvas rows at a time: a cell is a few columns wide but
// tall, so each lane takes one row and steps along it exactly as drawRowScalar does; the
// widening, divisions and bounds test go eight lanes wide (IEEE rounds each lane alike).
__attribute__((target("avx2"))) void drawCellAvx2(const cv::Mat &photo, cv::Mat &canvas, int x0, int x1, int yTop,
                                                  int yEnd, const float *m, float maxX, float maxY)
{
    const __m256d tiny = _mm256_set1_pd(1e-9);
    const __m256 low = _mm256_set1_ps(3.0f);
    const __m256 highX = _mm256_set1_ps(maxX);
    const __m256 highY = _mm256_set1_ps(maxY);
    const __m256 stepX = _mm256_set1_ps(m[0]);
    const __m256 stepY = _mm256_set1_ps(m[3]);
    const __m256 stepD = _mm256_set1_ps(m[6]);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const float fx0 = static_cast<float>(x0);
    alignas(32) float bx[8], by[8];
    cv::Vec3b *out[8];
    int y = yTop;
    for (; y + 8 <= yEnd; y += 8) {
        const __m256 fy = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(y), lanes));
        __m256 nx = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(m[0] * fx0), _mm256_mul_ps(_mm256_set1_ps(m[1]), fy)),
                                  _mm256_set1_ps(m[2]));
        __m256 ny = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(m[3] * fx0), _mm256_mul_ps(_mm256_set1_ps(m[4]), fy)),
                                  _mm256_set1_ps(m[5]));
        __m256 d = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(m[6] * fx0), _mm256_mul_ps(_mm256_set1_ps(m[7]), fy)),
                                 _mm256_set1_ps(m[8]));
        for (int i = 0; i < 8; ++i)
            out[i] = canvas.ptr<cv::Vec3b>(y + i);
        for (int x = x0; x <= x1; ++x, nx = _mm256_add_ps(nx, stepX), ny = _mm256_add_ps(ny, stepY),
                 d = _mm256_add_ps(d, stepD)) {
            const __m128 wLow = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(d)), tiny));
            const __m128 wHigh = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(d, 1)), tiny));
            const __m256 w = _mm256_set_m128(wHigh, wLow);
            const __m256 sx = _mm256_div_ps(nx, w);
            const __m256 sy = _mm256_div_ps(ny, w);
            // Ordered compares: NaN lanes fail.
            const __m256 inX = _mm256_and_ps(_mm256_cmp_ps(sx, low, _CMP_GE_OQ), _mm256_cmp_ps(sx, highX, _CMP_LE_OQ));
            const __m256 inY = _mm256_and_ps(_mm256_cmp_ps(sy, low, _CMP_GE_OQ), _mm256_cmp_ps(sy, highY, _CMP_LE_OQ));
            unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_and_ps(inX, inY)));
            if (mask == 0)
                continue;
            _mm256_store_ps(bx, sx);
            _mm256_store_ps(by, sy);
            for (; mask != 0; mask &= mask - 1) {
                const int i = __builtin_ctz(mask);
                sampleBilinearLanes(photo, bx[i], by[i], out[i][x]);
            }
        }
    }
    for (; y < yEnd; ++y) {
        const float fy = static_cast<float>(y);
        drawRowScalar(photo, canvas.ptr<cv::Vec3b>(y), x0, x1, m, m[0] * fx0 + m[1] * fy + m[2],
                      m[3] * fx0 + m[4] * fy + m[5], m[6] * fx0 + m[7] * fy + m[8], maxX, maxY);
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

// x of (x, y) through a 3 x 3 float matrix, with the denominator nudged off zero.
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
    CV_Assert(photo.type() == CV_8UC3 && canvas.type() == CV_8UC3);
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
            const float lower = static_cast<float>(static_cast<int>(B[k][j].y));
            const float upper = static_cast<float>(static_cast<int>(B[k + 1][r].y));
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

    // Perspective correction of the page's outer edge, in canvas coordinates.
    const QuadrangleSPoint &topLeft = rows.back().front().canvas;
    const QuadrangleSPoint &bottomRight = rows.front().back().canvas;
    const float xL = topLeft.corners[3].x;
    const float yT = topLeft.corners[3].y;
    const float xR = bottomRight.corners[1].x;
    const float yB = bottomRight.corners[1].y;
    const float h = yB - yT;
    const cv::Point2f target[4] = {{xL, yT}, {xR, yT}, {xL, yB}, {xR, yB}};
    cv::Point2f source[4] = {target[0], target[1], target[2], target[3]};
    const float deg = side ? info.leftEdgeDeg : info.rightEdgeDeg;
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
    float E[9];
    perspectiveFloats(source, target, E);

    // One matrix per cell: canvas rectangle onto the corrected photo quadrilateral.
    std::vector<std::vector<std::array<float, 9>>> matrices(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        matrices[k].resize(rows[k].size());
        for (size_t i = 0; i < rows[k].size(); ++i) {
            const Cell &c = rows[k][i];
            cv::Point2f corrected[4];
            for (int n = 0; n < 4; ++n)
                corrected[n] = applyMatrix(E, c.photo.corners[n].x, c.photo.corners[n].y);
            const cv::Point2f from[4] = {xy(c.canvas.corners[3]), xy(c.canvas.corners[2]), xy(c.canvas.corners[0]),
                                         xy(c.canvas.corners[1])};
            const cv::Point2f to[4] = {corrected[3], corrected[2], corrected[0], corrected[1]};
            perspectiveFloats(from, to, matrices[k][i].data());
        }
    }

    // Drawing: every cell but the last of its row, row by row of the canvas; along a canvas row
    // the matrix is stepped by its first column instead of evaluated afresh.
    const float maxX = static_cast<float>(photo.cols - 3);
    const float maxY = static_cast<float>(photo.rows - 3);
#if defined(__x86_64__)
    const bool avx2 = haveAvx2();
#endif
    for (size_t k = 0; k < rows.size(); ++k) {
        for (size_t i = 0; i + 1 < rows[k].size(); ++i) {
            const SPACEPoint *q = rows[k][i].canvas.corners;
            const int x0 = static_cast<int>(q[0].x);
            const int x1 = static_cast<int>(q[1].x);
            const int yTop = static_cast<int>(q[3].y);
            const int yEnd = static_cast<int>(q[0].y);
            if (!(x0 > 2 && yTop > 2 && x1 < canvas.cols - 2 && yEnd < canvas.rows - 2 && x0 <= x1))
                continue;
            const float *m = matrices[k][i].data();
#if defined(__x86_64__)
            if (avx2) {
                drawCellAvx2(photo, canvas, x0, x1, yTop, yEnd, m, maxX, maxY);
                continue;
            }
#endif
            for (int y = yTop; y < yEnd; ++y) {
                const float fy = static_cast<float>(y);
                const float fx0 = static_cast<float>(x0);
                const float nx = m[0] * fx0 + m[1] * fy + m[2];
                const float ny = m[3] * fx0 + m[4] * fy + m[5];
                const float d = m[6] * fx0 + m[7] * fy + m[8];
                drawRowScalar(photo, canvas.ptr<cv::Vec3b>(y), x0, x1, m, nx, ny, d, maxX, maxY);
            }
        }
    }
}

void RedLineDell::bookSpread(cv::Mat photo, CurveLinePostion curves, CenterLineInfo info, cv::Mat &full,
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
        rowsD > kMaxCanvasFactor * photo.rows || colsD > kMaxCanvasFactor * photo.cols)
        throw BookRunAbort("canvas size out of reason");
    cv::Mat canvas(static_cast<int>(rowsD), static_cast<int>(colsD), photo.type(), cv::Scalar::all(0));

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

    if (whiteTest == 1 && blankFlags) {
        // Too small a page for the test band: not judged blank rather than failing the scan.
        const bool testable = size.height >= 201 && size.width >= 288;
        const int w = size.width;
        blankFlags[0] = testable && isWhitePaper(sized[0], static_cast<int>(0.3 * w), w - 200) ? 1 : 0;
        blankFlags[1] = testable && isWhitePaper(sized[1], 200, static_cast<int>(0.7 * w)) ? 1 : 0;
    }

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
