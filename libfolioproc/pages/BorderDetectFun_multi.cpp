// Several documents side by side on one camera picture.
#include "BorderDetectFun.h"

#include <algorithm>
#include <cstdlib>

#include <opencv2/imgproc.hpp>

#include "ImageDellFun.h"

namespace {

constexpr int kMaxDocuments = 12;
constexpr int kWorkWidth = 400;
// Four times the working width: a picture taller than 1:4 gets a narrower working copy, so a
// thin strip cannot grow into a huge one.
constexpr int kMaxMultiRows = 4 * kWorkWidth;

cv::Mat rectElement(int size, cv::Point anchor)
{
    return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(size, size), anchor);
}

// 255 where a pixel is strongly coloured: coloured documents stand out of a grey desk even
// where they are no brighter than it.
cv::Mat colourMask(const cv::Mat &work)
{
    cv::Mat mask(work.size(), CV_8UC1);
    for (int y = 0; y < work.rows; ++y) {
        const uchar *px = work.ptr<uchar>(y);
        uchar *m = mask.ptr<uchar>(y);
        for (int x = 0; x < work.cols; ++x, px += 3) {
            const int b = px[0];
            m[x] = std::abs(b - px[1]) + std::abs(b - px[2]) > 35 ? 255 : 0;
        }
    }
    const cv::Point anchor(1, 1);
    cv::dilate(mask, mask, rectElement(3, anchor), anchor, 1);
    return mask;
}

// Closed edges, kept only inside coloured regions, where they outline coloured documents.
cv::Mat colouredEdges(const cv::Mat &work, const cv::Mat &colour)
{
    cv::Mat edges = ImageDellFun().getCannyMat(work, 110);
    const cv::Point closeAnchor(2, 2);
    const cv::Mat close = rectElement(4, closeAnchor);
    cv::dilate(edges, edges, close, closeAnchor, 1);
    cv::erode(edges, edges, close, closeAnchor, 1);
    edges.setTo(0, colour == 0);
    cv::dilate(edges, edges, rectElement(7, cv::Point(3, 3)), cv::Point(3, 3), 1);
    cv::erode(edges, edges, rectElement(6, cv::Point(3, 3)), cv::Point(3, 3), 1);
    return edges;
}

} // namespace

void BorderDetectFun::findEdge_onemore(cv::Mat img, int *count, float *angles, float *x1,
                                       float *y1, float *x2, float *y2, float *x3, float *y3,
                                       float *x4, float *y4)
{
    double r = static_cast<double>(kWorkWidth) / img.cols;
    cv::Size workSize(kWorkWidth, static_cast<int>(img.rows * r));
    if (workSize.height > kMaxMultiRows) {
        r = static_cast<double>(kMaxMultiRows) / img.rows;
        workSize = cv::Size(std::max(1, static_cast<int>(img.cols * r)), kMaxMultiRows);
    }
    cv::Mat work;
    cv::resize(img, work, workSize, 0, 0, cv::INTER_LINEAR);
    if (work.channels() == 4)
        cv::cvtColor(work, work, cv::COLOR_BGRA2BGR);

    cv::Mat binary;
    cv::cvtColor(work, binary, cv::COLOR_BGR2GRAY);
    const cv::Mat colour = colourMask(work);
    const cv::Mat edges = colouredEdges(work, colour);

    cv::adaptiveThreshold(binary, binary, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 27, 0);
    cv::medianBlur(binary, binary, 3);
    cv::erode(binary, binary, rectElement(3, cv::Point(1, 1)), cv::Point(1, 1), 1);
    cv::dilate(binary, binary, cv::Mat());
    binary.setTo(255, (colour == 255) | (edges == 255));

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);

    // Relative to the working width, which is kWorkWidth unless the picture was too tall.
    const int minLong = static_cast<int>(0.15f * static_cast<float>(work.cols));
    const int minShort = static_cast<int>(0.1f * static_cast<float>(work.cols));
    const float rf = static_cast<float>(r);
    // Written only once every document is known, so a failure leaves the caller's values.
    float found[9][kMaxDocuments];
    int n = 0;
    for (const std::vector<cv::Point> &contour : contours) {
        const cv::RotatedRect box = toLegacyRect(cv::minAreaRect(contour));
        const int longSide = static_cast<int>(std::max(box.size.width, box.size.height));
        const int shortSide = static_cast<int>(std::min(box.size.width, box.size.height));
        if (longSide <= minLong || shortSide <= minShort)
            continue;
        cv::Point2f pt[4];
        box.points(pt);
        const cv::Point2f p[4] = {pt[0], pt[1], pt[3], pt[2]}; // P1..P4
        found[0][n] = -box.angle;
        for (int i = 0; i < 4; ++i) {
            found[1 + 2 * i][n] = static_cast<float>(static_cast<int>(p[i].x / rf));
            found[2 + 2 * i][n] = static_cast<float>(static_cast<int>(p[i].y / rf));
        }
        if (++n == kMaxDocuments)
            break;
    }

    float *out[9] = {angles, x1, y1, x2, y2, x3, y3, x4, y4};
    for (int a = 0; a < 9; ++a)
        std::copy(found[a], found[a] + n, out[a]);
    *count = n;
}
