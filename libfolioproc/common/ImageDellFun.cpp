// ImageDellFun: shared picture operations, the identity-card background treatment and colour
// restoring.
#include "ImageDellFun.h"
#include "ImageDellFun1.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>

// The operations both toolboxes offer are computed once, in ImageDellFun1.

void ImageDellFun::localBinary(cv::Mat source, cv::Mat destination, int smooth, int block, int constant)
{
    // A temporary is enough here and in the forwarding calls below, since results come back
    // through the caller's shared pixels, the return value or the pointer. Each temporary fills
    // its cubic kernel table in the constructor, a cost to keep out of tight loops.
    ImageDellFun1().localBinary(source, destination, smooth, block, constant);
}

cv::Mat ImageDellFun::imageResize(cv::Mat picture, double scale)
{
    return ImageDellFun1().imageResize(picture, scale);
}

void ImageDellFun::matScaleShow(cv::Mat picture, double scale, const std::string& windowName)
{
    ImageDellFun1().matScaleShow(picture, scale, windowName);
}

cv::Mat ImageDellFun::getCannyMat(cv::Mat picture, int t)
{
    return ImageDellFun1().getCannyMat(picture, t);
}

void ImageDellFun::getGlobleBinaryMat(cv::Mat picture, int threshold)
{
    ImageDellFun1().getGlobleBinaryMat(picture, threshold);
}

cv::Mat ImageDellFun::avrDistanceWeightInterPolation(cv::Mat first, cv::Mat second)
{
    return ImageDellFun1().avrDistanceWeightInterPolation(first, second);
}

void ImageDellFun::imagePrespectiveTransform(cv::Mat source, cv::Mat destination, const cv::Point2f sourcePoints[4],
                                             const cv::Point2f destinationPoints[4])
{
    // The destination must already be allocated with the source's type, otherwise the assertion in
    // ImageDellFun1 raises cv::Exception.
    ImageDellFun1().imagePrespectiveTransform(source, destination, sourcePoints, destinationPoints);
}

void ImageDellFun::getSobelMat(cv::Mat source, cv::Mat destination, int kernelSize, int smooth)
{
    ImageDellFun1().getSobelMat(source, destination, kernelSize, smooth);
}

void ImageDellFun::colorTransArr(int* table, int x0, int y0)
{
    ImageDellFun1().colorTransArr(table, x0, y0);
}

void ImageDellFun::horizonProject(cv::Mat picture, std::vector<int>* counts, int value)
{
    ImageDellFun1().horizonProject(picture, counts, value);
}

void ImageDellFun::verticalProject(cv::Mat picture, std::vector<int>* counts, int value)
{
    ImageDellFun1().verticalProject(picture, counts, value);
}

// Sends grey 128 to 128 x 0.85 x 128 / level and bends the whole range through that point. A level
// of 64 gives gain 1.7 and sends 128 to 217; a level of 160 gives 0.68 and sends it to 87.
void ImageDellFun::imageEnhance_HP(cv::Mat picture, int level)
{
    CV_Assert(picture.type() == CV_8UC3);
    // A region measured as black has no middle point to aim at: leave the picture alone.
    if (level <= 0)
        return;
    // The single-precision steps are part of the curves the treatment was tuned with.
    const float gain = static_cast<float>(128.0 / level * 0.85);
    // Low levels push y0 far above 255, to 13926 for a level of 1. The table's own limits of 0 to
    // 255 keep the uchar casts below from wrapping.
    const int y0 = static_cast<int>(gain * 128.0f);
    int table[256];
    colorTransArr(table, 128, y0);
    cv::Mat lut(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i)
        lut.at<uchar>(i) = static_cast<uchar>(table[i]);
    // The one-channel table serves B, G and R alike. Size and type stay the same, so LUT writes
    // into the caller's buffer.
    cv::LUT(picture, lut, picture);
}

cv::Mat ImageDellFun::enhanceBackGround(cv::Mat picture)
{
    CV_Assert(picture.type() == CV_8UC3);
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    cv::Mat mask;
    // Only the mask comes from the blurred picture; the level is measured on the unblurred grey.
    cv::GaussianBlur(grey, mask, cv::Size(5, 5), 0);
    cv::threshold(mask, mask, 25, 255, cv::THRESH_BINARY);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    int best = -1;
    for (int i = 0; i < static_cast<int>(contours.size()); ++i) {
        const size_t points = contours[i].size();
        // The test for best < 0 comes first so that contours[-1] is never read. The strict
        // comparison keeps the first of equally long outlines.
        if (points > 300 && (best < 0 || points > contours[best].size()))
            best = i;
    }
    if (best < 0)
        return picture;
    // Filling makes dark print inside the outline count towards the mean too.
    cv::drawContours(mask, contours, best, cv::Scalar(255), cv::FILLED, cv::LINE_8);

    // The level counts the filled region and every other pixel that passed the threshold. 64-bit:
    // a bright 16 Mpx scan sums past 2^31.
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (int y = 0; y < grey.rows; ++y) {
        const uchar* g = grey.ptr<uchar>(y);
        const uchar* m = mask.ptr<uchar>(y);
        for (int x = 0; x < grey.cols; ++x) {
            if (m[x] > 200) {
                sum += g[x];
                ++count;
            }
        }
    }
    const int level = count > 0 ? static_cast<int>(sum / count) : 0;

    // imageEnhance_HP works in place, so without the clone the caller's picture would change. The
    // early return above hands back the caller's own pixels instead.
    cv::Mat result = picture.clone();
    imageEnhance_HP(result, level);
    return result;
}

cv::Mat ImageDellFun::addColor(cv::Mat colour, cv::Mat grey, cv::Mat newGrey)
{
    CV_Assert(colour.type() == CV_8UC3 && grey.type() == CV_8UC1 && newGrey.type() == CV_8UC1);
    CV_Assert(grey.size() == colour.size() && newGrey.size() == colour.size());
    cv::Mat result(colour.size(), CV_8UC3);
    for (int y = 0; y < colour.rows; ++y) {
        const cv::Vec3b* c = colour.ptr<cv::Vec3b>(y);
        const uchar* g = grey.ptr<uchar>(y);
        const uchar* n = newGrey.ptr<uchar>(y);
        cv::Vec3b* out = result.ptr<cv::Vec3b>(y);
        for (int x = 0; x < colour.cols; ++x) {
            // The ratio below divides by g[x], so a zero grey is settled here.
            if (g[x] == 0) {
                out[x] = cv::Vec3b(0, 0, 0);
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                // The exponent below 1 pulls the ratio towards 1 and so softens the colour: c =
                // 200, g = 100 and n = 100 give 162, not 200. A channel equal to its old grey
                // becomes exactly n.
                const int v = static_cast<int>(n[x] * std::pow(static_cast<double>(c[x][k]) / g[x], 0.7));
                out[x][k] = static_cast<uchar>(v > 254 ? 255 : (v < 0 ? 0 : v));
            }
        }
    }
    return result;
}
