#include "RedLineDell.h"

// Curve mapping: a stand-in until that stage lands. Nothing is rendered, so a run that reaches
// it leaves its outputs untouched.

void RedLineDell::curveMapped(cv::Mat, cv::Mat, std::vector<std::vector<cv::Point>>, cv::RotatedRect,
                              BookHorizionLineInfo *, cv::Mat &, cv::Mat &, cv::Mat &, int, int, int *, int,
                              int *)
{
}
