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
    // Whether every byte offset into the picture fits the 32-bit gather indices.
    static bool fits(const cv::Mat &source)
    {
        return source.type() == CV_8UC3 && source.rows > 0 &&
               source.step[0] <= static_cast<size_t>(INT_MAX / source.rows);
    }

#if defined(__x86_64__)
    // Lane i: B | G << 8 | R << 16 of the sample at (x[i], y[i]), for the lanes set in `active`
    // (all bits of the lane); other lanes are 0 and read nothing. An active lane needs
    // floor(x) in [0, cols - 3] and floor(y) in [0, rows - 2]: the 4-byte loads run one byte past
    // the right-hand pixel. The picture must pass fits().
    __attribute__((target("avx2"), always_inline)) static inline __m256i sample(const cv::Mat &source, __m256 x,
                                                                                __m256 y, __m256i active)
    {
        // bilinearWeights: truncation is the floor here, as active positions are not negative.
        const __m256i x0 = _mm256_cvttps_epi32(x);
        const __m256i y0 = _mm256_cvttps_epi32(y);
        const __m256 fx = _mm256_sub_ps(x, _mm256_cvtepi32_ps(x0));
        const __m256 fy = _mm256_sub_ps(y, _mm256_cvtepi32_ps(y0));
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 gx = _mm256_sub_ps(one, fx);
        const __m256 gy = _mm256_sub_ps(one, fy);
        const __m256 w00 = _mm256_mul_ps(gx, gy);
        const __m256 w10 = _mm256_mul_ps(gx, fy);
        const __m256 w01 = _mm256_mul_ps(gy, fx);
        const __m256 w11 = _mm256_mul_ps(fx, fy);

        const int step = static_cast<int>(source.step[0]);
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(y0, _mm256_set1_epi32(step)),
                                            _mm256_mullo_epi32(x0, _mm256_set1_epi32(3)));
        const int *base = reinterpret_cast<const int *>(source.data);
        const __m256i none = _mm256_setzero_si256();
        const __m256i p00 = _mm256_mask_i32gather_epi32(none, base, at, active, 1);
        const __m256i p01 = _mm256_mask_i32gather_epi32(none, base, _mm256_add_epi32(at, _mm256_set1_epi32(3)),
                                                        active, 1);
        const __m256i below = _mm256_add_epi32(at, _mm256_set1_epi32(step));
        const __m256i p10 = _mm256_mask_i32gather_epi32(none, base, below, active, 1);
        const __m256i p11 = _mm256_mask_i32gather_epi32(none, base, _mm256_add_epi32(below, _mm256_set1_epi32(3)),
                                                        active, 1);

        const int z = static_cast<int>(0x80808000u);
        const __m256i pick = _mm256_setr_epi32(z, z + 4, z + 8, z + 12, z, z + 4, z + 8, z + 12);
        const __m256i channels[3] = {
            channel(w00, w10, w01, w11, p00, p10, p01, p11, pick),
            channel(w00, w10, w01, w11, p00, p10, p01, p11, _mm256_add_epi8(pick, _mm256_set1_epi32(1))),
            channel(w00, w10, w01, w11, p00, p10, p01, p11, _mm256_add_epi8(pick, _mm256_set1_epi32(2)))};
        // The weights are not negative: saturating packs do the clamp at 255. Per 128-bit half the
        // packs leave B0-B3 G0-G3 R0-R3 0000; the shuffle puts each lane's bytes together.
        const __m256i words = _mm256_packus_epi32(channels[0], channels[1]);
        const __m256i bytes = _mm256_packus_epi16(words, _mm256_packus_epi32(channels[2], none));
        const char n = -128;
        const __m256i lanes = _mm256_setr_epi8(0, 4, 8, n, 1, 5, 9, n, 2, 6, 10, n, 3, 7, 11, n, 0, 4, 8, n, 1, 5, 9,
                                               n, 2, 6, 10, n, 3, 7, 11, n);
        return _mm256_shuffle_epi8(bytes, lanes);
    }

private:
    // One channel of every lane (its bytes picked out of the neighbours, widened to 32 bits),
    // weighted and summed in sampleBilinear's order, truncated.
    __attribute__((target("avx2"), always_inline)) static inline __m256i channel(__m256 w00, __m256 w10, __m256 w01,
                                                                                 __m256 w11, __m256i p00, __m256i p10,
                                                                                 __m256i p01, __m256i p11, __m256i pick)
    {
        __m256 v = _mm256_mul_ps(w00, _mm256_cvtepi32_ps(_mm256_shuffle_epi8(p00, pick)));
        v = _mm256_add_ps(v, _mm256_mul_ps(w10, _mm256_cvtepi32_ps(_mm256_shuffle_epi8(p10, pick))));
        v = _mm256_add_ps(v, _mm256_mul_ps(w01, _mm256_cvtepi32_ps(_mm256_shuffle_epi8(p01, pick))));
        v = _mm256_add_ps(v, _mm256_mul_ps(w11, _mm256_cvtepi32_ps(_mm256_shuffle_epi8(p11, pick))));
        return _mm256_cvttps_epi32(v);
    }
#endif
};

#endif // BILINEARLANES_H
