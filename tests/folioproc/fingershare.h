#ifndef FINGERSHARE_H
#define FINGERSHARE_H

#include <opencv2/core.hpp>

// Share of skin or cot coloured pixels among a page's non-black ones (black is the canvas round
// the rendered page). Paper, ink and the dots are grey, so only fingers left on the page count.
inline double fingerShare(const cv::Mat &page)
{
    long coloured = 0;
    long covered = 0;
    for (int y = 0; y < page.rows; ++y)
        for (int x = 0; x < page.cols; ++x) {
            const cv::Vec3b p = page.at<cv::Vec3b>(y, x);
            const int b = p[0], g = p[1], r = p[2];
            if (b == 0 && g == 0 && r == 0)
                continue;
            ++covered;
            const bool skin = r - b > 17 && r - g > 17 && r > 30;
            const bool cot = r - b > 35 && g - b > 35 && r - g < 45;
            coloured += skin || cot ? 1 : 0;
        }
    return covered ? static_cast<double>(coloured) / static_cast<double>(covered) : 0.0;
}

#endif // FINGERSHARE_H
