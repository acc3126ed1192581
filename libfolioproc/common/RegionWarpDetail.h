#ifndef REGIONWARPDETAIL_H
#define REGIONWARPDETAIL_H

#include <vector>

#include <opencv2/core.hpp>

// Shared by the warps of RegionWarp.
namespace regionwarp {

// Pixels whose taps reach past the source: remap samples the border for them, all of a band in
// one go.
struct EdgePixels
{
    std::vector<cv::Vec2s> xy;
    std::vector<ushort> alpha;
    std::vector<uchar *> at;

    void add(const short *p, ushort a, uchar *out)
    {
        xy.emplace_back(p[0], p[1]);
        alpha.push_back(a);
        at.push_back(out);
    }

    // Writes the pixels listed and empties the list.
    void draw(const cv::Mat &src, int interpolation, const cv::Scalar &border);
};

// Whether linearRows takes src: 8-bit BGR or grey, with AVX2.
bool linearKernels(const cv::Mat &src);

// The bilinear remap by maps xy (CV_16SC2) and alpha (CV_16UC1) of every pixel whose taps lie
// inside src, written into out (the maps' size, src's type, may be part of a larger picture);
// the others are listed in edges for remap to draw.
void linearRows(const cv::Mat &src, cv::Mat out, const cv::Mat &xy, const cv::Mat &alpha, EdgePixels &edges);

// out = remap(src, xy, alpha, INTER_LINEAR, BORDER_CONSTANT, border), same bytes, written in place.
void remapLinear(const cv::Mat &src, cv::Mat out, const cv::Mat &xy, const cv::Mat &alpha, const cv::Scalar &border);

} // namespace regionwarp

#endif // REGIONWARPDETAIL_H
