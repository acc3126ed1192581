#ifndef IALGORITHMAPI_H
#define IALGORITHMAPI_H

#include <opencv2/core.hpp>

// The program's one way into libfolioproc: each wrapper forwards to one export with the same
// arguments in the same order and returns its result. No state, no locking, no conversion.
// The two book wrappers share the library's global engines: call them from the image worker
// only. The pattern and border wrappers may run on any thread.
class IAlgorithmApi
{
public:
    IAlgorithmApi() = delete;

    static const char *getVersion();
    // Machine type of the camera in use (its kind 0, 1 or 2).
    static void setDeviceType(int type);

    // Negative results mean the book capture failed.
    static int cvBookSpreadNoLaser(cv::Mat src, cv::Mat &whole, cv::Mat &left, cv::Mat &right,
                                   int pageSplit, int *blankFlags, int trim, int removeBlank,
                                   int fingerCot);
    static int cvBookSpreadWithLaser(cv::Mat src, cv::Mat noLaser, cv::Mat laser, cv::Mat &whole,
                                     cv::Mat &left, cv::Mat &right, int pageSplit,
                                     int *blankFlags, int trim, int removeBlank, int fingerCot);

    // A new single-channel page; src is not written.
    static cv::Mat cvImagePattern_BlackWhite(cv::Mat src);
    // Treats a three-channel src in its own pixels and returns it: pass a copy to keep the original.
    static cv::Mat cvImagePattern_Seal(cv::Mat src);
    static cv::Mat cvImagePattern_IDcardBG(cv::Mat src);

    static int cvFindDOCBorder(cv::Mat src, float *angle, float *x1, float *y1, float *x2,
                               float *y2, float *x3, float *y3, float *x4, float *y4);
    static int cvFindDOCMultiBorder(cv::Mat src, int *count, float *angles, float *x1, float *y1,
                                    float *x2, float *y2, float *x3, float *y3, float *x4,
                                    float *y4);

    static cv::Mat cvInpainBorder(cv::Mat src);
    // Switched off: return the picture unchanged.
    static cv::Mat cvAncientBookinpain(cv::Mat src);
    static cv::Mat cvBillHoleFill(cv::Mat src);

    // USB control of the scanner and the photo-finish hook: nothing uses them.
    static int usbLineControl(int value);
    static int usbBridgeControl(int value);
    static void usbInit();
    static int usbCrosslineControl(int value);
    static int usbGetPagesizeStatus();
    static void cvTakephotoFinish(int value);
};

#endif // IALGORITHMAPI_H
