// SealPattern: older seal and text helpers that no treatment reaches.
#include "SealPattern.h"

#include <algorithm>
#include <vector>

#include <opencv2/imgproc.hpp>

// Marks with 255 the pixels whose red exceeds both blue and green by more than 20. BGR (90, 100,
// 120) stays 0, as red leads green by exactly 20.
cv::Mat SealPattern::getSealMat(cv::Mat colour)
{
    cv::Mat mask = cv::Mat::zeros(colour.size(), CV_8UC1);
    for (int y = 0; y < colour.rows; ++y) {
        const cv::Vec3b *c = colour.ptr<cv::Vec3b>(y);
        uchar *m = mask.ptr<uchar>(y);
        for (int x = 0; x < colour.cols; ++x)
            if (c[x][2] - c[x][0] > 20 && c[x][2] - c[x][1] > 20)
                m[x] = 255;
    }
    return mask;
}

// Darkens the strokes of a in place and refills the pixels next to them from b, where (x, y) in a
// corresponds to (x + dx, y + dy) in b. Neighbours that are strokes themselves, or fall outside b,
// are left alone, so no darkened pixel is overwritten.
void SealPattern::wordEnhance(cv::Mat a, cv::Mat b, int dy, int dx)
{
    if (a.cols <= 4 || a.rows <= 4)
        return;
    cv::Mat strokes;
    cv::GaussianBlur(a, strokes, cv::Size(3, 3), 0);
    // The block is about a fifth of the shorter side and must be odd: v = 20 gives 21, v = 11
    // gives 11.
    const int v = static_cast<int>(std::min(a.rows, a.cols) * 0.2);
    // The mean threshold needs a block of at least 3.
    const int block = std::max(3, 2 * (v / 2) + 1);
    // A pixel counts as stroke when it is at least 40 below its local mean: with a mean of 200, at
    // 160 or darker.
    cv::adaptiveThreshold(strokes, strokes, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, block, 40);

    const cv::Rect source(0, 0, b.cols, b.rows);
    auto restore = [&](int y, int x) {
        if (strokes.at<uchar>(y, x) == 255 || !source.contains(cv::Point(x + dx, y + dy)))
            return;
        a.at<uchar>(y, x) = b.at<uchar>(y + dy, x + dx);
    };
    // The margin of two pixels keeps the four neighbours inside a.
    for (int x = 2; x <= a.cols - 3; ++x) {
        for (int y = 2; y <= a.rows - 3; ++y) {
            if (strokes.at<uchar>(y, x) != 255)
                continue;
            a.at<uchar>(y, x) = static_cast<uchar>(a.at<uchar>(y, x) * 0.65);
            restore(y, x - 1);
            restore(y, x + 1);
            restore(y + 1, x);
            restore(y - 1, x);
        }
    }
}

void SealPattern::clearOutRegion(cv::Mat size, cv::Mat colour, cv::Mat grey, cv::Rect rect)
{
    // Clipped to the smallest of the three pictures, so no walk leaves colour or grey.
    const int cols = std::min({size.cols, colour.cols, grey.cols});
    const int rows = std::min({size.rows, colour.rows, grey.rows});
    // The limits leave room for the start at x1 or y1 and for the extra pixel. With 100 rows and a
    // rectangle covering them all, y runs from 2 to 98.
    const int x0 = std::max(rect.x, 2), x1 = std::min(rect.x + rect.width, cols - 3);
    const int y0 = std::max(rect.y, 2), y1 = std::min(rect.y + rect.height, rows - 2);
    if (x1 <= x0 || y1 <= y0)
        return;
    const cv::Vec3b white(255, 255, 255);
    // Whitens from (x, y) in steps of (sx, sy) for n pixels, up to the first grey value above 25
    // and one pixel beyond it.
    auto walk = [&](int x, int y, int sx, int sy, int n) {
        for (int i = 0; i < n; ++i, x += sx, y += sy) {
            colour.at<cv::Vec3b>(y, x) = white;
            if (grey.at<uchar>(y, x) > 25) {
                colour.at<cv::Vec3b>(y + sy, x + sx) = white;
                return;
            }
        }
    };
    // Walks start from all four sides. They test grey, which is never written, so whitening by one
    // walk does not change where another stops.
    for (int c = x0; c < x1; ++c) {
        walk(c, y0, 0, 1, y1 - y0);
        walk(c, y1, 0, -1, y1 - y0);
    }
    for (int r = y0; r < y1; ++r) {
        walk(x0, r, 1, 0, x1 - x0);
        walk(x1, r, -1, 0, x1 - x0);
    }
}

// Turns values below 100 white in place: 99 becomes 255, 100 stays.
void SealPattern::detectBlackPiex(cv::Mat grey)
{
    grey.setTo(255, grey < 100);
}

// Reduces the picture, in place, to one filled shape: the outline with the largest upright
// bounding rectangle, the first of equal ones.
void SealPattern::counterDetect_Large(cv::Mat binary)
{
    // The empty kernel means 3 x 3, so specks narrower than three pixels vanish before tracing.
    cv::erode(binary, binary, cv::Mat());
    cv::dilate(binary, binary, cv::Mat());
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    if (contours.empty())
        return;
    size_t best = 0;
    int bestArea = -1;
    for (size_t i = 0; i < contours.size(); ++i) {
        const int area = cv::boundingRect(contours[i]).area();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    binary.setTo(0);
    cv::drawContours(binary, contours, static_cast<int>(best), cv::Scalar(255), cv::FILLED, cv::LINE_8);
}

cv::Mat SealPattern::binaryzation_Globle(cv::Mat colour)
{
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, grey, 20, 255, cv::THRESH_BINARY);
    cv::medianBlur(grey, grey, 3);
    cv::erode(grey, grey, cv::Mat(), cv::Point(-1, -1), 2);
    // The off-centre anchor makes each dilation grow white by 3 pixels to the right, 1 to the left
    // and 2 downwards. After the two erosions, a large block ends up 4 pixels further right, 2
    // further down, and 2 lower at its top edge.
    const cv::Point anchor(3, 2);
    cv::dilate(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 3), anchor), anchor, 2);
    return grey.clone();
}

void SealPattern::matScaleShow(cv::Mat /*picture*/, float /*factor*/, const char * /*title*/)
{
    // The library runs on worker and camera threads and links no window backend.
}
