/*
 * Edge cut that reports 1 and leaves its arguments unwritten.
 */
#include "RedLineDell.h"

// Book edge cut.

int RedLineDell::useBookBoderCutEdge(cv::Mat, cv::RotatedRect &, int *)
{
    return 1;
}

void RedLineDell::bookHorizionBorderCalByRake(const int *, const int *, int, bool, int *)
{
}
