#include "RedLineDell.h"

// Page spread and flat rendering. Not built yet: no page is laid out, so a run ends before the
// rendering with its outputs untouched.

bool RedLineDell::calSpaceCurveSpread(cv::Mat, cv::Mat, cv::RotatedRect, cv::Point2f, CenterLineInfo,
                                      CurveLinePostion *, cv::Rect)
{
    return false;
}

void RedLineDell::bookSpread(cv::Mat, CurveLinePostion, CenterLineInfo, cv::Mat &, cv::Mat &, cv::Mat &, int, int *,
                             int)
{
}
