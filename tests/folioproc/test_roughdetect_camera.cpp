// The book export without laser lines on a curled book drawn through the widest camera's lens:
// the pages' width spread evenly from the fold outwards when the camera is known; the paper's
// length by the fold of a page lying high, seen by a known camera.
#include "InterfaceFP.h"
#include "RoughDetectBorders.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cameradrawn {

// Machine type 2's camera in its photo's pixels (2592 x 1944) and its platform's depth, mm.
constexpr double kFx = 1192.9468, kFy = 1000.327, kCx = 1229.211, kCy = 905.034;
constexpr double kPlatform = 353.0;
constexpr double kPageWidth = 280.0, kPageHeight = 400.0;
constexpr double kSpacing = 20.0, kFirst = 12.0, kDot = 1.8;

// A page's cross-section from the fold outwards, every 0.05 mm of paper: across and height, mm.
struct Profile
{
    std::vector<double> across, height;
};

// Rising out of the gutter as a page of a thick book does: the slope dies away over `reach` mm.
Profile curledPage(double spineHeight, double rise, double reach)
{
    const double du = 0.05;
    const int n = static_cast<int>(kPageWidth / du) + 1;
    const auto build = [&](double k, Profile *p) {
        p->across.assign(n, 0.0);
        p->height.assign(n, spineHeight);
        for (int i = 1; i < n; ++i) {
            const double phi = k * std::exp(-(i - 0.5) * du / reach);
            p->across[i] = p->across[i - 1] + du * std::cos(phi);
            p->height[i] = p->height[i - 1] + du * std::sin(phi);
        }
    };
    double lo = 0.0, hi = 1.5;
    Profile p;
    for (int it = 0; it < 40; ++it) {
        const double k = 0.5 * (lo + hi);
        build(k, &p);
        (p.height.back() - spineHeight < rise ? lo : hi) = k;
    }
    return p;
}

// The photo: an open book with its fold at `spineX` mm across, its pages' top edge at `top` mm,
// dots on a grid from the fold outwards, short strokes of print between them, on a dark platform.
cv::Mat drawBook(double spineX, double top)
{
    const Profile page = curledPage(9.0, 19.0, 30.0);
    const int n = static_cast<int>(page.across.size());
    cv::Mat grey(1944, 2592, CV_8UC1, cv::Scalar(10));
    for (int side = 0; side < 2; ++side) {
        const double sign = side == 0 ? -1.0 : 1.0;
        // Photo column of each point of paper, rising away from the fold on the right page.
        std::vector<double> column(n);
        for (int i = 0; i < n; ++i)
            column[i] = kCx + kFx * (spineX + sign * page.across[i]) / (kPlatform - page.height[i]);
        for (int x = 0; x < grey.cols; ++x) {
            // The paper seen in this column: the last point in it on the way out (the nearer one).
            int hit = -1;
            for (int i = 1; i < n; ++i)
                if ((column[i - 1] - x) * (column[i] - x) <= 0.0)
                    hit = i;
            if (hit < 0)
                continue;
            const double t = (x - column[hit - 1]) / (column[hit] - column[hit - 1]);
            const double u = 0.05 * (hit - 1 + t);
            const double z = kPlatform - (page.height[hit - 1] + t * (page.height[hit] - page.height[hit - 1]));
            const double slope = std::atan2(page.height[hit] - page.height[hit - 1], 0.05);
            // The lamp above shades the paper sloping into the gutter.
            const double c = std::cos(slope);
            const uchar paper = static_cast<uchar>(225 * c * c * c);
            for (int y = 0; y < grey.rows; ++y) {
                const double v = (y - kCy) * z / kFy - top;
                if (v < 0.0 || v > kPageHeight)
                    continue;
                uchar value = paper;
                const double du = std::fmod(u - kFirst + 10 * kSpacing, kSpacing);
                const double dv = std::fmod(v - kSpacing + 10 * kSpacing, kSpacing);
                const double ddu = std::min(du, kSpacing - du), ddv = std::min(dv, kSpacing - dv);
                if (u > kFirst - kDot && v > 15.0 && v < kPageHeight - 15.0 && ddu * ddu + ddv * ddv < kDot * kDot)
                    value = 20;
                // Three lines of print between rows of dots, inside the page's margins, their
                // words shifted from line to line.
                else if (std::fmod(dv + 2.5, 5.0) < 1.6 && dv > 3.0 && dv < kSpacing - 3.0 && v > 15.0 &&
                         v < kPageHeight - 15.0 && u > 18.0 && u < kPageWidth - 14.0 &&
                         std::fmod(u + 2.7 * std::floor(v / 5.0), 7.0) < 5.0)
                    value = 60;
                grey.at<uchar>(y, x) = value;
            }
        }
    }
    cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0.7);
    cv::Mat photo;
    cv::cvtColor(grey, photo, cv::COLOR_GRAY2BGR);
    return photo;
}

// Mean column of each column of dots on a page picture, in order across.
std::vector<double> dotColumns(const cv::Mat &page)
{
    cv::Mat grey, dark;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, dark, 110, 255, cv::THRESH_BINARY_INV);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(dark, labels, stats, centroids);
    std::vector<double> xs;
    for (int i = 1; i < count; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        // Dots: round blobs some 12 pixels across; strokes of print are thin and long.
        if (w >= 6 && h >= 6 && w <= 30 && h <= 30 && std::abs(w - h) <= 0.3 * std::max(w, h))
            xs.push_back(centroids.at<double>(i, 0));
    }
    std::sort(xs.begin(), xs.end());
    std::vector<double> columns;
    for (size_t i = 0; i < xs.size();) {
        size_t j = i + 1;
        while (j < xs.size() && xs[j] - xs[j - 1] < 20.0)
            ++j;
        // A column of dots holds most of the grid's rows.
        if (j - i >= 10) {
            double sum = 0.0;
            for (size_t k = i; k < j; ++k)
                sum += xs[k];
            columns.push_back(sum / static_cast<double>(j - i));
        }
        i = j;
    }
    return columns;
}

// A right page rising `rise` mm out of its fold within some `reach` mm, seen by a camera of focal
// length `f` pixels from 340 mm, the fold 20 mm right of its axis. Returns the paper the column
// lengths give between the page's first two columns of dots (9 and 24 mm from the fold) over the
// true 15 mm, the page's scale taken from its flat part.
double firstGapByColumnLengths(double rise, double reach, double f)
{
    const Profile page = curledPage(2.0, rise, reach);
    const int m = static_cast<int>(page.across.size());
    const double platform = 340.0, beyond = 20.0;
    std::vector<double> column(m);
    for (int i = 0; i < m; ++i)
        column[i] = f * (beyond + page.across[i]) / (platform - page.height[i]);
    const int n = static_cast<int>(column.back() - column.front());
    std::vector<float> top(n), bottom(n);
    std::vector<double> arc(n);
    for (int c = 0, i = 1; c < n; ++c) {
        const double x = column.front() + c;
        while (i < m - 1 && column[i] < x)
            ++i;
        const double t = (x - column[i - 1]) / (column[i] - column[i - 1]);
        arc[c] = 0.05 * (i - 1 + t);
        const double depth = platform - (page.height[i - 1] + t * (page.height[i] - page.height[i - 1]));
        // A page 400 mm tall, its middle on the camera's axis.
        top[c] = static_cast<float>(3000.0 - 200.0 * f / depth);
        bottom[c] = static_cast<float>(3000.0 + 200.0 * f / depth);
    }
    const std::vector<float> length =
        roughborders::columnLength(top, bottom, -column.front(), std::vector<uchar>(n, 1), f, 0);
    std::vector<double> summed(n + 1, 0.0);
    for (int c = 0; c < n; ++c)
        summed[c + 1] = summed[c] + length[c];
    const auto at = [&](double u) {
        const int c = static_cast<int>(std::lower_bound(arc.begin(), arc.end(), u) - arc.begin());
        return summed[std::min(c, n)];
    };
    const double perMm = (at(260.0) - at(60.0)) / 200.0;
    return (at(24.0) - at(9.0)) / perMm / 15.0;
}

} // namespace cameradrawn

TEST(RoughDetectCamera, CurledPagesOfTheWidestCameraKeepTheirDotsEvenlySpaced)
{
    using namespace cameradrawn;
    // The fold a little right of the camera's axis, as a book pushed off the middle lies.
    const cv::Mat photo = drawBook(20.0, -190.0);
    ASSERT_EQ(setMachineType(2), 0);
    cv::Mat whole, pages[2];
    int blank[2] = {0, 0};
    const int result = bookSpreadNoLaser(photo, whole, pages[0], pages[1], 1, blank, 2, 1, 0);
    setMachineType(0);
    ASSERT_EQ(result, 0);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "left page" : "right page");
        std::vector<double> columns = dotColumns(pages[side]);
        ASSERT_GE(columns.size(), 12u);
        // From the fold outwards.
        if (side == 0)
            std::reverse(columns.begin(), columns.end());
        std::vector<double> gaps;
        for (size_t i = 1; i < columns.size(); ++i)
            gaps.push_back(std::fabs(columns[i] - columns[i - 1]));
        std::vector<double> sorted = gaps;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double median = sorted[sorted.size() / 2];
        // Seen from the photo's middle and from too far, the paper by the fold on the right page came
        // out some 3.5 % wider here.
        for (size_t i = 0; i < gaps.size(); ++i)
            EXPECT_NEAR(gaps[i] / median, 1.0, 0.02) << "gap " << i << " from the fold";
    }
}

TEST(RoughDetectCamera, ColumnLengthsByTheFoldOfAPageLyingHigh)
{
    // The paper by the fold of a page lying far higher than the fold (a book opened off its middle)
    // is nearly upright: its slope turns within the span slopes were taken over, and the steep
    // paper next to the fold made that beside it come out 3 to 6 % too long.
    struct Case
    {
        const char *name;
        double rise, reach, focal;
    };
    const Case cases[] = {
        {"ordinary curl", 19.0, 30.0, 2300.0},
        {"high page", 23.0, 18.0, 2300.0},
        {"high page, half the pixels", 32.0, 25.0, 1150.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(cameradrawn::firstGapByColumnLengths(c.rise, c.reach, c.focal), 1.0, 0.02) << c.name;
}
