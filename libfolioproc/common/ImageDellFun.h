#ifndef IMAGEDELLFUN_H
#define IMAGEDELLFUN_H

#include <opencv2/core.hpp>

#include <string>
#include <vector>

// The smaller picture toolbox of the engines: the operations it shares with ImageDellFun1 compute
// exactly what ImageDellFun1 does under the same name; the identity-card background treatment and
// colour restoring are its own. Stateless: build one on the stack where it is needed.
//
// Pictures are 8-bit, three channels in B, G, R order or one grey channel. A cv::Mat argument
// shares the caller's pixels: an operation that works in place, or writes into a destination
// argument, changes the caller's buffer.
class ImageDellFun
{
public:
    ImageDellFun() = default;
    ~ImageDellFun() = default;

    // Inverted adaptive mean threshold of the grey source into the grey destination of its size
    // (which may be the source); smooth > 0 first smooths the source in place.
    void localBinary(cv::Mat source, cv::Mat destination, int smooth, int block, int constant);
    cv::Mat imageResize(cv::Mat picture, double scale);
    // The library has no window backend, so nothing is shown.
    void matScaleShow(cv::Mat picture, double scale, const std::string& windowName);
    // Canny edges with the thresholds t and 3t, aperture 3.
    cv::Mat getCannyMat(cv::Mat picture, int t);
    void getGlobleBinaryMat(cv::Mat picture, int threshold);
    cv::Mat avrDistanceWeightInterPolation(cv::Mat first, cv::Mat second);
    // Warps source into destination so that the four source points land on the four destination
    // points; pixels from outside the source become red.
    void imagePrespectiveTransform(cv::Mat source, cv::Mat destination, const cv::Point2f sourcePoints[4],
                                   const cv::Point2f destinationPoints[4]);
    void getSobelMat(cv::Mat source, cv::Mat destination, int kernelSize, int smooth);

    // Tone curve f(x) = a x^2 + b x through (0, 0), (x0, y0) and (255, 255) as 256 values limited
    // to 0 to 255; an x0 outside (0, 255) gives the identity.
    void colorTransArr(int* table, int x0, int y0);
    // Brightens or darkens a BGR picture in place by the curve that suits its measured grey level:
    // 108 leaves it as it is, darker levels lighten it, brighter ones darken it. A level of 0 or
    // below changes nothing.
    void imageEnhance_HP(cv::Mat picture, int level);
    // Evens the background of a photographed card on a darker ground: measures the mean grey of the
    // bright region and returns a toned copy. The input itself is returned when no region of more
    // than 300 outline points is found.
    cv::Mat enhanceBackGround(cv::Mat picture);
    // Puts the colour of `colour` (grey version `grey`) onto the new grey picture `newGrey`:
    // N x (C / G)^0.7 per channel; black where G is 0.
    cv::Mat addColor(cv::Mat colour, cv::Mat grey, cv::Mat newGrey);

    // Per column (horizonProject) or row (verticalProject), the number of pixels equal to the
    // value, appended to the caller's vector.
    void horizonProject(cv::Mat picture, std::vector<int>* counts, int value);
    void verticalProject(cv::Mat picture, std::vector<int>* counts, int value);
};

#endif // IMAGEDELLFUN_H
