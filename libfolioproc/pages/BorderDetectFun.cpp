#include "BorderDetectFun.h"

#include <opencv2/imgproc.hpp>

namespace {

using Contours = std::vector<std::vector<cv::Point>>;

// The contour whose rectangle has the largest truncated area; the first wins a tie, and the
// first is taken when no area is above 0. contours must not be empty.
cv::RotatedRect largestRect(const Contours &contours)
{
    int bestArea = 0;
    cv::RotatedRect best;
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::RotatedRect box = BorderDetectFun::toLegacyRect(cv::minAreaRect(contours[i]));
        const int area = static_cast<int>(box.size.width * box.size.height);
        if (i == 0 || area > bestArea) {
            bestArea = std::max(area, bestArea);
            best = box;
        }
    }
    return best;
}

void writeOutputs(float angle, const cv::Point2f pt[4], float *outAngle, float *x1, float *y1,
                  float *x2, float *y2, float *x3, float *y3, float *x4, float *y4)
{
    *outAngle = angle;
    *x1 = pt[0].x;
    *y1 = pt[0].y;
    *x2 = pt[1].x;
    *y2 = pt[1].y;
    *x3 = pt[3].x;
    *y3 = pt[3].y;
    *x4 = pt[2].x;
    *y4 = pt[2].y;
}

} // namespace

BorderDetectFun::BorderDetectFun() = default;

BorderDetectFun::~BorderDetectFun() = default;

void BorderDetectFun::findboard(cv::Mat img, float *angle, float *x1, float *y1, float *x2,
                                float *y2, float *x3, float *y3, float *x4, float *y4)
{
    if (img.empty())
        return;

    cv::Mat work;
    cv::cvtColor(img, work, cv::COLOR_BGR2GRAY);
    cv::resize(work, work, cv::Size(work.cols / 2, work.rows / 2), 0, 0, cv::INTER_NEAREST);

    // Otsu finds a bright page on a dark desk; the local mean adds the page's edges where the
    // two are close in brightness.
    cv::Mat otsu;
    cv::threshold(work, otsu, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::adaptiveThreshold(work, work, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 27, 0);
    cv::add(work, otsu, work);

    cv::medianBlur(work, work, 3);
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(4, 4), cv::Point(2, 2));
    cv::erode(work, work, element, cv::Point(2, 2), 1);
    cv::dilate(work, work, element, cv::Point(2, 2), 2);

    Contours contours;
    cv::findContours(work, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE, cv::Point(0, 0));

    cv::Point2f pt[4];
    float found = 0.0f;
    if (contours.empty()) {
        // Nothing stands out: the whole picture is the document, so the users still get an
        // outline they can draw and crop by.
        const float w = static_cast<float>(work.cols);
        const float h = static_cast<float>(work.rows);
        pt[0] = {0.0f, 0.0f}; // P1
        pt[1] = {w, 0.0f};    // P2
        pt[3] = {0.0f, h};    // P3
        pt[2] = {w, h};       // P4
    } else {
        cv::RotatedRect box = largestRect(contours);
        // Keep the corners inside the page, off its shadowed rim.
        if (box.size.height > 10.0f)
            box.size.height -= 6.0f;
        if (box.size.width > 10.0f)
            box.size.width -= 6.0f;
        box.points(pt);
        if (pt[1].y > pt[3].y)
            pt[1].y += 1.0f;
        else
            pt[3].y += 1.0f;
        found = -box.angle;
    }
    for (cv::Point2f &p : pt)
        p *= 2.0f;
    writeOutputs(found, pt, angle, x1, y1, x2, y2, x3, y3, x4, y4);
}

void BorderDetectFun::findboard_T2(cv::Mat img, float *angle, float *x1, float *y1, float *x2,
                                   float *y2, float *x3, float *y3, float *x4, float *y4)
{
    if (img.empty())
        return;

    cv::Mat colour;
    cv::resize(img, colour, cv::Size(640, 480), 0, 0, cv::INTER_LINEAR);
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0);

    cv::Mat binary;
    cv::threshold(grey, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7), cv::Point(4, 4));
    cv::dilate(binary, binary, element, cv::Point(4, 4), 1);
    cv::erode(binary, binary, element, cv::Point(4, 4), 1);

    Contours contours;
    cv::findContours(binary, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE, cv::Point(0, 0));
    if (contours.empty())
        return;

    cv::RotatedRect box = largestRect(contours);
    box.center.x -= 1.3f;
    box.center.y -= 1.3f;
    box.size.width -= 2.6f;
    box.size.height -= 2.6f;

    cv::Point2f pt[4];
    box.points(pt);
    // Scaled back by the width factor on both axes, as this camera's 4:3 frames need.
    const float scale = static_cast<float>(640.0 / img.cols);
    for (cv::Point2f &p : pt) {
        p.x /= scale;
        p.y /= scale;
    }
    writeOutputs(-box.angle, pt, angle, x1, y1, x2, y2, x3, y3, x4, y4);
}

int BorderDetectFun::dataLimit(int value, int low, int high)
{
    if (value > high)
        return high;
    if (value < low)
        return low;
    return value;
}

void BorderDetectFun::verticalProject(cv::Mat img, std::vector<int> *proj)
{
    for (int r = 0; r < img.rows; ++r) {
        int count = 0;
        if (img.cols > 0) {
            const uchar *row = img.ptr<uchar>(r);
            for (int c = 0; c < img.cols; ++c)
                count += row[c] == 255;
        }
        proj->push_back(count);
    }
}

void BorderDetectFun::detecBorder(cv::Mat img, bool right, int (*result)[4])
{
    std::vector<int> proj;
    verticalProject(img, &proj);
    const int n = static_cast<int>(proj.size());
    auto inRange = [&proj](int row) { return proj[row] >= 26 && proj[row] <= 44; };

    // First band from the top: [s, e).
    int s = 0;
    int e = 1;
    for (int r = 0; r < n; ++r) {
        if (!inRange(r))
            continue;
        s = r;
        e = n;
        for (int q = r + 1; q < n; ++q) {
            if (!inRange(q)) {
                e = q;
                break;
            }
        }
        break;
    }

    // Last band from the bottom: b its lowest row, t the first row above it out of range.
    // Row 0 is never examined.
    int t = 0;
    int b = 1;
    for (int r = n - 1; r >= 1; --r) {
        if (!inRange(r))
            continue;
        b = r;
        t = 0;
        for (int q = r - 1; q >= 1; --q) {
            if (!inRange(q)) {
                t = q;
                break;
            }
        }
        break;
    }

    const int width = img.cols;
    const uchar *row = (width > 0 && s < img.rows) ? img.ptr<uchar>(s) : nullptr;
    if (right) {
        int j = width;
        for (int c = width - 1; row && c >= 0; --c) {
            if (row[c] > 100) {
                j = c;
                break;
            }
        }
        const int window[2][4] = {{j - 40, j + 5, s, e}, {j - 40, j + 5, t, b}};
        std::copy(&window[0][0], &window[0][0] + 8, &result[0][0]);
    } else {
        int j = 0;
        for (int c = 0; row && c < width; ++c) {
            if (row[c] > 100) {
                j = c;
                break;
            }
        }
        const int window[2][4] = {{j - 5, j + 40, s, e}, {j - 5, j + 40, t, b}};
        std::copy(&window[0][0], &window[0][0] + 8, &result[2][0]);
    }
}
