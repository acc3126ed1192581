#ifndef SEALPATTERN_H
#define SEALPATTERN_H

#include <opencv2/core.hpp>

#include "ImageDellFun1.h"

// Colour page treatments: the black-and-white page and the page that keeps its red seals.
//
// For now this is a stand-in with the class's interface: both treatments fail and return an
// empty picture. Built per call.
class SealPattern
{
public:
    SealPattern();
    ~SealPattern();

    // img: 8-bit BGR page; text: unused by the exports (they pass an empty one).
    // Returns the black-and-white page, or an empty picture on failure.
    cv::Mat detectN_WhiteBlack(cv::Mat img, char *text);

    // Same arguments; returns the page that keeps its red seals, or an empty picture.
    cv::Mat detectN(cv::Mat img, char *text);

private:
    cv::Mat m_work;
    ImageDellFun1 m_imageFun;
};

#endif // SEALPATTERN_H
