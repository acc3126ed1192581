#ifndef IMAGEDELLFUN1_H
#define IMAGEDELLFUN1_H

#include "MathFun.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <string>
#include <vector>

// Picture toolbox of the engines: warps and interpolation, enhancement and binarisation,
// contours, projections and point sampling.
//
// Pictures are 8-bit, three channels in B, G, R order or one grey channel. A cv::Mat argument is a
// header that shares the caller's pixels: an operation that works in place, or writes into a
// destination argument, changes the caller's buffer (a destination must already have the result's
// size and type). Operations that make a new picture return it. Wrong types raise cv::Exception.
class ImageDellFun1
{
public:
    ImageDellFun1();
    ~ImageDellFun1() = default;

    // --- construction, warps and interpolation ---

    // The cubic convolution kernel (a = -1) at |x|, unscaled.
    static double CatMullRomInterpolation(double x);
    // Entry i of the kernel table: w(i / 100) x 100, truncated, for i = 0 to 200.
    int cubicWeight(int i) const { return m_cubicWeight[i]; }

    // Turned about the centre by the angle in degrees (positive: counter-clockwise on screen),
    // bicubic, black where the source is left.
    // With `aspect` rows per millimetre over columns per millimetre (pixels 1 / aspect times as
    // tall as wide), the turn of MathFun1::pointTurn.
    cv::Mat imageRotate(cv::Mat picture, float angle, cv::Point2f centre, float aspect = 1.0f);
    // imageRotate's pixels inside `region` alone, bit for bit, written into result (the picture's
    // size and type); result's other pixels are left as they are.
    static void imageRotateRegion(cv::Mat picture, cv::Mat result, float angle, cv::Point2f centre, cv::Rect region,
                                  float aspect = 1.0f);
    // The rotation matrix in single precision, as the engines' warps were tuned with; with an
    // aspect, the turn of MathFun1::pointTurn.
    static cv::Mat rotationMatrix32(cv::Point2f centre, double angle, float aspect = 1.0f);
    // Writes destination pixel `target` from source position (x, y), 3-channel pictures. A position
    // whose neighbourhood leaves the source, or a target outside the destination, writes nothing.
    void bilinearInterPolate(cv::Mat source, cv::Mat destination, cv::Point target, float x, float y);
    // bilinearInterPolate's arithmetic without its checks: (x, y) and (x + 1, y + 1) must lie in the
    // source. For loops that test the position once per pixel themselves.
    struct BilinearWeights
    {
        int x0, y0;
        float w00, w10, w01, w11; // top left, bottom left, top right, bottom right
    };
    static inline BilinearWeights bilinearWeights(float x, float y)
    {
        const int x0 = static_cast<int>(x);
        const int y0 = static_cast<int>(y);
        const float fx = x - x0;
        const float fy = y - y0;
        return {x0, y0, (1 - fx) * (1 - fy), (1 - fx) * fy, (1 - fy) * fx, fx * fy};
    }
    static inline void sampleBilinear(const cv::Mat &source, float x, float y, cv::Vec3b &out)
    {
        const BilinearWeights b = bilinearWeights(x, y);
        const int x0 = b.x0;
        const cv::Vec3b *row0 = source.ptr<cv::Vec3b>(b.y0);
        const cv::Vec3b *row1 = source.ptr<cv::Vec3b>(b.y0 + 1);
        for (int c = 0; c < 3; ++c) {
            const float v =
                b.w00 * row0[x0][c] + b.w10 * row1[x0][c] + b.w01 * row0[x0 + 1][c] + b.w11 * row1[x0 + 1][c];
            out[c] = static_cast<uchar>(std::min(static_cast<int>(v), 255));
        }
    }
    void imageCubMapped(cv::Mat source, cv::Mat destination, cv::Point target, float x, float y);
    // Fills the rotated box with (value, value, value).
    void drawCvBox2d(cv::Mat picture, cv::RotatedRect box, int value);
    // View of the grey picture trimmed to the rows and columns holding at least minCount pixels of
    // `value`, with a margin of three lines before and two after; empty when nothing is left.
    cv::Mat cutValidMatBorder(cv::Mat picture, int minCount, int value);
    // Cuts the box out of the 3-channel picture, upright, and writes it to path (format by the
    // extension; the file appears whole or not at all). The box angle is in [-90, 0).
    bool cutAndSaveImageByCvBox(cv::Mat picture, cv::RotatedRect box, const std::string& path);
    // Encodes by the path's extension (with the encoder's params) and replaces the file only once
    // the whole picture is written. False, and no file, when the name has no extension, the
    // encoder refuses or the write fails.
    static bool writeWhole(const cv::Mat& picture, const std::string& path, const std::vector<int>& params = {});
    // Copies sourceRect of source onto destinationRect of destination, each clipped to its picture;
    // the clipped rectangles must be of one size and the pictures of one type.
    void copyMatRoiToOtherMat(cv::Mat source, cv::Mat destination, cv::Rect sourceRect, cv::Rect destinationRect);
    // Warps source into destination (same type, destination size kept) so that the four source
    // points land on the four destination points; pixels from outside the source become red.
    void imagePrespectiveTransform(cv::Mat source, cv::Mat destination,
                                   const cv::Point2f sourcePoints[4], const cv::Point2f destinationPoints[4]);
    // A zero picture of the first argument's size and channel count.
    cv::Mat avrDistanceWeightInterPolation(cv::Mat first, cv::Mat second);
    // A zero 3 x 3 single-precision matrix; nothing is read.
    cv::Mat trianglePrespectiveTransform(const cv::Point2f* first, const cv::Point2f* second, cv::Mat picture);
    // The picture itself, unchanged.
    cv::Mat triangleWrapAffine(const cv::Point2f first[3], const cv::Point2f second[3], cv::Mat picture);

    // --- enhancement and binarisation ---

    // High-pass local contrast: grey picture, in place.
    void imageEnhance_GRAY(cv::Mat picture);
    // The same on the brightness of a BGR picture, with saturation x 1.15; in place.
    void imageEnhance_HP(cv::Mat picture);
    // imageEnhance_HP's HSV round trip, in place: each pixel keeps its 8-bit HSV hue, its
    // saturation x 1.15 (truncated, at most 255) and the value plane's pixel as V, converted back
    // byte for byte as cvtColor's HSV conversions give. value: 8-bit, the picture's size.
    static void hsvWithValue(cv::Mat picture, const cv::Mat& value);
    // The same with the saturation taken through `saturation` (256 entries) instead of the gain.
    static void hsvWithValue(cv::Mat picture, const cv::Mat& value, const uchar* saturation);
    // The V plane of the picture's 8-bit HSV (8-bit BGR in).
    static cv::Mat hsvValue(const cv::Mat& picture);
    void imageEnhance0(cv::Mat picture);
    void imageEnhace(cv::Mat picture);
    // Quadratic tone curve through (0, 0), (a, b), (255, 255); remaps the grey picture in place and
    // returns the 256 curve values. An a outside (0, 255) gives the identity and changes nothing.
    std::vector<int> lightCurveAdjust(cv::Point ab, cv::Mat picture);
    // The same curve as a table of 256 values limited to 0 to 255.
    void colorTransArr(int* table, int a, int b);
    // Inverted adaptive mean threshold of the grey source into the grey destination of its size
    // (which may be the source); smoothingSize > 0 first smooths the source in place.
    void localBinary(cv::Mat source, cv::Mat destination, int smoothingSize, int blockSize, int constant);
    void getGlobleBinaryMat(cv::Mat picture, int threshold);
    // Iterative mean split of histogram bins [start, end); 0 when the range holds no counts. A
    // histogram whose split cycles stops after maxRounds rounds.
    int BasicGlobalThreshold(const int* histogram, int start, int end, int maxRounds = 1024);
    void getGlobleBinaryMat_OTSU(cv::Mat picture);
    cv::Mat binaryzation_Globle(cv::Mat picture);
    cv::Mat getCannyMat(cv::Mat picture, int lowThreshold);
    void getSobelMat(cv::Mat source, cv::Mat destination, int kernelSize, int smoothingSize);
    // Erosion then dilation with a k x k rectangle: closes dark regions on a light ground.
    void closeOperal(cv::Mat picture, int k);
    // Dilation then erosion.
    void openOperal(cv::Mat picture, int k);
    // One dilation with a width x height rectangle: shrinks dark regions.
    void erodeOperal(cv::Mat picture, int width, int height);
    void getMaxColorThrough(cv::Mat source, cv::Mat destination);
    cv::Mat imageResize(cv::Mat picture, double scale);
    // Scales the picture for display. The library has no window backend, so nothing is shown.
    void matScaleShow(cv::Mat picture, double scale, const std::string& windowName);

    // --- contours, projections and point sampling ---
    // Grey pictures unless stated; projections append to the caller's vector and never clear it.

    // Inclusive integral picture: I(r, c) = sum of the pixels with row <= r and column <= c, same
    // size as the input, one channel of doubles (exact for any 8-bit picture below 2^45 pixels).
    cv::Mat mat2IntegreMat(cv::Mat picture);
    // Bounding rectangle of the main object of a BGR picture on a dark ground; empty when there is
    // none.
    cv::Rect getObjectMinRect(cv::Mat picture);
    // Outer contours of the mask, every boundary point kept, in the finder's order.
    std::vector<std::vector<cv::Point>> getCountour(cv::Mat mask);
    // Clears the caller's mask, draws the outer contour with the most points back into it filled
    // with 255 (holes filled too) and returns that contour; empty, mask all 0, when there is none.
    std::vector<cv::Point> getMaxCountourByMat(cv::Mat mask);
    // Per column, the number of pixels equal to the value.
    void horizonProject(cv::Mat picture, std::vector<int>* counts, int value);
    // Per row, the number of pixels equal to the value.
    void verticalProject(cv::Mat picture, std::vector<int>* counts, int value);
    // Per column, the number of pixels above the threshold.
    void horizonProjectHV(cv::Mat picture, std::vector<int>* counts, int threshold);
    // For i < n steps from start along the rounded direction1: how many of the m points stepped from
    // there along the rounded direction2 have their pixel, right or lower neighbour above 200.
    std::vector<int> getProjectByDirect(cv::Mat picture, cv::Point start, int n, int m, cv::Point2f direction1,
                                        cv::Point2f direction2);
    // Takes a black-on-white skeleton apart: erases branch pixels and dots, then traces and erases
    // every open line and every loop, appending the points of each one longer than 10 to *points.
    // The caller's picture ends without those lines. `unused` has no effect.
    void sampleMatPtVec(cv::Mat skeleton, int unused, std::vector<cv::Point>* points);

private:
    MathFun m_mathFun;
    int m_cubicWeight[201];
};

#endif // IMAGEDELLFUN1_H
