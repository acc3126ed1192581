/*
 * Each routine answers with a fixed neutral result and looks at no more than the size of a
 * picture: the box finders give a box of zero size, the mask makers a new all-zero mask. The void
 * routines write nothing through their pointers or into their pictures. No state is shared and the
 * order of calls does not matter, but an output variable keeps what its caller put there, so it
 * needs a value beforehand.
 */
#include "BookDetectFun.h"

// Finger and book outline detection: stand-ins until the detectors land. They find no book
// and no finger; every picture and mask stays as it was.

cv::RotatedRect BookDetectFun::detectFinger(cv::Mat, cv::Mat, cv::Mat, float)
{
    return cv::RotatedRect();
}

cv::RotatedRect BookDetectFun::detectFingerCot(cv::Mat, cv::Mat, cv::Mat, float)
{
    return cv::RotatedRect();
}

cv::RotatedRect BookDetectFun::counterDetect(cv::Mat)
{
    return cv::RotatedRect();
}

cv::Mat BookDetectFun::fingerErase_TotalRigion(cv::Mat colour, cv::Mat)
{
    return cv::Mat::zeros(colour.size(), CV_8UC1);
}

void BookDetectFun::fingerErase_TotalRigionIn(cv::Mat, cv::Mat, cv::Mat, int *, int *, int, int, int, int, bool)
{
}

float BookDetectFun::fingerErase_TotalRigionRedRatio(cv::Mat, cv::Mat)
{
    return 1.0f;
}

cv::Mat BookDetectFun::fingerErase_RigionDetect(cv::Mat colour, cv::Mat, cv::RotatedRect, BookRectInfo *, bool *)
{
    // The mask matches the colour picture's size at one byte per pixel; the record and the flag
    // stay unwritten.
    return cv::Mat::zeros(colour.size(), CV_8UC1);
}

int BookDetectFun::getFingerContourIndex(cv::Mat, std::vector<cv::Point>, int, int, int)
{
    return 0;
}

void BookDetectFun::fingerErase_RigionFill(cv::Mat, cv::Mat, BookRectInfo, float, bool *)
{
}

void BookDetectFun::interpolationY(cv::Mat, int, int, int, int, BookRectInfo, std::vector<cv::Point> *)
{
}

void BookDetectFun::finderBoderSmooth(cv::Mat, std::vector<cv::Point>, bool)
{
}

void BookDetectFun::getFingerTBBorder(cv::Mat, std::vector<cv::Point>, cv::Rect, int, bool, bool, int *)
{
}

cv::Mat BookDetectFun::getInnerFinger(cv::Mat zone, cv::Mat, bool, bool)
{
    return cv::Mat::zeros(zone.size(), CV_8UC1);
}
