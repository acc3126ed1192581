// RedLineDell: the laser frames' difference, light strength and red-line mask, and the smoothing
// of the light strength, in SSE2 and AVX2 blocks that give the bytes of the scalar rules.
#include "RedLineDell.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include "VectorKernels.h"

namespace {

// The red channel of the frame difference for each red change d (index d + 255): unlit, lit on
// machine type 2, lit otherwise.
struct RedRiseTable
{
    uchar value[3][511];
};

const RedRiseTable &redRiseTable()
{
    static const RedRiseTable table = [] {
        RedRiseTable t{};
        for (int d = -255; d <= 255; ++d) {
            t.value[0][d + 255] = static_cast<uchar>(std::abs(static_cast<int>(d * 0.01)));
            const int red = static_cast<int>(d * 1.2);
            t.value[1][d + 255] = static_cast<uchar>(red > 254 ? 255 : red);
            t.value[2][d + 255] = static_cast<uchar>(d);
        }
        return t;
    }();
    return table;
}

// The red channel of the frame difference at one pixel (on, off: B, G, R).
inline uchar redRise(const uchar *on, const uchar *off, bool type2, const RedRiseTable &table)
{
    const int d = on[2] - off[2];
    // Lit by the laser: the red rises and the lit pixel itself is redder than green and blue.
    const bool lit = d > 4 && on[2] - on[1] > 5 && on[2] - on[0] > 5;
    return table.value[!lit ? 0 : type2 ? 1 : 2][d + 255];
}

// rise x 128 / max(off red, 24), capped at 255, for rises 0 to 255 (row: the off frame's red).
const std::vector<uchar> &strengthTable()
{
    static const std::vector<uchar> table = [] {
        std::vector<uchar> t(256 * 256);
        for (int off = 0; off < 256; ++off)
            for (int rise = 0; rise < 256; ++rise)
                t[static_cast<size_t>(off * 256 + rise)] =
                    rise <= 0 ? 0 : cv::saturate_cast<uchar>(rise * 128 / std::max<int>(off, 24));
        return t;
    }();
    return table;
}

inline uchar lightStrength(const uchar *on, const uchar *off, const uchar *table)
{
    const int rise = on[2] - off[2];
    return rise <= 0 ? 0 : table[off[2] * 256 + rise];
}

// cv::cvtColor's grey of an 8-bit B, G, R pixel (fixed point, 14 bits).
inline int greyOf(int b, int g, int r)
{
    return (b * 1868 + g * 9617 + r * 4899 + (1 << 13)) >> 14;
}

#if CV_SIMD128
// The frame difference, light strength and (when maskRow) red-line mask of 16 pixels, the same
// bytes as the scalar rules and tables: unlit red |trunc(d x 0.01)| is 1 from |d| = 100 and 2 from
// 200, trunc(d x 1.2) is 6d / 5 for the lit d (5 and up), and the strength's integer division is a float one truncated
// (quotients of integers below 2^15 sit far enough from the next integer).
inline void differenceBlock(const uchar *on, const uchar *off, bool type2, bool maskRow, uchar *diff,
                            uchar *strength, uchar *mask)
{
    cv::v_uint8x16 onB, onG, onR, offB, offG, offR;
    cv::v_load_deinterleave(on, onB, onG, onR);
    cv::v_load_deinterleave(off, offB, offG, offR);
    const cv::v_uint8x16 db = cv::v_absdiff(onB, offB);
    const cv::v_uint8x16 dg = cv::v_absdiff(onG, offG);
    cv::v_uint16x8 u[8];
    cv::v_expand(onR, u[0], u[1]);
    cv::v_expand(offR, u[2], u[3]);
    cv::v_expand(onG, u[4], u[5]);
    cv::v_expand(onB, u[6], u[7]);
    const cv::v_int16x8 one = cv::v_setall_s16(1);
    const cv::v_float32x4 floor24 = cv::v_setall_f32(24.0f);
    cv::v_int16x8 red[2];
    cv::v_int16x8 light[2];
    for (int h = 0; h < 2; ++h) {
        const cv::v_int16x8 oR = cv::v_reinterpret_as_s16(u[h]);
        const cv::v_int16x8 fR = cv::v_reinterpret_as_s16(u[2 + h]);
        const cv::v_int16x8 oG = cv::v_reinterpret_as_s16(u[4 + h]);
        const cv::v_int16x8 oB = cv::v_reinterpret_as_s16(u[6 + h]);
        const cv::v_int16x8 d = oR - fR;
        const cv::v_int16x8 lit = (d > cv::v_setall_s16(4)) & ((oR - oG) > cv::v_setall_s16(5)) &
                                  ((oR - oB) > cv::v_setall_s16(5));
        const cv::v_int16x8 ad = cv::v_reinterpret_as_s16(cv::v_abs(d));
        const cv::v_int16x8 unlit =
            ((ad >= cv::v_setall_s16(100)) & one) + ((ad >= cv::v_setall_s16(200)) & one);
        cv::v_int32x4 d0, d1;
        cv::v_expand(d, d0, d1);
        cv::v_int16x8 litValue = d;
        // 6d / 5 as (6d x 52429) >> 18, exact for 6d up to 1530; only lit (positive) d keep it.
        if (type2)
            litValue = cv::v_reinterpret_as_s16(
                cv::v_mul_hi(cv::v_reinterpret_as_u16(d * cv::v_setall_s16(6)), cv::v_setall_u16(52429)) >> 2);
        red[h] = cv::v_select(lit, litValue, unlit);
        cv::v_int32x4 f0, f1;
        cv::v_expand(fR, f0, f1);
        const cv::v_float32x4 g0 = cv::v_max(cv::v_cvt_f32(f0), floor24);
        const cv::v_float32x4 g1 = cv::v_max(cv::v_cvt_f32(f1), floor24);
        const cv::v_int16x8 q = cv::v_pack(cv::v_trunc(cv::v_cvt_f32(d0 << 7) / g0),
                                           cv::v_trunc(cv::v_cvt_f32(d1 << 7) / g1));
        light[h] = cv::v_select(d > cv::v_setall_s16(0), q, cv::v_setall_s16(0));
    }
    const cv::v_uint8x16 dr = cv::v_pack_u(red[0], red[1]);
    cv::v_store_interleave(diff, db, dg, dr);
    cv::v_store(strength, cv::v_pack_u(light[0], light[1]));
    if (!maskRow)
        return;
    cv::v_uint16x8 b[2], g[2], r[2];
    cv::v_expand(db, b[0], b[1]);
    cv::v_expand(dg, g[0], g[1]);
    cv::v_expand(dr, r[0], r[1]);
    cv::v_int16x8 marked[2];
    for (int h = 0; h < 2; ++h) {
        const cv::v_int16x8 bs = cv::v_reinterpret_as_s16(b[h]);
        const cv::v_int16x8 gs = cv::v_reinterpret_as_s16(g[h]);
        const cv::v_int16x8 rs = cv::v_reinterpret_as_s16(r[h]);
        // Grey as two multiply-adds of 16-bit pairs: (b, g) by (1868, 9617), (r, 1) by (4899, 2^13).
        cv::v_int16x8 bg0, bg1, r10, r11;
        cv::v_zip(bs, gs, bg0, bg1);
        cv::v_zip(rs, one, r10, r11);
        const cv::v_int16x8 kBG = cv::v_reinterpret_as_s16(cv::v_setall_s32((9617 << 16) | 1868));
        const cv::v_int16x8 kR = cv::v_reinterpret_as_s16(cv::v_setall_s32(((1 << 13) << 16) | 4899));
        const cv::v_int16x8 grey =
            cv::v_pack((cv::v_dotprod(bg0, kBG) + cv::v_dotprod(r10, kR)) >> 14,
                       (cv::v_dotprod(bg1, kBG) + cv::v_dotprod(r11, kR)) >> 14);
        const cv::v_int16x8 rg = rs - gs;
        const cv::v_int16x8 rb = rs - bs;
        const cv::v_int16x8 t20 = cv::v_setall_s16(20);
        const cv::v_int16x8 t45 = cv::v_setall_s16(45);
        marked[h] = (rg > t45) | (rb > t45) | ((grey > cv::v_setall_s16(70)) & (rb > t20) & (rg > t20));
    }
    cv::v_store(mask, cv::v_reinterpret_as_u8(cv::v_pack(marked[0], marked[1])));
}
#endif

#if defined(__x86_64__)
// Byte shuffles between 16 BGR pixels (three 16-byte chunks) and their planes: take[c][k] gathers
// chunk k's bytes of channel c into the plane, put[c][k] spreads the plane into chunk k.
struct PlaneShuffles
{
    alignas(16) char take[3][3][16];
    alignas(16) char put[3][3][16];
};

const PlaneShuffles &planeShuffles()
{
    static const PlaneShuffles shuffles = [] {
        PlaneShuffles t{};
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 16; ++i) {
                    const int byte = 3 * i + c;
                    t.take[c][k][i] = static_cast<char>(byte / 16 == k ? byte % 16 : -1);
                    const int j = 16 * k + i;
                    t.put[c][k][i] = static_cast<char>(j % 3 == c ? j / 3 : -1);
                }
        return t;
    }();
    return shuffles;
}

__attribute__((target("avx2"), always_inline)) inline __m256i lanes(const uchar *low, const uchar *high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(low))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i *>(high)), 1);
}

__attribute__((target("avx2"), always_inline)) inline __m256i shuffleBy(__m256i v, const char *mask)
{
    return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(mask))));
}

// Channel c of 32 pixels held as three chunks per lane (pixels 0-15 in the low lane, 16-31 in
// the high one).
__attribute__((target("avx2"), always_inline)) inline __m256i plane(const __m256i *chunks, int c,
                                                                    const PlaneShuffles &s)
{
    return _mm256_or_si256(_mm256_or_si256(shuffleBy(chunks[0], s.take[c][0]), shuffleBy(chunks[1], s.take[c][1])),
                           shuffleBy(chunks[2], s.take[c][2]));
}

// The SSE2 block's rules on 32 pixels: the words hold pixels 0-7 and 16-23 (low) or 8-15 and
// 24-31 (high), the packs put them back in order.
__attribute__((target("avx2"))) void differenceBlockAvx2(const uchar *on, const uchar *off, bool type2,
                                                         bool maskRow, uchar *diff, uchar *strength, uchar *mask)
{
    const PlaneShuffles &s = planeShuffles();
    __m256i onChunks[3];
    __m256i offChunks[3];
    __m256i diffChunks[3];
    for (int k = 0; k < 3; ++k) {
        onChunks[k] = lanes(on + 16 * k, on + 48 + 16 * k);
        offChunks[k] = lanes(off + 16 * k, off + 48 + 16 * k);
        diffChunks[k] = _mm256_or_si256(_mm256_subs_epu8(onChunks[k], offChunks[k]),
                                        _mm256_subs_epu8(offChunks[k], onChunks[k]));
    }
    const __m256i onB = plane(onChunks, 0, s);
    const __m256i onG = plane(onChunks, 1, s);
    const __m256i onR = plane(onChunks, 2, s);
    const __m256i offR = plane(offChunks, 2, s);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi16(1);
    const __m256 floor24 = _mm256_set1_ps(24.0f);
    __m256i red[2];
    __m256i light[2];
    for (int h = 0; h < 2; ++h) {
        const __m256i oR = h ? _mm256_unpackhi_epi8(onR, zero) : _mm256_unpacklo_epi8(onR, zero);
        const __m256i fR = h ? _mm256_unpackhi_epi8(offR, zero) : _mm256_unpacklo_epi8(offR, zero);
        const __m256i oG = h ? _mm256_unpackhi_epi8(onG, zero) : _mm256_unpacklo_epi8(onG, zero);
        const __m256i oB = h ? _mm256_unpackhi_epi8(onB, zero) : _mm256_unpacklo_epi8(onB, zero);
        const __m256i d = _mm256_sub_epi16(oR, fR);
        const __m256i five = _mm256_set1_epi16(5);
        const __m256i lit = _mm256_and_si256(
            _mm256_cmpgt_epi16(d, _mm256_set1_epi16(4)),
            _mm256_and_si256(_mm256_cmpgt_epi16(_mm256_sub_epi16(oR, oG), five),
                             _mm256_cmpgt_epi16(_mm256_sub_epi16(oR, oB), five)));
        const __m256i ad = _mm256_abs_epi16(d);
        const __m256i unlit =
            _mm256_add_epi16(_mm256_and_si256(_mm256_cmpgt_epi16(ad, _mm256_set1_epi16(99)), one),
                             _mm256_and_si256(_mm256_cmpgt_epi16(ad, _mm256_set1_epi16(199)), one));
        __m256i litValue = d;
        if (type2)
            litValue = _mm256_srli_epi16(
                _mm256_mulhi_epu16(_mm256_mullo_epi16(d, _mm256_set1_epi16(6)), _mm256_set1_epi16(-13107)), 2);
        red[h] = _mm256_blendv_epi8(unlit, litValue, lit);
        __m256 quotient[2];
        for (int q = 0; q < 2; ++q) {
            const __m256i dq = _mm256_srai_epi32(q ? _mm256_unpackhi_epi16(d, d) : _mm256_unpacklo_epi16(d, d), 16);
            const __m256i fq = q ? _mm256_unpackhi_epi16(fR, zero) : _mm256_unpacklo_epi16(fR, zero);
            quotient[q] = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_slli_epi32(dq, 7)),
                                        _mm256_max_ps(_mm256_cvtepi32_ps(fq), floor24));
        }
        const __m256i qs = _mm256_packs_epi32(_mm256_cvttps_epi32(quotient[0]), _mm256_cvttps_epi32(quotient[1]));
        light[h] = _mm256_and_si256(qs, _mm256_cmpgt_epi16(d, zero));
    }
    const __m256i dr = _mm256_packus_epi16(red[0], red[1]);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(strength), _mm256_packus_epi16(light[0], light[1]));
    for (int k = 0; k < 3; ++k) {
        const __m256i isRed = shuffleBy(_mm256_set1_epi8(-1), s.put[2][k]);
        const __m256i out = _mm256_blendv_epi8(diffChunks[k], shuffleBy(dr, s.put[2][k]), isRed);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(diff + 16 * k), _mm256_castsi256_si128(out));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(diff + 48 + 16 * k), _mm256_extracti128_si256(out, 1));
    }
    if (!maskRow)
        return;
    const __m256i db = plane(diffChunks, 0, s);
    const __m256i dg = plane(diffChunks, 1, s);
    const __m256i kBG = _mm256_set1_epi32((9617 << 16) | 1868);
    const __m256i kR = _mm256_set1_epi32(((1 << 13) << 16) | 4899);
    __m256i marked[2];
    for (int h = 0; h < 2; ++h) {
        const __m256i bs = h ? _mm256_unpackhi_epi8(db, zero) : _mm256_unpacklo_epi8(db, zero);
        const __m256i gs = h ? _mm256_unpackhi_epi8(dg, zero) : _mm256_unpacklo_epi8(dg, zero);
        const __m256i rs = h ? _mm256_unpackhi_epi8(dr, zero) : _mm256_unpacklo_epi8(dr, zero);
        const __m256i grey0 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(bs, gs), kBG),
                                                                 _mm256_madd_epi16(_mm256_unpacklo_epi16(rs, one), kR)),
                                                14);
        const __m256i grey1 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(bs, gs), kBG),
                                                                 _mm256_madd_epi16(_mm256_unpackhi_epi16(rs, one), kR)),
                                                14);
        const __m256i grey = _mm256_packs_epi32(grey0, grey1);
        const __m256i rg = _mm256_sub_epi16(rs, gs);
        const __m256i rb = _mm256_sub_epi16(rs, bs);
        const __m256i t20 = _mm256_set1_epi16(20);
        const __m256i t45 = _mm256_set1_epi16(45);
        marked[h] = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpgt_epi16(rg, t45), _mm256_cmpgt_epi16(rb, t45)),
            _mm256_and_si256(_mm256_cmpgt_epi16(grey, _mm256_set1_epi16(70)),
                             _mm256_and_si256(_mm256_cmpgt_epi16(rb, t20), _mm256_cmpgt_epi16(rg, t20))));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(mask), _mm256_packs_epi16(marked[0], marked[1]));
}

// The smoothing's column sums of 16 elements at a time; returns the elements done.
__attribute__((target("avx2"))) int columnSumsAvx2(const uchar *r0, const uchar *r1, const uchar *r2, int n,
                                                   ushort *sums)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(r0 + i)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(r1 + i)));
        const __m256i c = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(r2 + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(sums + i),
                            _mm256_add_epi16(_mm256_add_epi16(a, c), _mm256_slli_epi16(b, 1)));
    }
    return i;
}

__attribute__((target("avx2"), always_inline)) inline __m256i rowTaps(const ushort *sums)
{
    const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sums - 3));
    const __m256i middle = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sums));
    const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sums + 3));
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(left, right), _mm256_slli_epi16(middle, 1));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(8)), 4);
}

// The smoothing along the row of 32 inner elements at a time from element 3; returns where it
// stopped.
__attribute__((target("avx2"))) int rowTapsAvx2(const ushort *sums, int n, uchar *row)
{
    int i = 3;
    for (; i + 32 <= n - 3; i += 32) {
        // The pack interleaves the 128-bit halves; the permute puts them back in order.
        const __m256i packed = _mm256_packus_epi16(rowTaps(sums + i), rowTaps(sums + i + 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(row + i), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    return i;
}
#endif

} // namespace

cv::Mat RedLineDell::calRedDiff(cv::Mat onFrame, cv::Mat offFrame)
{
    CV_Assert(onFrame.type() == CV_8UC3 && offFrame.type() == CV_8UC3 && onFrame.size() == offFrame.size());
    const bool type2 = book.machineType == 2;
    cv::Mat redDiff(onFrame.size(), CV_8UC3);
    const RedRiseTable &rises = redRiseTable();
    for (int y = 0; y < onFrame.rows; ++y) {
        const uchar *on = onFrame.ptr<uchar>(y);
        const uchar *off = offFrame.ptr<uchar>(y);
        uchar *out = redDiff.ptr<uchar>(y);
        for (int x = 0; x < onFrame.cols * 3; x += 3) {
            out[x] = static_cast<uchar>(std::abs(on[x] - off[x]));
            out[x + 1] = static_cast<uchar>(std::abs(on[x + 1] - off[x + 1]));
            out[x + 2] = redRise(on + x, off + x, type2, rises);
        }
    }
    return redDiff;
}

int RedLineDell::maskRows(int rows) const
{
    // No laser pixel lies below the lowest line's expected row plus a margin.
    const int rowLimit = static_cast<int>(book.laserRowRatio[3] * rows + 80 * book.resolutionFactor);
    return std::min(rowLimit, rows);
}

void RedLineDell::laserDifference(cv::Mat onFrame, cv::Mat offFrame, LaserFrames *frames)
{
    CV_Assert(onFrame.type() == CV_8UC3 && offFrame.type() == CV_8UC3 && onFrame.size() == offFrame.size());
    frames->redDiff.create(onFrame.size(), CV_8UC3);
    frames->redMask = cv::Mat::zeros(onFrame.size(), CV_8UC1);
    frames->lineIntensity.create(onFrame.size(), CV_8UC1);
    laserDifferenceRows(onFrame, offFrame, 0, maskRows(onFrame.rows), frames);
}

void RedLineDell::laserDifferenceRows(cv::Mat onRows, cv::Mat offRows, int firstRow, int maskEnd,
                                      LaserFrames *frames)
{
    // The kernels read both bands at three bytes a pixel: any other band would be read past its end.
    if (onRows.type() != CV_8UC3 || offRows.type() != CV_8UC3 || onRows.size() != offRows.size() || firstRow < 0 ||
        firstRow + onRows.rows > frames->redDiff.rows || onRows.cols > frames->redDiff.cols)
        CV_Error(cv::Error::StsUnmatchedFormats, "laser bands must be 8-bit BGR of one size, within the frames");
    const bool type2 = book.machineType == 2;
    const RedRiseTable &rises = redRiseTable();
    const uchar *strengths = strengthTable().data();
#if defined(__x86_64__)
    const bool avx2 = VectorKernels::avx2();
#endif
    for (int i = 0; i < onRows.rows; ++i) {
        const int y = firstRow + i;
        const uchar *on = onRows.ptr<uchar>(i);
        const uchar *off = offRows.ptr<uchar>(i);
        uchar *diff = frames->redDiff.ptr<uchar>(y);
        uchar *strength = frames->lineIntensity.ptr<uchar>(y);
        int start = 0;
        uchar *maskRow = y < maskEnd ? frames->redMask.ptr<uchar>(y) : nullptr;
#if defined(__x86_64__)
        if (avx2)
            for (; start + 32 <= onRows.cols; start += 32)
                differenceBlockAvx2(on + 3 * start, off + 3 * start, type2, maskRow != nullptr, diff + 3 * start,
                                    strength + start, maskRow ? maskRow + start : nullptr);
#endif
#if CV_SIMD128
        for (; start + 16 <= onRows.cols; start += 16)
            differenceBlock(on + 3 * start, off + 3 * start, type2, maskRow != nullptr, diff + 3 * start,
                            strength + start, maskRow ? maskRow + start : nullptr);
#endif
        for (int x = start; x < onRows.cols; ++x) {
            uchar *d = diff + 3 * x;
            d[0] = static_cast<uchar>(std::abs(on[3 * x] - off[3 * x]));
            d[1] = static_cast<uchar>(std::abs(on[3 * x + 1] - off[3 * x + 1]));
            d[2] = redRise(on + 3 * x, off + 3 * x, type2, rises);
            strength[x] = lightStrength(on + 3 * x, off + 3 * x, strengths);
        }
        if (y >= maskEnd)
            continue;
        uchar *mask = frames->redMask.ptr<uchar>(y);
        for (int x = start; x < onRows.cols; ++x) {
            const uchar *d = diff + 3 * x;
            if (laserColour(d[0], d[1], d[2], greyOf(d[0], d[1], d[2])))
                mask[x] = 255;
        }
    }
}

cv::Mat RedLineDell::framsDiffDell(cv::Mat redDiff)
{
    CV_Assert(redDiff.type() == CV_8UC3);
    cv::Mat redMask = cv::Mat::zeros(redDiff.size(), CV_8UC1);
    const int rows = maskRows(redDiff.rows);
    if (rows > 0)
        framsDiffDellXK(redDiff.rowRange(0, rows), redMask.rowRange(0, rows));
    return redMask;
}

cv::Mat RedLineDell::laserLightStrength(cv::Mat onFrame, cv::Mat offFrame)
{
    CV_Assert(onFrame.type() == CV_8UC3 && offFrame.type() == CV_8UC3 && onFrame.size() == offFrame.size());
    // The red rise as a share of the surface's own red: a line crossing a letter keeps its
    // strength there, so the centring finds the line's middle across ink as across paper.
    // Below a red of 24 (platform, deep shadow) the floor keeps noise from being magnified.
    cv::Mat strength(onFrame.size(), CV_8UC1);
    const uchar *strengths = strengthTable().data();
    for (int y = 0; y < onFrame.rows; ++y) {
        const uchar *on = onFrame.ptr<uchar>(y);
        const uchar *off = offFrame.ptr<uchar>(y);
        uchar *out = strength.ptr<uchar>(y);
        for (int x = 0; x < onFrame.cols; ++x)
            out[x] = lightStrength(on + 3 * x, off + 3 * x, strengths);
    }
    return strength;
}

void RedLineDell::smoothRow(const uchar *r0, const uchar *r1, const uchar *r2, int cols, ushort *sums, uchar *row)
{
    const int n = cols * 3;
    // The [1 2 1] x [1 2 1] taps are exact in 16 bits (at most 16 x 255); the rounding is the
    // blur's own, (sum + 8) >> 4.
    int i = 0;
#if defined(__x86_64__)
    const bool avx2 = VectorKernels::avx2();
    if (avx2)
        i = columnSumsAvx2(r0, r1, r2, n, sums);
#endif
#if CV_SIMD128
    for (; i + 16 <= n; i += 16) {
        cv::v_uint16x8 a0, a1, b0, b1, c0, c1;
        cv::v_expand(cv::v_load(r0 + i), a0, a1);
        cv::v_expand(cv::v_load(r1 + i), b0, b1);
        cv::v_expand(cv::v_load(r2 + i), c0, c1);
        cv::v_store(sums + i, a0 + (b0 << 1) + c0);
        cv::v_store(sums + i + 8, a1 + (b1 << 1) + c1);
    }
#endif
    for (; i < n; ++i)
        sums[i] = static_cast<ushort>(r0[i] + 2 * r1[i] + r2[i]);
    // Reflected at the ends: the pixel beside the first and the last is their inner neighbour.
    for (int c = 0; c < 3; ++c) {
        const int left = n > 3 ? sums[c + 3] : sums[c];
        row[c] = static_cast<uchar>((2 * left + 2 * sums[c] + 8) >> 4);
    }
    if (n <= 3)
        return;
    for (int c = n - 3; c < n; ++c)
        row[c] = static_cast<uchar>((2 * sums[c - 3] + 2 * sums[c] + 8) >> 4);
    i = 3;
#if defined(__x86_64__)
    if (avx2)
        i = rowTapsAvx2(sums, n, row);
#endif
#if CV_SIMD128
    const cv::v_uint16x8 half = cv::v_setall_u16(8);
    for (; i + 16 <= n - 3; i += 16) {
        const cv::v_uint16x8 lo =
            (cv::v_load(sums + i - 3) + (cv::v_load(sums + i) << 1) + cv::v_load(sums + i + 3) + half) >> 4;
        const cv::v_uint16x8 hi =
            (cv::v_load(sums + i + 5) + (cv::v_load(sums + i + 8) << 1) + cv::v_load(sums + i + 11) + half) >> 4;
        cv::v_store(row + i, cv::v_pack(lo, hi));
    }
#endif
    for (; i < n - 3; ++i)
        row[i] = static_cast<uchar>((sums[i - 3] + 2 * sums[i] + sums[i + 3] + 8) >> 4);
}
