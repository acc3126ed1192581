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

#include "BookDetectFun_finger.h"
#include "BorderDetectFun.h"
#include "RegionWarp.h"
#include "RowResizer.h"
#include "VectorKernels.h"

namespace {

// Narrow photos are only deskewed and cropped; wider ones take the laser road.
constexpr int kNarrowPhotoColumns = 2499;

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

RedLineDell::RedLineDell()
{
    setMachineParam(0);
}

RedLineDell::~RedLineDell() = default;

void RedLineDell::setMachineParam(int type)
{
    book.setMachineParam(type);
}

bool RedLineDell::framesFitPhoto(cv::Size offFrame, cv::Size onFrame, cv::Size photo) const
{
    if (photo.width <= 0 || photo.height <= 0)
        return false;
    const double photoAspect = static_cast<double>(photo.width) / photo.height;
    for (const cv::Size frame : {offFrame, onFrame}) {
        if (std::min(frame.width, frame.height) < kMinFrameSide)
            return false;
        const double aspect = static_cast<double>(frame.width) / frame.height;
        if (std::abs(aspect / photoAspect - 1.0) > 0.02)
            return false;
    }
    // The working width follows the off frame: workHeight rows at its aspect.
    const double workRows = book.workHeight;
    const double workArea = workRows * std::floor(offFrame.width * (workRows / offFrame.height));
    return workArea <= 4.0 * static_cast<double>(photo.width) * photo.height;
}

bool RedLineDell::deskewNarrowPhoto(cv::Mat photoIn, cv::Mat &spreadOut, cv::Mat &leftOut, cv::Mat &rightOut)
{
    cv::Mat grey;
    cv::cvtColor(photoIn, grey, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(grey, grey, cv::Size(3, 3), 3.0, 3.0);
    cv::threshold(grey, grey, 70, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(grey, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    if (contours.empty())
        return false;

    size_t chosen = 0;
    int bestArea = 0;
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::RotatedRect r = BorderDetectFun::toLegacyRect(cv::minAreaRect(contours[i]));
        const int area = static_cast<int>(r.size.width * r.size.height);
        if (area > bestArea) {
            bestArea = area;
            chosen = i;
        }
    }

    // A page on the platform is the bulk of what is bright in the photo. When the largest outline
    // holds less than a third of the bright pixels, dark lines cut the picture into pieces (a
    // grid, print over the whole frame) and the outline is one piece of it, not the page.
    cv::Mat chosenRegion = cv::Mat::zeros(grey.size(), CV_8UC1);
    cv::drawContours(chosenRegion, contours, static_cast<int>(chosen), cv::Scalar(255), cv::FILLED);
    const int bright = cv::countNonZero(grey);
    const int brightInside = cv::countNonZero(chosenRegion & grey);
    if (3 * static_cast<int64_t>(brightInside) < bright)
        return false;

    const cv::RotatedRect box = BorderDetectFun::toLegacyRect(cv::minAreaRect(contours[chosen]));
    float angle = box.angle;
    float cropWidth = box.size.width;
    float cropHeight = box.size.height;
    if (box.angle < -45.0f) {
        angle = box.angle + 90.0f;
        cropWidth = box.size.height;
        cropHeight = box.size.width;
    }
    const cv::Mat rotated = imageHelper.imageRotate(photoIn, angle, box.center);

    const int x0 = MathFun1::dataRangeDetect(static_cast<int>(box.center.x - cropWidth / 2), 0, rotated.cols - 1);
    const int x1 = MathFun1::dataRangeDetect(static_cast<int>(box.center.x + cropWidth / 2), 0, rotated.cols - 1);
    const int y0 = MathFun1::dataRangeDetect(static_cast<int>(box.center.y - cropHeight / 2), 0, rotated.rows - 1);
    const int y1 = MathFun1::dataRangeDetect(static_cast<int>(box.center.y + cropHeight / 2), 0, rotated.rows - 1);
    if (x1 <= x0 || y1 <= y0)
        throw BookRunAbort("empty page crop");

    const cv::Mat spread = rotated(cv::Range(y0, y1), cv::Range(x0, x1));
    const int half = spread.cols / 2;
    spreadOut = spread;
    leftOut = spread.colRange(0, half);
    rightOut = spread.colRange(half, spread.cols);
    return true;
}

void RedLineDell::matchBrightness(cv::Mat offFrame, cv::Mat onFrame)
{
    CV_Assert(offFrame.type() == CV_8UC3 && onFrame.type() == CV_8UC3 && offFrame.size() == onFrame.size());
    cv::Mat offHsv;
    cv::cvtColor(offFrame, offHsv, cv::COLOR_BGR2HSV);
    // V of an 8-bit HSV pixel is its largest channel: the on frame needs no conversion.
    cv::Mat onV(onFrame.size(), CV_8UC1);
    for (int y = 0; y < onFrame.rows; ++y) {
        const uchar *p = onFrame.ptr<uchar>(y);
        uchar *v = onV.ptr<uchar>(y);
        for (int x = 0; x < onFrame.cols; ++x)
            v[x] = std::max({p[3 * x], p[3 * x + 1], p[3 * x + 2]});
    }

    // Single-precision sums taken column by column from the top, as the ratio was tuned.
    float sumOn = 0.0f;
    float sumOff = 0.0f;
    for (int x = 0; x < offHsv.cols; ++x) {
        for (int y = 0; y < offHsv.rows; ++y) {
            const uchar on = onV.ptr<uchar>(y)[x];
            const uchar off = offHsv.ptr<uchar>(y)[3 * x + 2];
            if (on < off) {
                sumOn += on;
                sumOff += off;
            }
        }
    }
    // No pixel darkened by the lasers: nothing to match, V stays as it is.
    if (sumOff <= 0.0f)
        return;
    const float ratio = sumOn / sumOff;
    for (int y = 0; y < offHsv.rows; ++y) {
        uchar *p = offHsv.ptr<uchar>(y);
        for (int x = 0; x < offHsv.cols; ++x)
            p[3 * x + 2] = cv::saturate_cast<uchar>(static_cast<int>(p[3 * x + 2] * ratio));
    }
    cv::cvtColor(offHsv, offFrame, cv::COLOR_HSV2BGR);
}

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

cv::Mat RedLineDell::fingerMaskToWorking(cv::Mat fingerMask, cv::RotatedRect bookBox)
{
    // The detectors mark fingers with the book turned upright about the box centre by the box
    // angle folded into [-45, 45); turn the mask back before it meets the unturned pictures.
    const float angleDeg = bookBox.angle >= -45.0f ? bookBox.angle : bookBox.angle + 90.0f;
    if (angleDeg == 0.0f)
        return fingerMask;
    const cv::Mat back = cv::getRotationMatrix2D(bookBox.center, -angleDeg, 1.0);
    // Away from the marked pixels the turned mask is 0: only the turned outline of their bounding
    // box (and the two pixels a linear sample reaches) needs the warp.
    cv::Mat turned = cv::Mat::zeros(fingerMask.size(), fingerMask.type());
    const cv::Rect marked = cv::boundingRect(fingerMask);
    if (marked.empty())
        return turned;
    const std::vector<cv::Point2f> corners = {
        cv::Point2f(static_cast<float>(marked.x), static_cast<float>(marked.y)),
        cv::Point2f(static_cast<float>(marked.br().x), static_cast<float>(marked.y)),
        cv::Point2f(static_cast<float>(marked.x), static_cast<float>(marked.br().y)),
        cv::Point2f(static_cast<float>(marked.br().x), static_cast<float>(marked.br().y))};
    std::vector<cv::Point2f> moved;
    cv::transform(corners, moved, back);
    cv::Rect region = cv::boundingRect(moved);
    region.x -= 3;
    region.y -= 3;
    region.width += 6;
    region.height += 6;
    RegionWarp::affineInto(fingerMask, turned, back, region, cv::INTER_LINEAR, cv::Scalar::all(0));
    return turned;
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

void RedLineDell::reachStage(Stage stage)
{
    if (stageProbe)
        stageProbe(stage);
}

RedLineDell::LaserFrames RedLineDell::laserFrames(cv::Mat offFrame, cv::Mat onFrame, cv::Mat photoIn)
{
    const int H = static_cast<int>(book.workHeight);
    const int W = static_cast<int>(offFrame.cols * (book.workHeight / offFrame.rows));
    const cv::Size workSize(W, H);
    const bool type2 = book.machineType == 2;
    LaserFrames frames;
    cv::resize(photoIn, frames.workPhoto, workSize, 0, 0, cv::INTER_LINEAR);
    frames.redDiff.create(workSize, CV_8UC3);
    frames.redMask = cv::Mat::zeros(workSize, CV_8UC1);
    frames.lineIntensity.create(workSize, CV_8UC1);
    const int maskEnd = maskRows(H);
    const bool enlarging = onFrame.type() == CV_8UC3 && offFrame.type() == CV_8UC3 &&
                           onFrame.size() == offFrame.size() && W >= offFrame.cols && H >= offFrame.rows;
    if (type2 && enlarging) {
        // Enlarged, smoothed and differenced a row at a time: the three enlarged rows the
        // smoothing reads and the two smoothed rows stay in cache, and the enlarged frames are
        // never stored whole.
        RowResizer onEnlarged(onFrame, workSize);
        RowResizer offEnlarged(offFrame, workSize);
        cv::Mat onRing(3, W, CV_8UC3);
        cv::Mat offRing(3, W, CV_8UC3);
        int ringRow[3] = {-1, -1, -1};
        const auto enlarged = [&](int y) {
            const int r = cv::borderInterpolate(y, H, cv::BORDER_REFLECT_101);
            const int slot = r % 3;
            if (ringRow[slot] != r) {
                onEnlarged.row(r, onRing.ptr<uchar>(slot));
                offEnlarged.row(r, offRing.ptr<uchar>(slot));
                ringRow[slot] = r;
            }
            return slot;
        };
        std::vector<ushort> sums(static_cast<size_t>(W) * 3);
        cv::Mat onRow(1, W, CV_8UC3);
        cv::Mat offRow(1, W, CV_8UC3);
        for (int y = 0; y < H; ++y) {
            const int above = enlarged(y - 1);
            const int middle = enlarged(y);
            const int below = enlarged(y + 1);
            smoothRow(onRing.ptr<uchar>(above), onRing.ptr<uchar>(middle), onRing.ptr<uchar>(below), W, sums.data(),
                      onRow.ptr<uchar>());
            smoothRow(offRing.ptr<uchar>(above), offRing.ptr<uchar>(middle), offRing.ptr<uchar>(below), W,
                      sums.data(), offRow.ptr<uchar>());
            laserDifferenceRows(onRow, offRow, y, maskEnd, &frames);
        }
        reachStage(Stage::Frames);
        reachStage(Stage::RedMask);
        return frames;
    }
    cv::Mat off;
    cv::Mat on;
    if (enlarging) {
        // The brightness match needs the whole frames: enlarged row by row into them.
        off.create(workSize, CV_8UC3);
        on.create(workSize, CV_8UC3);
        RowResizer offEnlarged(offFrame, workSize);
        RowResizer onEnlarged(onFrame, workSize);
        for (int y = 0; y < H; ++y) {
            offEnlarged.row(y, off.ptr<uchar>(y));
            onEnlarged.row(y, on.ptr<uchar>(y));
        }
    } else {
        cv::resize(offFrame, off, workSize, 0, 0, cv::INTER_LINEAR);
        cv::resize(onFrame, on, workSize, 0, 0, cv::INTER_LINEAR);
    }
    if (!type2)
        matchBrightness(off, on);
    // Smoothed a band of rows at a time and differenced while the band is in cache. Each band is
    // smoothed with the kernel's reach of real rows around it (and the frame's own border at the
    // frame's ends), so its rows get the same bytes as smoothing the whole frame at once.
    const int k = type2 ? 3 : 5;
    const int reach = k / 2;
    constexpr int kBand = 16;
    cv::Mat offSmooth;
    cv::Mat onSmooth;
    for (int y0 = 0; y0 < H; y0 += kBand) {
        const int y1 = std::min(y0 + kBand, H);
        const int top = std::max(y0 - reach, 0);
        const cv::Range source(top, std::min(y1 + reach, H));
        const cv::Range rows(y0 - top, y1 - top);
        cv::GaussianBlur(off.rowRange(source), offSmooth, cv::Size(k, k), 0.0, 0.0,
                         cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);
        cv::GaussianBlur(on.rowRange(source), onSmooth, cv::Size(k, k), 0.0, 0.0,
                         cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);
        laserDifferenceRows(onSmooth.rowRange(rows), offSmooth.rowRange(rows), y0, maskEnd, &frames);
    }
    reachStage(Stage::Frames);
    reachStage(Stage::RedMask);
    return frames;
}

RedLineDell::LaserTrace RedLineDell::trace(cv::Mat offFrame, cv::Mat onFrame, cv::Mat photoIn, int trim,
                                           bool isCot, Stage last)
{
    LaserTrace t;
    photo = photoIn;
    scale = static_cast<float>(book.workHeight / photoIn.rows);
    // Frames of another aspect or too small cannot be laid over the photo, and their working
    // size could ask for any amount of memory: no run.
    if (!framesFitPhoto(offFrame.size(), onFrame.size(), photoIn.size()))
        return t;
    t.frames = laserFrames(offFrame, onFrame, photoIn);
    if (last < Stage::Fingers)
        return t;

    t.fingerMask = cv::Mat::zeros(t.frames.workPhoto.size(), CV_8UC1);
    const bookfinger::FingerPolicy policy = bookfinger::atMachineResolution(bookfinger::kLaserFingers, book);
    t.bookBox = isCot ? bookfinger::detectFingerCot(photo, t.frames.workPhoto, t.fingerMask, scale, policy)
                      : bookfinger::detectFinger(photo, t.frames.workPhoto, t.fingerMask, scale, policy);
    t.bookBox = BorderDetectFun::toLegacyRect(t.bookBox);
    t.fingers = fingerMaskToWorking(t.fingerMask, t.bookBox);
    book.eraseBookFingerRegion(t.fingers, t.frames.lineIntensity, t.frames.redMask);
    reachStage(Stage::Fingers);
    if (last < Stage::EdgeCut)
        return t;

    if (trim == 2)
        useBookBoderCutEdge(t.frames.workPhoto, t.bookBox, t.edgeCut);
    reachStage(Stage::EdgeCut);
    if (last < Stage::Curves)
        return t;

    traceCurves(&t);
    reachStage(Stage::Curves);
    return t;
}

void RedLineDell::traceCurves(LaserTrace *t)
{
    t->curves = curveDetect(t->frames.lineIntensity, t->frames.redMask, t->bookBox, t->lineInfo, t->frames.redDiff,
                            t->fingers);
}

void RedLineDell::imageDell_N(cv::Mat offFrame, cv::Mat onFrame, cv::Mat photoIn, cv::Mat &spreadOut,
                              cv::Mat &leftOut, cv::Mat &rightOut, int pageMode, int *blankFlags, int trim,
                              int whiteTest, bool isCot)
{
    CV_Assert(!offFrame.empty() && !onFrame.empty() && !photoIn.empty());
    if (photoIn.cols <= kNarrowPhotoColumns) {
        cv::Mat spread;
        cv::Mat left;
        cv::Mat right;
        if (deskewNarrowPhoto(photoIn, spread, left, right)) {
            if (whiteTest == 1 && blankFlags)
                blankPageFlags(left, right, blankFlags);
            spreadOut = spread;
            leftOut = left;
            rightOut = right;
            return;
        }
    }

    LaserTrace t = trace(offFrame, onFrame, photoIn, trim, isCot);
    if (t.curves.empty())
        return;

    // The mapping fills headers of its own (never the caller's buffers); the caller's outputs
    // change only once the whole run is through, and only those the mapping filled.
    cv::Mat spread;
    cv::Mat left;
    cv::Mat right;
    int blank[2] = {0, 0};
    if (blankFlags) {
        blank[0] = blankFlags[0];
        blank[1] = blankFlags[1];
    }
    curveMapped(t.frames.workPhoto, t.frames.lineIntensity, t.curves, t.bookBox, t.lineInfo, spread, left, right, trim,
                whiteTest, blank, pageMode, t.edgeCut);
    reachStage(Stage::Mapping);
    if (!spread.empty())
        spreadOut = spread;
    if (!left.empty())
        leftOut = left;
    if (!right.empty())
        rightOut = right;
    if (blankFlags) {
        blankFlags[0] = blank[0];
        blankFlags[1] = blank[1];
    }
}
