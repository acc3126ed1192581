// warpPerspective's map, computed as OpenCV 4.6 computes it, drawn by one remap: warpPerspective
// remaps blocks of about a thousand pixels each, and a page mapped in narrow strips paid more for
// those calls than for its pixels.
#include "RegionWarp.h"
#include "RegionWarpDetail.h"

#include "VectorKernels.h"

#include <algorithm>
#include <climits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <opencv2/imgproc.hpp>

namespace {

constexpr int kPerspectiveTab = cv::INTER_TAB_SIZE;

// warpPerspective's blocks: their first column is where a row's sums start, so the map is only
// the same with the same blocks.
int perspectiveBlockWidth(cv::Size size)
{
    constexpr int kBlock = 32;
    const int bh = std::min(kBlock / 2, size.height);
    const int bw = std::min(kBlock * kBlock / bh, size.width);
    return bw;
}

// One pixel of the map as warpPerspective's plain loop gives it.
inline void perspectivePixel(const double *M, double X0, double Y0, double W0, int x1, short *xy, ushort *alpha)
{
    double W = W0 + M[6] * x1;
    W = W != 0.0 ? kPerspectiveTab / W : 0.0;
    const double fX = std::max(static_cast<double>(INT_MIN), std::min(static_cast<double>(INT_MAX), (X0 + M[0] * x1) * W));
    const double fY = std::max(static_cast<double>(INT_MIN), std::min(static_cast<double>(INT_MAX), (Y0 + M[3] * x1) * W));
    const int X = cv::saturate_cast<int>(fX);
    const int Y = cv::saturate_cast<int>(fY);
    xy[2 * x1] = cv::saturate_cast<short>(X >> cv::INTER_BITS);
    xy[2 * x1 + 1] = cv::saturate_cast<short>(Y >> cv::INTER_BITS);
    alpha[x1] = static_cast<ushort>((Y & (kPerspectiveTab - 1)) * kPerspectiveTab + (X & (kPerspectiveTab - 1)));
}

#if defined(__x86_64__)
// Four pixels of the map from their doubles fX, fY (unclamped) into X, Y.
struct Lanes
{
    __m128i X, Y;
};

// The same, four pixels at a time from column c. `plain` clamps in the plain loop's order
// (std::min, then std::max: a NaN becomes INT_MAX), else in OpenCV's SSE4.1 lanes' (a NaN stays
// and converts to INT_MIN). Operands in the same order, no fused multiply-add: the same doubles.
__attribute__((target("avx2"))) inline Lanes perspectiveLanes(const double *M, double X0, double Y0, double W0,
                                                              double c, bool plain)
{
    const __m256d tab = _mm256_set1_pd(kPerspectiveTab), zero = _mm256_setzero_pd();
    const __m256d intMax = _mm256_set1_pd(INT_MAX), intMin = _mm256_set1_pd(INT_MIN);
    const __m256d x = _mm256_setr_pd(c, c + 1, c + 2, c + 3);
    __m256d W = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(M[6]), x), _mm256_set1_pd(W0));
    W = _mm256_andnot_pd(_mm256_cmp_pd(W, zero, _CMP_EQ_OQ), _mm256_div_pd(tab, W));
    const __m256d fX = _mm256_mul_pd(_mm256_add_pd(_mm256_set1_pd(X0), _mm256_mul_pd(_mm256_set1_pd(M[0]), x)), W);
    const __m256d fY = _mm256_mul_pd(_mm256_add_pd(_mm256_set1_pd(Y0), _mm256_mul_pd(_mm256_set1_pd(M[3]), x)), W);
    // _mm256_min_pd(a, b) is a < b ? a : b, as std::min(b, a); max alike.
    if (plain)
        return {_mm256_cvtpd_epi32(_mm256_max_pd(_mm256_min_pd(fX, intMax), intMin)),
                _mm256_cvtpd_epi32(_mm256_max_pd(_mm256_min_pd(fY, intMax), intMin))};
    return {_mm256_cvtpd_epi32(_mm256_max_pd(intMin, _mm256_min_pd(intMax, fX))),
            _mm256_cvtpd_epi32(_mm256_max_pd(intMin, _mm256_min_pd(intMax, fY)))};
}

// Eight pixels' X and Y into the map: whole parts saturated to shorts, interleaved x y x y ...,
// and the fractions' table entry.
__attribute__((target("avx2"))) inline void storeMap(const Lanes &a, const Lanes &b, short *xy, ushort *alpha)
{
    const __m256i fraction = _mm256_set1_epi32(kPerspectiveTab - 1);
    const __m256i vx = _mm256_setr_m128i(a.X, b.X);
    const __m256i vy = _mm256_setr_m128i(a.Y, b.Y);
    const __m256i wx = _mm256_srai_epi32(vx, cv::INTER_BITS);
    const __m256i wy = _mm256_srai_epi32(vy, cv::INTER_BITS);
    const __m256i lo = _mm256_unpacklo_epi32(wx, wy), hi = _mm256_unpackhi_epi32(wx, wy);
    // lo: x0 y0 x1 y1 | x4 y4 x5 y5; hi: x2 y2 x3 y3 | x6 y6 x7 y7.
    const __m256i packed = _mm256_packs_epi32(lo, hi);
    // packed: x0 y0 x1 y1 x2 y2 x3 y3 | x4 y4 ... x7 y7.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(xy), packed);
    const __m256i entry = _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(vy, fraction), cv::INTER_BITS),
                                           _mm256_and_si256(vx, fraction));
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(entry), _mm256_extracti128_si256(entry, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(alpha), words);
}

// A block's row of the map with AVX2: OpenCV's SSE4.1 code takes its whole sixteens, the plain
// loop the rest, which is drawn here in eights of the plain loop's clamps, the last one through a
// buffer so that nothing past the block is written.
__attribute__((target("avx2"))) void perspectiveRowAvx2(const double *M, double X0, double Y0, double W0, short *xy,
                                                        ushort *alpha, int bw)
{
    int x1 = 0;
    for (; x1 <= bw - 16; x1 += 16)
        for (int q = 0; q < 16; q += 8) {
            const double c = x1 + q;
            storeMap(perspectiveLanes(M, X0, Y0, W0, c, false), perspectiveLanes(M, X0, Y0, W0, c + 4, false),
                     xy + 2 * (x1 + q), alpha + x1 + q);
        }
    for (; x1 < bw; x1 += 8) {
        const double c = x1;
        const Lanes a = perspectiveLanes(M, X0, Y0, W0, c, true), b = perspectiveLanes(M, X0, Y0, W0, c + 4, true);
        if (x1 + 8 <= bw) {
            storeMap(a, b, xy + 2 * x1, alpha + x1);
            continue;
        }
        short bufXy[16];
        ushort bufAlpha[8];
        storeMap(a, b, bufXy, bufAlpha);
        const int n = bw - x1;
        std::copy(bufXy, bufXy + 2 * n, xy + 2 * x1);
        std::copy(bufAlpha, bufAlpha + n, alpha + x1);
    }
}
#endif

// warpPerspective's inverse of the forward matrix.
cv::Matx33d inverseOf(const cv::Mat &M)
{
    CV_Assert(M.rows == 3 && M.cols == 3 && (M.type() == CV_32F || M.type() == CV_64F));
    cv::Matx33d m;
    cv::Mat inverse(3, 3, CV_64F, m.val);
    M.convertTo(inverse, CV_64F);
    cv::invert(inverse, inverse);
    return m;
}

// Rows y0 .. y0 + xy.rows - 1 of the map of a destination of `size`.
void perspectiveMap(const cv::Matx33d &inverse, cv::Size size, int y0, cv::Mat &xy, cv::Mat &alpha)
{
    const double *m = inverse.val;
    const int width = size.width;
    const int bw0 = perspectiveBlockWidth(size);
#if defined(__x86_64__)
    const bool avx2 = VectorKernels::avx2();
#endif
    for (int r = 0; r < xy.rows; ++r) {
        const int y = y0 + r;
        for (int x = 0; x < width; x += bw0) {
            const int bw = std::min(bw0, width - x);
            const double X0 = m[0] * x + m[1] * y + m[2];
            const double Y0 = m[3] * x + m[4] * y + m[5];
            const double W0 = m[6] * x + m[7] * y + m[8];
            short *p = xy.ptr<short>(r) + 2 * x;
            ushort *a = alpha.ptr<ushort>(r) + x;
#if defined(__x86_64__)
            if (avx2) {
                perspectiveRowAvx2(m, X0, Y0, W0, p, a, bw);
                continue;
            }
#endif
            for (int x1 = 0; x1 < bw; ++x1)
                perspectivePixel(m, X0, Y0, W0, x1, p, a);
        }
    }
}

// The rectangle a picture's pixels take in the buffer it shares, and the buffer.
std::pair<const uchar *, cv::Rect> placeOf(const cv::Mat &picture)
{
    cv::Size whole;
    cv::Point offset;
    picture.locateROI(whole, offset);
    return {picture.datastart, cv::Rect(offset, picture.size())};
}

bool overlap(const cv::Mat &a, const cv::Mat &b)
{
    const auto pa = placeOf(a), pb = placeOf(b);
    return pa.first == pb.first && (pa.second & pb.second).area() > 0;
}

} // namespace

void RegionWarp::perspectiveInto(const cv::Mat &src, cv::Mat destination, const cv::Mat &M, const cv::Scalar &border)
{
    CV_Assert(!destination.empty() && destination.type() == src.type() && destination.data != src.data);
    const cv::Matx33d inverse = inverseOf(M);
    const int width = destination.cols;
    // Maps of a band of rows at a time: small enough to stay in cache.
    const int band = std::max(1, std::min(destination.rows, (1 << 16) / width));
    cv::Mat xy(band, width, CV_16SC2), alpha(band, width, CV_16UC1);
    for (int y0 = 0; y0 < destination.rows; y0 += band) {
        const int rows = std::min(band, destination.rows - y0);
        cv::Mat bandXy = xy.rowRange(0, rows), bandAlpha = alpha.rowRange(0, rows);
        perspectiveMap(inverse, destination.size(), y0, bandXy, bandAlpha);
        regionwarp::remapLinear(src, destination.rowRange(y0, y0 + rows), bandXy, bandAlpha, border);
    }
}

void RegionWarp::perspectiveStrips(const std::vector<Strip> &strips, const cv::Scalar &border)
{
    bool apart = true;
    int rows = 0, widest = 0;
    for (size_t i = 0; i < strips.size() && apart; ++i) {
        const Strip &s = strips[i];
        CV_Assert(!s.destination.empty() && s.destination.type() == s.source.type());
        apart = regionwarp::linearKernels(s.source);
        for (size_t j = 0; j < strips.size() && apart; ++j)
            apart = !overlap(s.destination, strips[j].source) && (j == i || !overlap(s.destination, strips[j].destination));
        rows = std::max(rows, s.destination.rows);
        widest = std::max(widest, s.destination.cols);
    }
    if (!apart) {
        for (const Strip &s : strips)
            perspectiveInto(s.source, s.destination, s.M, border);
        return;
    }
    std::vector<cv::Matx33d> inverses;
    for (const Strip &s : strips)
        inverses.push_back(inverseOf(s.M));
    // Each destination pixel belongs to one strip: the strips' order no longer matters, and their
    // pixels past the source edge are drawn at the end, a strip at a time.
    std::vector<regionwarp::EdgePixels> edges(strips.size());
    constexpr int kBand = 8;
    cv::Mat xy(kBand, widest, CV_16SC2), alpha(kBand, widest, CV_16UC1);
    for (int y0 = 0; y0 < rows; y0 += kBand)
        for (size_t i = 0; i < strips.size(); ++i) {
            const cv::Mat &destination = strips[i].destination;
            const int n = std::min(kBand, destination.rows - y0);
            if (n <= 0)
                continue;
            cv::Mat bandXy = xy(cv::Rect(0, 0, destination.cols, n)), bandAlpha = alpha(cv::Rect(0, 0, destination.cols, n));
            perspectiveMap(inverses[i], destination.size(), y0, bandXy, bandAlpha);
            regionwarp::linearRows(strips[i].source, destination.rowRange(y0, y0 + n), bandXy, bandAlpha, edges[i]);
        }
    for (size_t i = 0; i < strips.size(); ++i)
        edges[i].draw(strips[i].source, cv::INTER_LINEAR, border);
}
