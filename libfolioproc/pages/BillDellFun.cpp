#include "BillDellFun.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ImageDellFun.h"
#include "MarginInpaint.h"

namespace {

// Hole strips in working columns: the punch rows lie within about 55 columns of each edge.
constexpr int kLeftStripEnd = 55;
constexpr int kRightStripStart = 745;
constexpr float kBillScale = 0.43f;
// Four times the working width: a tall thin bill must not grow a huge working copy.
constexpr int kMaxWorkRows = 3200;

// Round blobs of punch size: not elongated, not larger than a hole can be.
bool isHoleShaped(const cv::RotatedRect &box)
{
    const float lo = std::min(box.size.width, box.size.height);
    const float hi = std::max(box.size.width, box.size.height);
    const int shortSide = static_cast<int>(lo);
    const int longSide = static_cast<int>(hi);
    if (shortSide <= 0)
        return false;
    const double ratio = static_cast<double>(longSide) / shortSide;
    return ratio <= 1.4 && longSide <= 18;
}

// The holes of one punch row: those in the largest group of equal centre columns, then
// those close to the group's mean column.
std::vector<cv::Rect> alignedHoles(const std::vector<cv::Rect> &candidates)
{
    const int n = static_cast<int>(candidates.size());
    auto centre = [&](int i) {
        return static_cast<int>(candidates[i].x + 0.5 * candidates[i].width);
    };
    std::vector<int> label(n, -1);
    int labels = 0;
    for (int i = 0; i < n; ++i) {
        if (label[i] != -1)
            continue;
        label[i] = labels++;
        for (int j = i + 1; j < n; ++j)
            if (std::abs(centre(j) - centre(i)) <= 5)
                label[j] = label[i];
    }
    std::vector<int> members(labels, 0);
    for (int l : label)
        ++members[l];
    const int best = static_cast<int>(std::max_element(members.begin(), members.end()) - members.begin());

    std::vector<cv::Rect> group;
    for (int i = 0; i < n; ++i)
        if (label[i] == best)
            group.push_back(candidates[i]);

    // Half the sum of left edge and width, as the row's position measure.
    auto position = [](const cv::Rect &r) { return (r.x + r.width) / 2; };
    float mean = 0.0f;
    for (const cv::Rect &r : group)
        mean += static_cast<float>(position(r));
    mean /= static_cast<float>(group.size());
    std::vector<cv::Rect> aligned;
    for (const cv::Rect &r : group)
        if (std::fabs(static_cast<float>(position(r)) - mean) < 6.0f)
            aligned.push_back(r);
    return aligned;
}

void sortByRow(std::vector<cv::Rect> &holes)
{
    for (size_t i = 0; i < holes.size(); ++i)
        for (size_t j = i + 1; j < holes.size(); ++j)
            if (holes[j].y < holes[i].y)
                std::swap(holes[i], holes[j]);
}

// The gap between two consecutive holes with the fewest edges, in strip coordinates; empty
// when no gap is tall enough.
cv::Rect cleanestGap(const std::vector<cv::Rect> &holes, const cv::Mat &edgeStrip)
{
    cv::Rect best;
    int fewest = 10000;
    for (size_t i = 0; i + 1 < holes.size(); ++i) {
        const cv::Rect &a = holes[i];
        const cv::Rect &b = holes[i + 1];
        int r0 = a.y + a.height + 2;
        int r1 = b.y - 2;
        if (r1 - r0 <= 2)
            continue;
        int c0 = std::min(a.x, b.x);
        int c1 = std::max(a.x, b.x) + a.width;
        r0 = std::clamp(r0, 0, edgeStrip.rows);
        r1 = std::clamp(r1, 0, edgeStrip.rows);
        c0 = std::clamp(c0, 0, edgeStrip.cols);
        c1 = std::clamp(c1, 0, edgeStrip.cols);
        if (r1 <= r0 || c1 <= c0)
            continue;
        const cv::Rect gap(c0, r0, c1 - c0, r1 - r0);
        const int edges = cv::countNonZero(edgeStrip(gap) > 100);
        if (edges < fewest) {
            fewest = edges;
            best = gap;
        }
    }
    return best;
}

// Blobs of any shape sitting in a spacing at least 1.8 times the smallest one, in line with
// both neighbours: holes the shape test missed.
std::vector<cv::Rect> missedHoles(const std::vector<cv::Rect> &holes, const std::vector<cv::Rect> &blobs)
{
    int smallest = 10000;
    for (size_t i = 0; i + 1 < holes.size(); ++i)
        smallest = std::min(smallest, holes[i + 1].y - holes[i].y);
    std::vector<cv::Rect> missed;
    for (size_t i = 0; i + 1 < holes.size(); ++i) {
        const cv::Rect &a = holes[i];
        const cv::Rect &b = holes[i + 1];
        if (b.y - a.y < 1.8 * smallest)
            continue;
        for (const cv::Rect &blob : blobs)
            if (blob.y > a.y && blob.y < b.y && std::abs(blob.x - a.x) <= 5 && std::abs(blob.x - b.x) <= 5)
                missed.push_back(blob);
    }
    return missed;
}

int clampTo(float v, int high)
{
    return std::clamp(static_cast<int>(v), 0, high);
}

// Paints one hole box over with the patch: full patch inside the inner circle, blended into
// the picture across a band outside it, brightened to the paper around the hole.
void paintHole(cv::Mat img, cv::Mat grey, const cv::Rect &box, const cv::Mat &patch, float m0)
{
    cv::Mat scaled;
    cv::resize(patch, scaled, box.size(), 0, 0, cv::INTER_LINEAR);
    const int cx = box.width / 2;
    const int cy = box.height / 2;
    const int r = std::min(cx, cy) - 2;
    const int band = static_cast<int>(std::sqrt(static_cast<double>(cx * cx + cy * cy))) - r;
    auto distance = [&](int x, int y) {
        return std::sqrt(static_cast<float>((x - cx) * (x - cx) + (y - cy) * (y - cy)));
    };

    // Paper around the hole tells how much brighter or darker than the patch it is. The
    // counted pixels are cleared so an overlapping later hole does not count them again.
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < box.height; ++y) {
        uchar *g = grey.ptr<uchar>(box.y + y) + box.x;
        for (int x = 0; x < box.width; ++x) {
            if (static_cast<int>(std::fabs(g[x] - m0)) <= 34 && distance(x, y) - r > 0) {
                sum += g[x];
                ++count;
                g[x] = 0;
            }
        }
    }
    const float k = (count > 100 && m0 > 0.0f) ? static_cast<float>(sum / count) / m0 : 1.0f;

    for (int y = 0; y < box.height; ++y) {
        uchar *px = img.ptr<uchar>(box.y + y) + 3 * box.x;
        const uchar *pp = scaled.ptr<uchar>(y);
        for (int x = 0; x < box.width; ++x, px += 3, pp += 3) {
            const float t0 = distance(x, y) - static_cast<float>(r);
            if (t0 > 0.0f && t0 / band > 1.0f)
                continue;
            for (int c = 0; c < 3; ++c) {
                float v;
                if (t0 <= 0.0f) {
                    v = pp[c] * k;
                } else {
                    const float t = t0 / band;
                    v = px[c] * t + pp[c] * (1.0f - t) * k;
                }
                px[c] = static_cast<uchar>(std::min(static_cast<int>(v), 255));
            }
        }
    }
}

} // namespace

BillDellFun::BillDellFun() = default;

BillDellFun::~BillDellFun() = default;

cv::Mat BillDellFun::fillHole(cv::Mat img)
{
    if (!margin_inpaint::usable(img))
        return img;

    const float scale = margin_inpaint::boundedScale(img, 800.0f / static_cast<float>(img.cols),
                                                     kMaxWorkRows);
    const cv::Mat work = margin_inpaint::workingCopy(img, scale);
    if (work.empty())
        return img;
    cv::Mat holes;
    cv::cvtColor(work, holes, cv::COLOR_BGR2GRAY);
    cv::medianBlur(holes, holes, 5);
    ImageDellFun tools;
    const cv::Mat edges = tools.getCannyMat(work, 40);
    // Punch holes are darker than the paper around them.
    tools.localBinary(holes, holes, 0, 11, 15);

    cv::Mat grey;
    cv::cvtColor(img, grey, cv::COLOR_BGR2GRAY);
    inpaintInner(img, grey, holes, edges, 0, kLeftStripEnd, scale);
    inpaintInner(img, grey, holes, edges, kRightStripStart, work.cols, scale);
    return inpainBillBorder(img);
}

void BillDellFun::inpaintInner(cv::Mat img, cv::Mat grey, cv::Mat holes, cv::Mat edges, int first,
                               int end, float scale)
{
    end = std::min(end, holes.cols);
    if (first < 0 || first >= end)
        return;
    const cv::Range strip(first, end);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(holes(cv::Range::all(), strip).clone(), contours, cv::RETR_EXTERNAL,
                     cv::CHAIN_APPROX_NONE);
    std::vector<cv::Rect> blobs;
    std::vector<cv::Rect> candidates;
    for (const std::vector<cv::Point> &contour : contours) {
        const cv::RotatedRect box = cv::minAreaRect(contour);
        if (static_cast<int>(box.size.width * box.size.height) <= 69)
            continue;
        const cv::Rect bounds = cv::boundingRect(contour);
        blobs.push_back(bounds);
        if (isHoleShaped(box))
            candidates.push_back(bounds);
    }
    if (candidates.size() <= 3)
        return;
    std::vector<cv::Rect> row = alignedHoles(candidates);
    if (row.size() <= 3)
        return;
    sortByRow(row);

    const cv::Rect gap = cleanestGap(row, edges(cv::Range::all(), strip));
    if (gap.empty())
        return;
    const int left = static_cast<int>((first + gap.x) / scale);
    const int right = static_cast<int>((first + gap.x + gap.width) / scale);
    const int top = static_cast<int>(gap.y / scale);
    const int bottom = static_cast<int>((gap.y + gap.height) / scale);
    const int centre = (top + bottom) / 2;
    const int half = (right - left) / 2;
    const int p0 = std::clamp(centre - half, 0, img.rows);
    const int p1 = std::clamp(centre + half, 0, img.rows);
    const int q0 = std::clamp(left, 0, img.cols);
    const int q1 = std::clamp(right, 0, img.cols);
    if (p1 <= p0 || q1 <= q0)
        return;
    // A view: a hole painted earlier that overlaps the patch changes what later holes copy.
    const cv::Mat patch = img(cv::Range(p0, p1), cv::Range(q0, q1));
    const float m0 = static_cast<float>(cv::mean(grey(cv::Range(p0, p1), cv::Range(q0, q1)))[0]);

    const std::vector<cv::Rect> missed = missedHoles(row, blobs);
    row.insert(row.end(), missed.begin(), missed.end());

    for (const cv::Rect &hole : row) {
        const int x0 = clampTo((first + hole.x) / scale - 10.0f, img.cols);
        const int x1 = clampTo((first + hole.x + hole.width) / scale + 10.0f, img.cols);
        const int y0 = clampTo(hole.y / scale - 10.0f + 4.0f, img.rows);
        const int y1 = clampTo((hole.y + hole.height) / scale + 10.0f, img.rows);
        if (x1 <= x0 || y1 <= y0)
            return;
        paintHole(img, grey, cv::Rect(x0, y0, x1 - x0, y1 - y0), patch, m0);
    }
}

cv::Mat BillDellFun::inpainBillBorder(cv::Mat img)
{
    if (!margin_inpaint::usable(img))
        return img;

    const cv::Mat work = margin_inpaint::workingCopy(img, kBillScale);
    cv::Mat mask;
    cv::cvtColor(work, mask, cv::COLOR_BGR2GRAY);
    cv::medianBlur(mask, mask, 5);
    cv::threshold(mask, mask, 30, 255, cv::THRESH_BINARY);
    margin_inpaint::markColoured(work, mask, -1);
    if (margin_inpaint::whiteFraction(mask) < 0.3f)
        return img;

    const cv::Point closeAnchor(2, 2);
    const cv::Mat cross = cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(5, 5), closeAnchor);
    cv::dilate(mask, mask, cross, closeAnchor, 1);
    cv::erode(mask, mask, cross, closeAnchor, 1);

    const cv::Point shrinkAnchor(2, 2);
    const cv::Mat shrink = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(4, 4), shrinkAnchor);
    return margin_inpaint::fillOutside(img, work, mask, kBillScale, shrink, shrinkAnchor, 3.0, 6);
}

void BillDellFun::bilinearInterPolate(cv::Mat source, cv::Mat destination, cv::Point target,
                                      float x, float y)
{
    margin_inpaint::sample(source, destination, target, x, y);
}

int BillDellFun::dataLimit(int value, int low, int high)
{
    if (value > high)
        return high;
    if (value < low)
        return low;
    return value;
}
