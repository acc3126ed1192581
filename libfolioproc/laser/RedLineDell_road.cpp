// RedLineDell: the laser road from the frames to the pages: the working frames, the trace of its
// front half and imageDell_N, the whole run.
#include "RedLineDell.h"

#include <opencv2/imgproc.hpp>

#include "BookFinger.h"
#include "BorderDetectFun.h"
#include "RowResizer.h"

namespace {

// Narrow photos are only deskewed and cropped; wider ones take the laser road.
constexpr int kNarrowPhotoColumns = 2499;

} // namespace

void RedLineDell::reachStage(Stage stage)
{
    if (stageProbe)
        stageProbe(stage);
}

RedLineDell::LaserFrames RedLineDell::laserFrames(cv::Mat offFrame, cv::Mat onFrame, cv::Mat photoIn)
{
    const int H = static_cast<int>(book.workHeight);
    const int W = static_cast<int>(offFrame.cols * (book.workHeight / offFrame.rows));
    const cv::Size workSize(W, H);
    const bool type2 = book.machineType == 2;
    LaserFrames frames;
    cv::resize(photoIn, frames.workPhoto, workSize, 0, 0, cv::INTER_LINEAR);
    frames.redDiff.create(workSize, CV_8UC3);
    frames.redMask = cv::Mat::zeros(workSize, CV_8UC1);
    frames.lineIntensity.create(workSize, CV_8UC1);
    const int maskEnd = maskRows(H);
    const bool enlarging = onFrame.type() == CV_8UC3 && offFrame.type() == CV_8UC3 &&
                           onFrame.size() == offFrame.size() && W >= offFrame.cols && H >= offFrame.rows;
    if (type2 && enlarging) {
        // Enlarged, smoothed and differenced a row at a time: the three enlarged rows the
        // smoothing reads and the two smoothed rows stay in cache, and the enlarged frames are
        // never stored whole.
        RowResizer onEnlarged(onFrame, workSize);
        RowResizer offEnlarged(offFrame, workSize);
        cv::Mat onRing(3, W, CV_8UC3);
        cv::Mat offRing(3, W, CV_8UC3);
        int ringRow[3] = {-1, -1, -1};
        const auto enlarged = [&](int y) {
            const int r = cv::borderInterpolate(y, H, cv::BORDER_REFLECT_101);
            const int slot = r % 3;
            if (ringRow[slot] != r) {
                onEnlarged.row(r, onRing.ptr<uchar>(slot));
                offEnlarged.row(r, offRing.ptr<uchar>(slot));
                ringRow[slot] = r;
            }
            return slot;
        };
        std::vector<ushort> sums(static_cast<size_t>(W) * 3);
        cv::Mat onRow(1, W, CV_8UC3);
        cv::Mat offRow(1, W, CV_8UC3);
        for (int y = 0; y < H; ++y) {
            const int above = enlarged(y - 1);
            const int middle = enlarged(y);
            const int below = enlarged(y + 1);
            smoothRow(onRing.ptr<uchar>(above), onRing.ptr<uchar>(middle), onRing.ptr<uchar>(below), W, sums.data(),
                      onRow.ptr<uchar>());
            smoothRow(offRing.ptr<uchar>(above), offRing.ptr<uchar>(middle), offRing.ptr<uchar>(below), W,
                      sums.data(), offRow.ptr<uchar>());
            laserDifferenceRows(onRow, offRow, y, maskEnd, &frames);
        }
        reachStage(Stage::Frames);
        reachStage(Stage::RedMask);
        return frames;
    }
    cv::Mat off;
    cv::Mat on;
    if (enlarging) {
        // The brightness match needs the whole frames: enlarged row by row into them.
        off.create(workSize, CV_8UC3);
        on.create(workSize, CV_8UC3);
        RowResizer offEnlarged(offFrame, workSize);
        RowResizer onEnlarged(onFrame, workSize);
        for (int y = 0; y < H; ++y) {
            offEnlarged.row(y, off.ptr<uchar>(y));
            onEnlarged.row(y, on.ptr<uchar>(y));
        }
    } else {
        cv::resize(offFrame, off, workSize, 0, 0, cv::INTER_LINEAR);
        cv::resize(onFrame, on, workSize, 0, 0, cv::INTER_LINEAR);
    }
    if (!type2)
        matchBrightness(off, on);
    // Smoothed a band of rows at a time and differenced while the band is in cache. Each band is
    // smoothed with the kernel's reach of real rows around it (and the frame's own border at the
    // frame's ends), so its rows get the same bytes as smoothing the whole frame at once.
    const int k = type2 ? 3 : 5;
    const int reach = k / 2;
    constexpr int kBand = 16;
    cv::Mat offSmooth;
    cv::Mat onSmooth;
    for (int y0 = 0; y0 < H; y0 += kBand) {
        const int y1 = std::min(y0 + kBand, H);
        const int top = std::max(y0 - reach, 0);
        const cv::Range source(top, std::min(y1 + reach, H));
        const cv::Range rows(y0 - top, y1 - top);
        cv::GaussianBlur(off.rowRange(source), offSmooth, cv::Size(k, k), 0.0, 0.0,
                         cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);
        cv::GaussianBlur(on.rowRange(source), onSmooth, cv::Size(k, k), 0.0, 0.0,
                         cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);
        laserDifferenceRows(onSmooth.rowRange(rows), offSmooth.rowRange(rows), y0, maskEnd, &frames);
    }
    reachStage(Stage::Frames);
    reachStage(Stage::RedMask);
    return frames;
}

RedLineDell::LaserTrace RedLineDell::trace(cv::Mat offFrame, cv::Mat onFrame, cv::Mat photoIn, int trim,
                                           bool isCot, Stage last)
{
    LaserTrace t;
    photo = photoIn;
    scale = static_cast<float>(book.workHeight / photoIn.rows);
    // Frames of another aspect or too small cannot be laid over the photo, and their working
    // size could ask for any amount of memory: no run.
    if (!framesFitPhoto(offFrame.size(), onFrame.size(), photoIn.size()))
        return t;
    t.frames = laserFrames(offFrame, onFrame, photoIn);
    if (last < Stage::Fingers)
        return t;

    t.fingerMask = cv::Mat::zeros(t.frames.workPhoto.size(), CV_8UC1);
    const bookfinger::FingerPolicy policy = bookfinger::atMachineResolution(bookfinger::kLaserFingers, book.columnsPerMm(), book.rowsPerMm());
    t.bookBox = isCot ? bookfinger::detectFingerCot(photo, t.frames.workPhoto, t.fingerMask, scale, policy)
                      : bookfinger::detectFinger(photo, t.frames.workPhoto, t.fingerMask, scale, policy);
    t.bookBox = BorderDetectFun::toLegacyRect(t.bookBox);
    t.outline = t.bookBox;
    t.fingers = fingerMaskToWorking(t.fingerMask, t.bookBox);
    book.eraseBookFingerRegion(t.fingers, t.frames.lineIntensity, t.frames.redMask);
    reachStage(Stage::Fingers);
    if (last < Stage::EdgeCut)
        return t;

    if (trim == 2)
        useBookBoderCutEdge(t.frames.workPhoto, t.bookBox, t.edgeCut);
    reachStage(Stage::EdgeCut);
    if (last < Stage::Curves)
        return t;

    traceCurves(&t);
    reachStage(Stage::Curves);
    return t;
}

void RedLineDell::traceCurves(LaserTrace *t)
{
    // Traced over the whole outline: the edge cut keeps the bent outer strip out of the measuring,
    // and the page's flat width over that strip comes from its own curves, not from a guess.
    t->curves = curveDetect(t->frames.lineIntensity, t->frames.redMask, t->outline, t->lineInfo, t->frames.redDiff,
                            t->fingers);
}

void RedLineDell::imageDell_N(cv::Mat offFrame, cv::Mat onFrame, cv::Mat photoIn, cv::Mat &spreadOut,
                              cv::Mat &leftOut, cv::Mat &rightOut, int pageMode, int *blankFlags, int trim,
                              int whiteTest, bool isCot)
{
    CV_Assert(!offFrame.empty() && !onFrame.empty() && !photoIn.empty());
    if (photoIn.cols <= kNarrowPhotoColumns) {
        const NarrowCrop crop = deskewNarrowPhoto(photoIn);
        if (!crop.spread.empty()) {
            // No pages where the frames are not the photo's, the crop is no book's or its halves
            // would cut a page through: the caller keeps the photo whole.
            const int split = framesMatchPhoto(offFrame.size(), onFrame.size(), photoIn.size())
                                  ? narrowSplit(photoIn, crop, pageMode)
                                  : -1;
            if (split < 0)
                return;
            const cv::Mat left = crop.spread.colRange(0, split);
            const cv::Mat right = crop.spread.colRange(split, crop.spread.cols);
            if (whiteTest == 1 && blankFlags)
                blankPageFlags(left, right, blankFlags);
            spreadOut = crop.spread;
            leftOut = left;
            rightOut = right;
            return;
        }
    }

    LaserTrace t = trace(offFrame, onFrame, photoIn, trim, isCot);
    if (t.curves.empty())
        return;

    // The mapping fills headers of its own (never the caller's buffers); the caller's outputs
    // change only once the whole run is through, and only those the mapping filled.
    cv::Mat spread;
    cv::Mat left;
    cv::Mat right;
    int blank[2] = {0, 0};
    if (blankFlags) {
        blank[0] = blankFlags[0];
        blank[1] = blankFlags[1];
    }
    curveMapped(t.frames.workPhoto, t.frames.lineIntensity, t.curves, t.bookBox, t.lineInfo, spread, left, right, trim,
                whiteTest, blank, pageMode, t.edgeCut, &t.outline);
    reachStage(Stage::Mapping);
    if (!spread.empty())
        spreadOut = spread;
    if (!left.empty())
        leftOut = left;
    if (!right.empty())
        rightOut = right;
    if (blankFlags) {
        blankFlags[0] = blank[0];
        blankFlags[1] = blank[1];
    }
}
