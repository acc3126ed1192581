/*
 * Tints a colour page by its evened grey picture, working in the caller's own pixels. Saturation
 * and brightness are reset from the evened grey in HSV, then the same region gets a vibrance
 * boost. Whitening by the mask comes last and runs over the whole picture, so it overrides both.
 */
#include "SealPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <opencv2/imgproc.hpp>

#include "SealPatternDetail.h"

cv::Mat SealPattern::addColor(cv::Mat picture, cv::Mat grey, cv::Mat evened, cv::Rect *rect, cv::Mat mask)
{
    CV_Assert(picture.type() == CV_8UC3 && grey.type() == CV_8UC1 && evened.type() == CV_8UC1
              && grey.size() == picture.size()
              && (mask.empty() || (mask.type() == CV_8UC1 && mask.size() == picture.size())));
    // A full-size evened picture leaves rect unread; a smaller one takes only its corner from
    // rect, its size from itself.
    const bool whole = evened.size() == picture.size();
    const int x0 = whole ? 0 : rect->x;
    const int y0 = whole ? 0 : rect->y;
    const int w = evened.cols;
    const int h = evened.rows;
    if (x0 < 0 || y0 < 0 || x0 + w > picture.cols || y0 + h > picture.rows)
        return picture;

    // The region's HSV is a working copy; the result goes back into the caller's pixels.
    cv::Mat region = picture(cv::Rect(x0, y0, w, h));
    cv::Mat hsv;
    cv::cvtColor(region, hsv, cv::COLOR_BGR2HSV);
    sealpattern_detail::forEachRow(h, [&](int y) {
        cv::Vec3b *p = hsv.ptr<cv::Vec3b>(y);
        const uchar *e = evened.ptr<uchar>(y);
        for (int x = 0; x < w; ++x) {
            const int r = e[x];
            // Evened 255 removes all colour, 205 keeps it, darker strengthens it: at 230,
            // saturation 100 becomes 25 * 100 / 50 = 50.
            p[x][1] = static_cast<uchar>(std::min((255 - r) * p[x][1] / 50, 255));
            // Taking the larger value means brightness is never lowered.
            p[x][2] = std::max(p[x][2], e[x]);
        }
    });
    cv::cvtColor(hsv, region, cv::COLOR_HSV2BGR);
    VibranceAlgorithm_FLOAT(region, 30);

    // Outside the page outline: what the evening did not reach, and dark surroundings.
    if (mask.empty())
        return picture;
    sealpattern_detail::forEachRow(picture.rows, [&](int y) {
        cv::Vec3b *p = picture.ptr<cv::Vec3b>(y);
        const uchar *g = grey.ptr<uchar>(y);
        const uchar *m = mask.ptr<uchar>(y);
        const bool rowOutside = y < y0 || y > y0 + h;
        for (int x = 0; x < picture.cols; ++x) {
            if (m[x] == 0 && (rowOutside || x < x0 || x > x0 + w || g[x] <= 54))
                p[x] = cv::Vec3b(255, 255, 255);
        }
    });
    return picture;
}

void SealPattern::VibranceAlgorithm_FLOAT(cv::Mat picture, int amount)
{
    CV_Assert(picture.type() == CV_8UC3);
    // Negative, so the lower channels are pushed away from the largest: amount 30 gives -3.
    const float k = static_cast<float>(amount * -0.1);
    sealpattern_detail::forEachRow(picture.rows, [&](int y) {
        cv::Vec3b *p = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < picture.cols; ++x) {
            const int c0 = p[x][0], c1 = p[x][1], c2 = p[x][2];
            const int m = std::max(c0, std::max(c1, c2));
            const int avg = (c0 + 2 * c1 + c2) >> 2;
            // For (180, 180, 200) the average is 185, f about -0.35, and 180 drops to 172; greys
            // get 0 and stay.
            const float f = static_cast<float>(std::abs(m - avg)) / 127.0f * k;
            if (f == 0.0f)
                continue;
            for (int c = 0; c < 3; ++c) {
                const int v = p[x][c];
                if (v != m)
                    p[x][c] = cv::saturate_cast<uchar>(static_cast<int>(static_cast<float>(m - v) * f + static_cast<float>(v)));
            }
        }
    });
}
