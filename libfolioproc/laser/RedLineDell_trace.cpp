#include "RedLineDell.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include "IntTable.h"

// Laser curve tracing: the four laser lines found column by column from the bottom line up,
// their gaps repaired, each centred on its light, the ends without light laid along the lines
// beside them; a line not found is rebuilt from two others.

namespace {

// Widest entry the row table holds; a wider one is not traced past it.
constexpr int kMaxTableSpan = 9999;
// Search window: band = spacing to the neighbour line x 0.85, or this without a neighbour.
constexpr int kDefaultBand = 212;
// Neighbouring hits farther apart than this start a new segment.
constexpr int kMaxStep = 17;
// Shorter segments are specks, not the line.
constexpr int kMinSegment = 9;
// Gaps between segments narrower than this are bridged here; wider ones go to the gap repair.
constexpr int kMaxBridge = 39;
// Ends of the line this close to the entry's sides are carried out to them.
constexpr int kMaxEndGap = 32;

// Type-2 peak search at this share of the working size.
constexpr float kPeakScale = 0.4f;
constexpr int kPeakMaskThreshold = 35;
constexpr int kPeakWalk = 30;

} // namespace

void RedLineDell::redMaskPeakLines(cv::Mat redDiff, cv::Mat redMask)
{
    CV_Assert(redDiff.type() == CV_8UC3 && redMask.type() == CV_8UC1 && redDiff.size() == redMask.size());
    const cv::Size small(static_cast<int>(static_cast<float>(redDiff.cols) * kPeakScale),
                         static_cast<int>(static_cast<float>(redDiff.rows) * kPeakScale));
    cv::Mat redFull;
    cv::extractChannel(redDiff, redFull, 2);
    cv::Mat red;
    cv::resize(redFull, red, small, 0, 0, cv::INTER_LINEAR);
    cv::Mat smallMask;
    cv::resize(redMask, smallMask, small, 0, 0, cv::INTER_LINEAR);
    cv::threshold(smallMask, smallMask, kPeakMaskThreshold, 255, cv::THRESH_BINARY);
    cv::erode(smallMask, smallMask, cv::Mat());
    cv::dilate(smallMask, smallMask, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)), cv::Point(3, 3));

    // A Gaussian 5 columns by 9 rows, normalised; taps summed column by column, each truncated.
    float weight[5][9];
    float total = 0.0f;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -4; dy <= 4; ++dy) {
            const float w = static_cast<float>(std::exp(-(dx * dx + dy * dy) / 2.0) * 0.15915507);
            weight[dx + 2][dy + 4] = w;
            total += w;
        }
    }
    for (auto &column : weight)
        for (float &w : column)
            w /= total;

    const int rows = small.height;
    const int cols = small.width;
    cv::Mat smooth = cv::Mat::zeros(small, CV_8UC1);
    // The running sum is a whole number, so a tap outside the picture (trunc(acc + 0)) changes
    // nothing: the picture framed in zeros (and a block's width on the right) takes every tap.
    // Sixteen neighbouring pixels go through the taps side by side, each in the same order.
    constexpr int kBlock = 16;
    cv::Mat framed;
    cv::copyMakeBorder(red, framed, 4, 4, 2, 2 + kBlock, cv::BORDER_CONSTANT, cv::Scalar(0));
    for (int y = 0; y < rows; ++y) {
        const uchar *m = smallMask.ptr<uchar>(y);
        uchar *out = smooth.ptr<uchar>(y);
        for (int x0 = 0; x0 < cols; x0 += kBlock) {
            const int n = std::min(kBlock, cols - x0);
            if (std::none_of(m + x0, m + x0 + n, [](uchar v) { return v > 150; }))
                continue;
            float acc[kBlock];
#if CV_SIMD128
            cv::v_float32x4 sum[4] = {cv::v_setzero_f32(), cv::v_setzero_f32(), cv::v_setzero_f32(),
                                      cv::v_setzero_f32()};
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -4; dy <= 4; ++dy) {
                    const cv::v_float32x4 w = cv::v_setall_f32(weight[dx + 2][dy + 4]);
                    cv::v_uint16x8 half[2];
                    cv::v_expand(cv::v_load(framed.ptr<uchar>(y + dy + 4) + x0 + dx + 2), half[0], half[1]);
                    for (int h = 0; h < 2; ++h) {
                        cv::v_uint32x4 quarter[2];
                        cv::v_expand(half[h], quarter[0], quarter[1]);
                        for (int q = 0; q < 2; ++q) {
                            cv::v_float32x4 &a = sum[2 * h + q];
                            a = cv::v_cvt_f32(cv::v_trunc(a + w * cv::v_cvt_f32(cv::v_reinterpret_as_s32(quarter[q]))));
                        }
                    }
                }
            for (int i = 0; i < 4; ++i)
                cv::v_store(acc + 4 * i, sum[i]);
#else
            for (int i = 0; i < kBlock; ++i) {
                acc[i] = 0.0f;
                for (int dx = -2; dx <= 2; ++dx)
                    for (int dy = -4; dy <= 4; ++dy) {
                        const uchar value = framed.ptr<uchar>(y + dy + 4)[x0 + i + dx + 2];
                        acc[i] = std::trunc(acc[i] + weight[dx + 2][dy + 4] * static_cast<float>(value));
                    }
            }
#endif
            for (int i = 0; i < n; ++i)
                if (m[x0 + i] > 150)
                    out[x0 + i] = cv::saturate_cast<uchar>(acc[i]);
        }
    }

    // One peak per run of mask pixels down a column (at most kPeakWalk rows).
    cv::Mat peaks = cv::Mat::zeros(small, CV_8UC1);
    cv::Mat visited = cv::Mat::zeros(small, CV_8UC1);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            if (smallMask.ptr<uchar>(y)[x] <= 150 || visited.ptr<uchar>(y)[x])
                continue;
            int best = 0;
            int bestRow = y;
            for (int r = y, walked = 0; r < rows && walked < kPeakWalk && smallMask.ptr<uchar>(r)[x] > 150;
                 ++r, ++walked) {
                visited.ptr<uchar>(r)[x] = 1;
                const int value = smooth.ptr<uchar>(r)[x];
                if (value > best) {
                    best = value;
                    bestRow = r;
                }
            }
            peaks.ptr<uchar>(bestRow)[x] = 255;
        }
    }
    cv::dilate(peaks, peaks, cv::Mat());
    // Into the caller's pixels (the pipeline's mask is this one): the header keeps its buffer,
    // the mask being of the enlarged picture's size and type already.
    cv::Mat target = redMask;
    cv::resize(peaks, target, redMask.size(), 0, 0, cv::INTER_LINEAR);
    CV_Assert(target.data == redMask.data);
}

void RedLineDell::traceLaserLine(cv::Mat redMask, int line, const int *searchRows,
                                 const BookHorizionLineInfo *lineInfo, int **rowTable, int maxSpan)
{
    CV_Assert(redMask.type() == CV_8UC1 && line >= 0 && line <= 3);
    const int k = 3 - line;
    const BookHorizionLineInfo &entry = lineInfo[line];
    const int neighbour = line > 0 ? line - 1 : 1;
    const int spacing = line > 0 ? searchRows[line] - searchRows[line - 1] : searchRows[1] - searchRows[0];
    const int band = searchRows[neighbour] < 0 ? kDefaultBand : static_cast<int>(spacing * 0.85);

    const int lastCol = redMask.cols - 1;
    const int x0 = std::min(entry.xLeft, lastCol);
    const int x1 = std::min(entry.xRight, lastCol);
    int *row = rowTable[k];
    // The line below, indexed from its own first column.
    const int *lower = line < 3 ? rowTable[k - 1] : nullptr;
    const int lowerX0 = line < 3 ? std::min(lineInfo[line + 1].xLeft, lastCol) : 0;
    const double firstRow = 40 * book.resolutionFactor + searchRows[line];

    std::vector<std::vector<cv::Point>> kept;
    std::vector<cv::Point> segment;
    const auto closeSegment = [&]() {
        if (static_cast<int>(segment.size()) >= kMinSegment)
            kept.push_back(segment);
        segment.clear();
    };
    for (int x = x0; x < x1 && x - x0 < maxSpan; ++x) {
        int start = static_cast<int>(firstRow);
        if (lower) {
            // Start from the line below's row at this column, shifted by the lines' spacing.
            const int idx = x - lowerX0;
            if (idx >= 0 && idx < maxSpan && lower[idx] >= 0)
                start = static_cast<int>(0.75 * (lower[idx] - searchRows[line + 1]) + start);
        }
        int end = line == 3 ? start - band - 40 : start - 10 - band;
        if (end < 0)
            end = 0;
        int hit = -1;
        for (int y = std::min(start, redMask.rows - 1); y > end; --y) {
            if (redMask.ptr<uchar>(y)[x] != 0) {
                hit = y;
                break;
            }
        }
        if (hit < 0) {
            closeSegment();
            continue;
        }
        const cv::Point p(x, hit);
        if (!segment.empty() && MathFun1::getDistanceTwoPt(segment.back(), p) > kMaxStep)
            closeSegment();
        segment.push_back(p);
    }
    closeSegment();

    for (const auto &s : kept)
        for (const cv::Point &p : s)
            row[p.x - x0] = p.y;

    for (size_t j = 0; j + 1 < kept.size(); ++j) {
        const cv::Point a = kept[j].back();
        const cv::Point b = kept[j + 1].front();
        const int g = b.x - a.x;
        if (g < 1 || g > kMaxBridge)
            continue;
        const float slope = static_cast<float>(static_cast<double>(b.y - a.y) / g);
        for (int t = 0; t < g; ++t)
            row[a.x - x0 + t] = static_cast<int>(static_cast<float>(t) * slope + static_cast<float>(a.y));
        cv::line(redMask, a, b, cv::Scalar(255), 8, cv::LINE_8);
    }

    if (kept.empty())
        return;
    const cv::Point f = kept.front().front();
    if (f.x > x0 && f.x - x0 < kMaxEndGap) {
        for (int i = 0; i <= f.x - x0; ++i)
            row[i] = f.y;
    }
    const cv::Point e = kept.back().back();
    if (e.x < x1 - 1 && x1 - e.x < kMaxEndGap) {
        for (int i = e.x - x0; i <= x1 - 1 - x0 && i < maxSpan; ++i)
            row[i] = e.y;
    }
}

std::vector<std::vector<cv::Point>> RedLineDell::rebuildMissingCurves(std::vector<std::vector<cv::Point>> curves,
                                                                      BookHorizionLineInfo *lineInfo)
{
    int first = -1;
    int second = -1;
    for (int k = 0; k < static_cast<int>(curves.size()); ++k) {
        if (curves[k].empty())
            continue;
        if (first < 0)
            first = k;
        else if (second < 0)
            second = k;
    }
    std::vector<std::vector<cv::Point>> result;
    for (int k = 0; k < static_cast<int>(curves.size()); ++k) {
        if (!curves[k].empty()) {
            result.push_back(curves[k]);
            continue;
        }
        if (second < 0)
            continue;
        const std::vector<cv::Point> &a = curves[first];
        const std::vector<cv::Point> &b = curves[second];
        BookHorizionLineInfo &entry = lineInfo[3 - k];
        entry.xLeft = (lineInfo[3 - first].xLeft + lineInfo[3 - second].xLeft) / 2;
        entry.xRight = (lineInfo[3 - first].xRight + lineInfo[3 - second].xRight) / 2;
        std::vector<cv::Point> mean(std::min(a.size(), b.size()));
        for (size_t i = 0; i < mean.size(); ++i)
            mean[i] = cv::Point((a[i].x + b[i].x) / 2, (a[i].y + b[i].y) / 2);
        result.push_back(std::move(mean));
    }
    return result;
}

RedLineDell::LaserCurves RedLineDell::curveDetect(cv::Mat lineIntensity, cv::Mat redMask, cv::RotatedRect bookBox,
                                                  BookHorizionLineInfo *lineInfo, cv::Mat redDiff, cv::Mat fingers)
{
    CV_Assert(redMask.type() == CV_8UC1 && !redMask.empty());
    if (book.machineType == 2)
        redMaskPeakLines(redDiff, redMask);
    imageHelper.erodeOperal(redMask, 10, 5);

    int searchRows[4] = {-1, -1, -1, -1};
    if (book.calRedLineVerticalSearchPs(redMask, bookBox, searchRows) <= 2)
        return {};
    book.calBookLineHorizionBorder(redMask, searchRows, lineInfo, bookBox);

    int maxSpan = 0;
    for (int e = 0; e < 4; ++e) {
        const int span = lineInfo[e].xRight - lineInfo[e].xLeft;
        if (span >= 1 && span <= kMaxTableSpan)
            maxSpan = std::max(maxSpan, span);
    }
    const IntTable rowTable(4, maxSpan, -1);

    for (int line = 3; line >= 0; --line) {
        if (!lineInfo[line].valid)
            continue;
        // The book reaches past the picture's left border at this row.
        if (lineInfo[line].xLeft < 0 || lineInfo[line].xRight < 0)
            return {};
        traceLaserLine(redMask, line, searchRows, lineInfo, rowTable.get(), maxSpan);
    }

    const std::vector<std::vector<cv::Point>> gapLists =
        book.redLineHugeDefectCompation(redMask, rowTable.get(), maxSpan, bookBox, lineInfo);
    for (int j = 0; j < 4; ++j) {
        int missing = 0;
        for (const cv::Point &gap : gapLists[j])
            missing += gap.y - gap.x;
        lineInfo[3 - j].longGaps = missing > 200;
    }

    std::vector<std::vector<cv::Point>> curves(4);
    std::vector<std::vector<bool>> steady(4);
    for (int k = 0; k < 4; ++k) {
        const BookHorizionLineInfo &entry = lineInfo[3 - k];
        if (!entry.valid)
            continue;
        const int span = entry.xRight - entry.xLeft;
        std::vector<cv::Point> points;
        points.reserve(static_cast<size_t>(std::max(span, 0)));
        for (int i = 0; i < span; ++i)
            points.emplace_back(entry.xLeft + i, i < maxSpan ? rowTable[k][i] : -1);
        if (!points.empty())
            curves[k] = book.redLineCenterDetect(lineIntensity, redMask, points, gapLists[k], entry.xLeft, fingers,
                                                 &steady[k]);
    }
    book.redLineFollowEnds(curves, steady, gapLists, book.getBoxshortLineVec(bookBox));
    LaserCurves result;
    for (std::vector<cv::Point> &curve : rebuildMissingCurves(std::move(curves), lineInfo)) {
        std::vector<float> fractions = book.redLineSubRows(lineIntensity, redMask, curve, fingers);
        result.push_back(LaserCurve{std::move(curve), std::move(fractions)});
    }
    return result;
}
