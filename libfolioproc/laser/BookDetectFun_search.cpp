#include "BookDetectFun.h"
#include "RegionWarp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <opencv2/imgproc.hpp>

// Laser row search: where the four laser lines cross the middle of the book, and where each of
// those rows meets the book's left and right sides.

namespace {

// Laser pixels in a stripe row below this count are noise (a speck, a letter's edge).
constexpr int kMinRowPixels = 5;
// A band shorter than this many rows is not a laser line.
constexpr int kMinBandRows = 5;
// Empty rows that end a band; laser rows closer than this belong to one band.
constexpr int kBandGapRows = 16;

// Truncation toward zero into an int; -1 when the value is not finite or out of range (a side
// line that degenerates to a point), so that no caller reads a garbage column.
int truncOrMinusOne(double v)
{
    if (!std::isfinite(v) || v >= static_cast<double>(INT_MAX) || v <= static_cast<double>(INT_MIN))
        return -1;
    return static_cast<int>(v);
}

} // namespace

int BookDetectFun::calRedLineVerticalSearchPs(cv::Mat redMask, cv::RotatedRect bookBox, int *searchRows)
{
    CV_Assert(redMask.type() == CV_8UC1);
    int W = static_cast<int>(bookBox.size.width);
    int H = static_cast<int>(bookBox.size.height);
    float a = bookBox.angle;
    if (a <= -45.0f) {
        a += 90.0f;
        std::swap(W, H);
    }
    const float cx = bookBox.center.x;
    const float cy = bookBox.center.y;

    const int half = static_cast<int>(static_cast<float>(W) * 0.12f);
    const int xA = static_cast<int>(cx - static_cast<float>(half));
    const int xB = static_cast<int>(static_cast<float>(half) + cx);
    const int yA = static_cast<int>(cy - static_cast<float>(H / 2) + 10.0f);
    const int yB = static_cast<int>(static_cast<float>(H / 2) + cy - 10.0f);
    if (yB <= yA)
        return -1;
    const int m = yB - yA;
    if (m <= kBandGapRows)
        return -1;

    std::vector<int> profile(static_cast<size_t>(m), 0);
    const int c0 = std::max(xA, 0);
    const int c1 = std::min(xB, redMask.cols);

    // The mask with the book upright; a straight angle needs no resampling. Only the band the
    // profile counts is turned.
    cv::Mat upright;
    if (a == 0.0f) {
        upright = redMask;
    } else {
        const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(cx, cy), a, 1.0);
        upright = cv::Mat::zeros(redMask.size(), CV_8UC1);
        RegionWarp::affineInto(redMask, upright, turn, cv::Rect(c0, yA, c1 - c0, m), cv::INTER_LINEAR,
                               cv::Scalar::all(0));
    }
    for (int i = 0; i < m; ++i) {
        const int y = yA + i;
        if (y < 0 || y >= upright.rows)
            continue;
        const uchar *row = upright.ptr<uchar>(y);
        int count = 0;
        for (int x = c0; x < c1; ++x)
            count += row[x] == 255 ? 1 : 0;
        profile[i] = count > kMinRowPixels ? count : 0;
    }

    // Bands of laser rows; a band closes only after kBandGapRows empty rows.
    std::vector<cv::Point> bands;
    bool open = false;
    int start = 0;
    for (int i = 0; i <= m - kBandGapRows - 1; ++i) {
        if (profile[i] > 0) {
            if (!open) {
                open = true;
                start = i;
            }
            continue;
        }
        if (!open)
            continue;
        if (i - start <= kMinBandRows) {
            open = false;
            continue;
        }
        bool empty = true;
        for (int t = i; t < i + kBandGapRows; ++t) {
            if (profile[t] > 0) {
                empty = false;
                break;
            }
        }
        if (empty) {
            bands.emplace_back(start, i);
            open = false;
        }
    }

    if (bands.size() <= 2)
        return -1;
    // More than four: join the two neighbours that lie closest, until four are left.
    while (bands.size() > 4) {
        size_t best = 0;
        int bestGap = INT_MAX;
        for (size_t j = 0; j + 1 < bands.size(); ++j) {
            const int gap = std::abs(bands[j].y - bands[j + 1].x);
            if (gap < bestGap) {
                bestGap = gap;
                best = j;
            }
        }
        bands[best].y = bands[best + 1].y;
        bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }

    // Three bands are taken as the lower three lines.
    const int count = static_cast<int>(bands.size());
    const float back = static_cast<float>(a * 3.14159265 / 180.0);
    for (int t = 0; t < count; ++t) {
        const cv::Point2f below(cx, static_cast<float>(yA + bands[t].y));
        const cv::Point2f p = MathFun1::pointReverseRatito(below, cv::Point2f(cx, cy), back);
        searchRows[4 - count + t] = static_cast<int>(p.y);
    }
    return count;
}

void BookDetectFun::calBookLineHorizionBorder(cv::Mat, int *searchRows, BookHorizionLineInfo *lineInfo,
                                              cv::RotatedRect bookBox)
{
    cv::Point2f corners[4];
    bookBox.points(corners);
    // The two corners of the smaller x form the left side. A box at exactly 45 degrees has two
    // corners on the centre column: the upper one joins the left side, the lower one the right,
    // which keeps each side two neighbouring corners. Otherwise this is "x below the centre's".
    int order[4] = {0, 1, 2, 3};
    std::stable_sort(order, order + 4, [&corners](int i, int j) {
        if (corners[i].x != corners[j].x)
            return corners[i].x < corners[j].x;
        return corners[i].y < corners[j].y;
    });
    const auto truncated = [&corners](int i) {
        return cv::Point(static_cast<int>(corners[i].x), static_cast<int>(corners[i].y));
    };
    // In each pair the upper corner is the top one; on equal rows the first in corner order.
    const auto topFirst = [&](int i, int j) {
        const cv::Point pi = truncated(i);
        const cv::Point pj = truncated(j);
        if (pi.y != pj.y)
            return pi.y < pj.y ? std::make_pair(pi, pj) : std::make_pair(pj, pi);
        return i < j ? std::make_pair(pi, pj) : std::make_pair(pj, pi);
    };
    const auto left = topFirst(order[0], order[1]);
    const auto right = topFirst(order[2], order[3]);
    const cv::Point tl = left.first;
    const cv::Point bl = left.second;
    const cv::Point tr = right.first;
    const cv::Point br = right.second;

    const int topMid = (tl.y + tr.y) / 2;
    const int top = std::min(tl.y, tr.y);
    const int bottomLeft = bl.y;
    const float kL = static_cast<float>(static_cast<double>(tl.y - bl.y) / (static_cast<double>(tl.x - bl.x) + 0.001));
    const float bL = static_cast<float>(tl.y) - static_cast<float>(tl.x) * kL;
    const float kR = static_cast<float>(static_cast<double>(tr.y - br.y) / (static_cast<double>(tr.x - br.x) + 0.001));
    const float bR = static_cast<float>(tr.y) - static_cast<float>(tr.x) * kR;

    for (int e = 0; e < 4; ++e) {
        const int r = searchRows[e];
        BookHorizionLineInfo &info = lineInfo[e];
        if (r < 0) {
            info.valid = false;
            info.xLeft = 0;
            info.xRight = 10;
            continue;
        }
        info.withinBook = top <= r && r <= bottomLeft;
        info.valid = topMid + 100 <= r && r <= bottomLeft + 20;
        info.xLeft = truncOrMinusOne(static_cast<double>(static_cast<float>(r) - bL) / static_cast<double>(kL));
        info.xRight = truncOrMinusOne(static_cast<double>(static_cast<float>(r) - bR) / static_cast<double>(kR));
    }
}
