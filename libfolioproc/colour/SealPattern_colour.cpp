/*
 * Puts the page's colour back onto its evened grey version, writing into the caller's pixels. A
 * pixel evened to white becomes white, a neutral one takes the lighter of its own and the evened
 * level, and the rest are gathered per band, rescaled in HSV, given a vibrance boost and scattered
 * back to their places. With a mask, a last pass then whitens pixels outside the page outline.
 */
#include "SealPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "SealPatternDetail.h"

cv::Mat SealPattern::addColor(cv::Mat picture, cv::Mat grey, cv::Mat evened, cv::Rect *rect, cv::Mat mask)
{
    CV_Assert(picture.type() == CV_8UC3 && grey.type() == CV_8UC1 && evened.type() == CV_8UC1
              && grey.size() == picture.size()
              && (mask.empty() || (mask.type() == CV_8UC1 && mask.size() == picture.size())));
    // The rectangle is read only when the sizes differ, and then only for its origin; width and
    // height come from evened.
    const bool whole = evened.size() == picture.size();
    const int x0 = whole ? 0 : rect->x;
    const int y0 = whole ? 0 : rect->y;
    const int w = evened.cols;
    const int h = evened.rows;
    // An evened area that does not fit returns the picture as it came, without the mask pass.
    if (x0 < 0 || y0 < 0 || x0 + w > picture.cols || y0 + h > picture.rows)
        return picture;

    // Paper the evening turned white comes out white, and a neutral pixel stays neutral at
    // max(V, evened) with no saturation to scale: only the coloured rest goes through HSV, in
    // compact runs per band of rows, and back into the caller's pixels.
    cv::Mat region = picture(cv::Rect(x0, y0, w, h));
    cv::parallel_for_(cv::Range(0, h), [&](const cv::Range &rows) {
        std::vector<cv::Vec3b> colours;
        std::vector<uchar> levels;
        std::vector<cv::Vec3b *> places;
        for (int y = rows.start; y < rows.end; ++y) {
            cv::Vec3b *p = region.ptr<cv::Vec3b>(y);
            const uchar *e = evened.ptr<uchar>(y);
            for (int x = 0; x < w; ++x) {
                const uchar r = e[x];
                const cv::Vec3b c = p[x];
                if (r == 255) {
                    p[x] = cv::Vec3b(255, 255, 255);
                } else if (c[0] == c[1] && c[1] == c[2]) {
                    p[x] = cv::Vec3b::all(std::max(c[0], r));
                } else {
                    colours.push_back(c);
                    levels.push_back(r);
                    places.push_back(&p[x]);
                }
            }
        }
        if (colours.empty())
            return;
        // This header borrows the vector's memory. The conversion back finds size and type already
        // matching, so its results land in colours itself; the vector must not grow from here on.
        cv::Mat run(1, static_cast<int>(colours.size()), CV_8UC3, colours.data());
        cv::Mat hsv;
        cv::cvtColor(run, hsv, cv::COLOR_BGR2HSV);
        cv::Vec3b *q = hsv.ptr<cv::Vec3b>(0);
        for (size_t i = 0; i < colours.size(); ++i) {
            const int r = levels[i];
            // Level 205 keeps the saturation (50 / 50), 230 halves it and 155 doubles it, capped
            // at 255: light areas lose their tint, dark ones gain colour.
            q[i][1] = static_cast<uchar>(std::min((255 - r) * q[i][1] / 50, 255));
            q[i][2] = std::max(q[i][2], levels[i]);
        }
        cv::cvtColor(hsv, run, cv::COLOR_HSV2BGR);
        VibranceAlgorithm_FLOAT(run, 30);
        for (size_t i = 0; i < colours.size(); ++i)
            *places[i] = colours[i];
    }, std::max(1.0, h / 64.0));

    // Outside the page outline: what the evening did not reach, and dark surroundings.
    if (mask.empty())
        return picture;
    sealpattern_detail::forEachRow(picture.rows, [&](int y) {
        cv::Vec3b *p = picture.ptr<cv::Vec3b>(y);
        const uchar *g = grey.ptr<uchar>(y);
        const uchar *m = mask.ptr<uchar>(y);
        const bool rowOutside = y < y0 || y > y0 + h;
        for (int x = 0; x < picture.cols; ++x) {
            // Within the evened area a pixel off the mask is whitened only if its original grey is
            // 54 or less.
            if (m[x] == 0 && (rowOutside || x < x0 || x > x0 + w || g[x] <= 54))
                p[x] = cv::Vec3b(255, 255, 255);
        }
    });
    return picture;
}

void SealPattern::VibranceAlgorithm_FLOAT(cv::Mat picture, int amount)
{
    CV_Assert(picture.type() == CV_8UC3);
    // A positive amount makes the factor negative, which pushes the lower channels away from the
    // largest. For 30 and BGR (180, 180, 200), avg is 185, f is about -0.354, and 180 drops to
    // 172.
    const float k = static_cast<float>(amount * -0.1);
    sealpattern_detail::forEachRow(picture.rows, [&](int y) {
        cv::Vec3b *p = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < picture.cols; ++x) {
            const int c0 = p[x][0], c1 = p[x][1], c2 = p[x][2];
            const int m = std::max(c0, std::max(c1, c2));
            const int avg = (c0 + 2 * c1 + c2) >> 2;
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
