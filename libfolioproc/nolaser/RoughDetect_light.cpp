// RoughDetect: the brightening of a mapped page.
#include "RoughDetect.h"

#include <algorithm>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ImageDellFun1.h"
#include "VectorKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The soft-light curve: darker below the middle, lighter above.
inline int softCurve(int o)
{
    return o <= 128 ? (o * o) >> 7 : 255 - (((255 - o) * (255 - o)) >> 7);
}

// A value against its wide blur through the soft-light blend, then the curve.
inline uchar brightened(int V, int g)
{
    const int hp = std::clamp(V - g + 128, 0, 255);
    const int o = hp <= 128 ? (hp * V) >> 7 : 255 - (((255 - hp) * (255 - V)) >> 7);
    return static_cast<uchar>(softCurve(o));
}

#if defined(__x86_64__)
// a > 128 ? 255 - ((255 - a) (255 - b) >> 7) : a b >> 7 on sixteen 16-bit lanes: every product is
// of two bytes, so it fits a lane unsigned.
__attribute__((target("avx2"), always_inline)) inline __m256i softBlendLanes(__m256i a, __m256i b)
{
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i low = _mm256_srli_epi16(_mm256_mullo_epi16(a, b), 7);
    const __m256i high = _mm256_sub_epi16(
        full, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(full, a), _mm256_sub_epi16(full, b)), 7));
    return _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi16(a, _mm256_set1_epi16(128)));
}

// brightened on sixteen lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i brightenedLanes(__m256i V, __m256i g)
{
    const __m256i hp = _mm256_min_epi16(
        _mm256_max_epi16(_mm256_add_epi16(_mm256_sub_epi16(V, g), _mm256_set1_epi16(128)), _mm256_setzero_si256()),
        _mm256_set1_epi16(255));
    const __m256i o = softBlendLanes(hp, V);
    return softBlendLanes(o, o);
}

__attribute__((target("avx2"))) int brightenRowAvx2(uchar *value, const uchar *wide, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 32 <= n; x += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(value + x));
        const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(wide + x));
        // Unpacked and packed within each half alike, so the bytes keep their places.
        const __m256i low = brightenedLanes(_mm256_unpacklo_epi8(v, zero), _mm256_unpacklo_epi8(g, zero));
        const __m256i high = brightenedLanes(_mm256_unpackhi_epi8(v, zero), _mm256_unpackhi_epi8(g, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(value + x), _mm256_packus_epi16(low, high));
    }
    return x;
}
#endif

} // namespace

void RoughDetect::brighten(cv::Mat value, const cv::Mat &wide)
{
    CV_Assert(value.type() == CV_8UC1 && wide.type() == CV_8UC1 && value.size() == wide.size());
#if defined(__x86_64__)
    const bool avx2 = VectorKernels::avx2();
#endif
    for (int y = 0; y < value.rows; ++y) {
        uchar *v = value.ptr<uchar>(y);
        const uchar *g = wide.ptr<uchar>(y);
        int x = 0;
#if defined(__x86_64__)
        if (avx2)
            x = brightenRowAvx2(v, g, value.cols);
#endif
        for (; x < value.cols; ++x)
            v[x] = brightened(v[x], g[x]);
    }
}

void RoughDetect::lightEnhance(cv::Mat picture)
{
    if (picture.empty() || picture.type() != CV_8UC3)
        return;
    static const std::vector<uchar> saturate = [] {
        std::vector<uchar> table(256);
        for (int s = 0; s < 256; ++s)
            table[s] = static_cast<uchar>(std::min(255, static_cast<int>(static_cast<float>(s) * 1.18f)));
        return table;
    }();

    // Only the HSV value plane is blurred; the round trip through HSV is one pass.
    cv::Mat value = ImageDellFun1::hsvValue(picture);
    cv::GaussianBlur(value, value, cv::Size(3, 3), 0.7, 0.7, cv::BORDER_REPLICATE);
    cv::Mat wide;
    cv::GaussianBlur(value, wide, cv::Size(13, 13), 13.0, 13.0, cv::BORDER_REPLICATE);
    brighten(value, wide);
    ImageDellFun1::hsvWithValue(picture, value, saturate.data());
}
