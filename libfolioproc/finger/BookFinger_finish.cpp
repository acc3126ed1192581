// bookfinger: the refill's finish: the painted area softened into the page round it, and the print
// a finger cut cleared with it.
#include "BookFinger.h"

#include <opencv2/imgproc.hpp>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

void bookfinger::finderBoderSmooth(cv::Mat image, std::vector<cv::Point> points, bool /*leftSide*/)
{
    if (points.empty())
        return;
    int x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const cv::Point &p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || w > 2000 || h > 2000)
        return;
    const cv::Rect box = cv::Rect(x0, y0, w, h) & cv::Rect(0, 0, image.cols, image.rows);
    if (box.width != w || box.height != h)
        return;

    cv::Mat painted = image(box);
    cv::Mat blurred;
    cv::blur(painted, blurred, cv::Size(25, 25), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    const float d = std::sqrt(static_cast<float>(h * h / 4 + w * w));
    const float reach = static_cast<float>(d * 1.3);
    // Per byte of a row: the weight t of the painted value (the distance from the middle over the
    // reach) and 1 - t of the blurred one. Four at a time in SSE lanes, the same float operations in
    // the same order as one at a time.
    const int n = 3 * w;
    std::vector<float> distance(w + 3), t(n + 3), rest(n + 3);
    const __m128 reachLanes = _mm_set1_ps(reach);
    const __m128 fromMiddle = _mm_setr_ps(static_cast<float>(0 - w / 2), static_cast<float>(1 - w / 2),
                                          static_cast<float>(2 - w / 2), static_cast<float>(3 - w / 2));
    for (int y = 0; y < h; ++y) {
        uchar *out = painted.ptr<uchar>(y);
        const uchar *soft = blurred.ptr<uchar>(y);
        const float ddy = static_cast<float>(y - h / 2);
        const __m128 ddy2 = _mm_set1_ps(ddy * ddy);
        for (int x = 0; x < w; x += 4) {
            const __m128 ddx = _mm_add_ps(fromMiddle, _mm_set1_ps(static_cast<float>(x)));
            _mm_storeu_ps(distance.data() + x,
                          _mm_div_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ddx, ddx), ddy2)), reachLanes));
        }
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                t[3 * x + c] = distance[x];
                rest[3 * x + c] = 1.0f - distance[x];
            }
        int k = 0;
        for (; k + 4 <= n; k += 4) {
            int softBytes, outBytes;
            std::memcpy(&softBytes, soft + k, 4);
            std::memcpy(&outBytes, out + k, 4);
            const __m128i zero = _mm_setzero_si128();
            auto floats = [&](int bytes) {
                return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero));
            };
            const __m128 v = _mm_add_ps(_mm_mul_ps(floats(softBytes), _mm_loadu_ps(rest.data() + k)),
                                        _mm_mul_ps(floats(outBytes), _mm_loadu_ps(t.data() + k)));
            const __m128i i = _mm_cvttps_epi32(v);
            const __m128i words = _mm_packs_epi32(i, i);
            const int result = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
            std::memcpy(out + k, &result, 4);
        }
        for (; k < n; ++k) {
            const int v = static_cast<int>(soft[k] * rest[k] + out[k] * t[k]);
            out[k] = static_cast<uchar>(v > 254 ? 255 : std::max(v, 0));
        }
    }
}

void bookfinger::clearCutPrint(cv::Mat view, cv::Mat done, cv::Size largest, bool shadeIsNoPrint)
{
    cv::Mat grey;
    cv::cvtColor(view, grey, cv::COLOR_BGR2GRAY);
    // The paper: per channel the median of the painted pixels.
    ChannelMedian painted;
    for (int y = 0; y < view.rows; ++y)
        for (int x = 0; x < view.cols; ++x)
            if (done.at<uchar>(y, x))
                painted.add(view.at<cv::Vec3b>(y, x));
    if (painted.count == 0)
        return;
    const cv::Vec3b paper = painted.median();
    const int paperGrey = (paper[0] * 114 + paper[1] * 587 + paper[2] * 299) / 1000;
    cv::Mat dark = grey < static_cast<int>(0.7 * paperGrey);
    dark.setTo(0, done);
    if (shadeIsNoPrint) {
        // Print is grey or black; the finger's shaded edge the paint did not reach is coloured.
        for (int y = 0; y < view.rows; ++y) {
            const cv::Vec3b *p = view.ptr<cv::Vec3b>(y);
            uchar *d = dark.ptr<uchar>(y);
            for (int x = 0; x < view.cols; ++x)
                if (d[x] && isStronglyColoured(p[x]))
                    d[x] = 0;
        }
    }
    cv::Mat labels, stats, centres;
    const int n = cv::connectedComponentsWithStats(dark, labels, stats, centres, 8, CV_32S);
    if (n <= 1)
        return;
    cv::Mat near;
    cv::dilate(done, near, cv::Mat());
    std::vector<uchar> cut(static_cast<size_t>(n), 0);
    for (int y = 0; y < view.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        const uchar *t = near.ptr<uchar>(y);
        for (int x = 0; x < view.cols; ++x)
            if (l[x] > 0 && t[x])
                cut[static_cast<size_t>(l[x])] = 1;
    }
    for (int i = 1; i < n; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        cut[static_cast<size_t>(i)] &= box.width <= largest.width && box.height <= largest.height;
    }
    // One pass over the labels, not one per mark.
    cv::Mat gone(view.size(), CV_8UC1);
    for (int y = 0; y < view.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        uchar *g = gone.ptr<uchar>(y);
        for (int x = 0; x < view.cols; ++x)
            g[x] = cut[static_cast<size_t>(l[x])] ? 255 : 0;
    }
    if (cv::countNonZero(gone) == 0)
        return;
    // With the mark's soft rim.
    cv::dilate(gone, gone, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
    view.setTo(paper, gone);
    done.setTo(255, gone);
}
