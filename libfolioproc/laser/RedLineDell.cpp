#include "RedLineDell.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "BorderDetectFun.h"
#include "RegionWarp.h"
#include "RoughDetect.h"
#include "RoughDetectPrint.h"

RedLineDell::RedLineDell()
{
    setMachineParam(0);
}

RedLineDell::~RedLineDell() = default;

void RedLineDell::setMachineParam(int type)
{
    book.setMachineParam(type);
}

bool RedLineDell::framesMatchPhoto(cv::Size offFrame, cv::Size onFrame, cv::Size photo)
{
    if (photo.width <= 0 || photo.height <= 0)
        return false;
    const double photoAspect = static_cast<double>(photo.width) / photo.height;
    for (const cv::Size frame : {offFrame, onFrame}) {
        if (std::min(frame.width, frame.height) < kMinFrameSide)
            return false;
        const double aspect = static_cast<double>(frame.width) / frame.height;
        if (std::abs(aspect / photoAspect - 1.0) > 0.02)
            return false;
    }
    return true;
}

bool RedLineDell::framesFitPhoto(cv::Size offFrame, cv::Size onFrame, cv::Size photo) const
{
    if (!framesMatchPhoto(offFrame, onFrame, photo))
        return false;
    // The working width follows the off frame: workHeight rows at its aspect.
    const double workRows = book.workHeight;
    const double workArea = workRows * std::floor(offFrame.width * (workRows / offFrame.height));
    return workArea <= 4.0 * static_cast<double>(photo.width) * photo.height;
}

RedLineDell::NarrowCrop RedLineDell::deskewNarrowPhoto(cv::Mat photoIn)
{
    NarrowCrop crop;
    cv::Mat grey;
    cv::cvtColor(photoIn, grey, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(grey, grey, cv::Size(3, 3), 3.0, 3.0);
    cv::threshold(grey, grey, 70, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(grey, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    if (contours.empty())
        return crop;

    size_t chosen = 0;
    int bestArea = 0;
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::RotatedRect r = BorderDetectFun::toLegacyRect(cv::minAreaRect(contours[i]));
        const int area = static_cast<int>(r.size.width * r.size.height);
        if (area > bestArea) {
            bestArea = area;
            chosen = i;
        }
    }

    // A page on the platform is the bulk of what is bright in the photo. When the largest outline
    // holds less than a third of the bright pixels, dark lines cut the picture into pieces (a
    // grid, print over the whole frame) and the outline is one piece of it, not the page.
    cv::Mat chosenRegion = cv::Mat::zeros(grey.size(), CV_8UC1);
    cv::drawContours(chosenRegion, contours, static_cast<int>(chosen), cv::Scalar(255), cv::FILLED);
    const int bright = cv::countNonZero(grey);
    const int brightInside = cv::countNonZero(chosenRegion & grey);
    if (3 * static_cast<int64_t>(brightInside) < bright)
        return crop;

    const cv::RotatedRect box = BorderDetectFun::toLegacyRect(cv::minAreaRect(contours[chosen]));
    float angle = box.angle;
    float cropWidth = box.size.width;
    float cropHeight = box.size.height;
    if (box.angle < -45.0f) {
        angle = box.angle + 90.0f;
        cropWidth = box.size.height;
        cropHeight = box.size.width;
    }
    const cv::Mat rotated = imageHelper.imageRotate(photoIn, angle, box.center);

    const int x0 = MathFun1::dataRangeDetect(static_cast<int>(box.center.x - cropWidth / 2), 0, rotated.cols - 1);
    const int x1 = MathFun1::dataRangeDetect(static_cast<int>(box.center.x + cropWidth / 2), 0, rotated.cols - 1);
    const int y0 = MathFun1::dataRangeDetect(static_cast<int>(box.center.y - cropHeight / 2), 0, rotated.rows - 1);
    const int y1 = MathFun1::dataRangeDetect(static_cast<int>(box.center.y + cropHeight / 2), 0, rotated.rows - 1);
    if (x1 <= x0 || y1 <= y0)
        throw BookRunAbort("empty page crop");

    crop.spread = rotated(cv::Range(y0, y1), cv::Range(x0, x1));
    crop.turn = cv::getRotationMatrix2D(box.center, angle, 1.0);
    crop.turn.at<double>(0, 2) -= x0;
    crop.turn.at<double>(1, 2) -= y0;
    crop.box = box;
    return crop;
}

int RedLineDell::narrowSplit(cv::Mat photoIn, const NarrowCrop &crop, int pageMode)
{
    // The crop is the book only where it is one the cameras hold and keeps the photo's print, as
    // the engine without laser lines judges its own cut.
    RoughDetect::UprightCut cut;
    cut.picture = crop.spread;
    cut.turn = crop.turn;
    if (!RoughDetect::coversABook(crop.box, photoIn.size()) || !RoughDetect::holdsPrint(photoIn, cut))
        return -1;
    const int w = crop.spread.cols;
    const int middle = w / 2;
    if (pageMode == 0)
        return middle;
    // Halves with no borders to find the spine on: two pages side by side make a crop wider than
    // tall, parted at a gutter; a taller crop (a page alone) or a split through print is no spread.
    if (w < 2 || w < crop.spread.rows)
        return -1;
    // Read as the engine without laser lines reads a small photo, enlarged to a camera still's
    // scale: letters of a few pixels are no strokes to tell a gutter by.
    const double enlarge = std::max(1.0, 1000.0 / std::min(w, crop.spread.rows));
    cv::Mat book = crop.spread;
    if (enlarge > 1.0)
        cv::resize(crop.spread, book, cv::Size(), enlarge, enlarge, cv::INTER_CUBIC);
    // The outline's middle need not be the spine (pages of unequal width, an edge in shade): the
    // gutter nearest it, within the band the test reads round it. Steps narrower than a gutter
    // (3 % of the book) land in every one.
    const int step = std::max(1, w / 50);
    for (int offset = 0; offset <= 2 * w / 25; offset += step) {
        for (const int column : {middle - offset, middle + offset}) {
            const roughprint::Gutter gutter = roughprint::gutterAt(book, cvRound(column * enlarge));
            if (gutter.isGutter)
                return std::clamp(cvRound(gutter.column / enlarge), 1, w - 1);
        }
    }
    return -1;
}

void RedLineDell::matchBrightness(cv::Mat offFrame, cv::Mat onFrame)
{
    CV_Assert(offFrame.type() == CV_8UC3 && onFrame.type() == CV_8UC3 && offFrame.size() == onFrame.size());
    cv::Mat offHsv;
    cv::cvtColor(offFrame, offHsv, cv::COLOR_BGR2HSV);
    // V of an 8-bit HSV pixel is its largest channel: the on frame needs no conversion.
    cv::Mat onV(onFrame.size(), CV_8UC1);
    for (int y = 0; y < onFrame.rows; ++y) {
        const uchar *p = onFrame.ptr<uchar>(y);
        uchar *v = onV.ptr<uchar>(y);
        for (int x = 0; x < onFrame.cols; ++x)
            v[x] = std::max({p[3 * x], p[3 * x + 1], p[3 * x + 2]});
    }

    // Single-precision sums taken column by column from the top, as the ratio was tuned.
    float sumOn = 0.0f;
    float sumOff = 0.0f;
    for (int x = 0; x < offHsv.cols; ++x) {
        for (int y = 0; y < offHsv.rows; ++y) {
            const uchar on = onV.ptr<uchar>(y)[x];
            const uchar off = offHsv.ptr<uchar>(y)[3 * x + 2];
            if (on < off) {
                sumOn += on;
                sumOff += off;
            }
        }
    }
    // No pixel darkened by the lasers: nothing to match, V stays as it is.
    if (sumOff <= 0.0f)
        return;
    const float ratio = sumOn / sumOff;
    for (int y = 0; y < offHsv.rows; ++y) {
        uchar *p = offHsv.ptr<uchar>(y);
        for (int x = 0; x < offHsv.cols; ++x)
            p[3 * x + 2] = cv::saturate_cast<uchar>(static_cast<int>(p[3 * x + 2] * ratio));
    }
    cv::cvtColor(offHsv, offFrame, cv::COLOR_HSV2BGR);
}

cv::Mat RedLineDell::fingerMaskToWorking(cv::Mat fingerMask, cv::RotatedRect bookBox)
{
    // The detectors mark fingers with the book turned upright about the box centre by the box
    // angle folded into [-45, 45); turn the mask back before it meets the unturned pictures.
    const float angleDeg = bookBox.angle >= -45.0f ? bookBox.angle : bookBox.angle + 90.0f;
    if (angleDeg == 0.0f)
        return fingerMask;
    const cv::Mat back = cv::getRotationMatrix2D(bookBox.center, -angleDeg, 1.0);
    // Away from the marked pixels the turned mask is 0: only the turned outline of their bounding
    // box (and the two pixels a linear sample reaches) needs the warp.
    cv::Mat turned = cv::Mat::zeros(fingerMask.size(), fingerMask.type());
    const cv::Rect marked = cv::boundingRect(fingerMask);
    if (marked.empty())
        return turned;
    const std::vector<cv::Point2f> corners = {
        cv::Point2f(static_cast<float>(marked.x), static_cast<float>(marked.y)),
        cv::Point2f(static_cast<float>(marked.br().x), static_cast<float>(marked.y)),
        cv::Point2f(static_cast<float>(marked.x), static_cast<float>(marked.br().y)),
        cv::Point2f(static_cast<float>(marked.br().x), static_cast<float>(marked.br().y))};
    std::vector<cv::Point2f> moved;
    cv::transform(corners, moved, back);
    cv::Rect region = cv::boundingRect(moved);
    region.x -= 3;
    region.y -= 3;
    region.width += 6;
    region.height += 6;
    RegionWarp::affineInto(fingerMask, turned, back, region, cv::INTER_LINEAR, cv::Scalar::all(0));
    return turned;
}
