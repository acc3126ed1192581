// Per-page border mapping: the curved top and bottom paper borders of a page become straight by
// perspective maps of narrow strips, each widened by how much the border bends there.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ImageDellFun.h"
#include "RoughDetectBorders.h"

cv::Mat RoughDetect::bookspreadPiexMappedTest1(cv::Mat part, int side, int trim, const PageView &view, bool *paper)
{
    if (paper)
        *paper = true;
    const bool left = side == 0;
    if (part.cols <= 0 || part.rows <= 0)
        return part.clone();

    PageBorders borders = borderRows(part);
    if (trim == 2)
        rakeTrim(borders, left, view);
    smoothBorders(borders, left);
    const int w = borders.page.cols;
    const int h = borders.page.rows;
    const int step = w / kPageStrips;
    // A page under 50 columns has no strips to map.
    if (step == 0)
        return borders.page;

    fineBorders(borders, left, view);
    // Lines along print, or along the sides of a book lying across the picture, are no paper
    // borders: a map by them smears the print.
    if (!roughborders::onPlatform(borders.topFine, borders.bottomFine, borders.topSteps, borders.bottomSteps,
                                  borders.skip, left, h)) {
        if (paper)
            *paper = false;
        return part;
    }
    // Borders that run straight show no curl: the page lies flat in the photo already, and a map
    // would only resample it.
    if (roughborders::runsStraight(borders.topFine, borders.first, borders.last, borders.skip) &&
        roughborders::runsStraight(borders.bottomFine, borders.first, borders.last, borders.skip))
        return flatPage(borders, left, trim);

    // However much the strips widen it, the page is mapped: each strip's widening is bounded (70
    // columns), so the output stays within 3500 columns of the page's width at any height.
    float widths[kPageStrips + 1];
    const float total = stripWidths(borders, left, view, widths);
    int width = 0;
    const std::vector<StripPlace> places =
        stripsAlongLengths(stripLayout(w, step, widths, total, left, &width), borders.length);
    cv::Mat adjusted = bookFinalAdjust(warpStrips(borders, places, width), 12, 20, left, trim, borders.trimmed);
    lightEnhance(adjusted);
    return adjusted;
}

RoughDetect::PageBorders RoughDetect::borderRows(const cv::Mat &part)
{
    PageBorders borders;
    borders.page = part;
    const int w = part.cols;
    const int h = part.rows;
    cv::cvtColor(part, borders.grey, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(borders.grey, borders.grey, cv::Size(7, 7), 1.0, 1.0, cv::BORDER_REPLICATE);
    ImageDellFun fun;
    const cv::Mat edges = fun.getCannyMat(borders.grey, 80);

    const int reach = static_cast<int>(0.15 * h);
    std::vector<int> &top = borders.top, &bottom = borders.bottom;
    top.assign(w, 0);
    bottom.assign(w, 0);
    int carried = static_cast<int>(0.1 * h);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y <= reach && y < h; ++y)
            if (edges.ptr<uchar>(y)[x]) {
                carried = y;
                break;
            }
        top[x] = carried;
    }
    carried = static_cast<int>(0.9 * h);
    for (int x = 0; x < w; ++x) {
        for (int y = h - 1; y >= h - reach && y >= 0; --y)
            if (edges.ptr<uchar>(y)[x]) {
                carried = y;
                break;
            }
        bottom[x] = carried;
    }

    // Undo jumps in the middle that lead away from the line's mean.
    const int c = static_cast<int>(0.15 * w);
    if (w - 2 * c > 0) {
        long sumTop = 0, sumBottom = 0;
        for (int x = c; x < w - c; ++x) {
            sumTop += top[x];
            sumBottom += bottom[x];
        }
        const long meanTop = sumTop / (w - 2 * c);
        const long meanBottom = sumBottom / (w - 2 * c);
        int T = 100000, B = 0;
        for (int x = std::max(c, 1); x < w - c; ++x) {
            if (top[x] < T) {
                if (std::abs(top[x - 1] - top[x]) > 12) {
                    if (std::labs(top[x] - meanTop) > std::labs(top[x - 1] - meanTop))
                        top[x] = top[x - 1];
                } else {
                    T = top[x];
                }
            }
            if (bottom[x] > B) {
                if (std::abs(bottom[x] - bottom[x - 1]) > 12) {
                    if (std::labs(bottom[x] - meanBottom) > std::labs(bottom[x - 1] - meanBottom))
                        bottom[x] = bottom[x - 1];
                } else {
                    B = bottom[x];
                }
            }
        }
    }
    smoothArray_Median(top.data(), w);
    smoothArray_Median(bottom.data(), w);
    return borders;
}

void RoughDetect::smoothBorders(PageBorders &borders, bool left)
{
    const int w = borders.page.cols;
    smoothArray_Linear(borders.top.data(), w, 31, left);
    smoothArray_Linear(borders.bottom.data(), w, 31, left);
    smoothLineByBells(borders.top.data(), borders.bottom.data(), w, left);
}

void RoughDetect::fineBorders(PageBorders &borders, bool left, const PageView &view)
{
    using namespace roughborders;
    const int w = borders.page.cols;
    const cv::Mat &grey = borders.grey;
    // The integer lines find the borders; the strips take them below a row, so that a one-row step
    // of a straight border bends no strip.
    const cv::Mat pageGrey = grey.colRange(left ? grey.cols - w : 0, left ? grey.cols : w);
    borders.topFine = subRowBorder(pageGrey, borders.top, true, &borders.topSteps);
    borders.bottomFine = subRowBorder(pageGrey, borders.bottom, false, &borders.bottomSteps);
    std::tie(borders.first, borders.last) = judgedColumns(w, left);
    borders.skip = borderAtView(borders.topFine, borders.bottomFine, borders.first, borders.last, view.top,
                                view.bottom, left ? grey.cols - w : 0);
}

cv::Mat RoughDetect::flatPage(const PageBorders &borders, bool left, int trim)
{
    // It keeps its pixels, cut to the rows between its borders.
    const int h = borders.page.rows;
    float highest = -1e9f, lowest = 1e9f;
    for (int x = borders.first; x < borders.last; ++x)
        if (!borders.skip[x]) {
            highest = std::max(highest, borders.topFine[x]);
            lowest = std::min(lowest, borders.bottomFine[x]);
        }
    const int y0 = std::clamp(static_cast<int>(std::ceil(highest)), 0, h - 1);
    const int y1 = std::clamp(static_cast<int>(std::floor(lowest)) + 1, y0 + 1, h);
    const cv::Mat cut = borders.page.rowRange(y0, y1).clone();
    cv::Mat adjusted = bookFinalAdjust(cut, 12, 20, left, trim, borders.trimmed);
    lightEnhance(adjusted);
    return adjusted;
}
