/*
 * Finds the book's tilted box in a mask, then turns and cuts pictures so that the book stands
 * upright. counterDetect gives the box; imageCutandAdjust turns the working picture, mask and
 * labels by its whole degrees, trims the sides against the mask and reports the box and rectangle
 * used. imageCutandAdjustDirection applies such a box and rectangle to another picture. Mask and
 * labels are rewritten in the caller's buffers, so code running afterwards sees them turned.
 */
#include "RoughDetect.h"

#include <algorithm>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BorderDetectFun.h"
#include "RegionWarp.h"

namespace {

// warpAffine of the whole picture by m (bilinear, black border), through the library's kernels.
cv::Mat warped(const cv::Mat &picture, const cv::Mat &m)
{
    cv::Mat turned;
    RegionWarp::affine(picture, turned, m, cv::Rect(cv::Point(), picture.size()), cv::INTER_LINEAR,
                       cv::Scalar::all(0));
    return turned;
}

// Warps src by the affine m into its own buffer (the caller's header keeps seeing it).
void warpInPlace(cv::Mat picture, const cv::Mat &m)
{
    // copyTo reuses a destination of matching size and type, which is how the result reaches the
    // caller's pixels.
    warped(picture, m).copyTo(picture);
}

// Non-zero pixels per column in rows [top, bottom).
std::vector<int> columnCounts(const cv::Mat &mask, int top, int bottom)
{
    std::vector<int> counts(mask.cols, 0);
    for (int y = std::max(0, top); y < std::min(bottom, mask.rows); ++y) {
        const uchar *row = mask.ptr<uchar>(y);
        for (int x = 0; x < mask.cols; ++x)
            if (row[x])
                ++counts[x];
    }
    return counts;
}

} // namespace

// Picks the contour with the largest upright bounding rectangle, not the largest enclosed area;
// the first wins a tie. Without contours the box has zero size.
cv::RotatedRect RoughDetect::counterDetect(cv::Mat bookMask)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bookMask.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    if (contours.empty())
        return cv::RotatedRect(cv::Point2f(0.0f, 0.0f), cv::Size2f(0.0f, 0.0f), 0.0f);
    size_t best = 0;
    int bestArea = -1;
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::Rect r = cv::boundingRect(contours[i]);
        if (r.width * r.height > bestArea) {
            bestArea = r.width * r.height;
            best = i;
        }
    }
    return BorderDetectFun::toLegacyRect(cv::minAreaRect(contours[best]));
}

int RoughDetect::platformRows(int workingColumns)
{
    // Integer division makes steps: 599 columns give 3, 1000 give 6, 1200 give 9.
    return 3 * (workingColumns / 600) + 3;
}

cv::Mat RoughDetect::imageCutandAdjust(cv::Mat working, cv::Mat bookMask, cv::Mat labels,
                                       const cv::RotatedRect &box, cv::RotatedRect *cutBox,
                                       cv::Rect *cutRect, double *unturnedAngle)
{
    const int k = platformRows(working.cols);
    float angle;
    int V, H;
    // Below -45 degrees the box's width is its near-vertical side: -80 becomes a turn of 10, with
    // V taken from the width.
    if (box.angle < -45.0f) {
        angle = box.angle + 90.0f;
        V = static_cast<int>(box.size.width);
        H = static_cast<int>(box.size.height);
    } else {
        angle = box.angle;
        V = static_cast<int>(box.size.height);
        H = static_cast<int>(box.size.width);
    }
    // Only whole degrees are turned: -3.7 gives A = -3, and the remaining -0.7 goes to
    // unturnedAngle.
    const int A = static_cast<int>(angle);
    if (unturnedAngle)
        *unturnedAngle = angle - A;

    const cv::Mat turn = cv::getRotationMatrix2D(box.center, A, 1.0);
    const cv::Mat turned = warped(working, turn);
    warpInPlace(bookMask, turn);
    warpInPlace(labels, turn);

    const int hv = V / 2, hh = H / 2;
    const float cx = box.center.x, cy = box.center.y;
    int top = std::max(0, static_cast<int>(cy - hv - k));
    int bottom = std::min(static_cast<int>(cy + hv + k), working.rows);
    int left = std::max(static_cast<int>(cx - hh), 0);
    int right = std::min(static_cast<int>(cx + hh), working.cols);

    if (right - left > 200 && bottom - top > 200) {
        const int dv = static_cast<int>(0.2 * (bottom - top));
        const int dh = static_cast<int>(0.4 * (right - left));
        const std::vector<int> topCounts = columnCounts(bookMask, top, top + dv);
        const std::vector<int> bottomCounts = columnCounts(bookMask, bottom - dv, bottom);
        // Three neighbouring columns need over 30 mask pixels in the top band and again in the
        // bottom one, so a side moves in until paper shows at both ends. If that fails within 40%
        // of the width, the side stays.
        const auto paperBoth = [&](int first) {
            int t = 0, b = 0;
            for (int x = first; x < first + 3; ++x)
                if (x >= 0 && x < bookMask.cols) {
                    t += topCounts[x];
                    b += bottomCounts[x];
                }
            return t > 30 && b > 30;
        };
        for (int x = left; x < left + dh; ++x)
            if (paperBoth(x)) {
                left = x;
                break;
            }
        // right is exclusive, so the columns tested are x - 3 to x - 1.
        for (int x = right; x > right - dh; --x)
            if (paperBoth(x - 3)) {
                right = x;
                break;
            }
    }
    // Inverted limits become an empty range, since OpenCV rejects a range whose start passes its
    // end.
    right = std::max(right, left);
    bottom = std::max(bottom, top);

    // The size of cutBox is left as the caller had it.
    if (cutBox) {
        cutBox->center.x = static_cast<float>((left + right) / 2);
        cutBox->center.y = cy;
        cutBox->angle = static_cast<float>(A);
    }
    if (cutRect)
        *cutRect = cv::Rect(left, top, right - left, bottom - top);
    return turned(cv::Range(top, bottom), cv::Range(left, right)).clone();
}

RoughDetect::UprightCut RoughDetect::imageCutandAdjustDirection(cv::Mat picture, const cv::RotatedRect &box,
                                                                cv::Rect rect)
{
    UprightCut upright;
    upright.centre = box.center;
    // Keeps the size asked for; the clipping below shrinks only the picture, which stays empty if
    // nothing overlaps.
    upright.size = cv::Size2f(static_cast<float>(rect.width), static_cast<float>(rect.height));
    upright.angle = box.angle;

    rect &= cv::Rect(0, 0, picture.cols, picture.rows);
    if (rect.empty())
        return upright;
    // Only the rectangle of the turned picture is warped: the same samples, a fraction of the work.
    cv::Mat turn = cv::getRotationMatrix2D(box.center, box.angle, 1.0);
    // Moves the origin to the rectangle's corner: with rect.x = 300, a point turned to x = 450
    // lands in column 150. upright.turn is stored after this, so it maps into the cut.
    turn.at<double>(0, 2) -= rect.x;
    turn.at<double>(1, 2) -= rect.y;
    upright.turn = turn;
    RegionWarp::affine(picture, upright.picture, turn, cv::Rect(cv::Point(), rect.size()), cv::INTER_LINEAR,
                       cv::Scalar::all(0));
    return upright;
}
