#include "RedLineDell.h"

RedLineDell::RedLineDell()
{
    setMachineParam(0);
}

RedLineDell::~RedLineDell() = default;

void RedLineDell::setMachineParam(int type)
{
    book.setMachineParam(type);
}

void RedLineDell::imageDell_N(cv::Mat, cv::Mat, cv::Mat photoIn, cv::Mat &, cv::Mat &, cv::Mat &, int, int *,
                              int, int, bool)
{
    photo = photoIn;
}

cv::Mat RedLineDell::framsDiffDell(cv::Mat redDiff)
{
    return cv::Mat::zeros(redDiff.size(), CV_8UC1);
}
