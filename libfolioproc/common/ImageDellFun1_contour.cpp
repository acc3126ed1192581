// ImageDellFun1: contours, projections, integral sums and skeleton point sampling.
#include "ImageDellFun1.h"
#include "ImageThin.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>

namespace {

using Contours = std::vector<std::vector<cv::Point>>;

// Keeping each boundary pixel makes a contour's size its outline length, and largestContour ranks
// by that length, not by area. A filled 20 x 20 square has 76 points; a 60-pixel line, followed
// out and back, has 118 and wins.
Contours outerContours(const cv::Mat& mask)
{
    Contours contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE, cv::Point(0, 0));
    return contours;
}

// Index of the contour with the most points, the first of equals; -1 for none.
int largestContour(const Contours& contours)
{
    int best = -1;
    for (int i = 0; i < static_cast<int>(contours.size()); ++i)
        if (best < 0 || contours[i].size() > contours[best].size())
            best = i;
    return best;
}

void requireGrey(const cv::Mat& picture)
{
    CV_Assert(picture.empty() || picture.type() == CV_8UC1);
}

} // namespace

cv::Mat ImageDellFun1::mat2IntegreMat(cv::Mat picture)
{
    requireGrey(picture);
    if (picture.empty())
        return cv::Mat();
    // A white 16 Mpx scan sums to more than 2^31: doubles hold every such sum exactly.
    cv::Mat padded;
    // integral puts a row and a column of zeros in front; cutting them off gives the inclusive
    // form. The rows 1 2 and 3 4 become 1 3 and 4 10. The clone lets go of the padded buffer.
    cv::integral(picture, padded, CV_64F);
    return padded(cv::Rect(1, 1, picture.cols, picture.rows)).clone();
}

cv::Rect ImageDellFun1::getObjectMinRect(cv::Mat picture)
{
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, grey, 25, 255, cv::THRESH_BINARY);
    cv::medianBlur(grey, grey, 3);
    cv::erode(grey, grey, cv::Mat(), cv::Point(-1, -1), 2);
    const cv::Point anchor(3, 2);
    // The erosion took two pixels off each side. The anchor lies right of and below the element's
    // middle, so the two dilations add six pixels on the right, two on the left, four below and
    // none above. A bright block at columns 100 to 199 and rows 50 to 149 thus ends at columns 100
    // to 203 and rows 52 to 151.
    cv::dilate(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 3), anchor), anchor, 2);
    const Contours contours = outerContours(grey);
    const int best = largestContour(contours);
    if (best < 0)
        return cv::Rect();
    return cv::boundingRect(contours[best]);
}

std::vector<std::vector<cv::Point>> ImageDellFun1::getCountour(cv::Mat mask)
{
    if (mask.empty())
        return {};
    return outerContours(mask);
}

std::vector<cv::Point> ImageDellFun1::getMaxCountourByMat(cv::Mat mask)
{
    if (mask.empty())
        return {};
    Contours contours = outerContours(mask);
    // The contours must be taken before this line, since it wipes the pixels they are traced from.
    mask.setTo(0);
    const int best = largestContour(contours);
    if (best < 0)
        return {};
    cv::drawContours(mask, contours, best, cv::Scalar(255), cv::FILLED, cv::LINE_8, cv::noArray(), INT_MAX,
                     cv::Point(0, 0));
    return contours[best];
}

void ImageDellFun1::horizonProject(cv::Mat picture, std::vector<int>* counts, int value)
{
    requireGrey(picture);
    std::vector<int> column(picture.cols, 0);
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* p = picture.ptr<uchar>(y);
        for (int x = 0; x < picture.cols; ++x)
            column[x] += p[x] == value;
    }
    counts->insert(counts->end(), column.begin(), column.end());
}

void ImageDellFun1::verticalProject(cv::Mat picture, std::vector<int>* counts, int value)
{
    requireGrey(picture);
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* p = picture.ptr<uchar>(y);
        // A value outside 0 to 255 matches no pixel, so the row's entry is 0.
        counts->push_back(static_cast<int>(std::count(p, p + picture.cols, value)));
    }
}

void ImageDellFun1::horizonProjectHV(cv::Mat picture, std::vector<int>* counts, int threshold)
{
    requireGrey(picture);
    std::vector<int> column(picture.cols, 0);
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* p = picture.ptr<uchar>(y);
        for (int x = 0; x < picture.cols; ++x)
            column[x] += p[x] > threshold;
    }
    counts->insert(counts->end(), column.begin(), column.end());
}

std::vector<int> ImageDellFun1::getProjectByDirect(cv::Mat picture, cv::Point start, int n, int m,
                                                   cv::Point2f direction1, cv::Point2f direction2)
{
    requireGrey(picture);
    std::vector<int> result;
    if (n < 1)
        return result;
    result.reserve(n);
    // Rounding keeps the steps on whole pixels: (0.9, 0.3) becomes (1, 0), and a direction with
    // both parts below 0.5 in size becomes (0, 0).
    const cv::Point d1(cvRound(direction1.x), cvRound(direction1.y));
    const cv::Point d2(cvRound(direction2.x), cvRound(direction2.y));
    for (int i = 0; i < n; ++i) {
        const cv::Point base = m_mathFun.pointMoveByDirect(start, d1, i);
        int count = 0;
        for (int j = 0; j < m; ++j) {
            const cv::Point q = m_mathFun.pointMoveByDirect(base, d2, j);
            // The right and lower neighbours must exist too.
            if (q.x < 0 || q.y < 0 || q.x >= picture.cols - 1 || q.y >= picture.rows - 1)
                continue;
            const uchar* row = picture.ptr<uchar>(q.y);
            const uchar* below = picture.ptr<uchar>(q.y + 1);
            if (row[q.x] > 200 || row[q.x + 1] > 200 || below[q.x] > 200)
                ++count;
        }
        result.push_back(count);
    }
    return result;
}

void ImageDellFun1::sampleMatPtVec(cv::Mat skeleton, int /*unused*/, std::vector<cv::Point>* points)
{
    requireGrey(skeleton);
    if (skeleton.empty())
        return;
    const ImageThin thin;
    // Runs column by column and tests each pixel only when it gets there, so pixels that a visitor
    // has erased are not visited again. The tracing passes below rely on this to avoid tracing an
    // erased line from its other end.
    auto eachBlackPixel = [&skeleton](auto visit) {
        for (int x = 0; x < skeleton.cols; ++x)
            for (int y = 0; y < skeleton.rows; ++y)
                if (skeleton.at<uchar>(y, x) == 0)
                    visit(cv::Point(x, y));
    };
    auto eraseAndKeep = [&](const std::vector<cv::Point>& line) {
        // Short lines are erased too, otherwise the scans would meet their pixels again. A line of
        // 10 points is dropped, one of 11 is kept. Kept lines follow each other in *points without
        // a separator.
        for (const cv::Point& p : line)
            skeleton.at<uchar>(p.y, p.x) = 255;
        if (line.size() > 10)
            points->insert(points->end(), line.begin(), line.end());
    };

    // Branch pixels and dots go first, all judged on the picture as it was.
    std::vector<cv::Point> noted;
    // Erasing at once would change the neighbours that later tests look at, so this pass only
    // notes the pixels.
    eachBlackPixel([&](cv::Point p) {
        if (thin.isForkPoint(skeleton, p) || thin.isIsolatePoint(skeleton, p))
            noted.push_back(p);
    });
    for (const cv::Point& p : noted)
        skeleton.at<uchar>(p.y, p.x) = 255;

    // What is left are open lines and loops.
    cv::Mat visited = cv::Mat::zeros(skeleton.size(), CV_8UC1);
    // Open lines are traced from their end points first; the loop pass then starts only from
    // pixels these traces left black.
    eachBlackPixel([&](cv::Point p) {
        if (thin.isTerminalPoint(skeleton, p))
            eraseAndKeep(thin.getThinLinePt(skeleton, visited, p, 0));
    });
    eachBlackPixel([&](cv::Point p) {
        if (thin.isConnectPoint(skeleton, p))
            eraseAndKeep(thin.getCloseLine(skeleton, p, 0));
    });
}
