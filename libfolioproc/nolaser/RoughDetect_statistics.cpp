// RoughDetect: rotation record, pixel writers, block statistics and the global binarisation that
// no run reaches.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <opencv2/imgproc.hpp>

#include "ImageDellFun1.h"
#include "SealPattern.h"

namespace {

// The period the angles were always reduced with.
constexpr double kTurn = 6.2832;

} // namespace

// Builds the record getMappedStartPoint works from: the cut's half sizes, the shift that lays its
// upright box on the page, and its turn in radians. The cut's angle is read as degrees.
RoughDetect::ImageRotateInfo RoughDetect::getImageRotateInfo(const UprightCut &cut)
{
    ImageRotateInfo info;
    info.halfWidth = static_cast<int>(0.5f * cut.size.width);
    info.halfHeight = static_cast<int>(0.5f * cut.size.height);
    // The shift is taken from the halves already truncated, so half plus shift gives back the
    // centre to within a pixel: width 41 and centre 100.5 give half 20, shift 80, sum 100.
    info.shiftX = static_cast<int>(cut.centre.x - static_cast<float>(info.halfWidth));
    info.shiftY = static_cast<int>(cut.centre.y - static_cast<float>(info.halfHeight));
    const float degrees = cut.angle;
    double a = static_cast<float>(static_cast<double>(degrees) * 3.1416 / 180.0);
    // Brings the angle into one positive turn. kTurn is twice the 3.1416 used above, so whole
    // turns cancel: 370 degrees becomes about 0.1745, and -90 degrees, -1.5708, becomes 4.7124.
    if (a > 0)
        a = a - std::trunc(a / kTurn) * kTurn;
    else if (a < 0)
        a = a + (1 - std::trunc(a / kTurn)) * kTurn;
    info.angle = static_cast<float>(a);
    info.sinA = std::sin(info.angle);
    info.cosA = std::cos(info.angle);
    return info;
}

// Turns a point of the cut's own box about the box's middle, then shifts it onto the page. With
// halves 20 and 10, shifts 80 and 40 and a quarter turn, (20, 0) lands on (110, 50).
cv::Point2f RoughDetect::getMappedStartPoint(ImageRotateInfo info, float x, float y)
{
    const float dx = x - static_cast<float>(info.halfWidth);
    const float dy = y - static_cast<float>(info.halfHeight);
    return cv::Point2f(info.cosA * dx - info.sinA * dy + static_cast<float>(info.halfWidth + info.shiftX),
                       info.cosA * dy + info.sinA * dx + static_cast<float>(info.halfHeight + info.shiftY));
}

cv::Point2d RoughDetect::getMappedOrginPoint(float x, float y, ImageRotateInfo info)
{
    // Sine and cosine are derived afresh, so a caller need only fill the angle, halves and shifts;
    // the record came by value and the caller's stays as it was.
    info.sinA = std::sin(info.angle);
    info.cosA = std::cos(info.angle);
    const cv::Point2f p = getMappedStartPoint(info, x, y);
    return cv::Point2d(p.x, p.y);
}

cv::Point2f RoughDetect::getRotatePosition(float r, float a)
{
    return cv::Point2f(r * std::cos(a), r * std::sin(a));
}

double RoughDetect::CatMullRomInterpolation(double t)
{
    return ImageDellFun1::CatMullRomInterpolation(t);
}

void RoughDetect::bilinearInterPolate(cv::Mat src, cv::Mat dst, cv::Point p, float x, float y)
{
    ImageDellFun1().bilinearInterPolate(src, dst, p, x, y);
}

void RoughDetect::imageCubMapped(cv::Mat img, int x, int y, double /*unused1*/, double /*unused2*/, int v)
{
    if (img.type() != CV_8UC3 || x < 0 || y < 0 || x >= img.cols || y >= img.rows)
        return;
    // A quarter of v, held to a byte: 400 gives grey 100, 1020 and more give 255, negatives give
    // 0.
    const int g = std::clamp(static_cast<int>(v * 0.25), 0, 255);
    img.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(g), static_cast<uchar>(g), static_cast<uchar>(g));
}

namespace {

// Calls fn(value) for each pixel of the block inside the one-channel picture.
template <typename Fn>
void forBlock(const cv::Mat &img, int x, int y, int w, int h, const Fn &fn)
{
    // Clipping keeps the row pointers inside the picture; a block wholly outside leaves an empty
    // rectangle and fn is not called.
    const cv::Rect block = cv::Rect(x, y, w, h) & cv::Rect(0, 0, img.cols, img.rows);
    for (int r = block.y; r < block.y + block.height; ++r) {
        const uchar *row = img.ptr<uchar>(r);
        for (int c = block.x; c < block.x + block.width; ++c)
            fn(row[c]);
    }
}

} // namespace

int RoughDetect::blockAvr(cv::Mat img, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return 0;
    int sum = 0;
    forBlock(img, x, y, w, h, [&](int v) { sum += v; });
    // Divides by the full block, not its clipped part, so pixels beyond the picture count as 0.
    return sum / (w * h);
}

// The mean absolute distance from m, without squares: values 10 and 30 with m 20 give 10. The
// caller supplies m.
int RoughDetect::blockVariance(cv::Mat img, int x, int y, int w, int h, int m)
{
    if (w <= 0 || h <= 0)
        return 0;
    int sum = 0;
    forBlock(img, x, y, w, h, [&](int v) { sum += std::abs(m - v); });
    return sum / (w * h);
}

// Both x bounds come before the y bounds, and the upper ones are exclusive; any non-zero value
// counts, not just 255.
int RoughDetect::getRectWhitePiexNum(cv::Mat img, int x0, int x1, int y0, int y1)
{
    if (x0 >= x1 || y0 >= y1)
        return 0;
    int count = 0;
    forBlock(img, x0, y0, x1 - x0, y1 - y0, [&](int v) { count += v != 0; });
    return count;
}

bool RoughDetect::isColorMat(cv::Mat img, int m)
{
    // A margin of m columns is left out on both sides, none at top or bottom. The min here and the
    // max below keep a negative m inside the row.
    const int end = std::min(img.cols - m, img.cols);
    for (int y = 0; y < img.rows; ++y) {
        const cv::Vec3b *row = img.ptr<cv::Vec3b>(y);
        for (int x = std::max(m, 0); x < end; ++x) {
            const int b = row[x][0], g = row[x][1], r = row[x][2];
            // Both differences are measured against green, so blue 60, green 100, red 140 still
            // passes as grey.
            if (std::abs(b - g) > 40 || std::abs(r - g) > 40)
                return true;
        }
    }
    return false;
}

void RoughDetect::getMaxThroughValue(cv::Mat src, cv::Mat dst)
{
    SealPattern().getMaxThroughValue(src, dst);
}

void RoughDetect::colorTransArr(int *table, int a, int b)
{
    ImageDellFun1().colorTransArr(table, a, b);
}

int RoughDetect::BasicGlobalThreshold(int *hist, int start, int end)
{
    int total = 0;
    for (int i = start; i < end; ++i)
        total += hist[i];
    // A range without pixels has no level to find, so its start is the answer.
    if (total == 0)
        return start;
    return ImageDellFun1().BasicGlobalThreshold(hist, start, end, 256);
}

cv::Mat RoughDetect::binaryzation_Globle(cv::Mat img)
{
    cv::Mat grey;
    cv::cvtColor(img, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, grey, 25, 255, cv::THRESH_BINARY);
    cv::medianBlur(grey, grey, 3);
    cv::erode(grey, grey, cv::Mat(), cv::Point(-1, -1), 2);
    // The anchor lies off the middle of the 5 by 3 element, so the growth is lopsided: each pass
    // spreads white one column left, three right and two rows down, none up.
    const cv::Point anchor(3, 2);
    cv::dilate(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 3), anchor), anchor, 2);
    return grey;
}

cv::Mat RoughDetect::test()
{
    return cv::Mat();
}

void RoughDetect::cutUnContentBorder(cv::Mat /*first*/, cv::Mat /*second*/, bool /*flag*/)
{
}

void RoughDetect::matScaleShow(cv::Mat /*picture*/, double /*factor*/, const char * /*windowName*/)
{
    // The library runs on worker and camera threads and links no window backend.
}
