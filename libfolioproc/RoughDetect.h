#ifndef ROUGHDETECT_H
#define ROUGHDETECT_H

#include <opencv2/core.hpp>

// Book flattening from the book's outline, for cameras without laser lines.
//
// For now this is a stand-in with the engine's interface: it finds no book outline.
// Not re-entrant: the interface unit holds one global instance.
class RoughDetect
{
public:
    RoughDetect();
    ~RoughDetect();

    // img: 8-bit BGR still picture. Fills whole (pageSplit 0) or left and right (pageSplit 1),
    // writes blankFlags[2] when removeBlank is 1. Returns 0 when done, and also, doing nothing,
    // for a picture at most 1000 pixels wide; -1, outputs untouched, when the scene is too dark
    // or no book outline is found.
    int detect(cv::Mat img, cv::Mat &whole, cv::Mat &left, cv::Mat &right, int pageSplit,
               int *blankFlags, int trim, int removeBlank, int refillFingers, bool fingerCot);

    // The last picture given, held until the next run.
    cv::Mat m_src;

private:
    int m_results[10] = {};
};

#endif // ROUGHDETECT_H
