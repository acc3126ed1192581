#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BorderDetectFun.h"
#include "IntTable.h"
#include "VectorKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
// redMask on the row's first pixels, eight at a time, while a 32-byte load stays in the row:
// returns the pixels done and adds those passing to *count. Each half of a load holds four
// pixels, whose channels go to 32-bit lanes.
__attribute__((target("avx2"))) int redRowAvx2(const uchar *p, uchar *out, int n, int a, int b, int m, int *count)
{
    const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i blue = _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1, 0, -1, -1, -1,
                                          3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
    const __m256i green = _mm256_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1, 1, -1, -1,
                                           -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1);
    const __m256i red = _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1, 2, -1, -1, -1,
                                         5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1);
    const __m256i leadBlue = _mm256_set1_epi32(a), leadGreen = _mm256_set1_epi32(b), least = _mm256_set1_epi32(m);
    int x = 0;
    for (; 3 * x + 32 <= 3 * n; x += 8) {
        const __m256i pixels = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 3 * x)), halves);
        const __m256i B = _mm256_shuffle_epi8(pixels, blue);
        const __m256i G = _mm256_shuffle_epi8(pixels, green);
        const __m256i R = _mm256_shuffle_epi8(pixels, red);
        const __m256i pass = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_sub_epi32(R, B), leadBlue),
                             _mm256_cmpgt_epi32(_mm256_sub_epi32(R, G), leadGreen)),
            _mm256_cmpgt_epi32(R, least));
        // Lanes of 0 or -1 to bytes of 0 or 255, in order.
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(pass), _mm256_extracti128_si256(pass, 1));
        const __m128i bytes = _mm_packs_epi16(words, words);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + x), bytes);
        *count += __builtin_popcount(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(pass))));
    }
    return x;
}
#endif

#if defined(__x86_64__)
// Walking from `from` in steps of 32 bytes: where the first 32 holding a byte not 0 start, or
// where the last part shorter than 32 starts if none does.
__attribute__((target("avx2"))) int nonZeroBlockAvx2(const uchar *bytes, int from, int n)
{
    int x = from;
    for (; x + 32 <= n; x += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + x));
        if (!_mm256_testz_si256(v, v))
            return x;
    }
    return x;
}
#endif

// 255 where red leads blue by more than a, green by more than b, and exceeds m.
cv::Mat redMask(const cv::Mat &bgr, int a, int b, int m, int *passing = nullptr)
{
    cv::Mat mask(bgr.size(), CV_8UC1);
    int count = 0;
#if defined(__x86_64__)
    const bool avx2 = VectorKernels::avx2();
#endif
    for (int y = 0; y < bgr.rows; ++y) {
        const cv::Vec3b *p = bgr.ptr<cv::Vec3b>(y);
        uchar *out = mask.ptr<uchar>(y);
        int x = 0;
#if defined(__x86_64__)
        if (avx2)
            x = redRowAvx2(bgr.ptr<uchar>(y), out, bgr.cols, a, b, m, &count);
#endif
        for (; x < bgr.cols; ++x) {
            const int blue = p[x][0], green = p[x][1], red = p[x][2];
            const bool pass = red - blue > a && red - green > b && red > m;
            out[x] = pass ? 255 : 0;
            count += pass;
        }
    }
    if (passing)
        *passing = count;
    return mask;
}

std::vector<std::vector<cv::Point>> outerContours(const cv::Mat &mask)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    return contours;
}

// Skin is smooth: rendered bare fingers and cots show at most 1.6 marks of print per thousand
// pixels inside them, a real hand 2.1. A coloured band of a guide's page carries its lines of print:
// 12 marks per thousand, a column of icons 6. A region with more is print on coloured paper,
// however red; a region of a letter or two is judged by its colour alone.
constexpr double kMarksPerThousand = 5.0;
constexpr int kFewestMarks = 3;

// Whether the region `contour` of the grown red mask (grown by `reach` pixels a side) carries print:
// separate marks of `print` inside the skin it was grown from.
bool carriesPrint(const std::vector<cv::Point> &contour, const cv::Mat &print, int reach)
{
    const cv::Rect box = cv::boundingRect(contour) & cv::Rect(0, 0, print.cols, print.rows);
    if (box.empty())
        return false;
    cv::Mat inside = cv::Mat::zeros(box.size(), CV_8UC1);
    cv::drawContours(inside, std::vector<std::vector<cv::Point>>{contour}, 0, cv::Scalar(255), cv::FILLED,
                     cv::LINE_8, cv::noArray(), 0, -box.tl());
    cv::erode(inside, inside, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * reach + 1, 2 * reach + 1)));
    const int area = cv::countNonZero(inside);
    if (area == 0)
        return false;
    cv::Mat marks = print(box) & inside, labels;
    const int count = cv::connectedComponents(marks, labels, 8, CV_32S) - 1;
    return count >= kFewestMarks && 1000.0 * count > kMarksPerThousand * area;
}

} // namespace

cv::Mat RoughDetect::skinGrownFrom(const cv::Mat &bgr, const cv::Mat &seeds)
{
    int passing = 0;
    cv::Mat skin = redMask(bgr, 12, 12, 25, &passing);
    // Warm paper passes the loose test everywhere: the finger would flood into it.
    if (static_cast<double>(passing) > 0.2 * static_cast<double>(bgr.total()))
        skin = redMask(bgr, 35, 35, 45);
    skin |= seeds;
    cv::Mat labels;
    const int n = cv::connectedComponents(skin, labels, 8, CV_32S);
    std::vector<uchar> seeded(static_cast<size_t>(n), 0);
#if defined(__x86_64__)
    const bool avx2 = VectorKernels::avx2();
#endif
    // Seeds and skin are sparse: runs of zeros are passed over a vector at a time.
    for (int y = 0; y < labels.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        const uchar *m = seeds.ptr<uchar>(y);
        for (int x = 0; x < labels.cols;) {
            int end = labels.cols;
#if defined(__x86_64__)
            if (avx2) {
                x = nonZeroBlockAvx2(m, x, labels.cols);
                end = std::min(labels.cols, x + 32);
            }
#endif
            for (; x < end; ++x)
                if (m[x])
                    seeded[static_cast<size_t>(l[x])] = 1;
        }
    }
    cv::Mat grown(labels.size(), CV_8UC1);
    for (int y = 0; y < labels.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        uchar *g = grown.ptr<uchar>(y);
        for (int x = 0; x < labels.cols;) {
            int end = labels.cols;
#if defined(__x86_64__)
            if (avx2) {
                // Labels are 4 bytes: 32 bytes hold 8 of them.
                end = nonZeroBlockAvx2(reinterpret_cast<const uchar *>(l), 4 * x, 4 * labels.cols) / 4;
                std::fill(g + x, g + end, 0);
                x = end;
                end = std::min(labels.cols, x + 8);
            }
#endif
            for (; x < end; ++x)
                g[x] = l[x] > 0 && seeded[static_cast<size_t>(l[x])] ? 255 : 0;
        }
    }
    return grown;
}

cv::Mat RoughDetect::fingerErase_TotalRigion(cv::Mat working, cv::Mat bookMask, int *count, cv::Mat *print)
{
    // The strong red marks a finger; its shaded side and its lit ridge, red by less, belong to it
    // too: left in the book mask they join the book and widen its outline to the hand.
    cv::Mat red = skinGrownFrom(working, redMask(working, 35, 35, 30));
    cv::medianBlur(red, red, 3);
    cv::dilate(red, red, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7), cv::Point(3, 3)),
               cv::Point(3, 3), 2);
    const int reach = 6; // the two dilations' growth a side

    std::vector<int> columns(bookMask.cols, 0);
    for (int y = 0; y < bookMask.rows; ++y) {
        const uchar *row = bookMask.ptr<uchar>(y);
        for (int x = 0; x < bookMask.cols; ++x)
            if (row[x])
                ++columns[x];
    }
    const int most = columns.empty() ? 0 : *std::max_element(columns.begin(), columns.end());
    const int t = static_cast<int>(0.7 * most);
    const int cols = bookMask.cols;
    int left = 0, right = cols;
    for (int x = 1; x < cols; ++x)
        if (columns[x] > t) {
            left = x;
            break;
        }
    for (int x = cols - 2; x >= 2; --x)
        if (columns[x] > t) {
            right = x;
            break;
        }
    const int width = right - left;
    const bool wide = width > 299;
    const int centre = (left + right) / 2;
    const int d = static_cast<int>(0.2 * std::abs(width));

    const std::vector<std::vector<cv::Point>> contours = outerContours(red);
    red.setTo(0);
    cv::Mat ownPrint;
    if (!print)
        print = &ownPrint;
    if (!contours.empty() && print->empty())
        *print = printOf(working);
    int found = 0;
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::RotatedRect box = BorderDetectFun::toLegacyRect(cv::minAreaRect(contours[i]));
        const int x0 = static_cast<int>(box.center.x - 0.5f * box.size.width);
        const int x1 = static_cast<int>(box.center.x + 0.5f * box.size.width);
        // Red print in the middle band of a wide book is page content (a seal), not a finger.
        if (wide && x0 > 9 && x1 < red.cols - 9 && x1 >= centre - d && x0 <= centre + d)
            continue;
        if (carriesPrint(contours[i], *print, reach))
            continue;
        ++found;
        cv::drawContours(bookMask, contours, static_cast<int>(i), cv::Scalar(0), cv::FILLED, cv::LINE_8);
        cv::drawContours(red, contours, static_cast<int>(i), cv::Scalar(found), cv::FILLED, cv::LINE_8);
        ++*count;
    }
    return red;
}

int RoughDetect::getFingerContourIndex(cv::Mat labels, const std::vector<cv::Point> &points,
                                       int dx, int dy, int m)
{
    if (m < 1)
        return 0;
    std::vector<int> hist(m, 0);
    for (const cv::Point &p : points) {
        const int x = p.x + dx, y = p.y + dy;
        if (x < 0 || y < 0 || x >= labels.cols || y >= labels.rows)
            continue;
        const int v = labels.at<uchar>(y, x);
        if (v > 0 && v < m)
            ++hist[v];
    }
    int best = 0, most = 0;
    for (int i = 1; i < m; ++i)
        if (hist[i] > most) {
            most = hist[i];
            best = i;
        }
    return points.size() * 0.1 > most ? 0 : best;
}

cv::Mat RoughDetect::fingerErase_RigionDetect(cv::Mat cut, cv::Mat labels, cv::Rect cutRect,
                                              int count, int s, int e)
{
    if (e <= s || s < 0 || e > cut.cols || cut.rows == 0)
        return cv::Mat();
    const cv::Mat strip = cut.colRange(s, e);
    int passing = 0;
    cv::Mat mask = redMask(strip, 12, 12, 25, &passing);
    // Warm paper passes the loose test everywhere: only strong red counts then.
    if (static_cast<float>(passing) / static_cast<float>(strip.total()) > 0.2f)
        mask = redMask(strip, 35, 35, 45);
    cv::medianBlur(mask, mask, 3);
    cv::erode(mask, mask, cv::Mat(), cv::Point(-1, -1), 2);
    cv::dilate(mask, mask, cv::Mat(), cv::Point(-1, -1), 2);

    // Rows of each finger region per column of the label mask.
    const int regions = std::max(count, 0) + 1;
    IntTable table(regions, labels.cols, 0);
    for (int y = 0; y < labels.rows; ++y) {
        const uchar *row = labels.ptr<uchar>(y);
        for (int x = 0; x < labels.cols; ++x)
            if (row[x] != 0 && row[x] < regions)
                ++table[row[x]][x];
    }

    const bool leftStrip = s <= 0;
    const int stripWidth = e - s;
    const int dx = leftStrip ? cutRect.x : cutRect.x + cutRect.width - stripWidth;
    const int outsideFirst = leftStrip ? 0 : cutRect.x + cutRect.width;
    const int outsideEnd = leftStrip ? cutRect.x : labels.cols;
    const std::vector<std::vector<cv::Point>> contours = outerContours(mask);
    for (const std::vector<cv::Point> &contour : contours) {
        const cv::RotatedRect box = BorderDetectFun::toLegacyRect(cv::minAreaRect(contour));
        const float w = box.size.width, h = box.size.height;
        cv::Point2f corners[4];
        box.points(corners);
        std::vector<cv::Point> polygon;
        for (const cv::Point2f &c : corners)
            polygon.emplace_back(cvRound(c.x), cvRound(c.y)); // halves to even
        int minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
        for (const cv::Point &p : polygon) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }

        bool keep = false;
        if (static_cast<int>(w * h) > 59
            && (leftStrip ? minX <= 10 : maxX >= stripWidth - 10)) {
            const bool middleBand = minY >= 0.15 * mask.rows && maxY <= 0.75 * mask.rows
                                    && static_cast<int>(std::max(w, h)) <= 0.45 * mask.rows;
            const int idx = getFingerContourIndex(labels, contour, dx, cutRect.y, regions);
            if (idx == 0) {
                keep = middleBand;
            } else {
                // A finger reaches out of the cut towards the hand: many outside columns hold it.
                int reaching = 0;
                for (int c = std::max(0, outsideFirst); c < std::min(outsideEnd, labels.cols); ++c)
                    if (table[idx][c] > 15 && table[idx][c] < 0.65 * cutRect.height)
                        ++reaching;
                keep = reaching > 25;
            }
        }
        if (!keep)
            cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{polygon}, cv::Scalar(0), cv::LINE_8);
    }
    mask.col(leftStrip ? mask.cols - 1 : 0).setTo(0);
    return mask;
}

void RoughDetect::interpolationY(cv::Mat picture, int n, int x, int y0, int y1, const UprightCut &cut)
{
    if (x < 0 || x >= picture.cols || n == 0 || y0 < 0 || y0 >= picture.rows || n < 1)
        return;
    if (y1 < 0 || y1 >= picture.rows)
        return;
    const cv::Vec3b c0 = picture.at<cv::Vec3b>(y0, x);
    const cv::Vec3b c1 = picture.at<cv::Vec3b>(y1, x);
    float step[3];
    for (int ch = 0; ch < 3; ++ch)
        step[ch] = static_cast<float>((static_cast<double>(c1[ch]) - c0[ch]) / n);

    const int hw = static_cast<int>(0.5f * cut.size.width);
    const int hh = static_cast<int>(0.5f * cut.size.height);
    const int ox = static_cast<int>(cut.centre.x - hw);
    const int oy = static_cast<int>(cut.centre.y - hh);
    const double theta = cut.angle * 3.1416 / 180;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const bool held = !m_src.empty() && m_src.type() == CV_8UC3;

    for (int i = 0; i < n && y0 + i < picture.rows; ++i) {
        cv::Vec3b colour;
        for (int ch = 0; ch < 3; ++ch) {
            const int v = static_cast<int>(static_cast<float>(c0[ch]) + step[ch] * static_cast<float>(i));
            colour[ch] = static_cast<uchar>(std::min(255, std::max(0, v)));
        }
        const int y = y0 + i;
        picture.at<cv::Vec3b>(y, x) = colour;
        if (!held)
            continue;
        const int X = static_cast<int>((x - hw) * cosT - (y - hh) * sinT + hw + ox);
        const int Y = static_cast<int>((y - hh) * cosT + (x - hw) * sinT + hh + oy);
        if (X >= 0 && X < m_src.cols && Y >= 1 && Y <= m_src.rows - 2) {
            m_src.at<cv::Vec3b>(Y - 1, X) = colour;
            m_src.at<cv::Vec3b>(Y, X) = colour;
            m_src.at<cv::Vec3b>(Y + 1, X) = colour;
        }
    }
}
