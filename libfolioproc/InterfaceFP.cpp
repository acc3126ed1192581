#include "InterfaceFP.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include <opencv2/imgproc.hpp>

#include "BillDellFun.h"
#include "BookDetectFun.h"
#include "BorderDetectFun.h"
#include "ImageDellFun.h"
#include "ImagePattern.h"
#include "RedLineDell.h"
#include "RoughDetect.h"
#include "SealPattern.h"

// The library's lasting state. Written by setMachineType on the GUI thread and read on the
// camera and worker threads, hence atomic. The engines are built in this order at load.
static std::atomic<int> gMachineType{0};
RoughDetect gRoughDetect;
ImagePattern gImagePattern;
RedLineDell redLineDell;
// The laser engine is one global whose runs write its members: one run at a time.
static std::mutex gRedLineDellMutex;
// Likewise for the engine without laser lines.
static std::mutex gRoughDetectMutex;

namespace {

// The channel counts an export takes, one bit each; every export takes 8-bit unsigned channels
// only. The engines read their pictures at three (or one) bytes a pixel whatever the type says,
// so a picture of another type must stop at the door, before any pixel is read.
enum Channels : unsigned {
    kGrey = 1u << 1,
    kGreyAlpha = 1u << 2,
    kBgr = 1u << 3,
    kBgra = 1u << 4,
};
constexpr unsigned kColour = kBgr | kBgra;
constexpr unsigned kAnyChannels = kGrey | kGreyAlpha | kBgr | kBgra;
// A picture may have up to 512 channels: a count past the masks' is refused before it is shifted
// by, which past 31 would be undefined (35 channels read as 3 on this machine).
constexpr int kMostChannels = 4;

// Whether an export taking CHANNELS may read PICTURE; an empty picture is never taken.
bool takes(const cv::Mat &picture, unsigned channels)
{
    const int n = picture.channels();
    return !picture.empty() && picture.dims == 2 && picture.depth() == CV_8U && n >= 1 && n <= kMostChannels &&
           (channels & (1u << n)) != 0;
}

// The export's own three-channel copy; the caller's pixels are never written.
cv::Mat toBgr(const cv::Mat &src)
{
    if (src.channels() != 4)
        return src;
    cv::Mat bgr;
    cv::cvtColor(src, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

// A three-channel copy of the export's own: the laser engine refills and keeps its pictures.
cv::Mat ownBgr(const cv::Mat &src)
{
    if (src.channels() != 4)
        return src.clone();
    cv::Mat bgr;
    cv::cvtColor(src, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

// Hands the reason of the exception being caught to the program's hook, when one is loaded.
// Called from an export's catch clause; nothing leaves it.
void tellFailure(const char *exportName) noexcept
{
    if (!folioprocExportFailed)
        return;
    try {
        try {
            throw;
        } catch (const std::exception &e) {
            folioprocExportFailed(exportName, e.what());
        } catch (...) {
            folioprocExportFailed(exportName, "an exception of no known type");
        }
    } catch (...) {
    }
}

int bookResult(int pageSplit, const cv::Mat &whole, const cv::Mat &left, const cv::Mat &right)
{
    if (pageSplit == 1)
        return (!left.empty() && !right.empty()) ? 0 : -2;
    if (pageSplit == 0)
        return whole.empty() ? -3 : 0;
    return 0;
}

// A book run's pictures and flags, its own: the caller's change only when the run gave what was
// asked for, so a failed run leaves them as they were.
struct BookRun
{
    cv::Mat whole, left, right;
    int blank[2] = {0, 0};

    explicit BookRun(const int *blankFlags)
    {
        if (blankFlags) {
            blank[0] = blankFlags[0];
            blank[1] = blankFlags[1];
        }
    }

    // Every split other than 0 asks for the two pages: a run that gave none has failed.
    int handOver(int pageSplit, cv::Mat &toWhole, cv::Mat &toLeft, cv::Mat &toRight, int *blankFlags) const
    {
        const int result = bookResult(pageSplit == 0 ? 0 : 1, whole, left, right);
        if (result != 0)
            return result;
        toWhole = whole;
        toLeft = left;
        toRight = right;
        if (blankFlags) {
            blankFlags[0] = blank[0];
            blankFlags[1] = blank[1];
        }
        return 0;
    }
};

// Widths of the scanner cameras' stills, which the engine without laser lines is built for (its
// thresholds are so many pixels). A photo outside them is flattened at the nearer one and its pages
// scaled back, so that it fares as the same photo from the camera.
constexpr int kNoLaserMinWidth = 2592;
constexpr int kNoLaserMaxWidth = 4000;
// No picture is worked with more pixels than the largest still the export works at its own size
// (4000 x 3000): a tall page is enlarged less, a huge picture is reduced, and a few bytes of file
// cannot ask for gigabytes.
constexpr double kNoLaserMaxArea = 4000.0 * 3000.0;
// No open book, single page or strip along a spine comes near 1:16 either way: a picture past it
// holds no book (nor could it be worked 1000 columns wide within that area).
constexpr double kNoLaserMaxAspect = 16.0;
// The engine finds a book only in a picture wider than this (its working copy is 1000 columns).
constexpr int kNoLaserEngineWidth = 1000;
// The longest side the engine's warps take (cv::remap's coordinates are 16-bit).
constexpr int kNoLaserMaxSide = 32767;

double noLaserScale(cv::Size size)
{
    const double area = static_cast<double>(size.width) * size.height;
    double scale = 1.0;
    if (size.width < kNoLaserMinWidth)
        scale = static_cast<double>(kNoLaserMinWidth) / size.width;
    else if (size.width > kNoLaserMaxWidth)
        scale = static_cast<double>(kNoLaserMaxWidth) / size.width;
    const double areaScale = std::sqrt(kNoLaserMaxArea / area);
    // A picture at the cameras' widths within the area keeps its resolution.
    return scale > 1.0 ? std::max(1.0, std::min(scale, areaScale)) : std::min(scale, areaScale);
}

// The stored machine's camera for a photo of its 4:3 field; a picture of another shape (cropped,
// turned, another camera's) has its camera not known.
RoughDetect::Camera noLaserCamera(cv::Size size)
{
    RoughDetect::Camera camera;
    if (std::abs(3.0 * size.width - 4.0 * size.height) > 0.005 * 3.0 * size.width)
        return camera;
    double x = 0.0, y = 0.0, focal = 0.0;
    if (BookDetectFun::cameraShares(gMachineType.load(std::memory_order_relaxed), &x, &y, &focal)) {
        camera.axisX = x;
        camera.axisY = y;
        camera.focal = focal;
    }
    return camera;
}

cv::Size noLaserWorkSize(cv::Size size)
{
    const double scale = noLaserScale(size);
    return scale == 1.0 ? size : cv::Size(cvRound(size.width * scale), std::max(1, cvRound(size.height * scale)));
}

// False for a picture in which no book can be found, refused before any copy is made: one past
// 1:16, or one that, brought to the size it is worked at, would be too narrow for the engine to
// look for a book in, or too long for its warps.
bool noLaserFits(cv::Size size)
{
    const double longer = std::max(size.width, size.height);
    const double shorter = std::min(size.width, size.height);
    if (longer > kNoLaserMaxAspect * shorter)
        return false;
    const cv::Size work = noLaserWorkSize(size);
    return work.width > kNoLaserEngineWidth && work.width <= kNoLaserMaxSide && work.height <= kNoLaserMaxSide;
}

void scaleBack(cv::Mat &page, double scale)
{
    if (page.empty() || scale == 1.0)
        return;
    const cv::Size size(std::max(1, cvRound(page.cols / scale)), std::max(1, cvRound(page.rows / scale)));
    cv::Mat scaled;
    cv::resize(page, scaled, size, 0, 0, scale > 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    page = scaled;
}

} // namespace

const char *getVesion()
{
    static const char version[] = "20230523-linux";
    return version;
}

int setMachineType(int type)
{
    gMachineType.store(type, std::memory_order_relaxed);
    return 0;
}

int bookSpreadNoLaser(cv::Mat src, cv::Mat &whole, cv::Mat &left, cv::Mat &right, int pageSplit,
                      int *blankFlags, int trim, int removeBlank, int fingerCot)
{
    if (!takes(src, kColour))
        return -1;
    if (!noLaserFits(src.size()))
        return -1;
    try {
        const std::lock_guard<std::mutex> lock(gRoughDetectMutex);
        // The engine paints fingers into its picture, turns it upright and holds it until the
        // next run: it gets a copy of its own, so the caller's pixels stay as they were.
        // The copy reuses the last run's buffer, which the engine holds anyway: a fresh photo-sized
        // picture costs more in first-touch page faults than the copy itself.
        static cv::Mat copy;
        const double scale = noLaserScale(src.size());
        const cv::Mat bgr = toBgr(src);
        if (scale == 1.0)
            bgr.copyTo(copy);
        else
            cv::resize(bgr, copy, noLaserWorkSize(src.size()), 0, 0, scale > 1.0 ? cv::INTER_CUBIC : cv::INTER_AREA);
        gRoughDetect.setCamera(noLaserCamera(src.size()));
        BookRun run(blankFlags);
        gRoughDetect.detect(copy, run.whole, run.left, run.right, pageSplit, run.blank, trim, removeBlank, 1,
                            fingerCot == 1);
        scaleBack(run.whole, scale);
        scaleBack(run.left, scale);
        scaleBack(run.right, scale);
        return run.handOver(pageSplit, whole, left, right, blankFlags);
    } catch (...) {
        tellFailure(__func__);
        return -1;
    }
}

int bookSpreadWithLaser(cv::Mat src, cv::Mat noLaser, cv::Mat laser, cv::Mat &whole,
                        cv::Mat &left, cv::Mat &right, int pageSplit, int *blankFlags, int trim,
                        int removeBlank, int fingerCot)
{
    try {
        const std::lock_guard<std::mutex> lock(gRedLineDellMutex);
        const int machineType = gMachineType.load(std::memory_order_relaxed);
        if (machineType >= 0 && machineType <= 2)
            redLineDell.setMachineParam(machineType);
        if (!takes(src, kColour) || !takes(noLaser, kColour) || !takes(laser, kColour))
            return -1;

        // An own copy of the photo: the engine refills it and holds it until the next run, and
        // the caller's picture must stay as it was. The frames are only read (resized first).
        const cv::Mat bgrSrc = ownBgr(src);
        const cv::Mat bgrNoLaser = toBgr(noLaser);
        const cv::Mat bgrLaser = toBgr(laser);
        BookRun run(blankFlags);
        redLineDell.imageDell_N(bgrNoLaser, bgrLaser, bgrSrc, run.whole, run.left, run.right, pageSplit,
                                run.blank, trim, removeBlank, fingerCot == 1);
        return run.handOver(pageSplit, whole, left, right, blankFlags);
    } catch (...) {
        tellFailure(__func__);
        return -1;
    }
}

cv::Mat inpainBorder(cv::Mat src)
{
    if (!takes(src, kBgr))
        return src;
    try {
        return BorderDetectFun().inpainDocument(src);
    } catch (...) {
        tellFailure(__func__);
        return cv::Mat();
    }
}

cv::Mat ancientBookinpain(cv::Mat src)
{
    if (!takes(src, kBgr))
        return src;
    try {
        return BorderDetectFun().inpainAncientBook(src);
    } catch (...) {
        tellFailure(__func__);
        return cv::Mat();
    }
}

cv::Mat imagePattern_BlackWhite(cv::Mat src)
{
    if (!takes(src, kAnyChannels))
        return cv::Mat();
    try {
        SealPattern pattern;
        char text[] = "";
        return pattern.detectN_WhiteBlack(toBgr(src), text);
    } catch (...) {
        tellFailure(__func__);
        return cv::Mat();
    }
}

cv::Mat imagePattern_Seal(cv::Mat src)
{
    if (!takes(src, kAnyChannels))
        return cv::Mat();
    try {
        SealPattern pattern;
        char text[] = "";
        return pattern.detectN(toBgr(src), text);
    } catch (...) {
        tellFailure(__func__);
        return cv::Mat();
    }
}

cv::Mat imagePattern_IDcardBG(cv::Mat src)
{
    if (!takes(src, kColour))
        return cv::Mat();
    try {
        ImageDellFun treatment;
        return treatment.enhanceBackGround(toBgr(src));
    } catch (...) {
        tellFailure(__func__);
        return cv::Mat();
    }
}

int findDOCBorder(cv::Mat src, float *angle, float *x1, float *y1, float *x2, float *y2,
                  float *x3, float *y3, float *x4, float *y4)
{
    if (!takes(src, kColour))
        return 0;
    try {
        // Both finders read the picture once, into grey, which drops a fourth channel.
        BorderDetectFun finder;
        if (gMachineType.load(std::memory_order_relaxed) == 2)
            finder.findboard_T2(src, angle, x1, y1, x2, y2, x3, y3, x4, y4);
        else
            finder.findboard(src, angle, x1, y1, x2, y2, x3, y3, x4, y4);
    } catch (...) {
        // The finders write their outputs last, so a failure leaves them as the caller set them.
        tellFailure(__func__);
    }
    return 0;
}

int findDOCMultiBorder(cv::Mat src, int *count, float *angles, float *x1, float *y1, float *x2,
                       float *y2, float *x3, float *y3, float *x4, float *y4)
{
    if (!takes(src, kColour))
        return -1;
    try {
        // The finder writes its outputs last, so a failure leaves them as the caller set them.
        BorderDetectFun().findEdge_onemore(src, count, angles, x1, y1, x2, y2, x3, y3, x4, y4);
        return 0;
    } catch (...) {
        tellFailure(__func__);
        return -1;
    }
}

int fp_blackBorderR(cv::Mat &src)
{
    if (!takes(src, kBgr))
        return 0;
    try {
        // The picture is narrowed only once the cut is known: a failure leaves it as it was.
        BorderDetectFun().blackBorderDell(src);
    } catch (...) {
        tellFailure(__func__);
    }
    return 0;
}

cv::Mat fp_billHoleFill(cv::Mat src)
{
    if (!takes(src, kBgr))
        return src;
    try {
        return BillDellFun().fillHole(src);
    } catch (...) {
        tellFailure(__func__);
        return cv::Mat();
    }
}

// Hidden like everything but the exports; the library has always carried an entry point.
int main()
{
    return 0;
}
