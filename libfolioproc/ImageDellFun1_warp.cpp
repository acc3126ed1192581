// ImageDellFun1: turns and affine warps, whole or by region.
#include "ImageDellFun1.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The rotation matrix in single precision, as the engines' warps were tuned with.
cv::Mat rotationMatrix32(cv::Point2f centre, double angle)
{
    cv::Mat m;
    cv::getRotationMatrix2D(centre, angle, 1.0).convertTo(m, CV_32F);
    return m;
}

// cv::remap's fixed-point bicubic weights for 8-bit pictures, made as OpenCV makes them: the
// kernel (a = -0.75) at 32 fractions a side, each 2-D product rounded to 1/32768 and the sum
// set back to 32768 on the largest (or smallest) middle weight. Entry i x 32 + j: row fraction
// i, column fraction j. Laid out per pair of source rows for the three-channel kernel below.
struct CubicTable
{
    short w[1024][16];
    short pairs[1024][2][3][8];
};

void cubicKernel1D(float x, float *c)
{
    const float A = -0.75f;
    c[0] = ((A * (x + 1) - 5 * A) * (x + 1) + 8 * A) * (x + 1) - 4 * A;
    c[1] = ((A + 2) * x - (A + 3)) * x * x + 1;
    c[2] = ((A + 2) * (1 - x) - (A + 3)) * (1 - x) * (1 - x) + 1;
    c[3] = 1.f - c[0] - c[1] - c[2];
}

const CubicTable &cubicTable()
{
    static const CubicTable table = [] {
        CubicTable t{};
        float k[32][4];
        for (int i = 0; i < 32; ++i)
            cubicKernel1D(static_cast<float>(i) * (1.f / 32), k[i]);
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 32; ++j) {
                short *w = t.w[i * 32 + j];
                int sum = 0;
                for (int k1 = 0; k1 < 4; ++k1)
                    for (int k2 = 0; k2 < 4; ++k2) {
                        const float v = k[i][k1] * k[j][k2];
                        w[k1 * 4 + k2] = cv::saturate_cast<short>(v * 32768);
                        sum += w[k1 * 4 + k2];
                    }
                if (sum != 32768) {
                    const int diff = sum - 32768;
                    int lo1 = 2, lo2 = 2, hi1 = 2, hi2 = 2;
                    for (int k1 = 2; k1 < 4; ++k1)
                        for (int k2 = 2; k2 < 4; ++k2) {
                            if (w[k1 * 4 + k2] < w[lo1 * 4 + lo2]) {
                                lo1 = k1;
                                lo2 = k2;
                            } else if (w[k1 * 4 + k2] > w[hi1 * 4 + hi2]) {
                                hi1 = k1;
                                hi2 = k2;
                            }
                        }
                    if (diff < 0)
                        w[hi1 * 4 + hi2] = static_cast<short>(w[hi1 * 4 + hi2] - diff);
                    else
                        w[lo1 * 4 + lo2] = static_cast<short>(w[lo1 * 4 + lo2] - diff);
                }
                // Rows a and b of a pair interleaved, as the kernel interleaves the pixels:
                // (b0 g0 r0 b1)(g1 r1 b2 g2)(r2 b3 g3 r3).
                static const int tap[3][4] = {{0, 0, 0, 1}, {1, 1, 2, 2}, {2, 3, 3, 3}};
                for (int pair = 0; pair < 2; ++pair)
                    for (int v = 0; v < 3; ++v)
                        for (int n = 0; n < 4; ++n) {
                            t.pairs[i * 32 + j][pair][v][2 * n] = w[(2 * pair) * 4 + tap[v][n]];
                            t.pairs[i * 32 + j][pair][v][2 * n + 1] = w[(2 * pair + 1) * 4 + tap[v][n]];
                        }
            }
        return t;
    }();
    return table;
}

#if defined(__SSE2__)
inline __m128i loadPixels12(const uchar *p, __m128i *high)
{
    int last;
    std::memcpy(&last, p + 8, 4);
    const __m128i zero = _mm_setzero_si128();
    *high = _mm_unpacklo_epi8(_mm_cvtsi32_si128(last), zero);
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), zero);
}

// One three-channel pixel from the 4 x 4 source pixels at p (row step `step`), weights of
// fraction `alpha`: what cv::remap's bicubic gives for a pixel whose taps all lie inside.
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
    const __m128i rounded = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(taps01, taps23), _mm_set1_epi32(1 << 14)), 15);
    // Saturated to 0..255 by the packs, as saturate_cast does.
    const __m128i words = _mm_packs_epi32(rounded, rounded);
    const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    out[0] = static_cast<uchar>(bytes);
    out[1] = static_cast<uchar>(bytes >> 8);
    out[2] = static_cast<uchar>(bytes >> 16);
}

// The same for a one-channel pixel: the four rows' four taps against the table's natural order.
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
    *out = cv::saturate_cast<uchar>((_mm_cvtsi128_si32(sum) + (1 << 14)) >> 15);
}
#endif
} // namespace

cv::Mat ImageDellFun1::imageRotate(cv::Mat picture, float angle, cv::Point2f centre)
{
    cv::Mat result(picture.size(), picture.type());
    warpAffineRegion(picture, result, rotationMatrix32(centre, angle), cv::Rect(0, 0, result.cols, result.rows),
                     cv::INTER_CUBIC);
    return result;
}

void ImageDellFun1::imageRotateRegion(cv::Mat picture, cv::Mat result, float angle, cv::Point2f centre,
                                      cv::Rect region)
{
    warpAffineRegion(picture, result, rotationMatrix32(centre, angle), region, cv::INTER_CUBIC);
}

void ImageDellFun1::warpAffineRegion(cv::Mat source, cv::Mat destination, cv::Mat matrix, cv::Rect region,
                                     int interpolation)
{
    CV_Assert(destination.type() == source.type() && matrix.rows == 2 && matrix.cols == 3 &&
              interpolation != cv::INTER_NEAREST);
    region &= cv::Rect(0, 0, destination.cols, destination.rows);
    if (region.empty())
        return;
    // cv::warpAffine finds each destination pixel's source position in fixed point from its own
    // column and row (the inverse matrix, the column term rounded per column, the row term per
    // row) and hands the positions to cv::remap; the same positions built for the region alone
    // give its pixels exactly.
    double M[6];
    cv::Mat inverse(2, 3, CV_64F, M);
    matrix.convertTo(inverse, CV_64F);
    double D = M[0] * M[4] - M[1] * M[3];
    D = D != 0 ? 1.0 / D : 0.0;
    const double a11 = M[4] * D;
    const double a22 = M[0] * D;
    M[0] = a11;
    M[1] *= -D;
    M[3] *= -D;
    M[4] = a22;
    const double b1 = -M[0] * M[2] - M[1] * M[5];
    const double b2 = -M[3] * M[2] - M[4] * M[5];
    M[2] = b1;
    M[5] = b2;

    constexpr int kInterBits = 5;
    constexpr int kTabSize = 1 << kInterBits;
    constexpr int kAbBits = 10;
    constexpr int kAbScale = 1 << kAbBits;
    constexpr int kRoundDelta = kAbScale / kTabSize / 2;
    const int w = region.width;
    std::vector<int> aDelta(static_cast<size_t>(w));
    std::vector<int> bDelta(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i) {
        const int x = region.x + i;
        aDelta[static_cast<size_t>(i)] = cv::saturate_cast<int>(M[0] * x * kAbScale);
        bDelta[static_cast<size_t>(i)] = cv::saturate_cast<int>(M[3] * x * kAbScale);
    }
    // Bicubic warps of 8-bit pictures take the vector kernels for the pixels inside the source.
#if defined(__SSE2__)
    const int cn = source.channels();
    const bool fastCubic = interpolation == cv::INTER_CUBIC && (source.type() == CV_8UC3 || source.type() == CV_8UC1);
    const CubicTable &table = cubicTable();
    std::vector<cv::Vec2s> edgeXy;
    std::vector<ushort> edgeAlpha;
    std::vector<uchar *> edgeAt;
#else
    const bool fastCubic = false;
#endif
    constexpr int kBand = 32;
    cv::Mat xy(kBand, w, CV_16SC2);
    cv::Mat alpha(kBand, w, CV_16UC1);
    const int width = source.cols;
    const int height = source.rows;
    const size_t step = source.step[0];
    for (int y0 = region.y; y0 < region.br().y; y0 += kBand) {
        const int bh = std::min(kBand, region.br().y - y0);
        cv::Mat part = destination(cv::Rect(region.x, y0, w, bh));
        if (!fastCubic) {
            for (int r = 0; r < bh; ++r) {
                const int y = y0 + r;
                const int X0 = cv::saturate_cast<int>((M[1] * y + M[2]) * kAbScale) + kRoundDelta;
                const int Y0 = cv::saturate_cast<int>((M[4] * y + M[5]) * kAbScale) + kRoundDelta;
                short *p = xy.ptr<short>(r);
                ushort *a = alpha.ptr<ushort>(r);
                for (int i = 0; i < w; ++i) {
                    const int X = (X0 + aDelta[static_cast<size_t>(i)]) >> (kAbBits - kInterBits);
                    const int Y = (Y0 + bDelta[static_cast<size_t>(i)]) >> (kAbBits - kInterBits);
                    p[2 * i] = cv::saturate_cast<short>(X >> kInterBits);
                    p[2 * i + 1] = cv::saturate_cast<short>(Y >> kInterBits);
                    a[i] = static_cast<ushort>((Y & (kTabSize - 1)) * kTabSize + (X & (kTabSize - 1)));
                }
            }
            cv::remap(source, part, xy.rowRange(0, bh), alpha.rowRange(0, bh), interpolation, cv::BORDER_CONSTANT,
                      cv::Scalar::all(0));
            continue;
        }
#if defined(__SSE2__)
        // The same positions, each pixel whose 4 x 4 taps lie inside the source drawn here at
        // once; the others (edges, outside) through cv::remap in one batch.
        edgeXy.clear();
        edgeAlpha.clear();
        edgeAt.clear();
        for (int r = 0; r < bh; ++r) {
            const int y = y0 + r;
            const int X0 = cv::saturate_cast<int>((M[1] * y + M[2]) * kAbScale) + kRoundDelta;
            const int Y0 = cv::saturate_cast<int>((M[4] * y + M[5]) * kAbScale) + kRoundDelta;
            uchar *out = part.ptr<uchar>(r);
            for (int i = 0; i < w; ++i) {
                const int X = (X0 + aDelta[static_cast<size_t>(i)]) >> (kAbBits - kInterBits);
                const int Y = (Y0 + bDelta[static_cast<size_t>(i)]) >> (kAbBits - kInterBits);
                const short px = cv::saturate_cast<short>(X >> kInterBits);
                const short py = cv::saturate_cast<short>(Y >> kInterBits);
                const int a = (Y & (kTabSize - 1)) * kTabSize + (X & (kTabSize - 1));
                const int sx = px - 1;
                const int sy = py - 1;
                if (static_cast<unsigned>(sx) < static_cast<unsigned>(std::max(width - 3, 0)) &&
                    static_cast<unsigned>(sy) < static_cast<unsigned>(std::max(height - 3, 0))) {
                    if (cn == 3)
                        cubicPixel3(source.ptr<uchar>(sy) + 3 * sx, step, table, a, out + 3 * i);
                    else
                        cubicPixel1(source.ptr<uchar>(sy) + sx, step, table, a, out + i);
                } else {
                    edgeXy.push_back(cv::Vec2s(px, py));
                    edgeAlpha.push_back(static_cast<ushort>(a));
                    edgeAt.push_back(out + cn * i);
                }
            }
        }
        // cv::remap takes maps under SHRT_MAX columns.
        constexpr size_t kChunk = 16384;
        for (size_t first = 0; first < edgeXy.size(); first += kChunk) {
            const int n = static_cast<int>(std::min(kChunk, edgeXy.size() - first));
            cv::Mat edgePixels;
            cv::remap(source, edgePixels, cv::Mat(1, n, CV_16SC2, edgeXy.data() + first),
                      cv::Mat(1, n, CV_16UC1, edgeAlpha.data() + first), interpolation, cv::BORDER_CONSTANT,
                      cv::Scalar::all(0));
            const uchar *e = edgePixels.ptr<uchar>(0);
            for (int k = 0; k < n; ++k)
                std::memcpy(edgeAt[first + static_cast<size_t>(k)], e + cn * k, static_cast<size_t>(cn));
        }
#endif
    }
}
