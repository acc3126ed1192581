#include "BookDetectFun.h"

// Curve smoothing in space: the upright laser curves made smooth, sampled per page column and
// taken to space. Not built yet: the record stays empty, so the spread finds no page to lay out
// and the run ends with its outputs untouched.

void BookDetectFun::redLineCB_Smooth(cv::Mat, SpaceCurves *, SpaceCurves *, cv::Point2f, cv::Point2f, int,
                                     BookHorizionLineInfo *, CenterLineInfo, CurveLinePostion *)
{
}
