/*
 * Replaces everything around a photographed page with colours grown outward from the page itself.
 * A caller checks the picture with usable, gets a factor from boundedScale, shrinks the picture
 * with workingCopy and turns that into a mask where 255 means page; markColoured adds pixels to
 * the mask and whiteFraction measures it. fillOutside then takes one contour as the page, inverts
 * the mask, inpaints the small picture and samples the colours back into the large one. The scale
 * handed to fillOutside must be the one that made the working copy, since it maps full-size
 * positions onto it.
 */
#include "MarginInpaint.h"

#include <algorithm>
#include <vector>

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

namespace margin_inpaint {

namespace {

using Contours = std::vector<std::vector<cv::Point>>;

// Index of the first contour whose rotated rectangle has the largest truncated area.
size_t largestContour(const Contours &contours)
{
    size_t best = 0;
    int bestArea = 0;
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::RotatedRect box = cv::minAreaRect(contours[i]);
        const int area = static_cast<int>(box.size.width * box.size.height);
        if (i == 0 || area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

// Blends four neighbouring pixels by distance: at x = 2.25, y = 5.5 the two pixels of column 2
// weigh 0.375 each and the two of column 3 weigh 0.125 each.
inline void sampleRow(const cv::Mat &source, uchar *out, float x, float y)
{
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    // The blend also reads the next row and column, so both must exist; otherwise the output pixel
    // keeps its colour.
    if (y0 < 0 || y0 >= source.rows - 1 || x0 < 0 || x0 >= source.cols - 1)
        return;
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const float w00 = (1.0f - fx) * (1.0f - fy);
    const float w01 = (1.0f - fx) * fy;
    const float w10 = fx * (1.0f - fy);
    const float w11 = fx * fy;
    const uchar *top = source.ptr<uchar>(y0) + 3 * x0;
    const uchar *bottom = source.ptr<uchar>(y0 + 1) + 3 * x0;
    for (int c = 0; c < 3; ++c) {
        const float v = w00 * top[c] + w01 * bottom[c] + w10 * top[c + 3] + w11 * bottom[c + 3];
        out[c] = static_cast<uchar>(std::min(static_cast<int>(v), 255));
    }
}

} // namespace

bool usable(const cv::Mat &img)
{
    // A side of 13 pixels cut by 6 at both ends still leaves 1.
    return !img.empty() && img.type() == CV_8UC3 && img.rows > 12 && img.cols > 12;
}

float boundedScale(const cv::Mat &img, float scale, int maxRows)
{
    // A 400 x 4000 picture at scale 2 would give 8000 rows; with maxRows 3200 the scale drops to
    // 0.8 and the copy is 320 x 3200.
    if (static_cast<float>(img.rows) * scale > static_cast<float>(maxRows))
        return static_cast<float>(maxRows) / static_cast<float>(img.rows);
    return scale;
}

cv::Mat workingCopy(const cv::Mat &img, float scale)
{
    const int width = static_cast<int>(static_cast<float>(img.cols) * scale);
    const int height = static_cast<int>(static_cast<float>(img.rows) * scale);
    cv::Mat work;
    if (width < 1 || height < 1)
        return work;
    cv::resize(img, work, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
    return work;
}

void markColoured(const cv::Mat &work, cv::Mat &mask, int minSpread)
{
    for (int y = 0; y < work.rows; ++y) {
        const uchar *px = work.ptr<uchar>(y);
        uchar *m = mask.ptr<uchar>(y);
        for (int x = 0; x < work.cols; ++x, px += 3) {
            const int hi = std::max({px[0], px[1], px[2]});
            if (hi <= 45)
                continue;
            // A negative minSpread skips this test, so bright grey counts as well. With 20, (60,
            // 50, 45) spreads by 15 and is passed over.
            if (minSpread >= 0 && hi - std::min({px[0], px[1], px[2]}) <= minSpread)
                continue;
            m[x] = 255;
        }
    }
}

float whiteFraction(const cv::Mat &mask)
{
    const double total = static_cast<double>(mask.rows) * mask.cols;
    return static_cast<float>(cv::countNonZero(mask == 255) / total);
}

cv::Mat fillOutside(cv::Mat img, cv::Mat work, cv::Mat mask, float scale, const cv::Mat &shrink,
                    cv::Point shrinkAnchor, double radius, int frame)
{
    Contours contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE, cv::Point(0, 0));
    if (contours.empty())
        return img;

    const int page = static_cast<int>(largestContour(contours));
    mask.setTo(0);
    // Drawing the outer contour filled also closes holes in the page, such as dark pictures, so
    // they are not inpainted.
    cv::drawContours(mask, contours, page, cv::Scalar(255), cv::FILLED, cv::LINE_8);
    // The rim stays margin, so the fill always has a border to start from.
    mask.row(0).setTo(0);
    mask.row(mask.rows - 1).setTo(0);
    mask.col(0).setTo(0);
    mask.col(mask.cols - 1).setTo(0);
    // A thin band inside the outline is filled too, hiding the page's shadowed edge.
    cv::erode(mask, mask, shrink, shrinkAnchor, 1);
    // cv::inpaint fills the non-zero pixels, so from here on 255 means margin.
    cv::bitwise_not(mask, mask);

    cv::Mat filled;
    cv::inpaint(work, mask, filled, radius, cv::INPAINT_TELEA);

    // Back to full size: every pixel whose working position is margin takes the inpainted
    // colour there. The last row and column have no neighbour to sample and keep their values.
    std::vector<float> sx(std::max(img.cols - 1, 0));
    for (int x = 0; x + 1 < img.cols; ++x)
        sx[x] = static_cast<float>(x) * scale;
    for (int y = 0; y + 1 < img.rows; ++y) {
        const float sy = static_cast<float>(y) * scale;
        const int my = static_cast<int>(sy);
        // The working height was truncated: 1003 rows at scale 0.3 give 300, yet y = 1001 maps to
        // row 300.
        if (my >= mask.rows)
            continue;
        const uchar *m = mask.ptr<uchar>(my);
        uchar *out = img.ptr<uchar>(y);
        for (int x = 0; x + 1 < img.cols; ++x) {
            const int mx = static_cast<int>(sx[x]);
            if (mx < mask.cols && m[mx] == 255)
                sampleRow(filled, out + 3 * x, sx[x], sy);
        }
    }

    const int r0 = img.rows > frame ? frame : 0;
    const int c0 = img.cols > frame ? frame : 0;
    // The result is a view into img's pixels, not a copy.
    return img(cv::Range(r0, img.rows - frame), cv::Range(c0, img.cols - frame));
}

void sample(const cv::Mat &source, cv::Mat &destination, cv::Point target, float x, float y)
{
    sampleRow(source, destination.ptr<uchar>(target.y) + 3 * target.x, x, y);
}

} // namespace margin_inpaint
