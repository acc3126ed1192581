#include "BookDetectFun.h"

// Curve adjustments by the print and by the book outline. Not built yet: the spread runs on the
// laser curves as they are.

void BookDetectFun::accordCenterAdjustRedLine(cv::Mat, cv::Mat, CenterLineInfo, CurveLinePostion *, bool *, bool)
{
}

void BookDetectFun::accordBookborderAdjustRedLine_N(cv::Mat, cv::RotatedRect, cv::Point2f, CenterLineInfo,
                                                    CurveLinePostion *, bool *)
{
}
