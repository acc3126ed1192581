#ifndef DESKFRAME_H
#define DESKFRAME_H

#include <algorithm>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

// A 1920 x 1080 page on a desk as the camera codes it (the frame of bench_camera_frame).
inline const std::vector<uchar> &deskFrameJpeg()
{
    static std::vector<uchar> bytes;
    if (!bytes.empty())
        return bytes;
    const int width = 1920;
    const int height = 1080;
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
    cv::imencode(".jpg", m, bytes, {cv::IMWRITE_JPEG_QUALITY, 85});
    return bytes;
}

#endif // DESKFRAME_H
