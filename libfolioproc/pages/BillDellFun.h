#ifndef BILLDELLFUN_H
#define BILLDELLFUN_H

#include <opencv2/core.hpp>

// Photographed bills with punch holes: the row of holes near each side edge is painted over
// with clean paper taken from between two holes, then the dark margin around the bill is
// filled. No state: build one on the stack per call.
//
// Sizes of holes, strips and gaps are in working pixels of a copy about 800 pixels wide.
class BillDellFun
{
public:
    BillDellFun();
    ~BillDellFun();

    // img: 8-bit BGR. Holes and margin are filled in img's own pixels; returns a view of img
    // without a 6-pixel frame. img itself comes back, untouched, when it is empty, 12 pixels
    // or less in a dimension, or not 8-bit BGR; with its holes filled but uncropped when the
    // margin step finds no bill.
    cv::Mat fillHole(cv::Mat img);

    // Fills the holes of one strip of working columns [first, end): img and grey are the
    // full-size picture and its grey (both written), holes and edges the working-scale hole
    // and edge maps, scale the working scale. A strip without at least four aligned round
    // holes and a clean gap between two of them stays as it was.
    void inpaintInner(cv::Mat img, cv::Mat grey, cv::Mat holes, cv::Mat edges, int first, int end,
                      float scale);

    // The margin inpainting of documents with the bill's parameters (working scale 0.43, a
    // 6-pixel frame). img itself comes back when it is unusable, mostly dark or has no outline.
    cv::Mat inpainBillBorder(cv::Mat img);

    // The margin sampler of BorderDetectFun::bilinearInterPolate.
    void bilinearInterPolate(cv::Mat source, cv::Mat destination, cv::Point target, float x, float y);

    // value clamped to [low, high]; the high bound is tested first.
    int dataLimit(int value, int low, int high);
};

#endif // BILLDELLFUN_H
