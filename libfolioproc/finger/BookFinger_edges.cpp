// The finger-cot detector's edges: Canny's gradients, thinning and hysteresis, eight pixels at a time.
#include "BookFinger.h"

#include <opencv2/core.hpp>

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace bookfinger {

// Returns a mask the size of the picture, 255 on edge pixels and 0 elsewhere. Gradients of each
// channel are merged into one magnitude, dx and dy per pixel; thinning compares each magnitude
// with its neighbours along the gradient and writes marks into `map`, pushing strong edges on a
// stack; the stack then spreads strength through touching weak marks, and what ends as 2 becomes
// the output. The steps must run in this order, since thinning reads the magnitude row below the
// current one. Each SSE loop has a scalar tail that must decide exactly as it does.
cv::Mat cannyEdges(const cv::Mat &picture, int low, int high)
{
    // The 16-bit lanes rely on 8-bit input: a sum reaches 4 * 255 = 1020, and so do |dx| and |dy|,
    // so nothing below overflows a short.
    CV_Assert(picture.depth() == CV_8U && (picture.channels() == 1 || picture.channels() == 3));
    if (low > high)
        std::swap(low, high);
    const int rows = picture.rows, cols = picture.cols;
    cv::Mat edges = cv::Mat::zeros(picture.size(), CV_8UC1);
    // The border handling below reads row rows - 1 and column cols - 1, so at least one pixel is
    // needed from here on.
    if (picture.empty())
        return edges;
    std::vector<cv::Mat> planes;
    cv::split(picture, planes);

    // The strongest channel's |dx| + |dy| (at most 2040) with a ring of zeros, and its dx and dy.
    cv::Mat mag(rows + 2, cols + 2, CV_16S, cv::Scalar(0));
    // Left uninitialised: the first channel writes every pixel of both before anything reads them.
    cv::Mat dxs(rows, cols, CV_16S), dys(rows, cols, CV_16S);
    // Per channel: the vertical sums and differences with one replicated column on either side.
    std::vector<short> sums(cols + 2), diffs(cols + 2), cdx(cols), cdy(cols), cmag(cols);
    for (int y = 0; y < rows; ++y) {
        short *bestMag = mag.ptr<short>(y + 1) + 1;
        short *bestDx = dxs.ptr<short>(y), *bestDy = dys.ptr<short>(y);
        for (size_t c = 0; c < planes.size(); ++c) {
            // Clamping the row repeats the picture's first and last rows outwards, so in a picture
            // of one row the vertical difference is 0 everywhere.
            const uchar *p0 = planes[c].ptr<uchar>(std::max(y - 1, 0));
            const uchar *p1 = planes[c].ptr<uchar>(y);
            const uchar *p2 = planes[c].ptr<uchar>(std::min(y + 1, rows - 1));
            // Shifted by one so that index -1 and index cols are valid; the horizontal pass reads
            // both.
            short *s = sums.data() + 1, *d = diffs.data() + 1;
            int x = 0;
            const __m128i zero = _mm_setzero_si128();
            for (; x <= cols - 8; x += 8) {
                const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p0 + x)), zero);
                const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p1 + x)), zero);
                const __m128i e = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p2 + x)), zero);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(s + x),
                                 _mm_add_epi16(_mm_add_epi16(a, e), _mm_add_epi16(b, b)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x), _mm_sub_epi16(e, a));
            }
            for (; x < cols; ++x) {
                s[x] = static_cast<short>(p0[x] + 2 * p1[x] + p2[x]);
                d[x] = static_cast<short>(p2[x] - p0[x]);
            }
            // These must be set before the next loop. With the end columns repeated, dx at column
            // 0 is s[1] - s[0].
            s[-1] = s[0];
            s[cols] = s[cols - 1];
            d[-1] = d[0];
            d[cols] = d[cols - 1];

            // The first channel is taken as it is; a later one where its gradient is larger.
            short *outDx = c == 0 ? bestDx : cdx.data();
            short *outDy = c == 0 ? bestDy : cdy.data();
            short *outMag = c == 0 ? bestMag : cmag.data();
            x = 0;
            for (; x <= cols - 8; x += 8) {
                // The last full block has x = cols - 8, so the load from x + 1 ends at s[cols],
                // the replicated column.
                const __m128i dx = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x + 1)),
                                                 _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x - 1)));
                const __m128i mid = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + x));
                const __m128i dy = _mm_add_epi16(
                    _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(d + x - 1)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + x + 1))),
                    _mm_add_epi16(mid, mid));
                // The larger of v and -v is the absolute value; SSE2 has no 16-bit instruction for
                // it.
                const __m128i m = _mm_add_epi16(_mm_max_epi16(dx, _mm_sub_epi16(zero, dx)),
                                                _mm_max_epi16(dy, _mm_sub_epi16(zero, dy)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(outDx + x), dx);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(outDy + x), dy);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(outMag + x), m);
            }
            for (; x < cols; ++x) {
                const int dx = s[x + 1] - s[x - 1];
                const int dy = d[x - 1] + 2 * d[x] + d[x + 1];
                outDx[x] = static_cast<short>(dx);
                outDy[x] = static_cast<short>(dy);
                outMag[x] = static_cast<short>(std::abs(dx) + std::abs(dy));
            }
            if (c == 0)
                continue;
            x = 0;
            for (; x <= cols - 8; x += 8) {
                const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cmag.data() + x));
                const __m128i best = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bestMag + x));
                // Strictly larger, as in the scalar tail: on a tie the earlier channel keeps its
                // dx and dy, so the direction does not depend on which loop handled the pixel.
                const __m128i larger = _mm_cmpgt_epi16(m, best);
                auto pick = [&](short *to, const short *from) {
                    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i *>(to + x));
                    const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x));
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x),
                                     _mm_or_si128(_mm_and_si128(larger, now), _mm_andnot_si128(larger, old)));
                };
                pick(bestDx, cdx.data());
                pick(bestDy, cdy.data());
                _mm_storeu_si128(reinterpret_cast<__m128i *>(bestMag + x), _mm_max_epi16(m, best));
            }
            for (; x < cols; ++x)
                if (cmag[x] > bestMag[x]) {
                    bestMag[x] = cmag[x];
                    bestDx[x] = cdx[x];
                    bestDy[x] = cdy[x];
                }
        }
    }

    // Thinning: 2 marks a strong edge, 0 a weak one that a strong one may reach, 1 neither; the ring
    // is 1. tan 22.5 and tan 67.5 in 15-bit fixed point.
    cv::Mat map(rows + 2, cols + 2, CV_8UC1, cv::Scalar(1));
    // Signed, because the hysteresis uses -step to reach the row above.
    const ptrdiff_t step = static_cast<ptrdiff_t>(map.step);
    std::vector<uchar *> stack;
    // 0.41421 * 32768 is about 13573. As tan 67.5 is exactly tan 22.5 + 2, its product is the same
    // one plus ax * 2 * 32768, that is ax << 16.
    const int tg22 = 13573;
    // Thresholds beyond a short are clamped rather than wrapped. A high of 100000 becomes 32767,
    // still above any magnitude, so the lanes agree with the int comparisons of the tail.
    auto lanes = [](int v) { return _mm_set1_epi16(static_cast<short>(std::max(std::min(v, 32767), -32768))); };
    const __m128i lowLanes = lanes(low), highLanes = lanes(high), ones = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    // Pairs (tg22, -2^15) for the multiply-add of (|dx|, |dy|) pairs.
    const __m128i tgPairs = _mm_set1_epi32(static_cast<int>(0x80000000u | tg22));
    auto select = [](const __m128i &mask, const __m128i &a, const __m128i &b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    };
    for (int y = 0; y < rows; ++y) {
        // The ring shifts the rows by one: picture row y is row y + 1 of `mag`, and its neighbours
        // exist even at the picture's border.
        const short *prev = mag.ptr<short>(y) + 1;
        const short *m = mag.ptr<short>(y + 1) + 1;
        const short *next = mag.ptr<short>(y + 2) + 1;
        const short *dxRow = dxs.ptr<short>(y), *dyRow = dys.ptr<short>(y);
        uchar *out = map.ptr<uchar>(y + 1) + 1;
        int x = 0;
        for (; x <= cols - 8; x += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + x));
            const __m128i candidate = _mm_cmpgt_epi16(v, lowLanes);
            // Most pixels lie below the low threshold.
            if (_mm_movemask_epi8(candidate) == 0)
                continue;
            const __m128i dx = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dxRow + x));
            const __m128i dy = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dyRow + x));
            const __m128i ax = _mm_max_epi16(dx, _mm_sub_epi16(zero, dx));
            const __m128i ay = _mm_max_epi16(dy, _mm_sub_epi16(zero, dy));
            // ax * tg22 - (ay << 15) and that plus ax << 16 in 32-bit lanes.
            const __m128i d22Lo = _mm_madd_epi16(_mm_unpacklo_epi16(ax, ay), tgPairs);
            const __m128i d22Hi = _mm_madd_epi16(_mm_unpackhi_epi16(ax, ay), tgPairs);
            // Interleaving with zero in the low word puts ax in the high word, which is ax << 16.
            const __m128i d67Lo = _mm_add_epi32(d22Lo, _mm_unpacklo_epi16(zero, ax));
            const __m128i d67Hi = _mm_add_epi32(d22Hi, _mm_unpackhi_epi16(zero, ax));
            const __m128i across = _mm_packs_epi32(_mm_cmpgt_epi32(d22Lo, zero), _mm_cmpgt_epi32(d22Hi, zero));
            const __m128i along = _mm_packs_epi32(_mm_cmplt_epi32(d67Lo, zero), _mm_cmplt_epi32(d67Hi, zero));
            auto at = [](const short *row, int i) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + i));
            };
            auto above = [&](const __m128i &a, const __m128i &b) { return _mm_cmpgt_epi16(a, b); };
            // Greater than the left neighbour and at least equal to the right one, so a plateau
            // yields one pixel: in 5, 9, 9, 4 only the first 9 passes. The vertical case does the
            // same, while the diagonals are strict on both sides.
            const __m128i peakAcross = _mm_andnot_si128(above(at(m, x + 1), v), above(v, at(m, x - 1)));
            const __m128i peakAlong = _mm_andnot_si128(above(at(next, x), v), above(v, at(prev, x)));
            const __m128i peakSame = _mm_and_si128(above(v, at(prev, x - 1)), above(v, at(next, x + 1)));
            const __m128i peakOpposite = _mm_and_si128(above(v, at(prev, x + 1)), above(v, at(next, x - 1)));
            // The shift spreads the sign of dx ^ dy over the lane: all ones where the signs
            // differ, which picks the upper right and lower left neighbours.
            const __m128i opposite = _mm_srai_epi16(_mm_xor_si128(dx, dy), 15);
            const __m128i peakDiagonal = select(opposite, peakOpposite, peakSame);
            const __m128i peak = select(across, peakAcross, select(along, peakAlong, peakDiagonal));
            const __m128i edge = _mm_and_si128(candidate, peak);
            const __m128i strong = _mm_and_si128(edge, _mm_cmpgt_epi16(v, highLanes));
            // 1 + edge - 2 strong with the masks at -1: 1, 0 for a weak edge, 2 for a strong one.
            const __m128i marks = _mm_sub_epi16(_mm_add_epi16(ones, edge), _mm_add_epi16(strong, strong));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + x), _mm_packus_epi16(marks, marks));
            // One bit per strong pixel; each turn takes the lowest set bit and clears it. The zero
            // upper half keeps bits 8 to 15 empty.
            for (int bits = _mm_movemask_epi8(_mm_packs_epi16(strong, zero)); bits; bits &= bits - 1)
                stack.push_back(out + x + __builtin_ctz(bits));
        }
        for (; x < cols; ++x) {
            const int v = m[x];
            // Strict, so a magnitude equal to the low threshold is no edge; the mark stays at its
            // initial 1.
            if (v <= low)
                continue;
            const int xs = dxRow[x], ys = dyRow[x];
            const int ax = std::abs(xs), ay = std::abs(ys) << 15;
            const int tg22x = ax * tg22;
            bool peak;
            if (ay < tg22x)
                peak = v > m[x - 1] && v >= m[x + 1];
            else if (ay > tg22x + (ax << 16))
                peak = v > prev[x] && v >= next[x];
            else {
                // With equal signs the gradient runs from upper left to lower right, so prev[x -
                // 1] and next[x + 1] are compared; sgn = -1 mirrors that.
                const int sgn = (xs ^ ys) < 0 ? -1 : 1;
                peak = v > prev[x - sgn] && v > next[x + sgn];
            }
            if (!peak)
                continue;
            if (v > high) {
                out[x] = 2;
                stack.push_back(out + x);
            } else {
                out[x] = 0;
            }
        }
    }

    // Hysteresis: the weak edges joined to a strong one through weak ones, in eight directions.
    while (!stack.empty()) {
        uchar *p = stack.back();
        stack.pop_back();
        // No bounds check is needed: the ring holds 1, never 0, so the walk cannot enter it, and
        // stacked pixels all lie inside it.
        for (const ptrdiff_t o : {-step - 1, -step, -step + 1, ptrdiff_t(-1), ptrdiff_t(1), step - 1, step, step + 1})
            if (p[o] == 0) {
                // Marked before it is pushed, so a pixel enters the stack at most once and the
                // loop ends.
                p[o] = 2;
                stack.push_back(p + o);
            }
    }
    const __m128i twos = _mm_set1_epi8(2);
    for (int y = 0; y < rows; ++y) {
        const uchar *in = map.ptr<uchar>(y + 1) + 1;
        uchar *out = edges.ptr<uchar>(y);
        int x = 0;
        // A byte equal to 2 compares to all ones, which is 255; weak marks left at 0 and the 1s
        // both become 0.
        for (; x <= cols - 16; x += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x),
                             _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x)), twos));
        for (; x < cols; ++x)
            out[x] = in[x] == 2 ? 255 : 0;
    }
    return edges;
}

} // namespace bookfinger
