#include "RowResizer.h"

#include "VectorKernels.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// cv::resize's fixed point: weights of 2048.
constexpr int kWeightScale = 2048;

inline short saturateShort(int v)
{
    return static_cast<short>(std::clamp(v, -32768, 32767));
}

// cv::resize combines the two rows with a 16-bit rule on every element (its plain 22-bit fixed
// point, which rounds differently, is not reached; the tests hold every row width to it):
// (h >> 4) saturated to 16 bits, each times its weight keeping the high word, added with
// saturation, then (s + 2) >> 2 packed with saturation.
inline uchar combineRows(int h0, int h1, short b0, short b1)
{
    const int m0 = (saturateShort(h0 >> 4) * b0) >> 16;
    const int m1 = (saturateShort(h1 >> 4) * b1) >> 16;
    const short s = static_cast<short>(saturateShort(m0 + m1) + 2);
    return cv::saturate_cast<uchar>(s >> 2);
}

#if defined(__x86_64__)
// Sixteen elements of a row of the horizontal pass to 16-bit, times the row's weight (high word);
// in the packs' order (the 128-bit halves interleaved).
__attribute__((target("avx2"), always_inline)) inline __m256i weightedWords(const int *h, const __m256i &w)
{
    const __m256i a = _mm256_srai_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(h)), 4);
    const __m256i b = _mm256_srai_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + 8)), 4);
    return _mm256_mulhi_epi16(_mm256_packs_epi32(a, b), w);
}

__attribute__((target("avx2"))) int combineAvx2(const int *h0, const int *h1, short b0, short b1, int end, uchar *out)
{
    const __m256i w0 = _mm256_set1_epi16(b0);
    const __m256i w1 = _mm256_set1_epi16(b1);
    const __m256i two = _mm256_set1_epi16(2);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 32 <= end; x += 32) {
        // The packs interleave the 128-bit halves; the permute puts the bytes back in order.
        const __m256i lo = _mm256_srai_epi16(
            _mm256_add_epi16(_mm256_adds_epi16(weightedWords(h0 + x, w0), weightedWords(h1 + x, w1)), two), 2);
        const __m256i hi = _mm256_srai_epi16(
            _mm256_add_epi16(_mm256_adds_epi16(weightedWords(h0 + x + 16, w0), weightedWords(h1 + x + 16, w1)), two),
            2);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x),
                            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(lo, hi), order));
    }
    return x;
}

// Eight elements of the horizontal pass: the bytes of each half-group spread into (first, second)
// word pairs and multiplied into their weight pairs.
__attribute__((target("avx2"))) void horizontalAvx2(const uchar *row, const int *base, const schar *shuffle,
                                                    const short *alpha, int groups, int *sums)
{
    for (int g = 0; g < groups; ++g) {
        if (base[2 * g] < 0)
            continue;
        const __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + base[2 * g]))),
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + base[2 * g + 1])), 1);
        const __m256i pairs =
            _mm256_shuffle_epi8(bytes, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(shuffle + 32 * g)));
        const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(alpha + 16 * g));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(sums + 8 * g), _mm256_madd_epi16(pairs, weights));
    }
}
#endif

} // namespace

RowResizer::RowResizer(const cv::Mat &source, cv::Size size) : source_(source), size_(size)
{
    CV_Assert(source.depth() == CV_8U && !source.empty() && size.width >= source.cols && size.height >= source.rows);
    const int cn = source.channels();
    const int sw = source.cols;
    const int sh = source.rows;
    width_ = size.width * cn;

    // The weights as cv::resize works them out: float positions, the ends held at the edge pixel.
    const double scaleX = 1.0 / (static_cast<double>(size.width) / sw);
    offset0_.resize(static_cast<size_t>(width_));
    offset1_.resize(static_cast<size_t>(width_));
    alpha_.resize(static_cast<size_t>(width_) * 2);
    bool pastEnd = false;
    for (int dx = 0; dx < size.width; ++dx) {
        float fx = static_cast<float>((dx + 0.5) * scaleX - 0.5);
        int sx = cvFloor(fx);
        fx -= static_cast<float>(sx);
        if (sx < 0) {
            fx = 0.0f;
            sx = 0;
        }
        if (sx + 1 >= sw) {
            pastEnd = true;
            if (sx >= sw - 1) {
                fx = 0.0f;
                sx = sw - 1;
            }
        }
        const short a0 = cv::saturate_cast<short>((1.0f - fx) * kWeightScale);
        const short a1 = cv::saturate_cast<short>(fx * kWeightScale);
        for (int c = 0; c < cn; ++c) {
            const int e = dx * cn + c;
            offset0_[e] = sx * cn + c;
            // From the first pixel whose second tap lies past the edge on, the edge pixel alone.
            offset1_[e] = pastEnd ? offset0_[e] : offset0_[e] + cn;
            alpha_[2 * e] = pastEnd ? static_cast<short>(kWeightScale) : a0;
            alpha_[2 * e + 1] = pastEnd ? static_cast<short>(0) : a1;
        }
    }

    const int groups = width_ / 8;
    const int rowBytes = sw * cn;
    groupBase_.assign(static_cast<size_t>(groups) * 2, -1);
    groupShuffle_.assign(static_cast<size_t>(groups) * 32, -1);
    for (int g = 0; g < groups; ++g) {
        bool fits = true;
        for (int half = 0; half < 2; ++half) {
            const int first = 8 * g + 4 * half;
            const int base = *std::min_element(offset0_.begin() + first, offset0_.begin() + first + 4);
            fits = fits && base + 16 <= rowBytes;
            for (int j = 0; j < 4; ++j) {
                const int e = first + j;
                const int o0 = offset0_[e] - base;
                const int o1 = offset1_[e] - base;
                fits = fits && o0 >= 0 && o0 < 16 && o1 >= 0 && o1 < 16;
                groupShuffle_[32 * g + 16 * half + 4 * j] = static_cast<schar>(o0);
                groupShuffle_[32 * g + 16 * half + 4 * j + 2] = static_cast<schar>(o1);
            }
            groupBase_[2 * g + half] = base;
        }
        if (!fits)
            groupBase_[2 * g] = -1;
    }
    vectorGroups_ = groups;
    for (int e = 0; e < width_; ++e)
        if (e / 8 >= groups || groupBase_[2 * (e / 8)] < 0)
            plainElements_.push_back(e);

    const double scaleY = 1.0 / (static_cast<double>(size.height) / sh);
    rowOffset_.resize(static_cast<size_t>(size.height) * 2);
    beta_.resize(static_cast<size_t>(size.height) * 2);
    for (int dy = 0; dy < size.height; ++dy) {
        float fy = static_cast<float>((dy + 0.5) * scaleY - 0.5);
        const int sy = cvFloor(fy);
        fy -= static_cast<float>(sy);
        rowOffset_[2 * dy] = std::clamp(sy, 0, sh - 1);
        rowOffset_[2 * dy + 1] = std::clamp(sy + 1, 0, sh - 1);
        beta_[2 * dy] = cv::saturate_cast<short>((1.0f - fy) * kWeightScale);
        beta_[2 * dy + 1] = cv::saturate_cast<short>(fy * kWeightScale);
    }
    for (auto &sums : sums_)
        sums.resize(static_cast<size_t>(width_));
}

const int *RowResizer::horizontal(int sy)
{
    for (int slot = 0; slot < 2; ++slot)
        if (sumsRow_[slot] == sy)
            return sums_[slot].data();
    // The rows come in order: the slot not used last is the one to fill.
    const int slot = nextSlot_;
    nextSlot_ = 1 - slot;
    sumsRow_[slot] = sy;
    int *sums = sums_[slot].data();
    const uchar *row = source_.ptr<uchar>(sy);
    bool avx2 = false;
#if defined(__x86_64__)
    avx2 = VectorKernels::avx2();
    if (avx2)
        horizontalAvx2(row, groupBase_.data(), groupShuffle_.data(), alpha_.data(), vectorGroups_, sums);
#endif
    const auto plain = [&](int e) {
        sums[e] = row[offset0_[e]] * alpha_[2 * e] + row[offset1_[e]] * alpha_[2 * e + 1];
    };
    if (avx2) {
        for (const int e : plainElements_)
            plain(e);
    } else {
        for (int e = 0; e < width_; ++e)
            plain(e);
    }
    return sums;
}

void RowResizer::row(int y, uchar *out)
{
    CV_Assert(y >= 0 && y < size_.height);
    const int *h0 = horizontal(rowOffset_[2 * y]);
    // The second row may not push out the first.
    if (sumsRow_[nextSlot_] == rowOffset_[2 * y])
        nextSlot_ = 1 - nextSlot_;
    const int *h1 = horizontal(rowOffset_[2 * y + 1]);
    const short b0 = beta_[2 * y];
    const short b1 = beta_[2 * y + 1];
    int x = 0;
#if defined(__x86_64__)
    if (VectorKernels::avx2())
        x = combineAvx2(h0, h1, b0, b1, width_, out);
#endif
    for (; x < width_; ++x)
        out[x] = combineRows(h0[x], h1[x], b0, b1);
}
