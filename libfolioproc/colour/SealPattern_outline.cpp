/*
 * Finds the page as the largest outline in a binary picture and turns it into a mask. The outline
 * is filled back into the binary picture and described by a rotated rectangle, which the later
 * steps take as input: one tests whether the page still fills it once reddish pixels are removed,
 * another scales it up and paints it as a mask. A separate helper writes the brightest channel of
 * each pixel into a grey picture.
 */
#include "SealPattern.h"

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BorderDetectFun.h"

namespace {

using Contours = std::vector<std::vector<cv::Point>>;

// Every outline, outer and inner, traced on a copy so the caller's picture stays as it is.
Contours traceOutlines(const cv::Mat &binary)
{
    Contours contours;
    cv::findContours(binary.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    return contours;
}

// The outline with the largest upright bounding rectangle; the first traced of equal ones.
int largestOutline(const Contours &contours)
{
    // Stays -1 when there are no outlines, which callers must check before indexing.
    int best = -1;
    long long bestArea = -1;
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::Rect r = cv::boundingRect(contours[i]);
        const long long area = static_cast<long long>(r.width) * r.height;
        if (area > bestArea) {
            bestArea = area;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

// Returns the rotated rectangle of the largest outline and its upright one through rect. Without
// any outline the result is a zero rectangle, and rect, flag and binary keep their contents, so
// the caller must have set them beforehand.
cv::RotatedRect SealPattern::counterDetect(cv::Mat binary, cv::Rect *rect, bool *flag)
{
    CV_Assert(binary.type() == CV_8UC1);
    const Contours contours = traceOutlines(binary);
    const int chosen = largestOutline(contours);
    if (chosen < 0)
        return cv::RotatedRect(cv::Point2f(0, 0), cv::Size2f(0, 0), 0);

    *rect = cv::boundingRect(contours[static_cast<size_t>(chosen)]);
    // Only the chosen outline is drawn back, filled, so other shapes and its own holes are gone
    // before the pixels are counted.
    binary.setTo(0);
    cv::drawContours(binary, contours, chosen, cv::Scalar(255), cv::FILLED, cv::LINE_8);
    const cv::RotatedRect box =
        BorderDetectFun::toLegacyRect(cv::minAreaRect(contours[static_cast<size_t>(chosen)]));

    // The minimum-area rectangle runs through the outer pixels' centres, so an outline that
    // fills it completely counts more pixels than its area.
    const float boxArea = box.size.width * box.size.height;
    // A solid upright block of 100 x 50 pixels has a box of 99 x 49 = 4851, giving 5000 / 4851,
    // about 1.03, and flag false. Missing corners or ragged edges pull the ratio below 1 and set
    // flag.
    const float ratio = static_cast<float>(static_cast<double>(cv::countNonZero(binary))
                                           / static_cast<double>(boxArea));
    *flag = ratio < 0.99999;
    return box;
}

// True when the largest outline left after dropping reddish pixels still spans more than 93% of
// box. For a box of 1000 x 700 its minimum-area rectangle must exceed 651000. The caller's binary
// is not changed.
bool SealPattern::isClearOutRegion(cv::Mat colour, cv::Mat binary, cv::RotatedRect box)
{
    CV_Assert(colour.type() == CV_8UC3 && binary.type() == CV_8UC1 && colour.size() == binary.size());
    cv::Mat rest = binary.clone();
    for (int y = 0; y < colour.rows; ++y) {
        const cv::Vec3b *c = colour.ptr<cv::Vec3b>(y);
        const uchar *b = binary.ptr<uchar>(y);
        uchar *out = rest.ptr<uchar>(y);
        for (int x = 0; x < colour.cols; ++x) {
            const int red = c[x][2];
            if (b[x] != 0 && red - c[x][0] > 15 && red - c[x][1] > 15)
                out[x] = 0;
        }
    }
    const Contours contours = traceOutlines(rest);
    const int chosen = largestOutline(contours);
    float area = 0;
    if (chosen >= 0) {
        const cv::RotatedRect r = cv::minAreaRect(contours[static_cast<size_t>(chosen)]);
        area = r.size.width * r.size.height;
    }
    const float share = area / (box.size.height * box.size.width);
    // Zero over zero is not a number and fails the comparison.
    return static_cast<double>(share) > 0.93;
}

cv::Mat SealPattern::clearRectOutPiex(cv::Mat colour, cv::Mat /*second*/, cv::Mat /*third*/,
                                      cv::RotatedRect box, float scale, cv::Mat /*fourth*/)
{
    cv::Mat mask = cv::Mat::zeros(colour.size(), CV_8UC1);
    // Maps the box from the reduced picture to full size, so scale is reduced over full and must
    // not be 0: at 0.25 a centre of (100, 80) becomes (400, 320). The angle survives because both
    // axes scale alike.
    const cv::RotatedRect full(cv::Point2f(box.center.x / scale, box.center.y / scale),
                               cv::Size2f(box.size.width / scale, box.size.height / scale), box.angle);
    cv::Point2f corners[4];
    full.points(corners);
    cv::Point quad[4];
    for (int i = 0; i < 4; ++i)
        quad[i] = cv::Point(cvRound(corners[i].x), cvRound(corners[i].y));
    // Corners beyond the picture are clipped by the fill. The mask has the size and type that
    // addColor requires.
    cv::fillConvexPoly(mask, quad, 4, cv::Scalar(255), cv::LINE_8, 0);
    return mask;
}

// Overwrites grey with the largest of the three channels: BGR (40, 90, 200) gives 200. Where grey
// is larger than colour, the surplus stays as it was.
void SealPattern::getMaxThroughValue(cv::Mat colour, cv::Mat grey)
{
    CV_Assert(colour.type() == CV_8UC3 && grey.type() == CV_8UC1 && grey.rows >= colour.rows
              && grey.cols >= colour.cols);
    for (int y = 0; y < colour.rows; ++y) {
        const cv::Vec3b *c = colour.ptr<cv::Vec3b>(y);
        uchar *g = grey.ptr<uchar>(y);
        for (int x = 0; x < colour.cols; ++x)
            g[x] = std::max(c[x][0], std::max(c[x][1], c[x][2]));
    }
}
