#ifndef DESKFRAME_H
#define DESKFRAME_H

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

// A camera's view of a page on a desk: paper with text-like strokes on a darker, grainy desk,
// coded as a camera codes it; made once per size.
inline const std::vector<uchar> &deskFrameJpeg(int width = 1920, int height = 1080)
{
    static std::map<std::pair<int, int>, std::vector<uchar>> cache;
    auto it = cache.find({width, height});
    if (it != cache.end())
        return it->second;
    cv::Mat m(height, width, CV_8UC3, cv::Scalar(70, 80, 95));
    cv::RNG rng(7);
    cv::Mat grain(height, width, CV_8UC3);
    rng.fill(grain, cv::RNG::NORMAL, 0, 6);
    m += grain;
    const cv::Rect page(width / 8, height / 12, width * 3 / 4, height * 5 / 6);
    cv::rectangle(m, page, cv::Scalar(228, 232, 236), -1);
    const int pitch = std::max(8, height / 60);
    for (int y = page.y + pitch; y < page.br().y - pitch; y += pitch)
        for (int x = page.x + pitch; x < page.br().x - pitch; x += pitch / 2 + rng.uniform(0, pitch / 2))
            cv::rectangle(m, cv::Rect(x, y, rng.uniform(2, pitch / 2), rng.uniform(pitch / 3, pitch * 2 / 3)),
                          cv::Scalar(40, 40, 45), -1);
    cv::GaussianBlur(m, m, cv::Size(3, 3), 0);
    std::vector<uchar> bytes;
    cv::imencode(".jpg", m, bytes, {cv::IMWRITE_JPEG_QUALITY, 85});
    return cache.emplace(std::make_pair(width, height), std::move(bytes)).first->second;
}

#endif // DESKFRAME_H
