/*
 * Hands image calls straight to the library's exports, so results, error codes and output
 * arguments are the library's own. The exceptions near the end are stubs that return their input
 * or a fixed value. Control also runs the other way: folioprocExportFailed takes failure reports
 * and logs them, remembering the last one per thread to hold back repeats.
 */
#include "ialgorithmapi.h"

#include "InterfaceFP.h"

#include <QDebug>

#include <chrono>
#include <string>

// The library's reason for a failed run, logged once. The border finders run on every preview
// frame: the same failure again at once on the same thread is logged again only after a minute.
extern "C" void folioprocExportFailed(const char *exportName, const char *reason)
{
    using Clock = std::chrono::steady_clock;
    // One pair per thread, so no lock is needed and one thread's failures do not silence
    // another's.
    thread_local std::string last;
    thread_local Clock::time_point lastAt;
    // Building the text can throw, and no exception may leave through the C interface; the message
    // is then dropped.
    try {
        const std::string text = std::string(exportName ? exportName : "") + ": " + (reason ? reason : "");
        const Clock::time_point now = Clock::now();
        // lastAt is not renewed for a suppressed repeat, so a failure on every frame still shows
        // up about once a minute. Only the latest text is remembered: two failures that alternate
        // are both logged each time.
        if (text == last && now - lastAt < std::chrono::minutes(1))
            return;
        last = text;
        lastAt = now;
        qDebug().noquote() << "image library run failed in" << QString::fromStdString(text).trimmed();
    } catch (...) {
    }
}

const char *IAlgorithmApi::getVersion()
{
    return getVesion();
}

void IAlgorithmApi::setDeviceType(int type)
{
    setMachineType(type);
}

int IAlgorithmApi::cvBookSpreadNoLaser(cv::Mat src, cv::Mat &whole, cv::Mat &left, cv::Mat &right,
                                       int pageSplit, int *blankFlags, int trim, int removeBlank,
                                       int fingerCot)
{
    return bookSpreadNoLaser(src, whole, left, right, pageSplit, blankFlags, trim, removeBlank,
                             fingerCot);
}

int IAlgorithmApi::cvBookSpreadWithLaser(cv::Mat src, cv::Mat noLaser, cv::Mat laser,
                                         cv::Mat &whole, cv::Mat &left, cv::Mat &right,
                                         int pageSplit, int *blankFlags, int trim,
                                         int removeBlank, int fingerCot)
{
    // The three input pictures have the same type, so swapping two of them compiles without a
    // warning; the order is plain, laser off, laser on.
    return bookSpreadWithLaser(src, noLaser, laser, whole, left, right, pageSplit, blankFlags,
                               trim, removeBlank, fingerCot);
}

cv::Mat IAlgorithmApi::cvImagePattern_BlackWhite(cv::Mat src)
{
    return imagePattern_BlackWhite(src);
}

cv::Mat IAlgorithmApi::cvImagePattern_Seal(cv::Mat src)
{
    return imagePattern_Seal(src);
}

cv::Mat IAlgorithmApi::cvImagePattern_IDcardBG(cv::Mat src)
{
    return imagePattern_IDcardBG(src);
}

int IAlgorithmApi::cvFindDOCBorder(cv::Mat src, float *angle, float *x1, float *y1, float *x2,
                                   float *y2, float *x3, float *y3, float *x4, float *y4)
{
    return findDOCBorder(src, angle, x1, y1, x2, y2, x3, y3, x4, y4);
}

int IAlgorithmApi::cvFindDOCMultiBorder(cv::Mat src, int *count, float *angles, float *x1,
                                        float *y1, float *x2, float *y2, float *x3, float *y3,
                                        float *x4, float *y4)
{
    return findDOCMultiBorder(src, count, angles, x1, y1, x2, y2, x3, y3, x4, y4);
}

cv::Mat IAlgorithmApi::cvInpainBorder(cv::Mat src)
{
    return inpainBorder(src);
}

cv::Mat IAlgorithmApi::cvAncientBookinpain(cv::Mat src)
{
    // The returned matrix shares its pixels with src; writing to one changes the other.
    return src;
}

cv::Mat IAlgorithmApi::cvBillHoleFill(cv::Mat src)
{
    return src;
}

int IAlgorithmApi::usbLineControl(int)
{
    // A fixed answer; no device is touched.
    return 0;
}

int IAlgorithmApi::usbBridgeControl(int)
{
    return 0;
}

void IAlgorithmApi::usbInit() {}

int IAlgorithmApi::usbCrosslineControl(int)
{
    return 0;
}

int IAlgorithmApi::usbGetPagesizeStatus()
{
    // Unlike the other USB stubs, this one answers -1.
    return -1;
}

void IAlgorithmApi::cvTakephotoFinish(int) {}
