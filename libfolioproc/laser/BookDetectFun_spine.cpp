#include "BookDetectFun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <opencv2/imgproc.hpp>

// Spine detection: the sharpest bend of each laser curve, checked against the notches of the
// book outline above and below the spine.

namespace {

constexpr int kProfileColumns = 240;
const cv::Point kNoNotch(-1000, -1000);

// The point of a contour furthest along a direction, taken as the middle of the points within
// half a pixel of that depth and near the furthest one. Points on the first or last of the
// strip's `rows` are where the picture ends, not the outline: they are never the tip.
cv::Point spineNotchTip(const std::vector<cv::Point> &contour, cv::Point2f along, int rows)
{
    const auto depth = [&along](const cv::Point &q) {
        return along.x * static_cast<float>(q.x) + along.y * static_cast<float>(q.y);
    };
    const auto inside = [rows](const cv::Point &q) { return q.y > 0 && q.y < rows - 1; };
    const cv::Point *tip = nullptr;
    for (const cv::Point &q : contour)
        if (inside(q) && (tip == nullptr || depth(q) > depth(*tip)))
            tip = &q;
    if (tip == nullptr)
        return kNoNotch;
    cv::Point2f sum(0.0f, 0.0f);
    int count = 0;
    for (const cv::Point &q : contour)
        if (inside(q) && depth(q) > depth(*tip) - 0.5f && cv::norm(q - *tip) < 40.0) {
            sum += cv::Point2f(static_cast<float>(q.x), static_cast<float>(q.y));
            ++count;
        }
    return cv::Point(static_cast<int>(std::lround(sum.x / static_cast<float>(count))),
                     static_cast<int>(std::lround(sum.y / static_cast<float>(count))));
}

// Index of the sharpest bend (largest cosine between the arms 15 points either side).
int sharpestBend(const std::vector<cv::Point> &curve, int from, int to, float *cosine)
{
    float best = -1.0f;
    int bestIndex = from;
    for (int i = from; i < to; ++i) {
        const cv::Point &p = curve[static_cast<size_t>(i)];
        const float c = MathFun1::calVecCos(MathFun1::getVectorByTwoPt(p, curve[static_cast<size_t>(i - 15)]),
                                            MathFun1::getVectorByTwoPt(p, curve[static_cast<size_t>(i + 15)]));
        if (c > best) {
            best = c;
            bestIndex = i;
        }
    }
    *cosine = best;
    return bestIndex;
}

// The sharpest a straight line drawn on whole pixels can bend: a one-pixel notch between two
// 15-point arms, (-(15 * 15) + 1) / (15 * 15 + 1).
constexpr float kPixelNotchCosine = -224.0f / 226.0f + 1e-5f;
// The sharpest a traced line with a row of jitter either way bends: a two-pixel notch.
constexpr float kJitterNotchCosine = -221.0f / 229.0f + 1e-5f;
// How far from a curve, in pixels, the line through the outline's notches may pass within the
// window round the curve's cut and still be taken as crossing it there (a curve has one point per
// column, so a line that crosses it passes within a pixel of a point).
constexpr float kNotchLineReach = 2.0f;

// A flat book's spine from the book mask: its outline is a parallelogram in the picture, so
// each row crosses the book at one width and the middles of the rows lie on the spine. A hand
// or finger widens the rows it lies on and a dark spot narrows them: only the rows of the most
// common width (within 4 columns) are kept. A row that runs into the picture's edge (an arm
// reaching in from outside, a book cut by the frame) is left out altogether: its width is the
// picture's, the same on every such row, so over a short band it could outvote the book's own.
// Rows from the highest curve's middle to the lowest one's, whichever curves those are (a line
// made up from its neighbours lies between them). False when fewer than a fifth of them, or of
// less than a third of their height, agree.
bool flatSpineLine(const cv::Mat &mask, const std::vector<std::vector<cv::Point>> &curves, cv::Vec4f *line)
{
    cv::Point top(0, mask.rows), bottom(0, -1);
    for (const std::vector<cv::Point> &curve : curves) {
        const cv::Point m = curve[curve.size() / 2];
        if (m.y < top.y)
            top = m;
        if (m.y > bottom.y)
            bottom = m;
    }
    if (bottom.y <= top.y)
        return false;
    std::vector<cv::Vec3i> runs; // row, first and last column
    for (int y = std::max(top.y, 0); y <= std::min(bottom.y, mask.rows - 1); ++y) {
        const int c = top.x + (bottom.x - top.x) * (y - top.y) / (bottom.y - top.y);
        const uchar *row = mask.ptr<uchar>(y);
        if (c < 0 || c >= mask.cols || row[c] == 0)
            continue;
        int l = c, r = c;
        while (l > 0 && row[l - 1] != 0)
            --l;
        while (r + 1 < mask.cols && row[r + 1] != 0)
            ++r;
        if (l == 0 || r == mask.cols - 1)
            continue;
        runs.emplace_back(y, l, r);
    }
    const int band = bottom.y - top.y + 1;
    if (runs.size() < static_cast<size_t>(std::max(20, band / 5)))
        return false;
    std::vector<int> widths;
    for (const cv::Vec3i &run : runs)
        widths.push_back(run[2] - run[1]);
    std::sort(widths.begin(), widths.end());
    constexpr int kSpread = 4;
    int width = widths[0];
    size_t most = 0;
    for (size_t i = 0, j = 0; i < widths.size(); ++i) {
        while (widths[j] < widths[i] - 2 * kSpread)
            ++j;
        if (i - j + 1 > most) {
            most = i - j + 1;
            width = (widths[i] + widths[j]) / 2;
        }
    }
    std::vector<cv::Point2f> middles;
    int first = mask.rows, last = -1;
    for (const cv::Vec3i &run : runs) {
        if (std::abs(run[2] - run[1] - width) > kSpread)
            continue;
        middles.emplace_back(0.5f * static_cast<float>(run[1] + run[2]), static_cast<float>(run[0]));
        first = std::min(first, run[0]);
        last = std::max(last, run[0]);
    }
    if (middles.size() < static_cast<size_t>(std::max(20, band / 5)) || 3 * (last - first) < band)
        return false;
    cv::fitLine(middles, *line, cv::DIST_L2, 0, 0.01, 0.01);
    return std::fabs((*line)[1]) > 0.5f;
}

// Index of the point of a curve (one point per column, increasing) nearest column x.
int nearestColumn(const std::vector<cv::Point> &curve, float x)
{
    const auto it = std::lower_bound(curve.begin(), curve.end(), x,
                                     [](const cv::Point &p, float v) { return static_cast<float>(p.x) < v; });
    size_t i = static_cast<size_t>(it - curve.begin());
    if (i == curve.size() || (i > 0 && x - static_cast<float>(curve[i - 1].x) < static_cast<float>(curve[i].x) - x))
        --i;
    return static_cast<int>(i);
}

cv::Point curvePoint(const std::vector<cv::Point> &curve, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= curve.size())
        throw BookRunAbort("spine index outside its curve");
    return curve[static_cast<size_t>(index)];
}

} // namespace

int BookDetectFun::spineBendIndex(const std::vector<cv::Point> &curve, float *cosine)
{
    const float n = static_cast<float>(curve.size());
    const int i0 = static_cast<int>(0.3f * n);
    const int i1 = static_cast<int>(0.7f * n);
    if (i0 < 15 || (i1 > i0 && i1 - 1 + 15 >= static_cast<int>(curve.size())))
        throw BookRunAbort("laser curve too short for the spine");
    float c = -1.0f;
    const int index = sharpestBend(curve, i0, i1, &c);
    if (cosine)
        *cosine = c;
    return index;
}

void BookDetectFun::spineAgreement(const std::vector<std::vector<cv::Point>> &curves, int *spineIndex,
                                   cv::Point *points)
{
    if (std::abs(spineIndex[0] - spineIndex[1]) <= 35 && std::abs(spineIndex[1] - spineIndex[2]) <= 35 &&
        std::abs(spineIndex[2] - spineIndex[3]) <= 35)
        return;
    const int half = static_cast<int>(curves[0].size()) / 2;
    int anchor = 0;
    int bestDistance = 100000;
    for (int k = 0; k < 4; ++k) {
        const int d = std::abs(spineIndex[k] - half);
        if (d < bestDistance) {
            bestDistance = d;
            anchor = spineIndex[k];
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (spineIndex[k] > anchor + 10)
            spineIndex[k] = anchor + 10;
        else if (spineIndex[k] < anchor - 10)
            spineIndex[k] = anchor - 10;
        else
            continue;
        points[k] = curvePoint(curves[static_cast<size_t>(k)], spineIndex[k]);
    }
}

void BookDetectFun::spineContourNotches(cv::Mat bookMask, cv::Point p0, cv::Point p3, cv::Point *topNotch,
                                        cv::Point *bottomNotch)
{
    *topNotch = kNoNotch;
    *bottomNotch = kNoNotch;
    const int c0 = std::max(std::min(p0.x, p3.x) - 120, 0);
    const int c1 = std::min(std::max(p0.x, p3.x) + 120, bookMask.cols);
    if (c1 <= c0 || bookMask.rows == 0)
        return;
    cv::Mat strip = bookMask.colRange(c0, c1);
    const int rows = strip.rows;
    // Closes the book across its middle, in the caller's mask (the spread reads it later).
    strip.rowRange(static_cast<int>(0.35 * rows), static_cast<int>(0.7 * rows)).setTo(255);

    cv::Mat inv = 255 - strip;
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(inv, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    if (contours.size() != 2)
        return;
    const int cy0 = static_cast<int>(cv::minAreaRect(contours[0]).center.y);
    const int cy1 = static_cast<int>(cv::minAreaRect(contours[1]).center.y);
    const auto &upper = cy1 < cy0 ? contours[1] : contours[0];
    const auto &lower = cy1 < cy0 ? contours[0] : contours[1];
    // A notch's tip is its point furthest along the spine, which the laser bends give. On a tilted
    // book the outline's trough leans with it, and its deepest row lies up the shallower flank, off
    // the fold by a few dozen columns: a spine line through two such points misses the fold.
    // Where the tip is a run of points at one depth, its middle.
    cv::Point2f along(0.0f, 1.0f);
    const cv::Point2f bends(static_cast<float>(p0.x - p3.x), static_cast<float>(p0.y - p3.y));
    if (bends.y > 0.0f && std::fabs(bends.x) < bends.y)
        along = bends / static_cast<float>(cv::norm(bends));
    *topNotch = spineNotchTip(upper, along, rows);
    *bottomNotch = spineNotchTip(lower, -along, rows);
    if (topNotch->x != kNoNotch.x)
        topNotch->x += c0 - (p3.x - 120);
    if (bottomNotch->x != kNoNotch.x)
        bottomNotch->x += c0 - (p0.x - 120);
}

std::vector<int> BookDetectFun::spineEdgeProfile(cv::Mat bookMask, int firstColumn, bool top)
{
    // A column off the image or without a book pixel holds -1.
    std::vector<int> profile(kProfileColumns, -1);
    for (int c = 0; c < kProfileColumns; ++c) {
        const int x = firstColumn + c;
        if (x < 0 || x >= bookMask.cols)
            continue;
        if (top) {
            for (int y = 0; y < bookMask.rows; ++y)
                if (bookMask.at<uchar>(y, x) == 255) {
                    profile[static_cast<size_t>(c)] = y;
                    break;
                }
        } else {
            for (int y = bookMask.rows - 1; y >= 1; --y)
                if (bookMask.at<uchar>(y, x) == 255) {
                    profile[static_cast<size_t>(c)] = y;
                    break;
                }
        }
    }
    return profile;
}

bool BookDetectFun::spineProfileNotch(const std::vector<int> &profile, cv::Point *notch)
{
    float best = -1.0f;
    int c = 15;
    for (int i = 15; i <= 224; ++i) {
        const cv::Point p(i, profile[static_cast<size_t>(i)]);
        const float v = MathFun1::calVecCos(
            MathFun1::getVectorByTwoPt(p, cv::Point(i - 15, profile[static_cast<size_t>(i - 15)])),
            MathFun1::getVectorByTwoPt(p, cv::Point(i + 15, profile[static_cast<size_t>(i + 15)])));
        if (v > best) {
            best = v;
            c = i;
        }
    }
    *notch = cv::Point(c, profile[static_cast<size_t>(c)]);
    // A straight edge has no notch: its winner is a pixel step, or the first column on a tie.
    if (best <= kPixelNotchCosine)
        return false;
    // On a tilted edge's staircase one column a row off bends the arms past that bound: the tip,
    // over its five columns, must lie more than a row off the chord between the arms' ends.
    float tip = 0.0f;
    for (int i = c - 2; i <= c + 2; ++i)
        tip += static_cast<float>(profile[static_cast<size_t>(i)]) / 5.0f;
    const float chord = 0.5f * static_cast<float>(profile[static_cast<size_t>(c - 15)] +
                                                  profile[static_cast<size_t>(c + 15)]);
    if (std::fabs(tip - chord) <= 1.0f)
        return false;
    // The flanks either side must be straight: no step of 3 rows or more.
    const int lo = std::max(c - 40, 1);
    const int hi = std::min(c + 40, kProfileColumns - 1);
    for (int i = lo + 1; i <= c - 5; ++i)
        if (std::abs(profile[static_cast<size_t>(i)] - profile[static_cast<size_t>(i + 1)]) >= 3)
            return false;
    for (int i = c + 5; i <= hi - 1; ++i)
        if (std::abs(profile[static_cast<size_t>(i)] - profile[static_cast<size_t>(i + 1)]) >= 3)
            return false;
    return true;
}

void BookDetectFun::spineDirectionChoice(float lineDeg, float stepDeg, cv::Point bottom, CenterLineInfo *info)
{
    if (std::fabs(lineDeg - stepDeg) < 2.2f) {
        info->altCentre = cv::Point2f(static_cast<float>(bottom.x), static_cast<float>(bottom.y));
        info->bookDeg = lineDeg;
    } else {
        info->bookDeg = stepDeg;
    }
}

CenterLineInfo BookDetectFun::centerLineDetect(std::vector<std::vector<cv::Point>> curves, cv::Mat bookMask,
                                               cv::Mat /*photo*/)
{
    if (curves.size() < 4)
        throw BookRunAbort("spine needs four laser curves");
    for (size_t k = 0; k < 4; ++k)
        if (curves[k].size() < 50)
            throw BookRunAbort("laser curve too short for the spine");
    CV_Assert(bookMask.type() == CV_8UC1);

    CenterLineInfo info;
    info.centre = cv::Point(0, 0);
    info.altCentre = cv::Point2f(-1.0f, 0.0f);
    info.leftDeg = info.rightDeg = 0.0f;

    cv::Point p[4];
    int bent = 0;
    for (int k = 0; k < 4; ++k) {
        float c = -1.0f;
        info.spineIndex[k] = spineBendIndex(curves[static_cast<size_t>(k)], &c);
        bent += c > kJitterNotchCosine ? 1 : 0;
    }
    // A flat book bends no line: the winners are the traces' jitter, or a short spike where one
    // line crosses print, anywhere in the middle range. A spine bends every line, so unless three
    // of them bend beyond the jitter, every curve is cut where the book's rows have their middle,
    // or failing that in its own middle, as the agreement step anchors. The curves' middles
    // follow the book box, whose sides lean by the camera's perspective and which the edge cut
    // may have shortened on one side.
    const bool straight = bent < 3;
    cv::Vec4f line;
    const bool outlined = straight && flatSpineLine(bookMask, curves, &line);
    for (int k = 0; k < 4; ++k) {
        const auto &curve = curves[static_cast<size_t>(k)];
        if (outlined) {
            const float y = static_cast<float>(curve[curve.size() / 2].y);
            info.spineIndex[k] = nearestColumn(curve, line[2] + (y - line[3]) * line[0] / line[1]);
        } else if (straight) {
            info.spineIndex[k] = static_cast<int>(curve.size()) / 2;
        }
        p[k] = curve[static_cast<size_t>(info.spineIndex[k])];
    }
    spineAgreement(curves, info.spineIndex, p);

    cv::Point topNotch, bottomNotch;
    spineContourNotches(bookMask, p[0], p[3], &topNotch, &bottomNotch);
    const std::vector<int> top = spineEdgeProfile(bookMask, p[3].x - 120, true);
    const std::vector<int> bottom = spineEdgeProfile(bookMask, p[0].x - 120, false);
    cv::Point vTop, vBottom;
    const bool topOk = spineProfileNotch(top, &vTop);
    const bool bottomOk = spineProfileNotch(bottom, &vBottom);

    float lineDeg = 1000.0f;
    cv::Point b;
    if (topOk && bottomOk) {
        if (std::abs(vTop.x - topNotch.x) <= 49 && std::abs(vBottom.x - bottomNotch.x) <= 49) {
            vTop = topNotch;
            vBottom = bottomNotch;
        }
        const cv::Point t(p[3].x - 120 + vTop.x, vTop.y);
        b = cv::Point(p[0].x - 120 + vBottom.x, vBottom.y);
        const float lb = static_cast<float>(t.x - b.x) /
                         (static_cast<float>(b.x * t.y - b.y * t.x) + 1e-10f);
        const float la = -(static_cast<float>(t.y) * lb + 1.0f) / (static_cast<float>(t.x) + 1e-10f);
        const float norm = std::sqrt(la * la + lb * lb) + 1e-10f;
        int index[4];
        bool crosses = true;
        for (int k = 0; k < 4; ++k) {
            const auto &curve = curves[static_cast<size_t>(k)];
            const int n = static_cast<int>(curve.size());
            const int from = std::max(info.spineIndex[k] - 30, 0);
            const int to = std::min(info.spineIndex[k] + 30, n - 1);
            int bestIndex = 0;
            float best = 100000.0f;
            for (int i = from; i < to; ++i) {
                const cv::Point &q = curve[static_cast<size_t>(i)];
                const float d = std::fabs(la * q.x + lb * q.y + 1.0f) / norm;
                if (d < best) {
                    best = d;
                    bestIndex = i;
                }
            }
            index[k] = bestIndex;
            crosses = crosses && best <= kNotchLineReach;
        }
        // A flat book's outline has no notch: what passes for one is a wobble of its edge, and a
        // line through two wobbles that misses the straight curves near their cut would drag
        // every cut to the end of its window, off the page's own spine.
        if (!straight || crosses) {
            for (int k = 0; k < 4; ++k) {
                info.spineIndex[k] = index[k];
                p[k] = curves[static_cast<size_t>(k)][static_cast<size_t>(index[k])];
            }
            lineDeg = static_cast<float>(
                std::atan2(static_cast<double>(t.y - b.y), static_cast<double>(t.x - b.x)) / 3.141593 * 180);
        }
    }

    float sx = 0.0f, sy = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const cv::Point v = MathFun1::getVectorByTwoPt(p[k], p[k + 1]);
        if (v.y <= 0) {
            sx += static_cast<float>(v.x);
            sy += static_cast<float>(v.y);
        }
    }
    const float stepDeg = static_cast<float>(std::atan2(sy / 3, sx / 3) / 3.141593 * 180);
    spineDirectionChoice(lineDeg, stepDeg, b, &info);
    info.centre = p[0];
    return info;
}
