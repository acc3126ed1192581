// Final page adjust: a mapped page cut to its paper, without the dark spine strip, and on request
// to the outer content border.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ImageDellFun.h"
#include "RoughDetectPrint.h"

namespace {

// Paper: light and not the red the strip maps leave where they had no source.
bool isPaperColumn(const cv::Mat &page, const cv::Mat &grey, int x)
{
    int count = 0;
    for (int y = 0; y < page.rows; ++y)
        if (grey.ptr<uchar>(y)[x] > 33 && page.ptr<uchar>(y)[3 * x + 2] != 255)
            ++count;
    return count > static_cast<int>(0.95 * page.rows);
}

bool isDarkColumn(const cv::Mat &grey, int x)
{
    for (int y = 0; y < grey.rows; ++y)
        if (grey.ptr<uchar>(y)[x] <= 69)
            return true;
    return false;
}

// Columns from the outer edge (within `reach`) to the first one crossed by print; `reach` where none is.
// A slanted page edge leaves black corners that fail the paper test on columns whose middle holds
// the lines' ends.
int columnsBeforePrint(const cv::Mat &page, const cv::Mat &grey, bool left, int reach, int disc)
{
    const int band = std::min(grey.cols, reach + 2 * disc);
    const cv::Range columns = left ? cv::Range(0, band) : cv::Range(grey.cols - band, grey.cols);
    // The red the strip maps leave is no print either.
    cv::Mat unsampled, bandGrey = grey.colRange(columns).clone();
    cv::inRange(page.colRange(columns), cv::Scalar(0, 0, 255), cv::Scalar(0, 0, 255), unsampled);
    bandGrey.setTo(255, unsampled);
    const cv::Mat print = roughprint::printStrokes(bandGrey, disc, roughprint::paperLevel(page));
    // Counted along the rows in one pass: a column read alone walks the whole band a byte per row.
    const int n = std::min(reach, band);
    std::vector<int> strokes(static_cast<size_t>(std::max(n, 0)), 0);
    for (int y = 0; y < print.rows; ++y) {
        const uchar *p = print.ptr<uchar>(y);
        for (int i = 0; i < n; ++i)
            strokes[i] += p[left ? i : band - 1 - i] != 0;
    }
    for (int i = 0; i < n; ++i) {
        // A few pixels are a speck of the paper, not a letter's stroke.
        if (strokes[i] > 2)
            return i;
    }
    return reach;
}

} // namespace

cv::Mat RoughDetect::bookFinalAdjust(cv::Mat page, int a, int b, bool left, int trim, bool rakeCut)
{
    if (page.cols <= 170 || page.rows <= 170)
        return page;
    cv::Mat grey;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    const int cols = page.cols;
    int L = 0, R = cols;
    if (left) {
        int xo = 129;
        for (int x = 2; x <= 129; ++x)
            if (isPaperColumn(page, grey, x)) {
                xo = x;
                break;
            }
        // A rake cut through the paper has no paper edge to trim: the trim would bite the marks the
        // cut kept whole.
        L = rakeCut && isPaperColumn(page, grey, 0) ? 0 : xo + 2;
        int count = 0;
        while (count < 12 && isDarkColumn(grey, cols - 1 - count))
            ++count;
        R = cols - 1 - count;
    } else {
        int xo = cols - 130;
        for (int x = cols - 2; x >= cols - 130; --x)
            if (isPaperColumn(page, grey, x)) {
                xo = x;
                break;
            }
        R = rakeCut && isPaperColumn(page, grey, cols - 1) ? cols : xo - 2;
        int count = 0;
        while (count < 11 && isDarkColumn(grey, 1 + count))
            ++count;
        L = count + 1;
    }
    // The paper edge's trim stops short of the print.
    const int reach = 130;
    const int disc = printDisc(page.size());
    const int kept = columnsBeforePrint(page, grey, left, reach, disc);
    // The print test reads no stroke within half a disc of dark ground, so a letter's end may lie
    // that far beyond the first column it reads.
    const int margin = disc / 2 + 1;
    if (kept < reach && left)
        L = std::min(L, std::max(0, kept - margin));
    else if (kept < reach)
        R = std::max(R, std::min(cols, cols - kept + margin));
    // Nothing would be left between the paper edge and the spine strip.
    if (L >= R || 2 * a >= page.rows)
        return page;

    if (trim == 2 && !rakeCut) {
        const int c = bookBorderCut(grey(cv::Range(a, page.rows - a), cv::Range(L, R)), left);
        if (left)
            L += c;
        else
            R = L + c;
        if (L >= R)
            return page;
    }

    cv::Mat result = page(cv::Range(a, page.rows - a), cv::Range(L, R));
    if (left) {
        const int x = result.cols - 1;
        for (int y = 0; y < result.rows; ++y)
            if (y < b || y >= result.rows - b)
                result.at<cv::Vec3b>(y, x) = cv::Vec3b(0, 0, 0);
    }
    return result;
}

int RoughDetect::bookBorderCut(cv::Mat strip, bool left)
{
    const int rows = strip.rows;
    const int cols = strip.cols;
    const int none = left ? 0 : cols - 1;
    const int r0 = static_cast<int>(0.13f * rows);
    const int r1 = static_cast<int>(0.87f * rows);
    const int c0 = left ? 0 : static_cast<int>(0.67f * cols);
    const int c1 = left ? static_cast<int>(0.33f * cols) : cols;
    const int c = c1 - c0;
    if (r1 - r0 < 4 || c < 2)
        return none;

    cv::Mat region = strip(cv::Range(r0, r1), cv::Range(c0, c1)).clone();
    cv::Mat dark(region.size(), CV_8UC1);
    cv::Mat gradient(region.size(), CV_8UC1);
    ImageDellFun fun;
    fun.localBinary(region, dark, 3, 9, 13);
    fun.getSobelMat(region, gradient, 5, 7);

    std::vector<int> columnCount(c, 0);
    for (int y = 0; y < region.rows; ++y) {
        const uchar *d = dark.ptr<uchar>(y);
        for (int x = 0; x < c; ++x)
            columnCount[x] += d[x] == 255 ? 1 : 0;
    }
    std::vector<int> P(c);
    for (int i = 0; i < c; ++i)
        P[i] = left ? columnCount[i] : columnCount[c - 1 - i];

    int stop = -1;
    bool margin = false;
    int sparse = 0, dense = 0;
    for (int i = 0; i < c; ++i) {
        if (!margin) {
            sparse = P[i] <= 34 ? sparse + 1 : 0;
            if (sparse <= 80)
                continue;
            margin = true;
        }
        const int T = static_cast<int>((1.0 - 0.2 * std::floor(3.0 * i / (c - 1))) * 35.0);
        dense = P[i] > T ? dense + 1 : 0;
        if (dense > 18) {
            stop = i;
            break;
        }
    }

    std::vector<int> candidates;
    if (left) {
        if (stop <= 200)
            return 0;
        for (int x = stop - 101; x >= 102; --x)
            candidates.push_back(x);
    } else {
        int j;
        if (stop >= 0) {
            if (stop <= 200)
                return cols - 1;
            j = c - stop;
        } else {
            if (c <= 199)
                return cols - 1;
            j = -1;
        }
        for (int x = j + 101; x <= c - 103; ++x)
            candidates.push_back(x);
    }

    const int h = region.rows / 2;
    if (h < 2)
        return none;
    int accepted = 0, sum = 0;
    std::vector<float> VS(c), VG(c);
    for (int band = 0; band < 2; ++band) {
        const int y0 = band == 0 ? 0 : h;
        std::fill(VS.begin(), VS.end(), 0.0f);
        std::fill(VG.begin(), VG.end(), 0.0f);
        for (int y = y0; y <= y0 + h - 2; ++y) {
            const uchar *g = gradient.ptr<uchar>(y);
            const uchar *r = region.ptr<uchar>(y);
            for (int x = 0; x < c; ++x) {
                VS[x] += g[x];
                VG[x] += r[x];
            }
        }
        for (int x = 0; x < c; ++x) {
            VS[x] /= static_cast<float>(h - 1);
            VG[x] /= static_cast<float>(h - 1);
        }
        float best = -1e8f, bestD2 = 0.0f;
        int bestColumn = -1;
        for (int x : candidates) {
            float outerS = 0, innerS = 0, outerG = 0, innerG = 0, innerCount = 0;
            for (int k = 1; k <= 99; ++k) {
                const int outer = left ? x - k : x + k;
                const int inner = left ? x + k : x - k;
                outerS += VS[outer];
                innerS += VS[inner];
                outerG += VG[outer];
                innerG += VG[inner];
                innerCount += static_cast<float>(columnCount[inner]);
            }
            const float d1 = (outerS - innerS) / 99.0f;
            const float d2 = (innerG - outerG) / 99.0f;
            const float d3 = innerCount / 99.0f;
            const float score = d1 + 0.2f * d2;
            if (score > best && d3 < 12.0f) {
                best = score;
                bestD2 = d2;
                bestColumn = x;
            }
        }
        if (bestColumn >= 0 && best > 5.0f && 0.2f * bestD2 > 1.0f) {
            sum += bestColumn;
            ++accepted;
        }
    }
    if (accepted == 0)
        return none;
    const int mean = sum / accepted;
    return left ? mean : static_cast<int>(static_cast<float>(mean) + 0.67f * cols);
}
