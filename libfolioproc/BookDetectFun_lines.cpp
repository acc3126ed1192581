#include "BookDetectFun.h"

// Laser row search and line centring: stand-ins until the tracing lands. No laser row is found
// and points keep their rows.

int BookDetectFun::calRedLineVerticalSearchPs(cv::Mat, cv::RotatedRect, int *)
{
    return -1;
}

void BookDetectFun::calBookLineHorizionBorder(cv::Mat, int *searchRows, BookHorizionLineInfo *lineInfo,
                                              cv::RotatedRect)
{
    for (int e = 0; e < 4; ++e) {
        if (searchRows[e] < 0) {
            lineInfo[e].valid = false;
            lineInfo[e].xLeft = 0;
            lineInfo[e].xRight = 10;
        }
    }
}

std::vector<cv::Point> BookDetectFun::redLineCenterDetect(cv::Mat, cv::Mat, std::vector<cv::Point> points,
                                                          std::vector<cv::Point>, int)
{
    return points;
}
