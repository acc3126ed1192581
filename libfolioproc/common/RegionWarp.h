#ifndef REGIONWARP_H
#define REGIONWARP_H

#include <vector>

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

    // destination = warpPerspective(src, M, destination.size(), INTER_LINEAR, BORDER_CONSTANT,
    // border), same bytes, written in place: destination has src's type and may be part of a larger
    // picture. M is the forward 3x3 matrix as warpPerspective takes it.
    static void perspectiveInto(const cv::Mat &src, cv::Mat destination, const cv::Mat &M, const cv::Scalar &border);

    // One strip of a picture mapped by perspectiveStrips.
    struct Strip
    {
        cv::Mat source;
        cv::Mat destination;
        cv::Mat M;
    };
    // perspectiveInto for each strip in turn, same bytes. Where no destination overlaps another or
    // a source, a band of rows of every strip is drawn at a time: a page mapped in narrow strips
    // walks its rows once instead of once per strip.
    static void perspectiveStrips(const std::vector<Strip> &strips, const cv::Scalar &border);
};

#endif // REGIONWARP_H
