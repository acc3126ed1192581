/*
 * Both page treatments ignore their arguments and hand back an empty cv::Mat, so callers must test
 * for empty().
 */
#include "SealPattern.h"

SealPattern::SealPattern() = default;

SealPattern::~SealPattern() = default;

cv::Mat SealPattern::detectN_WhiteBlack(cv::Mat /*img*/, char * /*text*/)
{
    return cv::Mat();
}

cv::Mat SealPattern::detectN(cv::Mat /*img*/, char * /*text*/)
{
    return cv::Mat();
}
