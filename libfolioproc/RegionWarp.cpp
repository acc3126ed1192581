#include "RegionWarp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <immintrin.h>

#include <opencv2/imgproc.hpp>

namespace {

constexpr int kTab = cv::INTER_TAB_SIZE;
constexpr int kCoefBits = 15; // remap's fixed-point weights
constexpr int kCoefScale = 1 << kCoefBits;

// OpenCV's 8-bit bicubic weights: 4 x 4 per sub-pixel position, in 1/32768, what rounding leaves
// over put on one of taps 2 and 3 of both axes. Built the way remap builds them, so a pixel sums
// to the same value; the region test against warpAffine notices if OpenCV ever changes them.
std::vector<short> makeCubicTable()
{
    float taps[kTab * 4];
    const float scale = 1.0f / kTab;
    for (int i = 0; i < kTab; ++i) {
        const float x = i * scale;
        const float A = -0.75f;
        float *c = taps + 4 * i;
        c[0] = ((A * (x + 1) - 5 * A) * (x + 1) + 8 * A) * (x + 1) - 4 * A;
        c[1] = ((A + 2) * x - (A + 3)) * x * x + 1;
        c[2] = ((A + 2) * (1 - x) - (A + 3)) * (1 - x) * (1 - x) + 1;
        c[3] = 1.f - c[0] - c[1] - c[2];
    }
    std::vector<short> table(kTab * kTab * 16);
    short *w = table.data();
    for (int i = 0; i < kTab; ++i)
        for (int j = 0; j < kTab; ++j, w += 16) {
            int sum = 0;
            for (int k1 = 0; k1 < 4; ++k1)
                for (int k2 = 0; k2 < 4; ++k2)
                    sum += w[k1 * 4 + k2] = cv::saturate_cast<short>(taps[i * 4 + k1] * taps[j * 4 + k2] * kCoefScale);
            const int diff = sum - kCoefScale;
            if (diff == 0)
                continue;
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
    return table;
}

const short *cubicTable()
{
    static const std::vector<short> table = makeCubicTable();
    return table.data();
}

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// Four BGR pixels (12 bytes) without reading past them.
__attribute__((target("ssse3"), always_inline)) inline __m128i load12(const uchar *s)
{
    int tail;
    std::memcpy(&tail, s + 8, 4);
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s)), _mm_cvtsi32_si128(tail));
}

// Bytes B0 G0 R0 B1 G1 R1 ... of four pixels to words B0..B3 G0..G3, and to R0..R3.
#define REGIONWARP_TO_BG 0, -1, 3, -1, 6, -1, 9, -1, 1, -1, 4, -1, 7, -1, 10, -1
#define REGIONWARP_TO_R 2, -1, 5, -1, 8, -1, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1

// One pixel: s is the top left of its 4 x 4 taps, w its 16 weights.
__attribute__((target("ssse3"), always_inline)) inline void cubicPixel(const uchar *s, size_t step, const short *w,
                                                                      uchar *d)
{
    const __m128i toBG = _mm_setr_epi8(REGIONWARP_TO_BG);
    const __m128i toR = _mm_setr_epi8(REGIONWARP_TO_R);
    __m128i bg = _mm_setzero_si128(), r = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k, s += step) {
        const __m128i pixels = load12(s);
        const __m128i weights = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(w + 4 * k));
        const __m128i both = _mm_unpacklo_epi64(weights, weights);
        bg = _mm_add_epi32(bg, _mm_madd_epi16(_mm_shuffle_epi8(pixels, toBG), both));
        r = _mm_add_epi32(r, _mm_madd_epi16(_mm_shuffle_epi8(pixels, toR), both));
    }
    __m128i sum = _mm_hadd_epi32(bg, r); // B, G, R, 0
    sum = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << (kCoefBits - 1))), kCoefBits);
    sum = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
    const int bgr = _mm_cvtsi128_si32(sum);
    std::memcpy(d, &bgr, 3);
}

// One row of an 8-bit BGR bicubic remap for the pixels whose 4 x 4 taps all lie inside src
// (OpenCV's own test for its inner path), two at a time, one in each half of the 256-bit
// registers; the others are left to remap and listed in rest.
__attribute__((target("avx2"))) void cubicRowAvx2(const cv::Mat &src, const short *xy, const ushort *alpha,
                                                 uchar *dst, int n, std::vector<int> &rest)
{
    const short *table = cubicTable();
    const unsigned width1 = static_cast<unsigned>(std::max(src.cols - 3, 0));
    const unsigned height1 = static_cast<unsigned>(std::max(src.rows - 3, 0));
    const size_t step = src.step;
    const __m256i toBG = _mm256_setr_epi8(REGIONWARP_TO_BG, REGIONWARP_TO_BG);
    const __m256i toR = _mm256_setr_epi8(REGIONWARP_TO_R, REGIONWARP_TO_R);
    const __m256i half = _mm256_set1_epi32(1 << (kCoefBits - 1));
    const auto inside = [&](int x) {
        return static_cast<unsigned>(xy[2 * x] - 1) < width1 && static_cast<unsigned>(xy[2 * x + 1] - 1) < height1;
    };
    rest.clear();
    int x = 0;
    while (x < n) {
        if (!inside(x)) {
            rest.push_back(x++);
            continue;
        }
        if (x + 1 >= n || !inside(x + 1)) {
            cubicPixel(src.data + (xy[2 * x + 1] - 1) * step + (xy[2 * x] - 1) * 3, step, table + alpha[x] * 16,
                       dst + 3 * x);
            ++x;
            continue;
        }
        const uchar *a = src.data + (xy[2 * x + 1] - 1) * step + (xy[2 * x] - 1) * 3;
        const uchar *b = src.data + (xy[2 * x + 3] - 1) * step + (xy[2 * x + 2] - 1) * 3;
        const short *wa = table + alpha[x] * 16;
        const short *wb = table + alpha[x + 1] * 16;
        __m256i bg = _mm256_setzero_si256(), r = _mm256_setzero_si256();
        for (int k = 0; k < 4; ++k, a += step, b += step) {
            const __m256i pixels = _mm256_setr_m128i(load12(a), load12(b));
            const __m128i weightsA = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(wa + 4 * k));
            const __m128i weightsB = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(wb + 4 * k));
            const __m256i both = _mm256_setr_m128i(_mm_unpacklo_epi64(weightsA, weightsA),
                                                   _mm_unpacklo_epi64(weightsB, weightsB));
            bg = _mm256_add_epi32(bg, _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, toBG), both));
            r = _mm256_add_epi32(r, _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, toR), both));
        }
        __m256i sum = _mm256_hadd_epi32(bg, r); // B, G, R, 0 in each half
        sum = _mm256_srai_epi32(_mm256_add_epi32(sum, half), kCoefBits);
        sum = _mm256_packus_epi16(_mm256_packs_epi32(sum, sum), sum);
        const int first = _mm256_cvtsi256_si32(sum);
        const int second = _mm_cvtsi128_si32(_mm256_extracti128_si256(sum, 1));
        std::memcpy(dst + 3 * x, &first, 3);
        std::memcpy(dst + 3 * x + 3, &second, 3);
        x += 2;
    }
}

#undef REGIONWARP_TO_BG
#undef REGIONWARP_TO_R

} // namespace

// The fixed-point steps are those of OpenCV's warpAffine (10 fraction bits for the coordinates,
// INTER_BITS for the sub-pixel table), so the maps and thus the bytes come out the same.
void RegionWarp::affine(const cv::Mat &src, cv::Mat &dst, const cv::Mat &M, cv::Rect region, int interpolation,
                        const cv::Scalar &border)
{
    CV_Assert(M.rows == 2 && M.cols == 3);
    CV_Assert(interpolation == cv::INTER_LINEAR || interpolation == cv::INTER_CUBIC);
    CV_Assert(region.width > 0 && region.height > 0);
    dst.create(region.size(), src.type());
    CV_Assert(dst.data != src.data);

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

    // OpenCV's bicubic path is scalar: 8-bit BGR pixels away from the picture's edge are summed
    // here with the same weights in SIMD (AVX2), the rest, and all on older processors, go
    // through remap.
    const bool own = interpolation == cv::INTER_CUBIC && src.type() == CV_8UC3 && haveAvx2();
    std::vector<int> rest;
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
            for (int x = 0; x < w; ++x) {
                const int sx = (X0 + adelta[x]) >> (kAbBits - cv::INTER_BITS);
                const int sy = (Y0 + bdelta[x]) >> (kAbBits - cv::INTER_BITS);
                p[2 * x] = cv::saturate_cast<short>(sx >> cv::INTER_BITS);
                p[2 * x + 1] = cv::saturate_cast<short>(sy >> cv::INTER_BITS);
                a[x] = static_cast<ushort>((sy & (kTab - 1)) * kTab + (sx & (kTab - 1)));
            }
        }
        if (!own) {
            cv::Mat part = dst.rowRange(y0, y0 + rows);
            cv::remap(src, part, xy.rowRange(0, rows), alpha.rowRange(0, rows), interpolation, cv::BORDER_CONSTANT,
                      border);
            continue;
        }
        for (int r = 0; r < rows; ++r) {
            const cv::Mat xyRow = xy.row(r), alphaRow = alpha.row(r);
            cv::Mat dstRow = dst.row(y0 + r);
            cubicRowAvx2(src, xyRow.ptr<short>(), alphaRow.ptr<ushort>(), dstRow.data, w, rest);
            // Runs of pixels near the edge: remap samples the border for them.
            for (size_t i = 0; i < rest.size();) {
                size_t j = i + 1;
                while (j < rest.size() && rest[j] == rest[j - 1] + 1)
                    ++j;
                const cv::Range run(rest[i], rest[j - 1] + 1);
                cv::Mat part = dstRow.colRange(run);
                cv::remap(src, part, xyRow.colRange(run), alphaRow.colRange(run), interpolation,
                          cv::BORDER_CONSTANT, border);
                i = j;
            }
        }
    }
}
