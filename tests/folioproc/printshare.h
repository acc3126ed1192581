#ifndef PRINTSHARE_H
#define PRINTSHARE_H

// How much of a photo's print the pages a book export gave hold, measured as a user checks it:
// each page is found again in the photo (SIFT matches, a homography per vertical strip of the
// page), and the photo's print (dark strokes on its paper) is counted inside the places found.
// Also whether two pages part along a gutter: the band where they meet in the photo crossed by
// print on few of the rows the print spans.

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace printshare {

struct Photo
{
    double scale = 1.0;   // working pixels per photo pixel
    cv::Mat grey;         // the photo at the working scale
    cv::Mat print;        // 255 on print strokes on the paper
    std::vector<cv::KeyPoint> keys;
    cv::Mat descriptors;
};

inline cv::Mat greyAt(const cv::Mat &bgr, double scale)
{
    cv::Mat grey;
    cv::cvtColor(bgr, grey, bgr.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    if (scale != 1.0)
        cv::resize(grey, grey, cv::Size(), scale, scale, cv::INTER_AREA);
    return grey;
}

// Print of a grey picture: what lies clearly darker than the paper round it (a closing by a disc k
// wide, wider than a letter's stroke, gives the paper), on the bright paper, away from its edge.
inline cv::Mat printIn(const cv::Mat &grey, int k)
{
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
    cv::Mat paperLevel, blackhat;
    cv::morphologyEx(grey, paperLevel, cv::MORPH_CLOSE, disc);
    cv::subtract(paperLevel, grey, blackhat);
    // Paper: at least half as bright as the brightest paper (a twentieth of the picture is brighter).
    cv::Mat sorted = paperLevel.reshape(1, 1).clone();
    cv::sort(sorted, sorted, cv::SORT_ASCENDING);
    const double bright = sorted.at<uchar>(0, sorted.cols - 1 - sorted.cols / 20);
    cv::Mat paper;
    cv::threshold(paperLevel, paper, std::max(50.0, 0.5 * bright), 255, cv::THRESH_BINARY);
    cv::erode(paper, paper, disc);
    // Print a fifth darker than its paper, at least 24 grey levels.
    cv::Mat level;
    paperLevel.convertTo(level, CV_16S, 0.2);
    cv::max(level, cv::Scalar(24), level);
    cv::Mat dark16;
    blackhat.convertTo(dark16, CV_16S);
    return (dark16 > level) & paper;
}

// Disc width printIn takes for a photo at the working scale.
inline int printDisc(const cv::Mat &grey)
{
    return std::max(9, std::max(grey.cols, grey.rows) / 70) | 1;
}

inline Photo measurePhoto(const cv::Mat &bgr)
{
    Photo p;
    p.scale = std::min(1.0, 1600.0 / std::max(bgr.cols, bgr.rows));
    p.grey = greyAt(bgr, p.scale);
    p.print = printIn(p.grey, printDisc(p.grey));
    cv::Ptr<cv::SIFT> sift = cv::SIFT::create(6000);
    sift->detectAndCompute(p.grey, cv::noArray(), p.keys, p.descriptors);
    return p;
}

// A vertical strip of a page (columns x0 .. x1 of the page at the photo's working scale) and the
// homography that takes it into the photo.
struct StripMap
{
    float x0 = 0.0f, x1 = 0.0f;
    cv::Mat toPhoto;
};

// How each of six strips of the page maps into the photo (SIFT matches, a loose homography for the
// page, then one per strip); none when the page is not found. `size` receives the page's size at
// the working scale.
inline std::vector<StripMap> stripMaps(const Photo &photo, const cv::Mat &page, cv::Size *size = nullptr)
{
    if (page.empty() || photo.descriptors.empty())
        return {};
    const cv::Mat grey = greyAt(page, photo.scale);
    if (size)
        *size = grey.size();
    std::vector<cv::KeyPoint> keys;
    cv::Mat descriptors;
    cv::SIFT::create(6000)->detectAndCompute(grey, cv::noArray(), keys, descriptors);
    if (descriptors.rows < 8)
        return {};
    std::vector<std::vector<cv::DMatch>> knn;
    cv::BFMatcher(cv::NORM_L2).knnMatch(descriptors, photo.descriptors, knn, 2);
    std::vector<cv::Point2f> from, to;
    for (const auto &m : knn)
        if (m.size() == 2 && m[0].distance < 0.8f * m[1].distance) {
            from.push_back(keys[m[0].queryIdx].pt);
            to.push_back(photo.keys[m[0].trainIdx].pt);
        }
    if (from.size() < 12)
        return {};
    const double diagonal = std::hypot(photo.grey.cols, photo.grey.rows);
    // A flattened page is no homography of the photo as a whole: a loose one finds the matches,
    // then each strip of the page gets its own.
    std::vector<uchar> loose;
    const cv::Mat global = cv::findHomography(from, to, cv::RANSAC, std::max(3.0, 0.03 * diagonal), loose);
    if (global.empty())
        return {};
    constexpr int kStrips = 6;
    const float stripWidth = static_cast<float>(grey.cols) / kStrips;
    std::vector<StripMap> maps;
    for (int s = 0; s < kStrips; ++s) {
        const float x0 = s * stripWidth, x1 = (s + 1) * stripWidth;
        std::vector<cv::Point2f> a, b;
        for (size_t i = 0; i < from.size(); ++i)
            if (loose[i] && from[i].x >= x0 - 0.5f * stripWidth && from[i].x <= x1 + 0.5f * stripWidth) {
                a.push_back(from[i]);
                b.push_back(to[i]);
            }
        cv::Mat h;
        if (a.size() >= 12)
            h = cv::findHomography(a, b, cv::RANSAC, std::max(2.0, 0.006 * diagonal));
        if (h.empty())
            h = global;
        maps.push_back({x0, x1, h});
    }
    return maps;
}

// The photo's region of a rectangle of the page (working scale) under a strip's map; empty when
// the map folds it.
inline std::vector<cv::Point> mappedRect(const StripMap &map, float x0, float y0, float x1, float y1)
{
    std::vector<cv::Point2f> corners = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, mapped;
    cv::perspectiveTransform(corners, mapped, map.toPhoto);
    std::vector<cv::Point> polygon;
    for (const cv::Point2f &q : mapped)
        polygon.emplace_back(cvRound(q.x), cvRound(q.y));
    if (!cv::isContourConvex(polygon))
        return {};
    return polygon;
}

// Where the page lies in the photo (working scale), 255 inside; empty when it is not found.
inline cv::Mat pageInPhoto(const Photo &photo, const cv::Mat &page)
{
    cv::Size size;
    const std::vector<StripMap> maps = stripMaps(photo, page, &size);
    if (maps.empty())
        return cv::Mat();
    cv::Mat region = cv::Mat::zeros(photo.grey.size(), CV_8UC1);
    for (const StripMap &m : maps) {
        const std::vector<cv::Point> polygon = mappedRect(m, m.x0, 0.0f, m.x1, static_cast<float>(size.height));
        if (!polygon.empty())
            cv::fillConvexPoly(region, polygon, cv::Scalar(255));
    }
    return region;
}

// A page's print against the photo's where each part of the page maps back: each of the page's six
// strips cut `across` times across and the page `bands` times down, each cell's print (pixels at
// the working scale) and the print of the photo inside the cell's place there. Print lost or
// painted over leaves a cell with less print than its place in the photo; print smeared, more.
struct PrintCell
{
    cv::Rect cell;    // in the page at the working scale
    int pagePrint = 0;
    int photoPrint = 0;
    // Longest run of print along a row of the cell, in the page and in the photo's place of it
    // (working pixels): print smeared sideways runs on far beyond a letter.
    int pageRun = 0;
    int photoRun = 0;
};

inline int longestRun(const cv::Mat &print)
{
    int longest = 0;
    for (int y = 0; y < print.rows; ++y) {
        const uchar *p = print.ptr<uchar>(y);
        for (int x = 0, run = 0; x < print.cols; ++x) {
            run = p[x] ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

inline std::vector<PrintCell> printAgainstPhoto(const Photo &photo, const cv::Mat &page, int across, int bands)
{
    cv::Size size;
    const std::vector<StripMap> maps = stripMaps(photo, page, &size);
    if (maps.empty())
        return {};
    const cv::Mat pagePrint = printIn(greyAt(page, photo.scale), printDisc(photo.grey));
    std::vector<PrintCell> cells;
    const float bandHeight = static_cast<float>(size.height) / bands;
    for (const StripMap &m : maps)
        for (int a = 0; a < across; ++a)
            for (int b = 0; b < bands; ++b) {
            PrintCell c;
            const float x0 = m.x0 + (m.x1 - m.x0) * a / across, x1 = m.x0 + (m.x1 - m.x0) * (a + 1) / across;
            const float y0 = b * bandHeight, y1 = (b + 1) * bandHeight;
            c.cell = cv::Rect(cv::Point(cvRound(x0), cvRound(y0)), cv::Point(cvRound(x1), cvRound(y1))) &
                     cv::Rect(cv::Point(0, 0), size);
            const std::vector<cv::Point> polygon = mappedRect(m, x0, y0, x1, y1);
            if (c.cell.empty() || polygon.empty())
                continue;
            c.pagePrint = cv::countNonZero(pagePrint(c.cell));
            c.pageRun = longestRun(pagePrint(c.cell));
            cv::Mat inside = cv::Mat::zeros(photo.grey.size(), CV_8UC1);
            cv::fillConvexPoly(inside, polygon, cv::Scalar(255));
            const cv::Mat there = photo.print & inside;
            c.photoPrint = cv::countNonZero(there);
            const cv::Rect box = cv::boundingRect(polygon) & cv::Rect(cv::Point(0, 0), photo.grey.size());
            c.photoRun = box.empty() ? 0 : longestRun(there(box));
            cells.push_back(c);
        }
    return cells;
}

// Share of the photo's print lying inside the regions (a few pixels of slack for the map).
inline double printShare(const Photo &photo, const std::vector<cv::Mat> &regions)
{
    const int total = cv::countNonZero(photo.print);
    if (total == 0)
        return 0.0;
    cv::Mat all = cv::Mat::zeros(photo.grey.size(), CV_8UC1);
    for (const cv::Mat &r : regions)
        if (!r.empty())
            all |= r;
    const int slack = std::max(2, std::max(photo.grey.cols, photo.grey.rows) / 200);
    cv::dilate(all, all, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * slack + 1, 2 * slack + 1)));
    return static_cast<double>(cv::countNonZero(photo.print & all)) / total;
}

// Where two pages meet in the photo (within a hundredth of its longer side of both), the share of
// that seam's length, over the stretch the pages' print spans along it, that has print in the band:
// near 0 for a gutter, large for a seam through lines of print. 0 where the pages do not meet.
inline double seamThroughPrint(const Photo &photo, const cv::Mat &a, const cv::Mat &b)
{
    if (a.empty() || b.empty())
        return 0.0;
    const int d = std::max(2, std::max(photo.grey.cols, photo.grey.rows) / 100);
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * d + 1, 2 * d + 1));
    cv::Mat nearA, nearB;
    cv::dilate(a, nearA, disc);
    cv::dilate(b, nearB, disc);
    const cv::Mat seam = nearA & nearB;
    std::vector<cv::Point> points;
    cv::findNonZero(seam, points);
    if (points.size() < static_cast<size_t>(4 * d))
        return 0.0;
    // The seam's direction.
    cv::Mat data(static_cast<int>(points.size()), 2, CV_64F);
    for (size_t i = 0; i < points.size(); ++i) {
        data.at<double>(static_cast<int>(i), 0) = points[i].x;
        data.at<double>(static_cast<int>(i), 1) = points[i].y;
    }
    const cv::PCA pca(data, cv::Mat(), cv::PCA::DATA_AS_ROW);
    const double ux = pca.eigenvectors.at<double>(0, 0), uy = pca.eigenvectors.at<double>(0, 1);
    const auto along = [&](const cv::Point &q) { return static_cast<int>(std::lround(q.x * ux + q.y * uy)); };
    std::vector<int> pagePrint;
    std::vector<cv::Point> printPoints;
    cv::findNonZero(photo.print & (a | b), printPoints);
    for (const cv::Point &q : printPoints)
        pagePrint.push_back(along(q));
    if (pagePrint.size() < 20)
        return 0.0;
    std::sort(pagePrint.begin(), pagePrint.end());
    const int lo = pagePrint[pagePrint.size() / 20], hi = pagePrint[pagePrint.size() - 1 - pagePrint.size() / 20];
    if (hi <= lo)
        return 0.0;
    const int offset = -std::min({along(cv::Point(0, 0)), along(cv::Point(photo.grey.cols, 0)),
                                  along(cv::Point(0, photo.grey.rows)), along(cv::Point(photo.grey.cols, photo.grey.rows))});
    const int bins = offset + std::max({along(cv::Point(0, 0)), along(cv::Point(photo.grey.cols, 0)),
                                        along(cv::Point(0, photo.grey.rows)),
                                        along(cv::Point(photo.grey.cols, photo.grey.rows))}) + 1;
    std::vector<uchar> covered(bins, 0), crossed(bins, 0);
    for (const cv::Point &q : points) {
        const int t = along(q) + offset;
        covered[t] = 1;
        if (photo.print.at<uchar>(q))
            crossed[t] = 1;
    }
    int total = 0, hit = 0;
    for (int t = lo + offset; t <= hi + offset; ++t) {
        total += covered[t];
        hit += covered[t] & crossed[t];
    }
    return total > 0 ? static_cast<double>(hit) / total : 0.0;
}

} // namespace printshare

#endif // PRINTSHARE_H
