/*
 * Turns away pictures at most 1000 columns wide with 0; a wider one is held in m_src, sharing its
 * pixels, m_results is zeroed and -1 returned.
 */
#include "RoughDetect.h"

#include <algorithm>
#include <iterator>

RoughDetect::RoughDetect() = default;

RoughDetect::~RoughDetect() = default;

int RoughDetect::detect(cv::Mat img, cv::Mat & /*whole*/, cv::Mat & /*left*/, cv::Mat & /*right*/,
                        int /*pageSplit*/, int * /*blankFlags*/, int /*trim*/,
                        int /*removeBlank*/, int /*refillFingers*/, bool /*fingerCot*/)
{
    if (img.cols <= 1000)
        return 0;
    m_src = img;
    std::fill(std::begin(m_results), std::end(m_results), 0);
    return -1;
}
