#include "RoughDetect.h"

// For now the spread is handed out as cut: whole in page mode 0, else its two halves.
void RoughDetect::bookSpread(cv::Mat upright, cv::Mat &full, cv::Mat &left, cv::Mat &right,
                             int pageMode, int * /*blankFlags*/, int /*trim*/, int /*whiteTest*/)
{
    if (upright.empty())
        return;
    if (pageMode == 0) {
        upright.copyTo(full);
        return;
    }
    const int half = upright.cols / 2;
    upright.colRange(0, half).copyTo(left);
    upright.colRange(half, upright.cols).copyTo(right);
}
