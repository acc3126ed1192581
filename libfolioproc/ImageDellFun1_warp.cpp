// ImageDellFun1: turns, whole or by region.
#include "ImageDellFun1.h"
#include "RegionWarp.h"

#include <opencv2/imgproc.hpp>

// Builds a 2x3 rotation matrix and hands it to RegionWarp with cubic interpolation and a zero
// border, for the full frame or one rectangle.
cv::Mat ImageDellFun1::rotationMatrix32(cv::Point2f centre, double angle)
{
    cv::Mat m;
    // OpenCV builds this matrix in doubles; positive angles turn counter-clockwise.
    cv::getRotationMatrix2D(centre, angle, 1.0).convertTo(m, CV_32F);
    return m;
}

cv::Mat ImageDellFun1::imageRotate(cv::Mat picture, float angle, cv::Point2f centre)
{
    cv::Mat result;
    RegionWarp::affine(picture, result, rotationMatrix32(centre, angle), cv::Rect(0, 0, picture.cols, picture.rows),
                       cv::INTER_CUBIC, cv::Scalar::all(0));
    return result;
}

// result is a header passed by value: pixels written to its buffer reach the caller, a
// reallocation would not.
void ImageDellFun1::imageRotateRegion(cv::Mat picture, cv::Mat result, float angle, cv::Point2f centre,
                                      cv::Rect region)
{
    RegionWarp::affineInto(picture, result, rotationMatrix32(centre, angle), region, cv::INTER_CUBIC,
                           cv::Scalar::all(0));
}
