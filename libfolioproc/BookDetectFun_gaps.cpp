/*
 * Answers with constants and reads none of its arguments: four empty point lists, the unit vector
 * (0, -1), which points up in picture rows, and -1 for the interval. The line records passed in
 * stay unwritten.
 */
#include "BookDetectFun.h"

// Laser-line gap repair.

std::vector<std::vector<cv::Point>> BookDetectFun::redLineHugeDefectCompation(cv::Mat, int **, int,
                                                                              cv::RotatedRect,
                                                                              BookHorizionLineInfo *)
{
    return std::vector<std::vector<cv::Point>>(4);
}

cv::Point2f BookDetectFun::getBoxshortLineVec(cv::RotatedRect)
{
    return cv::Point2f(0.0f, -1.0f);
}

int BookDetectFun::calEffectInterval(cv::Mat, int *, int, int, std::vector<int>, cv::Point, int, cv::Point2f,
                                     cv::Point2f, float)
{
    return -1;
}
