/*
 * Works on laser curves and the book's pose between detection and rendering: curves are lifted to
 * space points and turned, the book angle is folded and converted to radians, curve ends are
 * trimmed, and the photo is turned upright page by page. Curves that cannot be cut end the run
 * with BookRunAbort.
 */
#include "RedLineDell.h"

#include <algorithm>

// Curve mapping: a stand-in until that stage lands. Nothing is rendered, so a run that reaches
// it leaves its outputs untouched.

void RedLineDell::curveMapped(cv::Mat, cv::Mat, std::vector<std::vector<cv::Point>>, cv::RotatedRect,
                              BookHorizionLineInfo *, cv::Mat &, cv::Mat &, cv::Mat &, int, int, int *, int,
                              int *)
{
}

SpaceCurves RedLineDell::imageCurveRotate(std::vector<std::vector<cv::Point>> curves, cv::Point2f centre, int split,
                                          CenterLineInfo info)
{
    // The curves are flat pixel positions, so each point starts at height zero.
    const std::vector<std::vector<cv::Point2f>> xy = BookDetectFun::vecsPt2Vecpt2f(curves);
    std::vector<std::vector<float>> z(xy.size());
    for (size_t k = 0; k < xy.size(); ++k)
        z[k].assign(xy[k].size(), 0.0f);
    return BookDetectFun::turnCurves(xy, z, centre, split, info);
}

float RedLineDell::foldBookDeg(float spineDeg)
{
    // -80 becomes 10 and -45 becomes 45, while -30 stays.
    return spineDeg <= -45.0f ? spineDeg + 90.0f : spineDeg;
}

void RedLineDell::setPageRadians(CenterLineInfo *info)
{
    // The sign flips: 90 degrees gives about -1.5708.
    const auto radians = [](float deg) { return static_cast<float>(-deg / 180.0f * 3.141593); };
    info->bookRad = radians(info->bookDeg);
    info->leftRad = radians(info->leftDeg);
    info->rightRad = radians(info->rightDeg);
}

cv::Rect RedLineDell::bookRectangle(cv::RotatedRect bookBox)
{
    // The longer side becomes the width whatever the box's angle.
    const int longer = static_cast<int>(std::max(bookBox.size.width, bookBox.size.height));
    const int shorter = static_cast<int>(std::min(bookBox.size.width, bookBox.size.height));
    const int x = static_cast<int>(bookBox.center.x - static_cast<float>(longer / 2)) - 5;
    const int y = static_cast<int>(bookBox.center.y - static_cast<float>(shorter / 2));
    return cv::Rect(x, y, longer, shorter + 5);
}

void RedLineDell::cutCurveEnds(SpaceCurves *upright, int *spinePosition, int begin, int end, const int *edgeCut,
                               double resolutionFactor)
{
    if (upright->empty())
        throw BookRunAbort("no laser curve left to cut");
    const int n = static_cast<int>(upright->front().size());
    if (edgeCut[0] == 0)
        begin = 0;
    // The first curve's length sets the end for all: 1000 points at factor 2 end at 980.
    if (edgeCut[1] == 0)
        end = static_cast<int>(n - 10 * resolutionFactor);
    *spinePosition -= begin;
    for (SpaceCurve &curve : *upright) {
        if (begin >= end) {
            curve.clear();
            continue;
        }
        // By now the spine position has moved and earlier curves may be cut, so an abort leaves
        // both changed.
        if (begin < 0 || end > static_cast<int>(curve.size()))
            throw BookRunAbort("laser curve shorter than its cut");
        curve = SpaceCurve(curve.begin() + begin, curve.begin() + end);
    }
}

cv::Mat RedLineDell::uprightPhoto(cv::Point2f imageSpine, const CenterLineInfo &info)
{
    // Curve coordinates are photo pixels times scale.
    const cv::Point2f pivot(imageSpine.x / scale, imageSpine.y / scale);
    const cv::Mat left = imageHelper.imageRotate(photo, info.bookDeg + info.leftDeg, pivot);
    cv::Mat upright = imageHelper.imageRotate(photo, info.bookDeg + info.rightDeg, pivot);
    // A spine outside the photo would make colRange throw.
    const int split = std::clamp(static_cast<int>(pivot.x), 0, upright.cols);
    // Needs both turned pictures equal in height, else copyTo reallocates the temporary header and
    // upright keeps its old pixels.
    left.colRange(0, split).copyTo(upright.colRange(0, split));
    return upright;
}
