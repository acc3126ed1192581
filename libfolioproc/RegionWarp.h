#ifndef REGIONWARP_H
#define REGIONWARP_H

#include <opencv2/core.hpp>

// Warps that compute only a rectangle of their destination, pixel for pixel what the whole warp
// gives there: a book cut out of a turned photo need not pay for turning the desk around it, and
// a picture turned in parts is the picture turned whole.
class RegionWarp
{
public:
    // dst = warpAffine(src, M, whole size, flags, BORDER_CONSTANT, border)(region), same bytes.
    // M is the forward 2x3 matrix as warpAffine takes it; INTER_LINEAR or INTER_CUBIC.
    // dst is (re)allocated to the region's size; it must not share pixels with src.
    static void affine(const cv::Mat &src, cv::Mat &dst, const cv::Mat &M, cv::Rect region, int interpolation,
                       const cv::Scalar &border);

    // The same written into `region` of destination, a picture of the whole warp's size and of
    // src's type; the region is clipped to it and the pixels outside it are left alone.
    static void affineInto(const cv::Mat &src, cv::Mat &destination, const cv::Mat &M, cv::Rect region,
                           int interpolation, const cv::Scalar &border);
};

#endif // REGIONWARP_H
