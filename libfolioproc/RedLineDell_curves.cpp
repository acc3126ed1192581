#include "RedLineDell.h"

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
    const std::vector<std::vector<cv::Point2f>> xy = BookDetectFun::vecsPt2Vecpt2f(curves);
    std::vector<std::vector<float>> z(xy.size());
    for (size_t k = 0; k < xy.size(); ++k)
        z[k].assign(xy[k].size(), 0.0f);
    return BookDetectFun::turnCurves(xy, z, centre, split, info);
}
