// ImageDellFun1: enhancement, tone curves, binarisation, edges and morphology.
#include "ImageDellFun1.h"

#include "VectorKernels.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

inline int clampByte(int v)
{
    return std::clamp(v, 0, 255);
}

// Blend of the high-pass value h over v: 128 leaves v, higher lightens, lower darkens.
inline int highPassBlend(int h, int v)
{
    return h <= 128 ? (h * v) >> 7 : 255 - (((255 - h) * (255 - v)) >> 7);
}

inline int sCurve(int t)
{
    return t <= 128 ? (t * t) >> 7 : 255 - (((255 - t) * (255 - t)) >> 7);
}

#if defined(__x86_64__)
// highPassContrast's table for one row, sixteen pixels at a time in 16-bit lanes: the same integer
// sums (no product passes 255 x 255, so the low 16 bits are the whole product).
__attribute__((target("avx2"))) void highPassRowAvx2(const uchar* a, const uchar* b, uchar* out, int n,
                                                     const uchar* table)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k128 = _mm256_set1_epi16(128);
    const __m256i k129 = _mm256_set1_epi16(129);
    const __m256i k255 = _mm256_set1_epi16(255);
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m256i va = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)));
        const __m256i vb = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)));
        const __m256i h = _mm256_min_epi16(_mm256_max_epi16(_mm256_add_epi16(_mm256_sub_epi16(va, vb), k128), zero), k255);
        // highPassBlend(h, a)
        const __m256i darker = _mm256_srli_epi16(_mm256_mullo_epi16(h, va), 7);
        const __m256i lighter = _mm256_sub_epi16(
            k255, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(k255, h), _mm256_sub_epi16(k255, va)), 7));
        const __m256i t = _mm256_blendv_epi8(lighter, darker, _mm256_cmpgt_epi16(k129, h));
        // sCurve(t)
        const __m256i u = _mm256_sub_epi16(k255, t);
        const __m256i low = _mm256_srli_epi16(_mm256_mullo_epi16(t, t), 7);
        const __m256i high = _mm256_sub_epi16(k255, _mm256_srli_epi16(_mm256_mullo_epi16(u, u), 7));
        const __m256i r = _mm256_blendv_epi8(high, low, _mm256_cmpgt_epi16(k129, t));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(r, r), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(bytes));
    }
    for (; x < n; ++x)
        out[x] = table[static_cast<size_t>(a[x] << 8 | b[x])];
}
#endif

// The shared high-pass scheme on one 8-bit channel: light smoothing, a wide blur of the smoothed
// copy, their difference around 128 blended over the smoothed value, then the S-curve.
cv::Mat highPassContrast(const cv::Mat& plane)
{
    // The result depends on the smoothed value and the wide blur alone: tabulated once.
    static const std::vector<uchar> table = [] {
        std::vector<uchar> t(256 * 256);
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                t[static_cast<size_t>(a * 256 + b)] =
                    static_cast<uchar>(sCurve(highPassBlend(clampByte(a - b + 128), a)));
        return t;
    }();
    cv::Mat smooth;
    cv::GaussianBlur(plane, smooth, cv::Size(3, 3), 0.7, 0.7);
    cv::Mat wide;
    cv::GaussianBlur(smooth, wide, cv::Size(13, 13), 13, 13);
    cv::Mat result(plane.size(), CV_8UC1);
#if defined(__x86_64__)
    const bool avx2 = VectorKernels::avx2();
#endif
    for (int y = 0; y < plane.rows; ++y) {
        const uchar* a = smooth.ptr<uchar>(y);
        const uchar* b = wide.ptr<uchar>(y);
        uchar* out = result.ptr<uchar>(y);
#if defined(__x86_64__)
        if (avx2) {
            highPassRowAvx2(a, b, out, plane.cols, table.data());
            continue;
        }
#endif
        for (int x = 0; x < plane.cols; ++x)
            out[x] = table[static_cast<size_t>(a[x] << 8 | b[x])];
    }
    return result;
}

inline uchar gain115(int v)
{
    static const std::array<uchar, 256> table = [] {
        std::array<uchar, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<size_t>(i)] = static_cast<uchar>(std::min(static_cast<int>(i * 1.15), 255));
        return t;
    }();
    return table[static_cast<size_t>(v)];
}

#if defined(__x86_64__)

// The division tables of OpenCV's 8-bit BGR to HSV conversion.
struct HsvDivisions
{
    int saturation[256];
    int hue[256];
    HsvDivisions()
    {
        saturation[0] = hue[0] = 0;
        for (int i = 1; i < 256; ++i) {
            saturation[i] = cv::saturate_cast<int>((255 << 12) / (1.0 * i));
            hue[i] = cv::saturate_cast<int>((180 << 12) / (6.0 * i));
        }
    }
};

// OpenCV's 8-bit BGR to HSV of one pixel: its hue (0 to 179) and saturation.
inline void hueSaturation(const uchar* p, int& hue, int& saturation)
{
    static const HsvDivisions t;
    const int b = p[0], g = p[1], r = p[2];
    const int v = std::max({b, g, r});
    const int diff = v - std::min({b, g, r});
    const int vr = v == r ? -1 : 0;
    const int vg = v == g ? -1 : 0;
    saturation = (diff * t.saturation[v] + (1 << 11)) >> 12;
    int h = (vr & (g - b)) + (~vr & ((vg & (b - r + 2 * diff)) + (~vg & (r - g + 4 * diff))));
    h = (h * t.hue[diff] + (1 << 11)) >> 12;
    hue = h < 0 ? h + 180 : h;
}

// OpenCV's scalar 8-bit HSV to BGR of one pixel, which cvtColor uses for the pixels of a row after
// its vector blocks, with the one product that OpenCV's AVX2 build fuses. Out of line and without
// an FMA target, so the compiler fuses no other product here.
__attribute__((noinline)) void hsvToBgrScalar(int hue, int saturation, int value, uchar* out)
{
    const float s = static_cast<float>(saturation) * (1.0f / 255.0f);
    const float v = static_cast<float>(value) * (1.0f / 255.0f);
    float bgr[3] = {v, v, v};
    if (s != 0.0f) {
        static const int sectors[6][3] = {{1, 3, 0}, {1, 0, 2}, {3, 0, 1}, {0, 2, 1}, {0, 1, 3}, {2, 1, 0}};
        // OpenCV takes this modulo 6, which leaves a hue under 180 (under 6 here) exactly as it is.
        float h = static_cast<float>(hue) * (6.0f / 180.0f);
        int sector = cvFloor(h);
        h -= static_cast<float>(sector);
        if (static_cast<unsigned>(sector) >= 6u) {
            sector = 0;
            h = 0.0f;
        }
        const float tab[4] = {v, v * (1.0f - s), v * std::fma(-s, h, 1.0f), v * (1.0f - s * (1.0f - h))};
        for (int c = 0; c < 3; ++c)
            bgr[c] = tab[sectors[sector][c]];
    }
    for (int c = 0; c < 3; ++c)
        out[c] = cv::saturate_cast<uchar>(bgr[c] * 255.0f);
}

// The round trip of one pixel through cvtColor's scalar code, its saturation through `curve`.
void hsvWithValuePixel(const uchar* in, int value, const int* curve, uchar* out)
{
    int hue;
    int saturation;
    hueSaturation(in, hue, saturation);
    hsvToBgrScalar(hue, curve[saturation], value, out);
}

// Whether the fused kernel gives cvtColor's bytes: it repeats OpenCV 4.6's AVX2 HSV code (built
// with FMA), which cvtColor runs only while OpenCV may use AVX2 (setUseOptimized(false) and
// OPENCV_CPU_DISABLE turn it off), so that is asked on every call.
bool fusedHsvKernel()
{
    static const bool have =
        __builtin_cpu_supports("fma") && cv::getVersionMajor() == 4 && cv::getVersionMinor() == 6;
    return have && VectorKernels::avx2() && cv::checkHardwareSupport(CV_CPU_AVX2) &&
           cv::checkHardwareSupport(CV_CPU_FMA3);
}

#define ENHANCE_AVX2 __attribute__((target("avx2"), always_inline)) inline

// Byte i of a BGR plane is byte 3i + channel of 48: these masks pick it from the three 16-byte
// loads (-1 gives zero).
alignas(16) const signed char kSplit[3][3][16] = {
    {{0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13}},
    {{1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14}},
    {{2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15}}};
// And the way back: byte k of 16-byte store j takes plane byte kJoin[j][plane][k].
alignas(16) const signed char kJoin[3][3][16] = {
    {{0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 5},
     {-1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1},
     {-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1}},
    {{-1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10, -1},
     {5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10},
     {-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1}},
    {{-1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1, -1},
     {-1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1},
     {10, -1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15}}};

ENHANCE_AVX2 __m128i maskAt(const signed char* m)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}

// Sixteen BGR pixels (48 bytes) as three planes of bytes.
ENHANCE_AVX2 void splitBgr16(const uchar* p, __m128i planes[3])
{
    const __m128i x[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32))};
    for (int c = 0; c < 3; ++c)
        planes[c] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(x[0], maskAt(kSplit[c][0])),
                                              _mm_shuffle_epi8(x[1], maskAt(kSplit[c][1]))),
                                 _mm_shuffle_epi8(x[2], maskAt(kSplit[c][2])));
}

ENHANCE_AVX2 void joinBgr16(const __m128i planes[3], uchar* p)
{
    for (int j = 0; j < 3; ++j)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * j),
                         _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(planes[0], maskAt(kJoin[j][0])),
                                                   _mm_shuffle_epi8(planes[1], maskAt(kJoin[j][1]))),
                                      _mm_shuffle_epi8(planes[2], maskAt(kJoin[j][2]))));
}

// Bytes 8k to 8k + 7 as eight 32-bit lanes, unsigned or signed.
ENHANCE_AVX2 __m256i lanesU(__m128i x, int k)
{
    return _mm256_cvtepu8_epi32(k ? _mm_srli_si128(x, 8) : x);
}

ENHANCE_AVX2 __m256i lanesS(__m128i x, int k)
{
    return _mm256_cvtepi8_epi32(k ? _mm_srli_si128(x, 8) : x);
}

ENHANCE_AVX2 __m128i packBytes(__m256i lo, __m256i hi)
{
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
    return _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
}

ENHANCE_AVX2 __m256 lanesEqual(__m256i x, int n)
{
    return _mm256_castsi256_ps(_mm256_cmpeq_epi32(x, _mm256_set1_epi32(n)));
}

// One row's largest channel, the V of 8-bit HSV.
__attribute__((target("avx2"))) void valueRowAvx2(const uchar* in, uchar* out, int n)
{
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        __m128i p[3];
        splitBgr16(in + 3 * x, p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_max_epu8(p[0], _mm_max_epu8(p[1], p[2])));
    }
    for (; x < n; ++x)
        out[x] = std::max({in[3 * x], in[3 * x + 1], in[3 * x + 2]});
}

// hsvWithValue on one row, in place. cvtColor converts a row's first 32 x (n / 32) pixels in
// vector blocks and the rest one by one, each way with its own rounding: both are repeated, the
// vector blocks here sixteen pixels at a time. The integer BGR to HSV is OpenCV's, with its
// division tables computed as correctly rounded single-precision quotients (the same integers for
// every divisor 1 to 255); the saturation goes through its curve (256 entries).
__attribute__((target("avx2,fma"))) void hsvWithValueRowAvx2(uchar* row, const uchar* value, const int* curve, int n)
{
    const int vectorEnd = n / 32 * 32;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi32(1 << 11);
    const __m256i hueRange = _mm256_set1_epi32(180);
    const __m256 saturationNumerator = _mm256_set1_ps(255 << 12);
    const __m256 hueNumerator = _mm256_set1_ps(static_cast<float>((180 << 12) / 6));
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 toUnit = _mm256_set1_ps(1.0f / 255.0f);
    const __m256 toByte = _mm256_set1_ps(255.0f);
    const __m256 hueScale = _mm256_set1_ps(6.0f / 180.0f);
    for (int x = 0; x < vectorEnd; x += 16) {
        uchar* p = row + 3 * x;
        __m128i bgr[3];
        splitBgr16(p, bgr);
        const __m128i V = _mm_max_epu8(bgr[0], _mm_max_epu8(bgr[1], bgr[2]));
        const __m128i D = _mm_sub_epi8(V, _mm_min_epu8(bgr[0], _mm_min_epu8(bgr[1], bgr[2])));
        const __m128i VR = _mm_cmpeq_epi8(V, bgr[2]);
        const __m128i VG = _mm_cmpeq_epi8(V, bgr[1]);
        const __m128i newValue = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value + x));
        __m256i out[3][2];
        for (int k = 0; k < 2; ++k) {
            const __m256i b = lanesU(bgr[0], k), g = lanesU(bgr[1], k), r = lanesU(bgr[2], k);
            const __m256i v = lanesU(V, k), d = lanesU(D, k);
            const __m256i vr = lanesS(VR, k), vg = lanesS(VG, k);
            // BGR to HSV in integers, as OpenCV.
            const __m256i sDiv = _mm256_andnot_si256(
                _mm256_cmpeq_epi32(v, zero), _mm256_cvtps_epi32(_mm256_div_ps(saturationNumerator, _mm256_cvtepi32_ps(v))));
            const __m256i hDiv = _mm256_andnot_si256(
                _mm256_cmpeq_epi32(d, zero), _mm256_cvtps_epi32(_mm256_div_ps(hueNumerator, _mm256_cvtepi32_ps(d))));
            const __m256i s = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(d, sDiv), half), 12);
            const __m256i d2 = _mm256_add_epi32(d, d);
            const __m256i fromRed = _mm256_sub_epi32(g, b);
            const __m256i fromGreen = _mm256_add_epi32(_mm256_sub_epi32(b, r), d2);
            const __m256i fromBlue = _mm256_add_epi32(_mm256_sub_epi32(r, g), _mm256_add_epi32(d2, d2));
            __m256i h = _mm256_blendv_epi8(_mm256_blendv_epi8(fromBlue, fromGreen, vg), fromRed, vr);
            h = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(h, hDiv), half), 12);
            h = _mm256_add_epi32(h, _mm256_and_si256(_mm256_cmpgt_epi32(zero, h), hueRange));
            // The saturation through its curve.
            const __m256i sGain = _mm256_i32gather_epi32(curve, s, 4);
            // HSV to BGR as OpenCV's vector code: truncated, the two inner products fused.
            const __m256 hf = _mm256_mul_ps(_mm256_cvtepi32_ps(h), hueScale);
            const __m256 whole = _mm256_round_ps(hf, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            const __m256 frac = _mm256_sub_ps(hf, whole);
            const __m256 sf = _mm256_mul_ps(_mm256_cvtepi32_ps(sGain), toUnit);
            const __m256 vf = _mm256_mul_ps(_mm256_cvtepi32_ps(lanesU(newValue, k)), toUnit);
            const __m256 tab0 = vf;
            const __m256 tab1 = _mm256_mul_ps(vf, _mm256_sub_ps(one, sf));
            const __m256 tab2 = _mm256_mul_ps(vf, _mm256_fnmadd_ps(sf, frac, one));
            const __m256 tab3 = _mm256_mul_ps(vf, _mm256_fnmadd_ps(sf, _mm256_sub_ps(one, frac), one));
            const __m256i sector = _mm256_cvttps_epi32(whole);
            const __m256 e0 = lanesEqual(sector, 0), e1 = lanesEqual(sector, 1), e2 = lanesEqual(sector, 2);
            const __m256 e3 = lanesEqual(sector, 3), e4 = lanesEqual(sector, 4);
            // Sectors 0 to 5 take B from tab 1 1 3 0 0 2, G from 3 0 0 2 1 1, R from 0 2 1 1 3 0.
            const __m256 fb = _mm256_blendv_ps(
                _mm256_blendv_ps(_mm256_blendv_ps(tab2, tab0, _mm256_or_ps(e3, e4)), tab3, e2), tab1, _mm256_or_ps(e0, e1));
            const __m256 fg =
                _mm256_blendv_ps(_mm256_blendv_ps(_mm256_blendv_ps(tab1, tab2, e3), tab0, _mm256_or_ps(e1, e2)), tab3, e0);
            const __m256 fr =
                _mm256_blendv_ps(_mm256_blendv_ps(_mm256_blendv_ps(tab0, tab3, e4), tab1, _mm256_or_ps(e2, e3)), tab2, e1);
            out[0][k] = _mm256_cvttps_epi32(_mm256_mul_ps(fb, toByte));
            out[1][k] = _mm256_cvttps_epi32(_mm256_mul_ps(fg, toByte));
            out[2][k] = _mm256_cvttps_epi32(_mm256_mul_ps(fr, toByte));
        }
        const __m128i planes[3] = {packBytes(out[0][0], out[0][1]), packBytes(out[1][0], out[1][1]),
                                   packBytes(out[2][0], out[2][1])};
        joinBgr16(planes, p);
    }
    for (int x = vectorEnd; x < n; ++x)
        hsvWithValuePixel(row + 3 * x, value[x], curve, row + 3 * x);
}

#endif

cv::Mat rectangle(int width, int height)
{
    return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(width, height), cv::Point(width / 2, height / 2));
}

} // namespace

void ImageDellFun1::imageEnhance_GRAY(cv::Mat picture)
{
    CV_Assert(picture.type() == CV_8UC1);
    const cv::Mat r = highPassContrast(picture);
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* in = r.ptr<uchar>(y);
        uchar* out = picture.ptr<uchar>(y);
        for (int x = 0; x < picture.cols; ++x)
            out[x] = gain115(in[x]);
    }
}

void ImageDellFun1::imageEnhance_HP(cv::Mat picture)
{
    CV_Assert(picture.type() == CV_8UC3);
    // The high pass needs no conversion.
    hsvWithValue(picture, highPassContrast(hsvValue(picture)));
}

cv::Mat ImageDellFun1::hsvValue(const cv::Mat& picture)
{
    CV_Assert(picture.type() == CV_8UC3);
    // V of an 8-bit HSV pixel is its largest channel.
    cv::Mat value(picture.size(), CV_8UC1);
#if defined(__x86_64__)
    const bool avx2 = VectorKernels::avx2();
#endif
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* in = picture.ptr<uchar>(y);
        uchar* out = value.ptr<uchar>(y);
#if defined(__x86_64__)
        if (avx2) {
            valueRowAvx2(in, out, picture.cols);
            continue;
        }
#endif
        for (int x = 0; x < picture.cols; ++x)
            out[x] = std::max({in[3 * x], in[3 * x + 1], in[3 * x + 2]});
    }
    return value;
}

void ImageDellFun1::hsvWithValue(cv::Mat picture, const cv::Mat& value)
{
    static const std::array<uchar, 256> gain = [] {
        std::array<uchar, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<size_t>(i)] = gain115(i);
        return t;
    }();
    hsvWithValue(picture, value, gain.data());
}

void ImageDellFun1::hsvWithValue(cv::Mat picture, const cv::Mat& value, const uchar* saturation)
{
    CV_Assert(picture.type() == CV_8UC3 && value.type() == CV_8UC1 && value.size() == picture.size());
#if defined(__x86_64__)
    if (fusedHsvKernel()) {
        int curve[256];
        std::copy(saturation, saturation + 256, curve);
        for (int y = 0; y < picture.rows; ++y)
            hsvWithValueRowAvx2(picture.ptr<uchar>(y), value.ptr<uchar>(y), curve, picture.cols);
        return;
    }
#endif
    // The round trip through HSV runs a band of rows at a time, so the HSV copy stays in cache
    // instead of a whole picture of it; every pixel converts on its own, the bytes are the same.
    constexpr int kBand = 16;
    cv::Mat hsv;
    for (int y0 = 0; y0 < picture.rows; y0 += kBand) {
        const cv::Range rows(y0, std::min(y0 + kBand, picture.rows));
        cv::Mat band = picture.rowRange(rows);
        cv::cvtColor(band, hsv, cv::COLOR_BGR2HSV);
        for (int y = 0; y < hsv.rows; ++y) {
            cv::Vec3b* px = hsv.ptr<cv::Vec3b>(y);
            const uchar* v = value.ptr<uchar>(y0 + y);
            for (int x = 0; x < hsv.cols; ++x) {
                px[x][1] = saturation[px[x][1]];
                px[x][2] = v[x];
            }
        }
        cv::cvtColor(hsv, band, cv::COLOR_HSV2BGR);
    }
}

void ImageDellFun1::imageEnhance0(cv::Mat picture)
{
    CV_Assert(picture.type() == CV_8UC3);
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    lightCurveAdjust(cv::Point(180, 200), grey);
    cv::Mat blurred;
    cv::GaussianBlur(grey, blurred, cv::Size(7, 7), 7, 7);
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* g = grey.ptr<uchar>(y);
        const uchar* l = blurred.ptr<uchar>(y);
        cv::Vec3b* px = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < picture.cols; ++x) {
            const int G = g[x];
            if (G == 0) {
                px[x] = cv::Vec3b(0, 0, 0);
                continue;
            }
            const int H = clampByte(G - l[x] + 128);
            const int r = clampByte(l[x] <= 128 ? (H * G) >> 7 : 255 - (((255 - G) * (255 - H)) >> 7));
            for (int c = 0; c < 3; ++c) {
                const double v = std::pow(static_cast<double>(px[x][c]) / G, 0.7) * r;
                px[x][c] = static_cast<uchar>(std::min(static_cast<int>(v), 255));
            }
        }
    }
}

void ImageDellFun1::imageEnhace(cv::Mat picture)
{
    CV_Assert(picture.depth() == CV_8U);
    cv::Mat detail;
    cv::GaussianBlur(picture, detail, cv::Size(5, 5), 0);
    const int width = picture.cols * picture.channels();
    for (int y = 0; y < picture.rows; ++y) {
        uchar* p = picture.ptr<uchar>(y);
        uchar* s = detail.ptr<uchar>(y);
        for (int x = 0; x < width; ++x) {
            // Kept to the low 8 bits on purpose: no offset, no limit.
            const int h = static_cast<uchar>(p[x] - s[x]);
            const int v = p[x];
            s[x] = static_cast<uchar>(h);
            p[x] = static_cast<uchar>(h > 128 ? (v * h) >> 7 : 255 - (((255 - v) * (255 - h)) >> 7));
        }
    }
    matScaleShow(detail, 0.5, "guassSmoothMat");
}

std::vector<int> ImageDellFun1::lightCurveAdjust(cv::Point ab, cv::Mat picture)
{
    const int a = ab.x;
    const int b = ab.y;
    std::vector<int> curve(256);
    if (a <= 0 || a >= 255) {
        for (int i = 0; i < 256; ++i)
            curve[i] = i;
        return curve;
    }
    CV_Assert(picture.type() == CV_8UC1);
    const float k = static_cast<float>(static_cast<double>(a - b) / (255.0 * a - static_cast<double>(a) * a));
    const float c = static_cast<float>((b - static_cast<double>(k) * a * a) / a);
    cv::Mat lut(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i) {
        const float fi = static_cast<float>(i);
        curve[i] = static_cast<int>(c * fi + (k * fi) * fi);
        lut.at<uchar>(i) = static_cast<uchar>(curve[i] & 0xFF);
    }
    cv::LUT(picture, lut, picture);
    return curve;
}

void ImageDellFun1::colorTransArr(int* table, int a, int b)
{
    if (a <= 0 || a >= 255) {
        for (int i = 0; i < 256; ++i)
            table[i] = i;
        return;
    }
    const float k = static_cast<float>(static_cast<double>(b - a) / (static_cast<double>(a) * (a - 255)));
    const float c = 1 - 255 * k;
    for (int i = 0; i < 256; ++i) {
        const float fi = static_cast<float>(i);
        table[i] = clampByte(static_cast<int>(c * fi + k * fi * fi));
    }
}

void ImageDellFun1::localBinary(cv::Mat source, cv::Mat destination, int smoothingSize, int blockSize, int constant)
{
    // Checked first, so a wrong destination leaves the source unsmoothed.
    CV_Assert(source.type() == CV_8UC1 && destination.type() == CV_8UC1 && destination.size() == source.size());
    if (smoothingSize > 0)
        cv::GaussianBlur(source, source, cv::Size(smoothingSize, smoothingSize), 0);
    cv::adaptiveThreshold(source, destination, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, blockSize,
                          constant);
}

void ImageDellFun1::getGlobleBinaryMat(cv::Mat picture, int threshold)
{
    cv::threshold(picture, picture, threshold, 255, cv::THRESH_BINARY);
}

int ImageDellFun1::BasicGlobalThreshold(const int* histogram, int start, int end, int maxRounds)
{
    int total = 0;
    double moment = 0;
    for (int i = start; i < end; ++i) {
        total += histogram[i];
        moment += static_cast<double>(i * histogram[i]);
    }
    if (total == 0)
        return 0;
    int threshold = static_cast<int>(moment / total);
    // The split converges in a few rounds; the bound only guards against a histogram that cycles.
    for (int round = 0; round < maxRounds; ++round) {
        int lowCount = 0;
        double lowMoment = 0;
        for (int i = start; i <= threshold && i < end; ++i) {
            lowCount += histogram[i];
            lowMoment += static_cast<double>(i * histogram[i]);
        }
        const int highCount = total - lowCount;
        const double highMoment = moment - lowMoment;
        const double lowMean = lowCount == 0 ? 0 : lowMoment / lowCount;
        const double highMean = highCount == 0 ? 0 : highMoment / highCount;
        const int next = static_cast<int>((lowMean + highMean) * 0.5);
        if (next == threshold)
            break;
        threshold = next;
    }
    return threshold;
}

void ImageDellFun1::getGlobleBinaryMat_OTSU(cv::Mat picture)
{
    CV_Assert(picture.depth() == CV_8U);
    int histogram[256] = {0};
    const int width = picture.cols * picture.channels();
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* p = picture.ptr<uchar>(y);
        for (int x = 0; x < width; ++x)
            ++histogram[p[x]];
    }
    getGlobleBinaryMat(picture, BasicGlobalThreshold(histogram, 0, 256));
}

cv::Mat ImageDellFun1::binaryzation_Globle(cv::Mat picture)
{
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, grey, 23, 255, cv::THRESH_BINARY);
    cv::medianBlur(grey, grey, 3);
    cv::erode(grey, grey, cv::Mat());
    const cv::Point anchor(3, 2);
    cv::dilate(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(6, 4), anchor), anchor);
    return grey;
}

cv::Mat ImageDellFun1::getCannyMat(cv::Mat picture, int lowThreshold)
{
    cv::Mat edges;
    cv::Canny(picture, edges, lowThreshold, 3 * lowThreshold, 3);
    return edges;
}

void ImageDellFun1::getSobelMat(cv::Mat source, cv::Mat destination, int kernelSize, int smoothingSize)
{
    cv::Mat work = source;
    if (smoothingSize > 0)
        cv::GaussianBlur(source, work, cv::Size(smoothingSize, smoothingSize), 0);
    cv::Mat derivative;
    cv::Sobel(work, derivative, work.depth(), 1, 0, kernelSize, 1, 0, cv::BORDER_DEFAULT);
    cv::Mat magnitude;
    cv::convertScaleAbs(derivative, magnitude);
    if (destination.depth() == CV_8U && destination.size() == source.size()
        && destination.channels() == source.channels())
        magnitude.copyTo(destination);
}

void ImageDellFun1::closeOperal(cv::Mat picture, int k)
{
    const cv::Mat element = rectangle(k, k);
    const cv::Point anchor(k / 2, k / 2);
    cv::erode(picture, picture, element, anchor);
    cv::dilate(picture, picture, element, anchor);
}

void ImageDellFun1::openOperal(cv::Mat picture, int k)
{
    const cv::Mat element = rectangle(k, k);
    const cv::Point anchor(k / 2, k / 2);
    cv::dilate(picture, picture, element, anchor);
    cv::erode(picture, picture, element, anchor);
}

void ImageDellFun1::erodeOperal(cv::Mat picture, int width, int height)
{
    cv::dilate(picture, picture, rectangle(width, height), cv::Point(width / 2, height / 2));
}

void ImageDellFun1::getMaxColorThrough(cv::Mat source, cv::Mat destination)
{
    CV_Assert(source.type() == CV_8UC3 && destination.type() == CV_8UC1 && destination.size() == source.size());
    for (int y = 0; y < source.rows; ++y) {
        const cv::Vec3b* in = source.ptr<cv::Vec3b>(y);
        uchar* out = destination.ptr<uchar>(y);
        for (int x = 0; x < source.cols; ++x) {
            const int b = in[x][0];
            const int g = in[x][1];
            const int r = in[x][2];
            int m = std::max({b, g, r});
            if (std::abs(b - g) > 40 || g != r)
                m = static_cast<int>(m * 1.2);
            out[x] = static_cast<uchar>(std::min(m, 255));
        }
    }
}

cv::Mat ImageDellFun1::imageResize(cv::Mat picture, double scale)
{
    cv::Mat result;
    cv::resize(picture, result, cv::Size(static_cast<int>(picture.cols * scale), static_cast<int>(picture.rows * scale)),
               0, 0, cv::INTER_LINEAR);
    return result;
}

void ImageDellFun1::matScaleShow(cv::Mat /*picture*/, double /*scale*/, const std::string& /*windowName*/)
{
    // The library runs on worker and camera threads and links no window backend: debug display
    // stays off.
}
