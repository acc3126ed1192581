#pragma once
// A light document turned 12 degrees on a dark desk: what the border finders and the book exports
// are given in the tests that only need a page to be found.
#include <vector>

#include <opencv2/imgproc.hpp>

inline cv::Mat drawDocument(cv::Size size, int channels = 3)
{
    cv::Mat img(size, CV_8UC3, cv::Scalar(40, 45, 50));
    const cv::RotatedRect doc(cv::Point2f(size.width / 2.0f, size.height / 2.0f),
                              cv::Size2f(size.width * 0.5f, size.height * 0.6f), 12.0f);
    cv::Point2f pts[4];
    doc.points(pts);
    std::vector<cv::Point> poly(pts, pts + 4);
    cv::fillConvexPoly(img, poly, cv::Scalar(225, 230, 235));
    if (channels == 4)
        cv::cvtColor(img, img, cv::COLOR_BGR2BGRA);
    return img;
}
