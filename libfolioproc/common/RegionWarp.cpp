#include "RegionWarp.h"
#include "RegionWarpDetail.h"

#include "VectorKernels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <opencv2/imgproc.hpp>

namespace {

constexpr int kTab = cv::INTER_TAB_SIZE;
constexpr int kCoefBits = 15; // remap's fixed-point weights
constexpr int kCoefScale = 1 << kCoefBits;

// OpenCV's 8-bit bicubic weights: 4 x 4 per sub-pixel position (entry row fraction x 32 + column
// fraction), in 1/32768, what rounding leaves over put on one of taps 2 and 3 of both axes. Built
// the way remap builds them, so a pixel sums to the same value; the region test against
// warpAffine notices if OpenCV ever changes them. `pairs` holds the same weights with rows 0/1
// and 2/3 interleaved the way the one-pixel colour kernel interleaves its source rows.
struct CubicTable
{
    short w[kTab * kTab][16];
    short pairs[kTab * kTab][2][3][8];
};

CubicTable makeCubicTable()
{
    CubicTable t{};
    float taps[kTab][4];
    for (int i = 0; i < kTab; ++i) {
        const float x = i * (1.0f / kTab);
        const float A = -0.75f;
        float *c = taps[i];
        c[0] = ((A * (x + 1) - 5 * A) * (x + 1) + 8 * A) * (x + 1) - 4 * A;
        c[1] = ((A + 2) * x - (A + 3)) * x * x + 1;
        c[2] = ((A + 2) * (1 - x) - (A + 3)) * (1 - x) * (1 - x) + 1;
        c[3] = 1.f - c[0] - c[1] - c[2];
    }
    for (int i = 0; i < kTab; ++i)
        for (int j = 0; j < kTab; ++j) {
            short *w = t.w[i * kTab + j];
            int sum = 0;
            for (int k1 = 0; k1 < 4; ++k1)
                for (int k2 = 0; k2 < 4; ++k2)
                    sum += w[k1 * 4 + k2] = cv::saturate_cast<short>(taps[i][k1] * taps[j][k2] * kCoefScale);
            const int diff = sum - kCoefScale;
            if (diff != 0) {
                int lo = 2 * 4 + 2, hi = 2 * 4 + 2;
                for (int k1 = 2; k1 < 4; ++k1)
                    for (int k2 = 2; k2 < 4; ++k2) {
                        const int k = k1 * 4 + k2;
                        if (w[k] < w[lo])
                            lo = k;
                        else if (w[k] > w[hi])
                            hi = k;
                    }
                if (diff < 0)
                    w[hi] = static_cast<short>(w[hi] - diff);
                else
                    w[lo] = static_cast<short>(w[lo] - diff);
            }
            // (b0 g0 r0 b1)(g1 r1 b2 g2)(r2 b3 g3 r3): which tap each word of the three vectors is.
            static const int tap[3][4] = {{0, 0, 0, 1}, {1, 1, 2, 2}, {2, 3, 3, 3}};
            for (int pair = 0; pair < 2; ++pair)
                for (int v = 0; v < 3; ++v)
                    for (int n = 0; n < 4; ++n) {
                        t.pairs[i * kTab + j][pair][v][2 * n] = w[(2 * pair) * 4 + tap[v][n]];
                        t.pairs[i * kTab + j][pair][v][2 * n + 1] = w[(2 * pair + 1) * 4 + tap[v][n]];
                    }
        }
    return t;
}

const CubicTable &cubicTable()
{
    static const CubicTable table = makeCubicTable();
    return table;
}

// OpenCV's 8-bit bilinear weights are 32 x the product of the 1-D taps (32 - f, f) in 1/32: exact
// in 1/32768 but for the whole-pixel entry, whose 32768 does not fit a short and becomes
// 32767 plus 1 on a far tap, which never moves a rounded pixel. So a pixel is the 1-D taps applied
// across, then down, rounded from 1/1024: the same bytes, with byte-sized horizontal weights.
// `across` holds (32 - f, f) for the six byte pairs of the colour kernel's shuffled taps, `down`
// (32 - f, f) for its three channels.
struct LinearTable
{
    alignas(16) schar across[kTab][16];
    alignas(16) short down[kTab][8];
};

LinearTable makeLinearTable()
{
    LinearTable t{};
    for (int f = 0; f < kTab; ++f) {
        for (int k = 0; k < 6; ++k) {
            t.across[f][2 * k] = static_cast<schar>(kTab - f);
            t.across[f][2 * k + 1] = static_cast<schar>(f);
        }
        for (int k = 0; k < 3; ++k) {
            t.down[f][2 * k] = static_cast<short>(kTab - f);
            t.down[f][2 * k + 1] = static_cast<short>(f);
        }
    }
    return t;
}

const LinearTable &linearTable()
{
    static const LinearTable table = makeLinearTable();
    return table;
}

// Channel c of a bilinear pixel whose taps (both rows, both columns) lie inside, cn channels.
inline uchar linearTap(const uchar *top, const uchar *below, int cn, int alpha, int c)
{
    const int fx = alpha & (kTab - 1), fy = alpha / kTab;
    const int upper = (kTab - fx) * top[c] + fx * top[c + cn];
    const int lower = (kTab - fx) * below[c] + fx * below[c + cn];
    return static_cast<uchar>(((kTab - fy) * upper + fy * lower + (1 << 9)) >> 10);
}

#if defined(__SSE2__)
// Four BGR pixels (12 bytes) as words, the first eight bytes in the result, the last four in
// high, without reading past them.
inline __m128i loadPixels12(const uchar *p, __m128i *high)
{
    int last;
    std::memcpy(&last, p + 8, 4);
    const __m128i zero = _mm_setzero_si128();
    *high = _mm_unpacklo_epi8(_mm_cvtsi32_si128(last), zero);
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), zero);
}

// One BGR pixel from the 4 x 4 source pixels at p (row step `step`), weights of fraction `alpha`:
// what remap's bicubic gives for a pixel whose taps all lie inside. SSE2, two rows per multiply.
inline void cubicPixel3(const uchar *p, size_t step, const CubicTable &table, int alpha, uchar *out)
{
    __m128i sum[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    for (int pair = 0; pair < 2; ++pair) {
        __m128i highA, highB;
        const __m128i a = loadPixels12(p + 2 * pair * step, &highA);
        const __m128i b = loadPixels12(p + (2 * pair + 1) * step, &highB);
        const short(*w)[8] = table.pairs[alpha][pair];
        sum[0] = _mm_add_epi32(sum[0], _mm_madd_epi16(_mm_unpacklo_epi16(a, b),
                                                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(w[0]))));
        sum[1] = _mm_add_epi32(sum[1], _mm_madd_epi16(_mm_unpackhi_epi16(a, b),
                                                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(w[1]))));
        sum[2] = _mm_add_epi32(sum[2], _mm_madd_epi16(_mm_unpacklo_epi16(highA, highB),
                                                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(w[2]))));
    }
    // The four taps' sums per channel lined up: (b0 g0 r0)(b1 g1 r1)(b2 g2 r2)(b3 g3 r3).
    const __m128i taps01 = _mm_add_epi32(sum[0], _mm_or_si128(_mm_srli_si128(sum[0], 12), _mm_slli_si128(sum[1], 4)));
    const __m128i taps23 = _mm_add_epi32(_mm_or_si128(_mm_srli_si128(sum[1], 8), _mm_slli_si128(sum[2], 8)),
                                         _mm_srli_si128(sum[2], 4));
    const __m128i rounded =
        _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(taps01, taps23), _mm_set1_epi32(1 << (kCoefBits - 1))), kCoefBits);
    // Saturated to 0..255 by the packs, as saturate_cast does.
    const __m128i words = _mm_packs_epi32(rounded, rounded);
    const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    out[0] = static_cast<uchar>(bytes);
    out[1] = static_cast<uchar>(bytes >> 8);
    out[2] = static_cast<uchar>(bytes >> 16);
}

// The same for a grey pixel: the four rows' four taps against the table's natural order.
inline void cubicPixel1(const uchar *p, size_t step, const CubicTable &table, int alpha, uchar *out)
{
    int row[4];
    for (int r = 0; r < 4; ++r)
        std::memcpy(&row[r], p + r * step, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(row[0]), _mm_cvtsi32_si128(row[1])), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(row[2]), _mm_cvtsi32_si128(row[3])), zero);
    const short *w = table.w[alpha];
    __m128i sum = _mm_add_epi32(_mm_madd_epi16(top, _mm_loadu_si128(reinterpret_cast<const __m128i *>(w))),
                                _mm_madd_epi16(bottom, _mm_loadu_si128(reinterpret_cast<const __m128i *>(w + 8))));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    *out = cv::saturate_cast<uchar>((_mm_cvtsi128_si32(sum) + (1 << (kCoefBits - 1))) >> kCoefBits);
}

#endif

using regionwarp::EdgePixels;

#if defined(__SSE2__)
// The inner test of remap's bicubic: all 4 x 4 taps of the pixel at p lie inside the source.
inline bool inside(const short *p, unsigned width3, unsigned height3)
{
    return static_cast<unsigned>(p[0] - 1) < width3 && static_cast<unsigned>(p[1] - 1) < height3;
}

// One row of a bicubic remap of a BGR or grey picture with SSE2, a pixel at a time.
void cubicRowSse2(const cv::Mat &src, const short *xy, const ushort *alpha, uchar *dst, int n, EdgePixels &edges)
{
    const CubicTable &table = cubicTable();
    const unsigned width3 = static_cast<unsigned>(std::max(src.cols - 3, 0));
    const unsigned height3 = static_cast<unsigned>(std::max(src.rows - 3, 0));
    const size_t step = src.step;
    const int cn = src.channels();
    for (int x = 0; x < n; ++x) {
        const short *p = xy + 2 * x;
        if (!inside(p, width3, height3)) {
            edges.add(p, alpha[x], dst + cn * x);
            continue;
        }
        const uchar *s = src.data + (p[1] - 1) * step + (p[0] - 1) * cn;
        if (cn == 3)
            cubicPixel3(s, step, table, alpha[x], dst + 3 * x);
        else
            cubicPixel1(s, step, table, alpha[x], dst + x);
    }
}

// Four BGR pixels (12 bytes) without reading past them.
__attribute__((target("avx2"), always_inline)) inline __m128i load12(const uchar *s)
{
    int tail;
    std::memcpy(&tail, s + 8, 4);
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s)), _mm_cvtsi32_si128(tail));
}

// Bytes B0 G0 R0 B1 G1 R1 ... of four pixels to words B0..B3 G0..G3, and to R0..R3.
#define REGIONWARP_TO_BG 0, -1, 3, -1, 6, -1, 9, -1, 1, -1, 4, -1, 7, -1, 10, -1
#define REGIONWARP_TO_R 2, -1, 5, -1, 8, -1, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1

// The BGR pixels x and x + 1 of a row of n, packed in the first bytes of each half of `packed`:
// whole words where a pixel follows (its first byte is written after), three bytes for the last.
__attribute__((target("avx2"), always_inline)) inline void storePixelPair(__m256i packed, uchar *dst, int x, int n)
{
    const int first = _mm256_cvtsi256_si32(packed);
    const int second = _mm_cvtsi128_si32(_mm256_extracti128_si256(packed, 1));
    std::memcpy(dst + 3 * x, &first, 4);
    if (x + 2 < n)
        std::memcpy(dst + 3 * x + 3, &second, 4);
    else
        std::memcpy(dst + 3 * x + 3, &second, 3);
}

// One row of a BGR bicubic remap with AVX2: two pixels at a time, one in each half of the
// 256-bit registers; a lone inner pixel takes the SSE2 kernel.
__attribute__((target("avx2"))) void cubicRowAvx2(const cv::Mat &src, const short *xy, const ushort *alpha,
                                                 uchar *dst, int n, EdgePixels &edges)
{
    const CubicTable &table = cubicTable();
    const unsigned width3 = static_cast<unsigned>(std::max(src.cols - 3, 0));
    const unsigned height3 = static_cast<unsigned>(std::max(src.rows - 3, 0));
    // Taps from column x - 1 read 16 bytes inside the row while x - 1 < cols - 5.
    const unsigned width6 = static_cast<unsigned>(std::max(src.cols - 5, 0));
    const size_t step = src.step;
    const __m256i toBG = _mm256_setr_epi8(REGIONWARP_TO_BG, REGIONWARP_TO_BG);
    const __m256i toR = _mm256_setr_epi8(REGIONWARP_TO_R, REGIONWARP_TO_R);
    const __m256i half = _mm256_set1_epi32(1 << (kCoefBits - 1));
    int x = 0;
    while (x < n) {
        const short *p = xy + 2 * x;
        if (!inside(p, width3, height3)) {
            edges.add(p, alpha[x], dst + 3 * x);
            ++x;
            continue;
        }
        const uchar *a = src.data + (p[1] - 1) * step + (p[0] - 1) * 3;
        if (x + 1 >= n || !inside(p + 2, width3, height3)) {
            cubicPixel3(a, step, table, alpha[x], dst + 3 * x);
            ++x;
            continue;
        }
        const uchar *b = src.data + (p[3] - 1) * step + (p[2] - 1) * 3;
        const short *wa = table.w[alpha[x]];
        const short *wb = table.w[alpha[x + 1]];
        __m256i bg = _mm256_setzero_si256(), r = _mm256_setzero_si256();
        // Away from the right edge a row's taps come in one 16-byte load: shuffles are the
        // bottleneck here, loads are not. The weights are broadcast from memory likewise.
        const bool whole = static_cast<unsigned>(p[0] - 1) < width6 && static_cast<unsigned>(p[2] - 1) < width6;
        for (int k = 0; k < 4; ++k, a += step, b += step) {
            const __m256i pixels =
                whole ? _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(b), reinterpret_cast<const __m128i *>(a))
                      : _mm256_setr_m128i(load12(a), load12(b));
            long long weightsA, weightsB;
            std::memcpy(&weightsA, wa + 4 * k, 8);
            std::memcpy(&weightsB, wb + 4 * k, 8);
            const __m256i both = _mm256_blend_epi32(_mm256_set1_epi64x(weightsA), _mm256_set1_epi64x(weightsB), 0xf0);
            bg = _mm256_add_epi32(bg, _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, toBG), both));
            r = _mm256_add_epi32(r, _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, toR), both));
        }
        __m256i sum = _mm256_hadd_epi32(bg, r); // B, G, R, 0 in each half
        sum = _mm256_srai_epi32(_mm256_add_epi32(sum, half), kCoefBits);
        sum = _mm256_packus_epi16(_mm256_packs_epi32(sum, sum), sum);
        storePixelPair(sum, dst, x, n);
        x += 2;
    }
}


// The 4 x 4 grey taps at s, row by row: each row broadcast from memory and blended in, which
// keeps them off the shuffle units.
__attribute__((target("avx2"), always_inline)) inline __m128i greyRows(const uchar *s, size_t step)
{
    int r0, r1, r2, r3;
    std::memcpy(&r0, s, 4);
    std::memcpy(&r1, s + step, 4);
    std::memcpy(&r2, s + 2 * step, 4);
    std::memcpy(&r3, s + 3 * step, 4);
    __m128i rows = _mm_cvtsi32_si128(r0);
    rows = _mm_blend_epi32(rows, _mm_set1_epi32(r1), 0x2);
    rows = _mm_blend_epi32(rows, _mm_set1_epi32(r2), 0x4);
    return _mm_blend_epi32(rows, _mm_set1_epi32(r3), 0x8);
}

// The 16 taps of one grey pixel's rows against its weights: eight partial sums.
__attribute__((target("avx2"), always_inline)) inline __m256i greyProducts(__m128i taps, const short *weights)
{
    return _mm256_madd_epi16(_mm256_cvtepu8_epi16(taps), _mm256_loadu_si256(reinterpret_cast<const __m256i *>(weights)));
}

// One row of a grey bicubic remap with AVX2, eight pixels at a time: each pixel's 16 taps against
// its 16 weights in one multiply, the eight pixels' partial sums added up together. Eights with a
// pixel whose taps reach past the source go a pixel at a time.
__attribute__((target("avx2"))) void cubicRowAvx2Grey(const cv::Mat &src, const short *xy, const ushort *alpha,
                                                     uchar *dst, int n, EdgePixels &edges)
{
    const CubicTable &table = cubicTable();
    const unsigned width3 = static_cast<unsigned>(std::max(src.cols - 3, 0));
    const unsigned height3 = static_cast<unsigned>(std::max(src.rows - 3, 0));
    const size_t step = src.step;
    int x = 0;
    if (width3 > 0 && height3 > 0) {
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i lastX = _mm256_set1_epi32(static_cast<int>(width3 - 1));
        const __m256i lastY = _mm256_set1_epi32(static_cast<int>(height3 - 1));
        const __m256i half = _mm256_set1_epi32(1 << (kCoefBits - 1));
        const __m256i gather = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
        for (; x + 8 <= n; x += 8) {
            const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(xy + 2 * x));
            // The taps' top left corner; unsigned it is <= last for inner pixels only.
            const __m256i sx = _mm256_sub_epi32(_mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16), one);
            const __m256i sy = _mm256_sub_epi32(_mm256_srai_epi32(pairs, 16), one);
            const __m256i in = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(sx, lastX), sx),
                                                _mm256_cmpeq_epi32(_mm256_min_epu32(sy, lastY), sy));
            if (_mm256_movemask_epi8(in) != -1) {
                for (int k = x; k < x + 8; ++k) {
                    const short *p = xy + 2 * k;
                    if (inside(p, width3, height3))
                        cubicPixel1(src.data + (p[1] - 1) * step + (p[0] - 1), step, table, alpha[k], dst + k);
                    else
                        edges.add(p, alpha[k], dst + k);
                }
                continue;
            }
            const short *p = xy + 2 * x;
            const ushort *f = alpha + x;
            const auto at = [&](int k) { return src.data + (p[2 * k + 1] - 1) * step + (p[2 * k] - 1); };
            const __m256i m0 = greyProducts(greyRows(at(0), step), table.w[f[0]]);
            const __m256i m1 = greyProducts(greyRows(at(1), step), table.w[f[1]]);
            const __m256i m2 = greyProducts(greyRows(at(2), step), table.w[f[2]]);
            const __m256i m3 = greyProducts(greyRows(at(3), step), table.w[f[3]]);
            const __m256i m4 = greyProducts(greyRows(at(4), step), table.w[f[4]]);
            const __m256i m5 = greyProducts(greyRows(at(5), step), table.w[f[5]]);
            const __m256i m6 = greyProducts(greyRows(at(6), step), table.w[f[6]]);
            const __m256i m7 = greyProducts(greyRows(at(7), step), table.w[f[7]]);
            // Per half (p0 p1 p2 p3)(p4 p5 p6 p7) of each half's sums, then the halves added.
            const __m256i q0 = _mm256_hadd_epi32(_mm256_hadd_epi32(m0, m1), _mm256_hadd_epi32(m2, m3));
            const __m256i q1 = _mm256_hadd_epi32(_mm256_hadd_epi32(m4, m5), _mm256_hadd_epi32(m6, m7));
            __m256i sum = _mm256_add_epi32(_mm256_permute2x128_si256(q0, q1, 0x20), _mm256_permute2x128_si256(q0, q1, 0x31));
            sum = _mm256_srai_epi32(_mm256_add_epi32(sum, half), kCoefBits);
            // Saturated to 0..255 by the packs, as saturate_cast does.
            sum = _mm256_packus_epi16(_mm256_packs_epi32(sum, sum), sum);
            sum = _mm256_permutevar8x32_epi32(sum, gather);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(dst + x), _mm256_castsi256_si128(sum));
        }
    }
    for (; x < n; ++x) {
        const short *p = xy + 2 * x;
        if (inside(p, width3, height3))
            cubicPixel1(src.data + (p[1] - 1) * step + (p[0] - 1), step, table, alpha[x], dst + x);
        else
            edges.add(p, alpha[x], dst + x);
    }
}

// One bilinear pixel in scalar, or onto the edge list where a tap lies outside the source.
inline void linearPixel(const cv::Mat &src, const short *p, ushort alpha, uchar *out, unsigned width1,
                        unsigned height1, EdgePixels &edges)
{
    const unsigned sx = static_cast<unsigned>(p[0]), sy = static_cast<unsigned>(p[1]);
    if (sx >= width1 || sy >= height1) {
        // On the last column or row with no weight past it (a strip's edge laid on its last
        // column): the taps outside weigh nothing, but where the pixel's own weight, 32768, is
        // stored as 32767 and a far tap's 1, which never moves the rounded sum.
        const int fx = alpha & (kTab - 1), fy = alpha / kTab;
        const bool column = sx == width1 && fx == 0 && sy <= height1 && (sy < height1 || fy == 0);
        const bool row = sy == height1 && fy == 0 && sx < width1;
        if (!column && !row) {
            edges.add(p, alpha, out);
            return;
        }
        const int cn = src.channels();
        const uchar *top = src.data + sy * src.step + sx * cn;
        const uchar *next = column ? (sy < height1 ? top + src.step : top) : top + cn;
        const int f = column ? fy : fx;
        for (int c = 0; c < cn; ++c)
            out[c] = static_cast<uchar>((((kTab - f) * top[c] + f * next[c]) * kTab + (1 << 9)) >> 10);
        return;
    }
    const int cn = src.channels();
    const uchar *top = src.data + p[1] * src.step + p[0] * cn;
    for (int c = 0; c < cn; ++c)
        out[c] = linearTap(top, top + src.step, cn, alpha, c);
}

// One row of a BGR bilinear remap with AVX2, two pixels at a time, one in each half: both rows'
// two taps in one register, shuffled into (left, right) byte pairs per row and channel, weighed
// across by a byte multiply, then down. Pixels near the right edge (whose 8-byte loads would
// leave the row) and the odd one take the scalar form.
__attribute__((target("avx2"))) void linearRowAvx2(const cv::Mat &src, const short *xy, const ushort *alpha,
                                                  uchar *dst, int n, EdgePixels &edges)
{
    const LinearTable &table = linearTable();
    const unsigned width1 = static_cast<unsigned>(std::max(src.cols - 1, 0));
    const unsigned height1 = static_cast<unsigned>(std::max(src.rows - 1, 0));
    const unsigned wide = static_cast<unsigned>(std::max(src.cols - 2, 0));
    const size_t step = src.step;
    const __m256i order = _mm256_setr_epi8(0, 3, 8, 11, 1, 4, 9, 12, 2, 5, 10, 13, -1, -1, -1, -1, 0, 3, 8, 11, 1, 4,
                                           9, 12, 2, 5, 10, 13, -1, -1, -1, -1);
    const __m256i half = _mm256_set1_epi32(1 << 9);
    int x = 0;
    for (; x + 1 < n; x += 2) {
        const short *p = xy + 2 * x;
        if (static_cast<unsigned>(p[0]) >= wide || static_cast<unsigned>(p[1]) >= height1 ||
            static_cast<unsigned>(p[2]) >= wide || static_cast<unsigned>(p[3]) >= height1) {
            linearPixel(src, p, alpha[x], dst + 3 * x, width1, height1, edges);
            linearPixel(src, p + 2, alpha[x + 1], dst + 3 * x + 3, width1, height1, edges);
            continue;
        }
        const uchar *a = src.data + p[1] * step + p[0] * 3;
        const uchar *b = src.data + p[3] * step + p[2] * 3;
        // The source row that the strip's next rows reach: the hardware prefetcher does not
        // foresee the diagonal walk.
        _mm_prefetch(reinterpret_cast<const char *>(a + 3 * step), _MM_HINT_T0);
        const __m128i rowsA = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(a)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i *>(a + step)));
        const __m128i rowsB = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(b)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i *>(b + step)));
        const __m256i taps = _mm256_shuffle_epi8(_mm256_setr_m128i(rowsA, rowsB), order);
        const int fa = alpha[x], fb = alpha[x + 1];
        const __m256i across = _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(table.across[fb & (kTab - 1)]),
                                                   reinterpret_cast<const __m128i *>(table.across[fa & (kTab - 1)]));
        const __m256i down = _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(table.down[fb / kTab]),
                                                 reinterpret_cast<const __m128i *>(table.down[fa / kTab]));
        __m256i sum = _mm256_madd_epi16(_mm256_maddubs_epi16(taps, across), down);
        sum = _mm256_srli_epi32(_mm256_add_epi32(sum, half), 10);
        sum = _mm256_packus_epi16(_mm256_packus_epi32(sum, sum), sum);
        storePixelPair(sum, dst, x, n);
    }
    if (x < n)
        linearPixel(src, xy + 2 * x, alpha[x], dst + 3 * x, width1, height1, edges);
}

// One row of a grey bilinear remap with AVX2, eight pixels at a time: each pixel's four taps
// as a byte pair per row, weighed across by a byte multiply, then down. Eights not all inside
// take the scalar form.
__attribute__((target("avx2"))) void linearRowAvx2Grey(const cv::Mat &src, const short *xy, const ushort *alpha,
                                                      uchar *dst, int n, EdgePixels &edges)
{
    const unsigned width1 = static_cast<unsigned>(std::max(src.cols - 1, 0));
    const unsigned height1 = static_cast<unsigned>(std::max(src.rows - 1, 0));
    int x = 0;
    if (width1 > 0 && height1 > 0) {
        const __m256i lastX = _mm256_set1_epi32(static_cast<int>(width1 - 1));
        const __m256i lastY = _mm256_set1_epi32(static_cast<int>(height1 - 1));
        const __m256i fraction = _mm256_set1_epi32(kTab - 1);
        const __m256i full = _mm256_set1_epi32(kTab);
        const __m256i half = _mm256_set1_epi32(1 << 9);
        const __m256i gather = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
        for (; x + 8 <= n; x += 8) {
            const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(xy + 2 * x));
            const __m256i sx = _mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16);
            const __m256i sy = _mm256_srai_epi32(pairs, 16);
            // Unsigned x <= last: negative ones wrap above it.
            const __m256i in = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(sx, lastX), sx),
                                                _mm256_cmpeq_epi32(_mm256_min_epu32(sy, lastY), sy));
            if (_mm256_movemask_epi8(in) != -1) {
                for (int k = 0; k < 8; ++k)
                    linearPixel(src, xy + 2 * (x + k), alpha[x + k], dst + x + k, width1, height1, edges);
                continue;
            }
            // Each pixel's two rows' two taps as one word, put together in scalar registers:
            // gathers are slower.
            const short *p = xy + 2 * x;
            const auto taps4 = [&](int k) {
                const uchar *s0 = src.data + p[2 * k + 1] * src.step + p[2 * k];
                ushort t0, t1;
                std::memcpy(&t0, s0, 2);
                std::memcpy(&t1, s0 + src.step, 2);
                return static_cast<int>(t0 | static_cast<unsigned>(t1) << 16);
            };
            const __m256i taps = _mm256_setr_epi32(taps4(0), taps4(1), taps4(2), taps4(3), taps4(4), taps4(5),
                                                   taps4(6), taps4(7));
            const __m256i entry =
                _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(alpha + x)));
            const __m256i fx = _mm256_and_si256(entry, fraction);
            const __m256i fy = _mm256_srli_epi32(entry, cv::INTER_BITS);
            __m256i across = _mm256_or_si256(_mm256_sub_epi32(full, fx), _mm256_slli_epi32(fx, 8));
            across = _mm256_or_si256(across, _mm256_slli_epi32(across, 16));
            const __m256i down = _mm256_or_si256(_mm256_sub_epi32(full, fy), _mm256_slli_epi32(fy, 16));
            __m256i sum = _mm256_madd_epi16(_mm256_maddubs_epi16(taps, across), down);
            sum = _mm256_srli_epi32(_mm256_add_epi32(sum, half), 10);
            sum = _mm256_packus_epi16(_mm256_packus_epi32(sum, sum), sum);
            sum = _mm256_permutevar8x32_epi32(sum, gather);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(dst + x), _mm256_castsi256_si128(sum));
        }
    }
    for (; x < n; ++x)
        linearPixel(src, xy + 2 * x, alpha[x], dst + x, width1, height1, edges);
}

// warpAffine's map of one row, eight pixels at a time: the source position's whole part (short,
// saturated) and its sub-pixel table entry, from the row's start and each column's step, both in
// 1/1024. Returns the columns done; the caller finishes the rest.
__attribute__((target("avx2"))) int mapRowAvx2(int X0, int Y0, const int *adelta, const int *bdelta, short *xy,
                                              ushort *alpha, int n)
{
    constexpr int kShift = 10 - cv::INTER_BITS;
    const __m256i x0 = _mm256_set1_epi32(X0), y0 = _mm256_set1_epi32(Y0);
    const __m256i fraction = _mm256_set1_epi32(kTab - 1);
    // Words x0..x3 y0..y3 of a half to x0 y0 x1 y1 ...
    const __m256i pairs = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10,
                                           11, 4, 5, 12, 13, 6, 7, 14, 15);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i sx = _mm256_srai_epi32(
            _mm256_add_epi32(x0, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(adelta + x))), kShift);
        const __m256i sy = _mm256_srai_epi32(
            _mm256_add_epi32(y0, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bdelta + x))), kShift);
        const __m256i whole = _mm256_packs_epi32(_mm256_srai_epi32(sx, cv::INTER_BITS),
                                                 _mm256_srai_epi32(sy, cv::INTER_BITS));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(xy + 2 * x), _mm256_shuffle_epi8(whole, pairs));
        const __m256i entry = _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(sy, fraction), cv::INTER_BITS),
                                              _mm256_and_si256(sx, fraction));
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(entry, entry), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(alpha + x), _mm256_castsi256_si128(packed));
    }
    return x;
}

#undef REGIONWARP_TO_BG
#undef REGIONWARP_TO_R
#endif

// The rows of region drawn into out (region-sized). The fixed-point steps are those of OpenCV's
// warpAffine (10 fraction bits for the coordinates, INTER_BITS for the sub-pixel table), so the
// maps and thus the bytes come out the same.
void warpRegion(const cv::Mat &src, cv::Mat &out, const cv::Mat &M, cv::Rect region, int interpolation,
                const cv::Scalar &border)
{
    double m[6];
    M.convertTo(cv::Mat(2, 3, CV_64F, m), CV_64F);
    // warpAffine inverts the forward matrix this way.
    double d = m[0] * m[4] - m[1] * m[3];
    d = d != 0 ? 1.0 / d : 0.0;
    const double a11 = m[4] * d, a22 = m[0] * d;
    m[0] = a11;
    m[1] *= -d;
    m[3] *= -d;
    m[4] = a22;
    const double b1 = -m[0] * m[2] - m[1] * m[5];
    const double b2 = -m[3] * m[2] - m[4] * m[5];
    m[2] = b1;
    m[5] = b2;

    constexpr int kAbBits = 10;
    constexpr int kAbScale = 1 << kAbBits;
    constexpr int kRound = kAbScale / kTab / 2;
    const int w = region.width;
    std::vector<int> adelta(w), bdelta(w);
    for (int x = 0; x < w; ++x) {
        const int X = region.x + x;
        adelta[x] = cv::saturate_cast<int>(m[0] * X * kAbScale);
        bdelta[x] = cv::saturate_cast<int>(m[3] * X * kAbScale);
    }

    // OpenCV's bicubic path is scalar: 8-bit pixels away from the picture's edge are summed here
    // with the same weights in SIMD (two at a time where AVX2 is there), the rest go
    // through remap. Bilinear ones likewise where AVX2 is there, else all through remap.
#if defined(__SSE2__)
    const bool eightBit = src.type() == CV_8UC3 || src.type() == CV_8UC1;
    const bool cubic8 = interpolation == cv::INTER_CUBIC && eightBit;
    const bool avx2 = cubic8 && VectorKernels::avx2();
    const bool mapsAvx2 = VectorKernels::avx2();
    const bool linear8 = interpolation == cv::INTER_LINEAR && eightBit && mapsAvx2;
#else
    const bool cubic8 = false, linear8 = false;
#endif
    EdgePixels edges;
    // The bilinear and grey bicubic kernels wait on their source rows: they run down the band a
    // strip of columns at a time, whose source pixels stay in the first-level cache from one row
    // to the next (a whole turned row reaches over more source rows than it holds). The colour
    // bicubic one has work enough to hide the loads and runs whole rows.
    const int strip = linear8 || (cubic8 && src.channels() == 1) ? 128 : w;
    // Maps of a band of rows at a time: small enough to stay in cache.
    const int band = std::max(1, std::min(region.height, (1 << 16) / w));
    cv::Mat xy(band, w, CV_16SC2), alpha(band, w, CV_16UC1);
    for (int y0 = 0; y0 < region.height; y0 += band) {
        const int rows = std::min(band, region.height - y0);
        for (int r = 0; r < rows; ++r) {
            const int Y = region.y + y0 + r;
            const int X0 = cv::saturate_cast<int>((m[1] * Y + m[2]) * kAbScale) + kRound;
            const int Y0 = cv::saturate_cast<int>((m[4] * Y + m[5]) * kAbScale) + kRound;
            short *p = xy.ptr<short>(r);
            ushort *a = alpha.ptr<ushort>(r);
            int x = 0;
#if defined(__SSE2__)
            if (mapsAvx2)
                x = mapRowAvx2(X0, Y0, adelta.data(), bdelta.data(), p, a, w);
#endif
            for (; x < w; ++x) {
                const int sx = (X0 + adelta[x]) >> (kAbBits - cv::INTER_BITS);
                const int sy = (Y0 + bdelta[x]) >> (kAbBits - cv::INTER_BITS);
                p[2 * x] = cv::saturate_cast<short>(sx >> cv::INTER_BITS);
                p[2 * x + 1] = cv::saturate_cast<short>(sy >> cv::INTER_BITS);
                a[x] = static_cast<ushort>((sy & (kTab - 1)) * kTab + (sx & (kTab - 1)));
            }
        }
#if defined(__SSE2__)
        if (cubic8 || linear8)
            for (int x0 = 0; x0 < w; x0 += strip) {
                const int n = std::min(strip, w - x0);
                for (int r = 0; r < rows; ++r) {
                    const short *p = xy.ptr<short>(r) + 2 * x0;
                    const ushort *a = alpha.ptr<ushort>(r) + x0;
                    uchar *o = out.ptr<uchar>(y0 + r) + src.channels() * x0;
                    if (linear8 && src.channels() == 3)
                        linearRowAvx2(src, p, a, o, n, edges);
                    else if (linear8)
                        linearRowAvx2Grey(src, p, a, o, n, edges);
                    else if (avx2 && src.channels() == 3)
                        cubicRowAvx2(src, p, a, o, n, edges);
                    else if (avx2)
                        cubicRowAvx2Grey(src, p, a, o, n, edges);
                    else
                        cubicRowSse2(src, p, a, o, n, edges);
                }
            }
#endif
        if (cubic8 || linear8) {
            edges.draw(src, interpolation, border);
            continue;
        }
        cv::Mat part = out.rowRange(y0, y0 + rows);
        cv::remap(src, part, xy.rowRange(0, rows), alpha.rowRange(0, rows), interpolation, cv::BORDER_CONSTANT,
                  border);
    }
}

} // namespace

void regionwarp::EdgePixels::draw(const cv::Mat &src, int interpolation, const cv::Scalar &border)
{
    const size_t size = src.elemSize();
    // remap takes maps under SHRT_MAX columns.
    constexpr size_t kChunk = 16384;
    for (size_t first = 0; first < xy.size(); first += kChunk) {
        const int n = static_cast<int>(std::min(kChunk, xy.size() - first));
        cv::Mat pixels;
        cv::remap(src, pixels, cv::Mat(1, n, CV_16SC2, xy.data() + first),
                  cv::Mat(1, n, CV_16UC1, alpha.data() + first), interpolation, cv::BORDER_CONSTANT, border);
        const uchar *e = pixels.ptr<uchar>(0);
        for (int k = 0; k < n; ++k)
            std::memcpy(at[first + static_cast<size_t>(k)], e + size * static_cast<size_t>(k), size);
    }
    xy.clear();
    alpha.clear();
    at.clear();
}

bool regionwarp::linearKernels(const cv::Mat &src)
{
#if defined(__SSE2__)
    return VectorKernels::avx2() && (src.type() == CV_8UC3 || src.type() == CV_8UC1);
#else
    (void)src;
    return false;
#endif
}

void regionwarp::linearRows(const cv::Mat &src, cv::Mat out, const cv::Mat &xy, const cv::Mat &alpha,
                            EdgePixels &edges)
{
    CV_Assert(linearKernels(src));
    CV_Assert(xy.type() == CV_16SC2 && alpha.type() == CV_16UC1 && xy.size() == alpha.size());
    CV_Assert(out.size() == xy.size() && out.type() == src.type());
#if defined(__SSE2__)
    const int w = xy.cols, cn = src.channels();
    // A strip of columns at a time down the rows, as warpRegion runs them.
    constexpr int kStrip = 128;
    for (int x0 = 0; x0 < w; x0 += kStrip) {
        const int n = std::min(kStrip, w - x0);
        for (int r = 0; r < xy.rows; ++r) {
            const short *p = xy.ptr<short>(r) + 2 * x0;
            const ushort *a = alpha.ptr<ushort>(r) + x0;
            uchar *o = out.ptr<uchar>(r) + cn * x0;
            if (cn == 3)
                linearRowAvx2(src, p, a, o, n, edges);
            else
                linearRowAvx2Grey(src, p, a, o, n, edges);
        }
    }
#else
    (void)edges;
#endif
}

void regionwarp::remapLinear(const cv::Mat &src, cv::Mat out, const cv::Mat &xy, const cv::Mat &alpha,
                             const cv::Scalar &border)
{
    if (linearKernels(src)) {
        EdgePixels edges;
        linearRows(src, out, xy, alpha, edges);
        edges.draw(src, cv::INTER_LINEAR, border);
        return;
    }
    cv::remap(src, out, xy, alpha, cv::INTER_LINEAR, cv::BORDER_CONSTANT, border);
}

void RegionWarp::affine(const cv::Mat &src, cv::Mat &dst, const cv::Mat &M, cv::Rect region, int interpolation,
                        const cv::Scalar &border)
{
    CV_Assert(M.rows == 2 && M.cols == 3);
    CV_Assert(interpolation == cv::INTER_LINEAR || interpolation == cv::INTER_CUBIC);
    CV_Assert(region.width > 0 && region.height > 0);
    dst.create(region.size(), src.type());
    CV_Assert(dst.data != src.data);
    warpRegion(src, dst, M, region, interpolation, border);
}

void RegionWarp::affineInto(const cv::Mat &src, cv::Mat &destination, const cv::Mat &M, cv::Rect region,
                            int interpolation, const cv::Scalar &border)
{
    CV_Assert(M.rows == 2 && M.cols == 3);
    CV_Assert(interpolation == cv::INTER_LINEAR || interpolation == cv::INTER_CUBIC);
    CV_Assert(destination.type() == src.type() && destination.data != src.data);
    region &= cv::Rect(0, 0, destination.cols, destination.rows);
    if (region.empty())
        return;
    cv::Mat out = destination(region);
    warpRegion(src, out, M, region, interpolation, border);
}
