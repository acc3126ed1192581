// Black border removal: the page is cropped out of its border, nothing is painted.
#include "BorderDetectFun.h"

#include <opencv2/imgproc.hpp>

#include "ImageDellFun1.h"

namespace {

// Share of page pixels (255) in row y of mask over columns [c0, c1).
float rowShare(const cv::Mat &mask, int y, int c0, int c1)
{
    const uchar *m = mask.ptr<uchar>(y);
    int count = 0;
    for (int x = c0; x < c1; ++x)
        count += m[x] == 255;
    return static_cast<float>(count) / static_cast<float>(c1 - c0);
}

// Share of page pixels in column x of mask over rows [r0, r1).
float colShare(const cv::Mat &mask, int x, int r0, int r1)
{
    int count = 0;
    for (int y = r0; y < r1; ++y)
        count += mask.at<uchar>(y, x) == 255;
    return static_cast<float>(count) / static_cast<float>(r1 - r0);
}

int firstAbove(const std::vector<float> &profile, float limit)
{
    for (size_t i = 0; i < profile.size(); ++i)
        if (profile[i] > limit)
            return static_cast<int>(i);
    return -1;
}

} // namespace

void BorderDetectFun::blackBorderDell(cv::Mat &img)
{
    // Too small for a cut on both sides of each axis.
    if (img.rows < 3 || img.cols < 3)
        return;
    int border[4];
    if (!measureBlackBorder(img, border))
        return;
    const int c0 = border[0];
    const int r0 = border[1];
    const int c1 = border[2];
    const int r1 = border[3];
    // Only tiny pictures can have the cuts meet; they keep their size.
    if (r0 >= r1 || c0 >= c1)
        return;
    img = img(cv::Range(r0, r1), cv::Range(c0, c1));
}

bool BorderDetectFun::measureBlackBorder(const cv::Mat &img, int *border)
{
    if (img.empty() || img.type() != CV_8UC3)
        return false;

    cv::Mat mask;
    cv::cvtColor(img, mask, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(mask, mask, cv::Size(3, 3), 1.0, 1.0);
    cv::threshold(mask, mask, 40, 255, cv::THRESH_BINARY);
    ImageDellFun1().closeOperal(mask, 5);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE, cv::Point(0, 0));
    if (contours.empty())
        return false;
    int page = 0;
    for (size_t i = 1; i < contours.size(); ++i)
        if (contours[i].size() > contours[page].size())
            page = static_cast<int>(i);
    mask.setTo(0);
    cv::drawContours(mask, contours, page, cv::Scalar(255), cv::FILLED, cv::LINE_8);

    const int rows = img.rows;
    const int cols = img.cols;
    const int my = static_cast<int>(static_cast<float>(rows) * 0.075f);
    const int mx = static_cast<int>(static_cast<float>(cols) * 0.075f);

    // Profiles run from each edge inward, measured over the side's inner span only, so a
    // neighbouring side's border does not count.
    std::vector<float> top, bottom, left, right;
    for (int y = 0; y < my; ++y)
        top.push_back(rowShare(mask, y, mx, cols - mx));
    for (int y = rows - 1; y > rows - my; --y)
        bottom.push_back(rowShare(mask, y, mx, cols - mx));
    for (int x = 0; x < mx; ++x)
        left.push_back(colShare(mask, x, my, rows - my));
    for (int x = cols - 1; x > cols - mx; --x)
        right.push_back(colShare(mask, x, my, rows - my));

    border[0] = getBorderLen(left);
    border[1] = getBorderLen(top);
    border[2] = (cols - 1) - getBorderLen(right);
    border[3] = (rows - 1) - getBorderLen(bottom);
    return true;
}

int BorderDetectFun::getBorderLen(std::vector<float> profile)
{
    if (profile.empty())
        return 1;
    const int a05 = firstAbove(profile, 0.05f);
    const int a08 = firstAbove(profile, 0.8f);
    const int a09 = firstAbove(profile, 0.9f);
    const int a97 = firstAbove(profile, 0.97f);

    if (a97 - a05 <= 3) {
        // Sharp edge (or a page that never fills the band): cut just past its first pixels.
        for (size_t i = 0; i < profile.size(); ++i)
            if (static_cast<double>(profile[i]) > 0.001)
                return static_cast<int>(i) + 1;
        return 1;
    }
    // The page fills up gradually: cut where it is nearly full, unless that lies far beyond
    // where it is mostly full.
    return a09 - a08 < 13 ? a09 + 1 : a08 + 1;
}
