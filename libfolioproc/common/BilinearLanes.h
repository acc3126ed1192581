#ifndef BILINEARLANES_H
#define BILINEARLANES_H

#include <opencv2/core.hpp>

#include <climits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// ImageDellFun1::sampleBilinear for eight positions at once, on 3-channel pictures: per lane
// the same float operations in the same order (weights, products, sums, truncation, clamp at
// 255), so every lane gives the scalar sampler's bytes.
class BilinearLanes
{
public:
    // Whether every byte offset into the picture fits the sampler's 32-bit offsets.
    static bool fits(const cv::Mat &source)
    {
        return source.type() == CV_8UC3 && source.rows > 0 &&
               source.step[0] <= static_cast<size_t>(INT_MAX / source.rows);
    }

#if defined(__x86_64__)
    // Lane i: B | G << 8 | R << 16 of the sample at (x[i], y[i]), for the lanes set in `active`
    // (all bits of the lane); other lanes are 0 and read only the picture's first bytes. At least
    // one lane is active, and an active lane needs floor(x) in [0, cols - 3] and floor(y) in
    // [0, rows - 2]: each row's 8-byte load runs two bytes past the right-hand pixel. The picture
    // must pass fits().
    __attribute__((target("avx2"), always_inline)) static inline __m256i sample(const cv::Mat &source, __m256 x,
                                                                                __m256 y, __m256i active)
    {
        // bilinearWeights: truncation is the floor here, as active positions are not negative.
        const __m256i x0 = _mm256_cvttps_epi32(x);
        const __m256i y0 = _mm256_cvttps_epi32(y);
        // The neighbours come out of the transpose below in lane order 0 1 4 5 2 3 6 7: the
        // fractions are put in that order too, and the result back at the end.
        const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
        const __m256 fx = _mm256_permutevar8x32_ps(_mm256_sub_ps(x, _mm256_cvtepi32_ps(x0)), order);
        const __m256 fy = _mm256_permutevar8x32_ps(_mm256_sub_ps(y, _mm256_cvtepi32_ps(y0)), order);
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 gx = _mm256_sub_ps(one, fx);
        const __m256 gy = _mm256_sub_ps(one, fy);
        const __m256 w00 = _mm256_mul_ps(gx, gy);
        const __m256 w10 = _mm256_mul_ps(gx, fy);
        const __m256 w01 = _mm256_mul_ps(gy, fx);
        const __m256 w11 = _mm256_mul_ps(fx, fy);

        // Eight bytes from each of the top and bottom left pixels: both pixels of a row and two
        // bytes of the next one, which the bounds keep inside the row.
        const int step = static_cast<int>(source.step[0]);
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(y0, _mm256_set1_epi32(step)),
                                            _mm256_mullo_epi32(x0, _mm256_set1_epi32(3)));
        // Inactive lanes read the first bytes of the picture's first two rows instead.
        alignas(32) int offset[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(offset), _mm256_and_si256(at, active));
        const char n = -128;
        const __m256i byChannel = _mm256_setr_epi8(0, 8, 3, 11, 1, 9, 4, 12, 2, 10, 5, 13, n, n, n, n, 0, 8, 3, 11,
                                                   1, 9, 4, 12, 2, 10, 5, 13, n, n, n, n);
        // Each 128-bit half one lane's top and bottom rows, shuffled to hold per channel the four
        // neighbours as the bytes of one 32-bit word (top left, bottom left, top right, bottom
        // right); a 4 x 4 transpose of the words then gives one vector per channel.
        const uchar *top = source.data;
        const uchar *bottom = source.data + step;
        const __m256i l02 = _mm256_shuffle_epi8(rows(top, bottom, offset[0], offset[2]), byChannel);
        const __m256i l13 = _mm256_shuffle_epi8(rows(top, bottom, offset[1], offset[3]), byChannel);
        const __m256i l46 = _mm256_shuffle_epi8(rows(top, bottom, offset[4], offset[6]), byChannel);
        const __m256i l57 = _mm256_shuffle_epi8(rows(top, bottom, offset[5], offset[7]), byChannel);
        const __m256i a = _mm256_unpacklo_epi32(l02, l13);
        const __m256i b = _mm256_unpacklo_epi32(l46, l57);
        const __m256i c = _mm256_unpackhi_epi32(l02, l13);
        const __m256i d = _mm256_unpackhi_epi32(l46, l57);
        const __m256i blue = _mm256_unpacklo_epi64(a, b);
        const __m256i green = _mm256_unpackhi_epi64(a, b);
        const __m256i red = _mm256_unpacklo_epi64(c, d);

        const __m256i channels[3] = {channel(w00, w10, w01, w11, blue), channel(w00, w10, w01, w11, green),
                                     channel(w00, w10, w01, w11, red)};
        // The weights are not negative: saturating packs do the clamp at 255. Per 128-bit half the
        // packs leave B0-B3 G0-G3 R0-R3 0000; the shuffle puts each lane's bytes together.
        const __m256i words = _mm256_packus_epi32(channels[0], channels[1]);
        const __m256i bytes = _mm256_packus_epi16(words, _mm256_packus_epi32(channels[2], _mm256_setzero_si256()));
        const __m256i lanes = _mm256_setr_epi8(0, 4, 8, n, 1, 5, 9, n, 2, 6, 10, n, 3, 7, 11, n, 0, 4, 8, n, 1, 5, 9,
                                               n, 2, 6, 10, n, 3, 7, 11, n);
        return _mm256_and_si256(_mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, lanes), order), active);
    }

    // Asks the cache for the lines `ahead` bytes to the right of the active lanes' two rows.
    __attribute__((target("avx2"), always_inline)) static inline void prefetch(const cv::Mat &source, __m256 x,
                                                                               __m256 y, __m256i active, int ahead)
    {
        const __m256i x0 = _mm256_cvttps_epi32(x);
        const __m256i y0 = _mm256_cvttps_epi32(y);
        const int step = static_cast<int>(source.step[0]);
        const __m256i at = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(y0, _mm256_set1_epi32(step)),
                                                             _mm256_add_epi32(_mm256_add_epi32(x0, x0), x0)),
                                            active);
        alignas(32) int offset[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(offset), at);
        const char *top = reinterpret_cast<const char *>(source.data) + ahead;
        for (int i = 0; i < 8; ++i) {
            _mm_prefetch(top + offset[i], _MM_HINT_T0);
            _mm_prefetch(top + step + offset[i], _MM_HINT_T0);
        }
    }

private:
    // Eight bytes of the top and of the bottom row at each of two offsets: one 128-bit half each.
    __attribute__((target("avx2"), always_inline)) static inline __m256i rows(const uchar *top, const uchar *bottom,
                                                                              int first, int second)
    {
        const __m128i a = _mm_castpd_si128(_mm_loadh_pd(
            _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(top + first))),
            reinterpret_cast<const double *>(bottom + first)));
        const __m128i b = _mm_castpd_si128(_mm_loadh_pd(
            _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(top + second))),
            reinterpret_cast<const double *>(bottom + second)));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
    }

    // One channel of every lane from its four neighbour bytes (top left lowest), widened to 32
    // bits, weighted and summed in sampleBilinear's order, truncated.
    __attribute__((target("avx2"), always_inline)) static inline __m256i channel(__m256 w00, __m256 w10, __m256 w01,
                                                                                 __m256 w11, __m256i neighbours)
    {
        const int z = static_cast<int>(0x80808000u);
        const __m256i pick = _mm256_setr_epi32(z, z + 4, z + 8, z + 12, z, z + 4, z + 8, z + 12);
        const __m256i one = _mm256_set1_epi32(1);
        const __m256 p00 = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(neighbours, pick));
        const __m256 p10 = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(neighbours, _mm256_add_epi8(pick, one)));
        const __m256 p01 =
            _mm256_cvtepi32_ps(_mm256_shuffle_epi8(neighbours, _mm256_add_epi8(pick, _mm256_add_epi8(one, one))));
        const __m256 p11 = _mm256_cvtepi32_ps(_mm256_srli_epi32(neighbours, 24));
        __m256 v = _mm256_mul_ps(w00, p00);
        v = _mm256_add_ps(v, _mm256_mul_ps(w10, p10));
        v = _mm256_add_ps(v, _mm256_mul_ps(w01, p01));
        v = _mm256_add_ps(v, _mm256_mul_ps(w11, p11));
        return _mm256_cvttps_epi32(v);
    }
#endif
};

#endif // BILINEARLANES_H
