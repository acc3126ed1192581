// ImageDellFun1: turns, whole or by region.
#include "ImageDellFun1.h"
#include "MathFun1.h"
#include "RegionWarp.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

cv::Mat ImageDellFun1::rotationMatrix32(cv::Point2f centre, double angle, float aspect)
{
    cv::Mat m;
    if (aspect == 1.0f) {
        cv::getRotationMatrix2D(centre, angle, 1.0).convertTo(m, CV_32F);
        return m;
    }
    // The platform turned by the square angle: on the pixels, x' = c x + s y / aspect and
    // y' = c y - s x aspect about the centre.
    const double a = MathFun1::squareAngle(static_cast<float>(angle * CV_PI / 180.0), aspect);
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double r = aspect;
    cv::Mat_<double> d(2, 3);
    d(0, 0) = c;
    d(0, 1) = s / r;
    d(1, 0) = -s * r;
    d(1, 1) = c;
    d(0, 2) = centre.x - c * centre.x - s / r * centre.y;
    d(1, 2) = centre.y + s * r * centre.x - c * centre.y;
    d.convertTo(m, CV_32F);
    return m;
}

cv::Mat ImageDellFun1::imageRotate(cv::Mat picture, float angle, cv::Point2f centre, float aspect)
{
    cv::Mat result;
    RegionWarp::affine(picture, result, rotationMatrix32(centre, angle, aspect),
                       cv::Rect(0, 0, picture.cols, picture.rows), cv::INTER_CUBIC, cv::Scalar::all(0));
    return result;
}

void ImageDellFun1::imageRotateRegion(cv::Mat picture, cv::Mat result, float angle, cv::Point2f centre,
                                      cv::Rect region, float aspect)
{
    RegionWarp::affineInto(picture, result, rotationMatrix32(centre, angle, aspect), region, cv::INTER_CUBIC,
                           cv::Scalar::all(0));
}
