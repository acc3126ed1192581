#ifndef REDLINEDELL_H
#define REDLINEDELL_H

#include <opencv2/core.hpp>

#include "ImageDellFun1.h"
#include "MathFun1.h"
#include "PointFUN.h"

// Book flattening with projected laser lines.
//
// For now this is a stand-in with the engine's interface: it keeps the machine parameter set
// and its last still picture, and finds no laser curve, so its outputs stay as they were.
// Not re-entrant: the interface unit holds one global instance.
class RedLineDell
{
public:
    RedLineDell();
    ~RedLineDell();

    // Machine type 0, 1 or 2 loads that type's parameter set; any other value keeps the set
    // loaded before (set 0 from construction).
    void setMachineParam(int machineType);

    // noLaser, laser, photo: 8-bit BGR frames without and with the laser lines and the still
    // picture. Fills whole (pageSplit 0) or left and right (pageSplit 1); writes blankFlags[2]
    // when removeBlank is 1. Outputs it cannot fill stay as they were.
    void imageDell_N(cv::Mat noLaser, cv::Mat laser, cv::Mat photo, cv::Mat &whole, cv::Mat &left,
                     cv::Mat &right, int pageSplit, int *blankFlags, int trim, int removeBlank,
                     bool fingerCot);

    // The machine type whose parameter set is loaded.
    int machineParam() const { return m_paramSet; }

    cv::Mat m_photo;
    float m_scale = 1.0f;

private:
    PointFUN m_pointFun;
    MathFun1 m_mathFun;
    ImageDellFun1 m_imageFun;
    int m_paramSet = 0; // stands for the book model's loaded parameter set
};

#endif // REDLINEDELL_H
