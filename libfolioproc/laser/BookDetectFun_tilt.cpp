#include "BookDetectFun.h"
#include "RegionWarp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <opencv2/imgproc.hpp>

// Page tilt: the lean of each page against the book, from the edge of the text block next to
// the spine; the border estimator and the blend feed nothing.

namespace {

// Marks of the text-mark image in column c over rows [r0, r1) clipped to the image; 0 off it.
int columnMarks(const cv::Mat &marks, int c, int r0, int r1)
{
    if (c < 0 || c >= marks.cols)
        return 0;
    int n = 0;
    for (int r = std::max(r0, 0); r < std::min(r1, marks.rows); ++r)
        n += marks.at<uchar>(r, c) == 255;
    return n;
}

// The canvas pixels a bilinear turn by forward matrix m can make other than 0 when only the
// pixels of `marks` are: those whose taps reach into it, with two pixels to spare for the
// fixed-point positions.
cv::Rect markReach(const cv::Mat &m, const cv::Rect &marks)
{
    const double *a = m.ptr<double>(0);
    const double *b = m.ptr<double>(1);
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const double x : {marks.x - 1.0, static_cast<double>(marks.x + marks.width)})
        for (const double y : {marks.y - 1.0, static_cast<double>(marks.y + marks.height)}) {
            const double u = a[0] * x + a[1] * y + a[2];
            const double v = b[0] * x + b[1] * y + b[2];
            x0 = std::min(x0, u);
            x1 = std::max(x1, u);
            y0 = std::min(y0, v);
            y1 = std::max(y1, v);
        }
    const int left = static_cast<int>(std::floor(x0)) - 2;
    const int top = static_cast<int>(std::floor(y0)) - 2;
    return cv::Rect(left, top, static_cast<int>(std::ceil(x1)) + 3 - left, static_cast<int>(std::ceil(y1)) + 3 - top);
}

int darkPixels(const cv::Mat &dark, int c0, int c1, int r0, int r1)
{
    int n = 0;
    for (int c = std::max(c0, 0); c < std::min(c1, dark.cols); ++c)
        for (int r = std::max(r0, 0); r < std::min(r1, dark.rows); ++r)
            n += dark.at<uchar>(r, c) == 0;
    return n;
}

// Least-squares line row = a + b x through the points, refitted twice without those off it by
// more than max(2, 3 x rms); false when under `least` points stay or they wander by more than
// 1.5 rows (rms).
bool straightEdge(std::vector<cv::Point2f> points, size_t least, double *slope)
{
    double a = 0.0, b = 0.0, rms = 0.0;
    for (int pass = 0; pass < 3; ++pass) {
        if (points.size() < std::max<size_t>(least, 2))
            return false;
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const cv::Point2f &p : points) {
            sx += p.x;
            sy += p.y;
            sxx += static_cast<double>(p.x) * p.x;
            sxy += static_cast<double>(p.x) * p.y;
        }
        const double n = static_cast<double>(points.size());
        const double d = n * sxx - sx * sx;
        if (!(d > 0.0))
            return false;
        b = (n * sxy - sx * sy) / d;
        a = (sy - b * sx) / n;
        double ss = 0.0;
        for (const cv::Point2f &p : points)
            ss += (p.y - a - b * p.x) * (p.y - a - b * p.x);
        rms = std::sqrt(ss / n);
        const double reach = std::max(2.0, 3.0 * rms);
        points.erase(std::remove_if(points.begin(), points.end(),
                                    [&](const cv::Point2f &p) { return std::fabs(p.y - a - b * p.x) > reach; }),
                     points.end());
    }
    if (points.size() < least || rms > 1.5)
        return false;
    *slope = b;
    return true;
}

} // namespace

bool BookDetectFun::pageOutlineLean(cv::Mat bright, cv::Point2f spine, const cv::Point2f *corners, bool leftPage,
                                    float bookDeg, float aspect, float *lean)
{
    CV_Assert(bright.type() == CV_8UC1);
    float xMin = corners[0].x, xMax = xMin, yMin = corners[0].y, yMax = yMin;
    for (int i = 1; i < 4; ++i) {
        xMin = std::min(xMin, corners[i].x);
        xMax = std::max(xMax, corners[i].x);
        yMin = std::min(yMin, corners[i].y);
        yMax = std::max(yMax, corners[i].y);
    }
    // The outer part of the page: the gutter bends its edges near the spine, the droop near its
    // own edge, and fingers and hands hold its side, not its top or bottom.
    const float width = leftPage ? spine.x - xMin : xMax - spine.x;
    const float direction = leftPage ? -1.0f : 1.0f;
    const int a = static_cast<int>(spine.x + direction * 0.3f * width);
    const int b = static_cast<int>(spine.x + direction * 0.85f * width);
    const int c0 = std::max(std::min(a, b), 0);
    const int c1 = std::min(std::max(a, b), bright.cols);
    if (c1 - c0 < 20)
        return false;
    const float middle = 0.5f * (yMin + yMax);
    // Where the picture itself ends, the dark beyond an edge is no ground round the book.
    const float back = static_cast<float>(bookDeg * 3.141593 / 180);
    const auto seen = [&](int x, int y) {
        const cv::Point2f p = MathFun1::pointTurn(cv::Point2f(static_cast<float>(x), static_cast<float>(y)), spine,
                                                  back, aspect);
        return p.x >= 2.0f && p.y >= 2.0f && p.x <= bright.cols - 3.0f && p.y <= bright.rows - 3.0f;
    };
    // Each column's first run of three bright rows from the top (from the bottom), found row by
    // row across the columns still looking.
    const auto edge = [&](int from, int to, int step, std::vector<cv::Point2f> *points) {
        std::vector<uchar> found(static_cast<size_t>(c1 - c0), 0);
        int left = c1 - c0;
        for (int y = from; left > 0 && (step > 0 ? y < to : y > to); y += step) {
            const uchar *r0 = bright.ptr<uchar>(y);
            const uchar *r1 = bright.ptr<uchar>(y + step);
            const uchar *r2 = bright.ptr<uchar>(y + 2 * step);
            for (int x = c0; x < c1; ++x) {
                uchar &done = found[static_cast<size_t>(x - c0)];
                if (done || r0[x] != 255 || r1[x] != 255 || r2[x] != 255)
                    continue;
                done = 1;
                --left;
                if (seen(x, y - 2 * step))
                    points->emplace_back(static_cast<float>(x), static_cast<float>(y));
            }
        }
    };
    std::vector<cv::Point2f> top, bottom;
    const int half = static_cast<int>(middle);
    edge(2, std::min(half, bright.rows - 2), 1, &top);
    edge(bright.rows - 3, std::max(half, 1), -1, &bottom);
    const size_t least = static_cast<size_t>(0.6 * (c1 - c0));
    double topSlope = 0.0, bottomSlope = 0.0;
    if (!straightEdge(top, least, &topSlope) || !straightEdge(bottom, least, &bottomSlope))
        return false;
    // A turn of the platform by t leans its rows by aspect x tan(t) rows per column and its sides
    // by tan(t) / aspect columns per row: the tilt on the pixels, atan(tan(t) / aspect), is
    // atan(slope / aspect^2). The top and bottom edges bend apart where the page's depth varies
    // (nearer the camera, the edges move away from the picture's middle): their mean does not.
    const auto degrees = [aspect](double slope) {
        return std::atan(slope / (static_cast<double>(aspect) * aspect)) * 180.0 / 3.141592653589793;
    };
    *lean = static_cast<float>(0.5 * (degrees(topSlope) + degrees(bottomSlope)));
    return true;
}

void BookDetectFun::calExactDegreeForPage(cv::Mat image, CenterLineInfo *record, cv::RotatedRect box)
{
    cv::Mat grey;
    cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    const cv::Point2f spine(static_cast<float>(record->centre.x), static_cast<float>(record->centre.y));
    const cv::Mat upright = imageHelper.imageRotate(grey, record->bookDeg, spine, record->aspect);

    cv::Mat dark;
    cv::threshold(upright, dark, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // The measurement reads the marks only within kMarksReach columns of the spine: the smoothing
    // and the local threshold run on that band with a margin wider than their neighbourhoods
    // (1 + 1 + 1 + 5 pixels), so the band's marks are those of the whole picture.
    constexpr int kMarksReach = 130;
    constexpr int kMargin = 16;
    const int cx = static_cast<int>(spine.x);
    const int x0 = std::clamp(cx - kMarksReach - kMargin, 0, upright.cols);
    const int x1 = std::clamp(cx + kMarksReach + kMargin, x0, upright.cols);
    cv::Mat marks = cv::Mat::zeros(upright.size(), CV_8UC1);
    if (x1 > x0) {
        cv::Mat smooth;
        cv::GaussianBlur(upright.colRange(x0, x1), smooth, cv::Size(3, 3), 0);
        cv::erode(smooth, smooth, cv::Mat());
        cv::dilate(smooth, smooth, cv::Mat());
        cv::Mat bandMarks(smooth.size(), CV_8UC1);
        imageHelper.localBinary(smooth, bandMarks, 0, 11, 15);
        // Only the columns the margin keeps exact.
        const int k0 = x0 == 0 ? 0 : kMargin;
        const int k1 = x1 == upright.cols ? bandMarks.cols : bandMarks.cols - kMargin;
        if (k1 > k0)
            bandMarks.colRange(k0, k1).copyTo(marks.colRange(x0 + k0, x0 + k1));
    }

    cv::Point2f corners[4];
    box.points(corners);
    const float angle = static_cast<float>(-record->bookDeg * 3.141593 / 180);
    for (cv::Point2f &c : corners)
        c = MathFun1::pointTurn(c, spine, angle, record->aspect);

    float pair[2] = {0.0f, 0.0f};
    bool measured[2] = {false, false};
    calExactDegreeForPage_Center(marks, dark, spine, corners, pair, measured);
    // The page tilt turns the print beside the spine upright, whatever leaned it: the page's own
    // lean, or an error of the spine's direction, which turns the page's outline with its print.
    // Only the print's lean against the outline is the page's own, and only that is the outer
    // edge's to take back. The edge stays as it is where that cannot be told: a print whose turn
    // was not searched, or was found at an end of the search (it may lean further), an outline
    // that cannot be read, or one leaning beyond the search, which the print cannot have followed.
    const float lowest = kTiltFirst * 0.1f;
    const float highest = kTiltLast * 0.1f;
    float lean[2] = {0.0f, 0.0f};
    for (int side = 0; side < 2; ++side) {
        float outline = 0.0f;
        if (!measured[side] || !(pair[side] > lowest + 0.05f && pair[side] < highest - 0.05f) ||
            !pageOutlineLean(dark, spine, corners, side == 0, record->bookDeg, record->aspect, &outline) ||
            !(outline > lowest - 0.05f && outline < highest + 0.05f))
            continue;
        lean[side] = pair[side] - outline;
    }
    record->leftDeg = pair[0];
    record->rightDeg = pair[1];
    record->leftEdgeDeg = static_cast<float>(0.0 - lean[0]);
    record->rightEdgeDeg = static_cast<float>(0.0 - lean[1]);
}

void BookDetectFun::calExactDegreeForPage_Center(cv::Mat marks, cv::Mat dark, cv::Point2f spine, cv::Point2f *corners,
                                                 float *pair, bool *measured)
{
    bool searched[2] = {false, false};
    if (!measured)
        measured = searched;
    measured[0] = measured[1] = false;
    const float cx = spine.x;
    const int first = static_cast<int>(cx - 90);
    const int end = static_cast<int>(cx + 90);
    int top = 100000, bottom = -1;
    for (int i = 0; i < 4; ++i) {
        if (corners[i].y < top)
            top = static_cast<int>(corners[i].y);
        if (corners[i].y > bottom)
            bottom = static_cast<int>(corners[i].y);
    }
    const int mid = (top + bottom) / 2;
    const int half = static_cast<int>((bottom - top) * 0.35);
    const int r0 = mid - half;
    const int r1 = mid + half;
    if (r1 <= r0 || end <= first)
        return;

    std::vector<int> count(static_cast<size_t>(end - first));
    for (int c = first; c < end; ++c)
        count[static_cast<size_t>(c - first)] = columnMarks(marks, c, r0, r1);
    const auto n = [&](int c) { return count[static_cast<size_t>(c - first)]; };

    int right = -1;
    for (int c = static_cast<int>(cx + 7); c <= end - 21; ++c)
        if (n(c) > 0 && n(c + 1) > 6 && n(c + 1) + n(c + 2) + n(c + 3) + n(c + 4) + n(c + 5) > 70) {
            right = c;
            break;
        }
    int left = -1;
    if (static_cast<int>(cx - 7) > first + 20)
        for (int c = static_cast<int>(cx - 7); c >= first + 21; --c)
            if (n(c) > 0 && n(c - 1) > 6 && n(c - 1) + n(c - 2) + n(c - 3) + n(c - 4) + n(c - 5) > 70) {
                left = c;
                break;
            }

    const auto gutterMarks = [&](int c0, int c1) {
        int sum = 0;
        for (int c = c0; c < c1; ++c)
            sum += n(c);
        return sum;
    };
    if (left >= 1 && cx - left >= 14) {
        const int g1 = static_cast<int>(cx - 7);
        if (darkPixels(dark, left + 1, g1, r0, r1) <= 20 && gutterMarks(left + 1, g1) <= 20 &&
            n(left - 1) + n(left - 2) + n(left - 3) + n(left - 4) + n(left - 5) >= 60)
            pair[0] = calLRPageDegree_Center(marks, left, r0, r1, true, &measured[0]);
    }
    if (right >= 1 && right - cx >= 14) {
        const int g0 = static_cast<int>(cx + 7);
        if (darkPixels(dark, g0, right, r0, r1) <= 20 && gutterMarks(g0, right) <= 20 &&
            n(right + 1) + n(right + 2) + n(right + 3) + n(right + 4) + n(right + 5) >= 60)
            pair[1] = calLRPageDegree_Center(marks, right, r0, r1, false, &measured[1]);
    }
}

float BookDetectFun::calLRPageDegree_Center(cv::Mat marks, int edge, int firstRow, int endRow, bool leftPage,
                                            bool *searched)
{
    if (searched)
        *searched = false;
    int f = 0;
    if (edge >= 0 && edge < marks.cols)
        for (int r = std::max(firstRow, 0); r < std::min(endRow, marks.rows); ++r)
            if (marks.at<uchar>(r, edge) == 255) {
                f = r;
                break;
            }
    const double d = (endRow - firstRow) * 0.1;
    const int lo = static_cast<int>(firstRow + d);
    const int hi = static_cast<int>(endRow - d);
    if (lo < f && f < hi)
        return 0.0f;

    // A window off the image (or empty) leaves the page unmeasured.
    const int c0 = leftPage ? edge - 30 : edge - 5;
    const int c1 = c0 + 35;
    if (lo < 0 || hi > marks.rows || hi <= lo || c0 < 0 || c1 > marks.cols)
        return 0.0f;
    const cv::Mat window = marks(cv::Range(lo, hi), cv::Range(c0, c1));
    cv::Mat canvas = cv::Mat::zeros(window.rows + 30, 2 * window.cols, CV_8UC1);
    const cv::Rect placed(window.cols / 2, 15, window.cols, window.rows);
    window.copyTo(canvas(placed));

    const cv::Point2f pivot(static_cast<float>(canvas.cols / 2), static_cast<float>(canvas.rows / 2));
    int best = 10000;
    int bestK = 0;
    cv::Mat turned;
    for (int k = kTiltFirst; k <= kTiltLast; ++k) {
        const cv::Mat m = cv::getRotationMatrix2D(pivot, static_cast<float>(k) * 0.1f, 1.0);
        // Only where the marks land can the turn be other than 0, and columns of 0 add nothing to
        // the score: just that part is turned and projected.
        const cv::Rect reach = markReach(m, placed) & cv::Rect(0, 0, canvas.cols, canvas.rows);
        int score = 0;
        if (!reach.empty()) {
            RegionWarp::affine(canvas, turned, m, reach, cv::INTER_LINEAR, cv::Scalar(0));
            std::vector<int> columns;
            imageHelper.horizonProjectHV(turned, &columns, 180);
            for (int v : columns)
                score += v > 4;
        }
        // Turns that score alike cannot tell the page's lean apart: the least of them wins.
        if (score < best || (score == best && std::abs(k) < std::abs(bestK))) {
            best = score;
            bestK = k;
        }
    }
    if (searched)
        *searched = true;
    return static_cast<float>(bestK) * 0.1f;
}

float BookDetectFun::combineDegreeCenterAndBorder(float centre, float border)
{
    if (centre == 0.0f && border == 0.0f)
        return 0.0f;
    if (border == 0.0f)
        return centre;
    if (centre == 0.0f)
        return static_cast<float>(0.8 * border);
    return static_cast<float>(0.4 * centre + 0.6 * border);
}

void BookDetectFun::calExactDegreeForPage_Border(cv::Mat marks, cv::Mat /*dark*/, cv::Point2f spine,
                                                 cv::Point2f *corners, float *pair)
{
    pair[0] = pair[1] = 10000.0f;
    float xMin = corners[0].x, xMax = corners[0].x, yMin = corners[0].y, yMax = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        xMin = std::min(xMin, corners[i].x);
        xMax = std::max(xMax, corners[i].x);
        yMin = std::min(yMin, corners[i].y);
        yMax = std::max(yMax, corners[i].y);
    }
    const int x0 = MathFun1::dataRangeDetect(static_cast<int>(xMin), 0, marks.cols);
    const int x1 = MathFun1::dataRangeDetect(static_cast<int>(xMax), 0, marks.cols);
    const int y0 = MathFun1::dataRangeDetect(static_cast<int>(yMin), 0, marks.rows);
    const int y1 = MathFun1::dataRangeDetect(static_cast<int>(yMax), 0, marks.rows);
    const int h = y1 - y0;
    const int r0 = static_cast<int>(y0 + 0.2 * h);
    const int r1 = static_cast<int>(y0 + 0.8 * h);
    const float cx = spine.x;

    // Right page first: its window runs outward (increasing columns), the left page's decreasing.
    for (int side = 1; side >= 0; --side) {
        const bool left = side == 0;
        const int w = left ? static_cast<int>(cx - static_cast<float>(x0)) : static_cast<int>(static_cast<float>(x1) - cx);
        const int inner = left ? static_cast<int>(cx - 0.6 * w) : static_cast<int>(cx + 0.6 * w);
        const int outer = left ? static_cast<int>(cx - 0.95 * w) : static_cast<int>(cx + 0.95 * w);
        const int lo = std::min(inner, outer), hi = std::max(inner, outer);
        if (lo < 0 || hi > marks.cols || hi - lo < 50)
            return;
        if (hi - lo < 41)
            continue;
        std::vector<int> count(static_cast<size_t>(hi - lo));
        for (int c = lo; c < hi; ++c)
            count[static_cast<size_t>(c - lo)] = columnMarks(marks, c, r0, r1);
        // Column c of the window counted from its inner end.
        const int span = hi - lo;
        const auto n = [&](int k) { return count[static_cast<size_t>(left ? span - 1 - k : k)]; };
        for (int k = 20; k + 13 < span; ++k) {
            if (n(k) > 5)
                continue;
            int text = 0, after = 0;
            for (int j = k - 20; j < k; ++j)
                text += n(j) >= 6;
            for (int j = k + 1; j <= k + 13; ++j)
                after += n(j) > 5;
            if (text >= 18 && after <= 1) {
                const int column = left ? hi - 1 - k : lo + k;
                pair[side] = calLRPageDegree_Border(marks, column, r0, r1, left);
                break;
            }
        }
    }
}

float BookDetectFun::calLRPageDegree_Border(cv::Mat marks, int column, int firstRow, int endRow, bool leftPage)
{
    const int n = endRow - firstRow;
    const int lo = static_cast<int>(firstRow + 0.25 * n);
    const int hi = static_cast<int>(endRow - 0.25 * n);
    const int r0 = std::max(firstRow, 0), r1 = std::min(endRow, marks.rows);
    int pc = -1, pr = -1;
    for (int c = column - 1; c <= column + 1 && pc < 0; ++c) {
        if (c < 0 || c >= marks.cols)
            continue;
        for (int r = r0; r < r1; ++r)
            if (marks.at<uchar>(r, c) == 255) {
                if (r < lo || r >= hi) {
                    pc = c;
                    pr = r;
                }
                break;
            }
    }
    if (pc < 0)
        return 10000.0f;

    // A line scores a row where it touches the text block's outer end: a mark on it or one
    // column inside, none in the three columns outside.
    const int out = leftPage ? -1 : 1;
    const auto mark = [&](int r, int c) { return c >= 0 && c < marks.cols && marks.at<uchar>(r, c) == 255; };
    int best = 0, bestIndex = -1;
    for (int index = 1; index <= 39; ++index) {
        const int tenths = 20 - index;
        int score = 0;
        for (int r = r0; r < r1; ++r) {
            const int dy = r - pr;
            const int offset = tanTable[std::abs(tenths)][std::min(std::abs(dy), 1999)];
            // Positive tenths put the line's lower part left of the pivot (text turned clockwise
            // on screen), on either page, as the centre estimator's sign has it.
            const int x = pc - ((tenths >= 0) == (dy >= 0) ? 1 : -1) * offset;
            if ((mark(r, x) || mark(r, x - out)) && !mark(r, x + out) && !mark(r, x + 2 * out) &&
                !mark(r, x + 3 * out))
                ++score;
        }
        if (score > best) {
            best = score;
            bestIndex = index;
        }
    }
    if (best <= 39)
        return 10000.0f;
    return static_cast<float>(20 - bestIndex) * 0.1f;
}
