// bookfinger: the book and the bare fingers holding it, found on the dark platform.
#include "BookFinger.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>

using bookfinger::rectElement;

namespace {

using Contours = std::vector<std::vector<cv::Point>>;

using bookfinger::isSkin;

// Per column of a mask: first and last row above 200 (0 when none) and how many rows are.
struct ColumnProfiles
{
    explicit ColumnProfiles(const cv::Mat &mask)
        : top(mask.cols, 0), bottom(mask.cols, 0), height(mask.cols, 0)
    {
        std::vector<bool> seen(mask.cols, false);
        for (int y = 0; y < mask.rows; ++y) {
            const uchar *row = mask.ptr<uchar>(y);
            for (int x = 0; x < mask.cols; ++x) {
                if (row[x] <= 200)
                    continue;
                if (!seen[x]) {
                    top[x] = y;
                    seen[x] = true;
                }
                bottom[x] = y;
                ++height[x];
            }
        }
    }
    std::vector<int> top, bottom, height;
};

// Share of the outline pixels (mask over 200) of a picture that `skin` takes for skin; 1 under 300
// of them, too few to judge.
template <class SkinTest>
float skinShare(const cv::Mat &colour, const cv::Mat &mask, SkinTest skin)
{
    long counted = 0, found = 0;
    for (int y = 0; y < mask.rows; ++y) {
        const uchar *m = mask.ptr<uchar>(y);
        const cv::Vec3b *c = colour.ptr<cv::Vec3b>(y);
        for (int x = 0; x < mask.cols; ++x) {
            if (m[x] <= 200)
                continue;
            ++counted;
            found += skin(c[x]);
        }
    }
    if (counted < 300)
        return 1.0f;
    return static_cast<float>(static_cast<double>(found) / counted);
}

// Share of skin among a side strip's outline pixels. Skin by its hue: red leads green and blue by
// 17 in light and by the same share of red in shade, where the hand beyond the book falls dark
// towards the picture's border.
float handShare(const cv::Mat &colour, const cv::Mat &mask)
{
    return skinShare(colour, mask, [](const cv::Vec3b &p) {
        const int b = p[0], g = p[1], r = p[2];
        const int lead = std::min(r - b, r - g);
        return r > 30 && (lead > 17 || lead * 100 > 17 * r);
    });
}

// First column of the walk that stands above `high` once more than 20 columns so far were
// below `low`; `fallback` when none does.
int findBookEdge(const std::vector<int> &height, int from, int to, int step, int low, int high, int fallback)
{
    int lowColumns = 0;
    for (int x = from; step > 0 ? x < to : x > to; x += step) {
        if (height[x] < low)
            ++lowColumns;
        else if (lowColumns > 20 && height[x] > high)
            return x;
    }
    return fallback;
}

// The turn about the book's centre that stands the book upright, from its body: the mask
// opened, at a quarter of its size, by a square of 0.4 of the blob's shorter side, which takes
// off the fingers and hands beside it. Empty without a body or when the body stands upright.
cv::Mat uprightTurn(const cv::Mat &bookMask)
{
    cv::Mat small;
    cv::resize(bookMask, small, cv::Size(), 0.25, 0.25, cv::INTER_AREA);
    small = small > 127;
    const auto largest = [](const cv::Mat &mask) {
        Contours contours;
        cv::findContours(mask.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
        std::vector<cv::Point> best;
        double bestArea = 0.0;
        for (const auto &c : contours) {
            const double area = cv::contourArea(c);
            if (area > bestArea) {
                bestArea = area;
                best = c;
            }
        }
        return best;
    };
    const std::vector<cv::Point> blob = largest(small);
    if (blob.size() < 3)
        return cv::Mat();
    const cv::RotatedRect blobBox = cv::minAreaRect(blob);
    const int side = static_cast<int>(0.4 * std::min(blobBox.size.width, blobBox.size.height));
    if (side < 3)
        return cv::Mat();
    // Filled first: the print's holes in the mask would keep the square out of the page.
    small.setTo(0);
    cv::drawContours(small, Contours{blob}, 0, cv::Scalar(255), cv::FILLED);
    cv::morphologyEx(small, small, cv::MORPH_OPEN, rectElement(side, side));
    const std::vector<cv::Point> body = largest(small);
    if (body.size() < 3)
        return cv::Mat();
    const cv::RotatedRect box = bookfinger::legacyMinAreaRect(body);
    const float angle = box.angle >= -45.0f ? box.angle : box.angle + 90.0f;
    if (angle == 0.0f)
        return cv::Mat();
    const cv::Point2f centre((box.center.x + 0.5f) * 4.0f - 0.5f, (box.center.y + 0.5f) * 4.0f - 0.5f);
    return cv::getRotationMatrix2D(centre, angle, 1.0);
}

// fingerErase_TotalRigion on the book turned upright (turn) and its finger mask turned back: its
// side strips are columns, and on a tilted book the page's own corner would fill them and hide
// the hand's skin. Fingers found are cleared from bookMask as that call clears them.
cv::Mat uprightFingers(const cv::Mat &work, cv::Mat bookMask, const cv::Mat &turn)
{
    cv::Mat workUp, maskUp;
    cv::warpAffine(work, workUp, turn, work.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    cv::warpAffine(bookMask, maskUp, turn, bookMask.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    const int before = cv::countNonZero(maskUp);
    const cv::Mat fingersUp = bookfinger::fingerErase_TotalRigion(workUp, maskUp);
    const bool cleared = cv::countNonZero(maskUp) != before;
    cv::Mat fingers;
    cv::warpAffine(fingersUp, fingers, turn, bookMask.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT, cv::Scalar(0));
    if (cleared)
        bookMask.setTo(0, fingers > 200);
    return fingers;
}

// The refill `how` names, on one picture.
void refill(bookfinger::Refill how, cv::Mat image, cv::Mat regionMask, BookRectInfo record, float scale,
            bool *fingerSideFlags, const bookfinger::FingerPolicy &policy)
{
    switch (how) {
    case bookfinger::Refill::WholeColumns:
        bookfinger::refillWholeColumns(image, regionMask, record, scale, fingerSideFlags);
        return;
    case bookfinger::Refill::PhotoRim:
        bookfinger::refillPhotoRim(image, regionMask, record, scale, fingerSideFlags,
                                   cv::Size2d(policy.letterCols, policy.letterRows));
        return;
    case bookfinger::Refill::NarrowRim:
        bookfinger::refillNarrowRim(image, regionMask, record, scale, fingerSideFlags);
        return;
    }
}

} // namespace

cv::RotatedRect bookfinger::detectFinger(cv::Mat source, cv::Mat maskImage, cv::Mat fingerMask, float scale,
                                         const FingerPolicy &policy)
{
    const bookfinger::WorkFrame frame = bookfinger::workFrameFor(fingerMask);
    cv::Mat work;
    cv::resize(source, work, frame.size, 0, 0, cv::INTER_LINEAR);
    cv::Mat grey;
    cv::cvtColor(work, grey, cv::COLOR_BGR2GRAY);

    // Book and hands against the dark, neutral platform.
    cv::Mat bookMask(work.size(), CV_8UC1);
    for (int y = 0; y < work.rows; ++y) {
        const cv::Vec3b *colour = work.ptr<cv::Vec3b>(y);
        const uchar *g = grey.ptr<uchar>(y);
        uchar *out = bookMask.ptr<uchar>(y);
        for (int x = 0; x < work.cols; ++x) {
            const int b = colour[x][0], gr = colour[x][1], r = colour[x][2];
            const bool neutral = std::abs(b - gr) <= 21 && std::abs(r - gr) <= 21 && std::abs(r - b) <= 21;
            out[x] = g[x] > 55 ? 255 : g[x] < 15 ? 0 : neutral ? 0 : 255;
        }
    }
    cv::medianBlur(bookMask, bookMask, 3);
    cv::erode(bookMask, bookMask, cv::Mat());
    cv::dilate(bookMask, bookMask, rectElement(6, 4), cv::Point(3, 2));

    const cv::Mat turn = uprightTurn(bookMask);
    const cv::Mat candidates =
        turn.empty() ? fingerErase_TotalRigion(work, bookMask) : uprightFingers(work, bookMask, turn);
    const cv::RotatedRect box = counterDetect(bookMask);
    return finishFingerRegions(source, maskImage, fingerMask, scale, work, candidates, box, policy);
}

cv::RotatedRect bookfinger::finishFingerRegions(cv::Mat source, cv::Mat maskImage, cv::Mat fingerMask, float scale,
                                                cv::Mat workColour, cv::Mat candidates, cv::RotatedRect box,
                                                const FingerPolicy &policy)
{
    const bookfinger::WorkFrame frame = bookfinger::workFrameFor(fingerMask);
    BookRectInfo record{};
    bool fingerSideFlags[2] = {false, false};
    cv::Mat regionMask = fingerErase_RigionDetect(workColour, candidates, box, &record, fingerSideFlags);
    // Enlarged straight into the caller's mask, which the refill then reads.
    cv::resize(regionMask, fingerMask, fingerMask.size(), 0, 0, cv::INTER_LINEAR);
    regionMask = fingerMask;

    const BookRectInfo converted = bookfinger::recordToMaskFrame(record, frame);
    refill(policy.work, maskImage, regionMask, converted, 1.0f, fingerSideFlags, policy);
    refill(policy.source, source, regionMask, converted, scale, fingerSideFlags, policy);
    return bookfinger::boxToMaskFrame(box, frame);
}

cv::RotatedRect bookfinger::counterDetect(cv::Mat mask)
{
    Contours contours;
    cv::findContours(mask.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    int best = -1;
    int bestArea = 0;
    for (int i = 0; i < static_cast<int>(contours.size()); ++i) {
        const int area = cv::boundingRect(contours[i]).area();
        if (best < 0 || area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (best < 0)
        return cv::RotatedRect();
    return bookfinger::legacyMinAreaRect(contours[best]);
}

cv::Mat bookfinger::fingerErase_TotalRigion(cv::Mat colour, cv::Mat bookMask)
{
    cv::Mat fingers = cv::Mat::zeros(colour.size(), CV_8UC1);
    cv::Mat outline = bookMask.clone();
    Contours contours;
    cv::findContours(outline.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    outline.setTo(0);
    int most = -1;
    for (int i = 0; i < static_cast<int>(contours.size()); ++i)
        if (most < 0 || contours[i].size() > contours[most].size())
            most = i;
    if (most >= 0)
        cv::drawContours(outline, contours, most, cv::Scalar(255), cv::FILLED, cv::LINE_8);

    ColumnProfiles profile(outline);
    const int columns = outline.cols;
    int oL = 0, oR = columns - 1;
    // A finger whose hand lies beyond the picture is 20 to 30 rows thick at this size: it still
    // counts, so that the strip beyond the book edge holds it.
    const auto tall = [&](int x) { return profile.height[x] > 10; };
    for (int x = 0; x < columns; ++x)
        if (tall(x)) {
            oL = x;
            break;
        }
    for (int x = columns - 1; x >= 0; --x)
        if (tall(x)) {
            oR = x;
            break;
        }
    if (oR - oL <= 29)
        return outline;

    // Reference height: the mean of the tallest tenth of the outline's columns.
    const int n = static_cast<int>((oR - oL) * 0.1);
    std::vector<int> heights = profile.height;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const auto first = heights.begin() + oL + n, last = heights.begin() + oR;
        const auto tallest = std::max_element(first, last);
        sum += *tallest;
        *tallest = heights[i];
    }
    const int avg = static_cast<int>(sum / n);
    const int hi = static_cast<int>(0.75 * avg);
    const int lo = static_cast<int>(avg * 0.42);

    int eL = findBookEdge(profile.height, oL, oR, 1, lo, hi, oL);
    int eR = findBookEdge(profile.height, oR, oL, -1, lo, hi, oR);

    const int w = oR - oL;
    int cL;
    if (eL > 0.6 * w) {
        eL = oL;
        cL = oL + 1;
    } else {
        cL = static_cast<int>((eL - oL) * 0.9 + oL + 1.0);
    }
    if (eR < 0.4 * w)
        eR = oR;
    const int cR = static_cast<int>((oR - eR) * 0.1 + eR);

    // Each side on its own: a book held with one hand has fingers on that side only. A side
    // whose book edge was not found has no strip, so no hand and nothing to mark there.
    auto stripRatio = [&](int from, int to) {
        if (to <= from)
            return 0.0f;
        const cv::Range cols(from, to);
        return handShare(colour.colRange(cols), outline.colRange(cols));
    };
    const bool leftHand = static_cast<double>(stripRatio(oL, cL)) >= 0.65;
    const bool rightHand = static_cast<double>(stripRatio(cR, oR)) >= 0.65;
    if (std::abs(eL - eR) < 200 || !(leftHand || rightHand))
        return fingers;

    const int inset = static_cast<int>((eR - eL) * 0.15);
    if (leftHand)
        fingerErase_TotalRigionIn(colour, outline, fingers, profile.top.data(), profile.bottom.data(), columns, oL,
                                  eL, inset, true);
    if (rightHand)
        fingerErase_TotalRigionIn(colour, outline, fingers, profile.top.data(), profile.bottom.data(), columns, oR,
                                  eR, inset, false);

    const cv::Mat square = rectElement(7, 7);
    cv::erode(fingers, fingers, square, cv::Point(3, 3));
    cv::dilate(fingers, fingers, square, cv::Point(3, 3), 2);
    bookMask.setTo(0, fingers > 200);
    return fingers;
}

void bookfinger::fingerErase_TotalRigionIn(cv::Mat colour, cv::Mat outline, cv::Mat fingerMask, int *top,
                                           int *bottom, int /*columns*/, int outerEdge, int bookEdge, int inset,
                                           bool leftSide)
{
    const int d = leftSide ? -1 : 1;
    const int cols = outline.cols, rows = outline.rows;
    auto inRange = [cols](int x) { return x >= 0 && x < cols; };
    // Columns between x and the book edge, on the strip's side of the edge.
    auto towardsEdge = [&](int x) { return leftSide ? cv::Range(x, bookEdge) : cv::Range(bookEdge, x); };
    auto clearRows = [&](cv::Range columnRange, int y0, int y1) {
        const cv::Rect area = cv::Rect(columnRange.start, y0, columnRange.end - columnRange.start, y1 - y0)
                              & cv::Rect(0, 0, cols, rows);
        if (area.area() > 0)
            outline(area).setTo(0);
    };
    // First column, walking k columns outwards from the book edge, at which the profile jumps by
    // more than 50 rows within five columns; -1 for none. The edge is where the book stands three
    // quarters of its height: where a slanted or curled side rounds the corner over a few columns,
    // it lies part way up it and the jump straddles it, which the walk then takes from five
    // columns inside.
    auto jump = [&](const int *profile, int k) {
        for (const int first : {0, -5}) {
            for (int j = first; j < (first == 0 ? k : 0); ++j) {
                const int x = bookEdge + j * d;
                if (!inRange(x) || !inRange(x + 5 * d))
                    break;
                if (std::abs(profile[x] - profile[x + 5 * d]) > 50)
                    return x + 5 * d;
            }
        }
        return -1;
    };

    const int k = static_cast<int>(std::abs(bookEdge - outerEdge) * 0.3);
    int bandTop, bandBottom;
    if (k > 20) {
        // Cut the book's corners out of a wide strip.
        const int xt = jump(top, k);
        if (xt < 0)
            return;
        clearRows(towardsEdge(xt), 0, top[xt]);
        if (top[xt] == 0)
            return;
        int xb = jump(bottom, k);
        if (xb < 0)
            xb = bookEdge;
        clearRows(towardsEdge(xb), bottom[xb], rows);
        bandTop = top[xt];
        bandBottom = bottom[xb];
    } else {
        if (!inRange(bookEdge))
            return;
        bandTop = top[bookEdge];
        bandBottom = bottom[bookEdge];
    }

    const cv::Range strip = leftSide ? cv::Range(outerEdge, bookEdge) : cv::Range(bookEdge, outerEdge);
    const cv::Rect stripArea =
        cv::Rect(strip.start, 0, strip.end - strip.start, rows) & cv::Rect(0, 0, cols, rows);
    if (stripArea.area() > 0)
        outline(stripArea).copyTo(fingerMask(stripArea));

    // Skin just inside the book edge; an inverted band or inset marks nothing.
    const cv::Range inner = leftSide ? cv::Range(bookEdge, bookEdge + inset) : cv::Range(bookEdge - inset, bookEdge);
    const cv::Rect band = cv::Rect(inner.start, bandTop, inner.end - inner.start, bandBottom - bandTop);
    if (band.width <= 0 || band.height <= 0)
        return;
    const cv::Rect clipped = band & cv::Rect(0, 0, cols, rows);
    for (int y = clipped.y; y < clipped.y + clipped.height; ++y) {
        const cv::Vec3b *c = colour.ptr<cv::Vec3b>(y);
        uchar *out = fingerMask.ptr<uchar>(y);
        for (int x = clipped.x; x < clipped.x + clipped.width; ++x)
            out[x] = isSkin(c[x]) ? 255 : 0;
    }
}

float bookfinger::fingerErase_TotalRigionRedRatio(cv::Mat colour, cv::Mat mask)
{
    if (colour.cols == 0)
        return 1.0f;
    return skinShare(colour, mask, [](const cv::Vec3b &p) { return isSkin(p); });
}
