#include "BookDetectFun.h"

// Operations of the book model that no road of the library calls: the box angle and the
// single-point form of the image-to-space conversion.

float BookDetectFun::calBoxDegree(cv::RotatedRect box)
{
    return box.angle < -45.0f ? box.angle + 90.0f : box.angle;
}

float BookDetectFun::screenToHeight(float x, float y, const float *plane) const
{
    const float u = static_cast<float>((static_cast<double>(x) - principalX) / focalX);
    const float v = static_cast<float>((static_cast<double>(y) - principalY) / focalY);
    // The same order of terms as the curve conversion, so a point comes out bit for bit alike.
    return -plane[3] / (plane[1] * v + plane[0] * u + plane[2]);
}

cv::Point2f BookDetectFun::screenToHeight_Space(float x, float y, const float *plane) const
{
    const float z = screenToHeight(x, y, plane);
    const float u = static_cast<float>((static_cast<double>(x) - principalX) / focalX);
    const float v = static_cast<float>((static_cast<double>(y) - principalY) / focalY);
    return cv::Point2f(u * z, v * z);
}
