#include "RedLineDell.h"

// Laser curve tracing and curve mapping: stand-ins until those stages land. No curve is found,
// so a run ends before the mapping and its outputs stay untouched.

std::vector<std::vector<cv::Point>> RedLineDell::curveDetect(cv::Mat, cv::Mat, cv::RotatedRect,
                                                             BookHorizionLineInfo *, cv::Mat)
{
    return {};
}

void RedLineDell::curveMapped(cv::Mat, cv::Mat, std::vector<std::vector<cv::Point>>, cv::RotatedRect,
                              BookHorizionLineInfo *, cv::Mat &, cv::Mat &, cv::Mat &, int, int, int *, int,
                              int *)
{
}
