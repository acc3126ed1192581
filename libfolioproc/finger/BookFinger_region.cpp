// bookfinger: which finger candidates are fingers reaching onto the book.
#include "BookFinger.h"
#include "BorderDetectFun.h"
#include "IntTable.h"
#include "RegionWarp.h"

#include <opencv2/imgproc.hpp>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Inside bookfinger: another file's helper of the same name may share its compile unit.
namespace bookfinger {
namespace {

using Contours = std::vector<std::vector<cv::Point>>;

// The clone keeps the caller's pixels out of reach of findContours. CHAIN_APPROX_NONE keeps each
// boundary pixel, which matters because getFingerContourIndex lets every contour point cast one
// vote.
Contours outerContours(const cv::Mat &mask)
{
    Contours contours;
    cv::findContours(mask.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    return contours;
}

// Clears the whole rotated rectangle and not just the blob it was measured from, so other pixels
// of the mask inside the rectangle go too.
void eraseRegion(cv::Mat &result, const cv::Point2f corners[4])
{
    cv::Point polygon[4];
    for (int i = 0; i < 4; ++i)
        polygon[i] = cv::Point(cvRound(corners[i].x), cvRound(corners[i].y));
    cv::fillConvexPoly(result, polygon, 4, cv::Scalar(0), cv::LINE_8);
}

} // namespace
} // namespace bookfinger

namespace bookfinger {

// The conversion settles the angle range and with it which corner points() lists first;
// fingerErase_RigionDetect reads a region's side from corner 0.
cv::RotatedRect legacyMinAreaRect(const std::vector<cv::Point> &points)
{
    return BorderDetectFun::toLegacyRect(cv::minAreaRect(points));
}

cv::Mat rectElement(int width, int height)
{
    return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(width, height));
}

// Turns a mostly black mask by the forward transform M, tile by tile. A tile whose source area
// holds only zeros is skipped and keeps the 0 that out starts with, which is also what
// interpolating zeros would give.
cv::Mat sparseLinearWarp(const cv::Mat &mask, const cv::Mat &M)
{
    CV_Assert(mask.type() == CV_8UC1);
    cv::Mat out = cv::Mat::zeros(mask.size(), CV_8UC1);
    if (mask.empty())
        return out;
    // Which 16 x 16 cells of the mask hold a non-zero pixel.
    const int cell = 16;
    // Rounded up so that a partial cell at the right or bottom edge counts: 100 columns give 115 /
    // 16 = 7 cells, the last one covering columns 96 to 99.
    const int gw = (mask.cols + cell - 1) / cell, gh = (mask.rows + cell - 1) / cell;
    std::vector<uchar> occupied(static_cast<size_t>(gw) * gh, 0);
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < mask.rows; ++y) {
        const uchar *row = mask.ptr<uchar>(y);
        uchar *cells = occupied.data() + static_cast<size_t>(y / cell) * gw;
        int x = 0;
        for (; x + cell <= mask.cols; x += cell)
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x)), zero))
                != 0xFFFF)
                cells[x / cell] = 1;
        // Columns left over when the width is no multiple of 16; OR-ing the pixel values leaves
        // the cell non-zero as soon as one of them is.
        for (; x < mask.cols; ++x)
            cells[x / cell] |= row[x];
    }
    cv::Mat inverse;
    cv::invertAffineTransform(M, inverse);
    // Matx23d reads six doubles from the pointer, while the inverse has the depth of M, which may
    // be float.
    inverse.convertTo(inverse, CV_64F);
    const cv::Matx23d back(inverse.ptr<double>());
    const int tile = 64;
    for (int ty = 0; ty < mask.rows; ty += tile)
        for (int tx = 0; tx < mask.cols; tx += tile) {
            const cv::Rect area = cv::Rect(tx, ty, tile, tile) & cv::Rect(0, 0, mask.cols, mask.rows);
            // The tile's source area, two pixels wider than its corners reach for the two taps and
            // the rounding of the warp's fixed-point positions.
            double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
            // An affine map turns the tile into a parallelogram, so the extremes of its source
            // area lie at these four corners.
            for (const cv::Point2d c : {cv::Point2d(area.x, area.y), cv::Point2d(area.x + area.width, area.y),
                                        cv::Point2d(area.x, area.y + area.height),
                                        cv::Point2d(area.x + area.width, area.y + area.height)}) {
                const double sx = back(0, 0) * c.x + back(0, 1) * c.y + back(0, 2);
                const double sy = back(1, 0) * c.x + back(1, 1) * c.y + back(1, 2);
                x0 = std::min(x0, sx);
                y0 = std::min(y0, sy);
                x1 = std::max(x1, sx);
                y1 = std::max(y1, sy);
            }
            const int cx0 = std::max(0, static_cast<int>(std::floor(x0)) - 2);
            const int cy0 = std::max(0, static_cast<int>(std::floor(y0)) - 2);
            const int cx1 = std::min(mask.cols - 1, static_cast<int>(std::ceil(x1)) + 2);
            const int cy1 = std::min(mask.rows - 1, static_cast<int>(std::ceil(y1)) + 2);
            bool any = false;
            // Source columns 30.4 to 70.2 widen to 28 to 73 and so test cells 1 to 4. A tile whose
            // source lies wholly off the mask has an empty range and stays 0.
            for (int gy = cy0 / cell; !any && cx0 <= cx1 && cy0 <= cy1 && gy <= cy1 / cell; ++gy)
                for (int gx = cx0 / cell; !any && gx <= cx1 / cell; ++gx)
                    any = occupied[static_cast<size_t>(gy) * gw + gx] != 0;
            if (any)
                RegionWarp::affineInto(mask, out, M, area, cv::INTER_LINEAR, cv::Scalar(0));
        }
    return out;
}

// Scales a box by f.sx across and f.sy down. A box without width or height comes back unchanged,
// its centre included.
cv::RotatedRect boxToMaskFrame(cv::RotatedRect box, const WorkFrame &f)
{
    if (box.size.width == 0.0f || box.size.height == 0.0f)
        return box;
    box.center.x *= f.sx;
    box.center.y *= f.sy;
    if (f.sx == f.sy) {
        box.size.width *= f.sx;
        box.size.height *= f.sx;
        return box;
    }
    // With unequal scales each side's direction is stretched by itself: its new length gives the
    // size, and the width side gives the angle. At -90 degrees with sx = 2 and sy = 1 the width
    // stays, the height doubles and the angle remains -90.
    const double a = box.angle * CV_PI / 180.0;
    const double wx = std::cos(a) * f.sx, wy = std::sin(a) * f.sy;
    const double hx = -std::sin(a) * f.sx, hy = std::cos(a) * f.sy;
    box.size.width = static_cast<float>(box.size.width * std::hypot(wx, wy));
    box.size.height = static_cast<float>(box.size.height * std::hypot(hx, hy));
    box.angle = static_cast<float>(std::atan2(wy, wx) * 180.0 / CV_PI);
    return box;
}

} // namespace bookfinger

// Copies the candidates in the box's left and right edge bands, then erases each region whose blob
// does not also run on outside the box on that side. The mask returned is in the upright frame and
// is not turned back. Side flags are only ever set to true here, so the caller must clear them
// first.
cv::Mat bookfinger::fingerErase_RigionDetect(cv::Mat /*colour*/, cv::Mat candidates, cv::RotatedRect box,
                                             BookRectInfo *record, bool *fingerSideFlags)
{
    BookRectInfo &r = *record;
    // Below -45 degrees the sides swap roles: a 300 x 500 box at -80 becomes angle 10, spanX 500,
    // spanY 300.
    const bool upright = box.angle >= -45.0f;
    r.angleDeg = upright ? box.angle : box.angle + 90.0f;
    r.spanX = static_cast<int>(upright ? box.size.width : box.size.height);
    r.spanY = static_cast<int>(upright ? box.size.height : box.size.width);
    r.centreX = box.center.x;
    r.centreY = box.center.y;

    const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(r.centreX, r.centreY), r.angleDeg, 1.0);
    // The warp returns a new image, so the in-place filtering and labelling below never touch the
    // caller's mask.
    candidates = bookfinger::sparseLinearWarp(candidates, turn);

    const int W = candidates.cols;
    cv::Mat result = cv::Mat::zeros(candidates.size(), CV_8UC1);
    cv::medianBlur(candidates, candidates, 3);
    // Two 3 x 3 erosions act like one of 5 x 5, so away from the image border anything narrower
    // than 5 pixels is gone before the dilations restore the rest.
    cv::erode(candidates, candidates, cv::Mat(), cv::Point(-1, -1), 2);
    cv::dilate(candidates, candidates, cv::Mat(), cv::Point(-1, -1), 2);

    // With spanX 1000 and centreX 800, left is 300, leftInner 450, rightInner 1150 and right 1300.
    // Vertically only the middle 80 % of the box counts.
    const int halfX = r.spanX / 2;
    r.left = static_cast<int>(r.centreX - static_cast<float>(halfX));
    r.right = static_cast<int>(static_cast<float>(halfX) + r.centreX);
    r.leftInner = static_cast<int>(static_cast<float>(r.left) + static_cast<float>(r.spanX * 0.15));
    r.rightInner = static_cast<int>(static_cast<float>(r.right) - static_cast<float>(r.spanX * 0.15));
    const float halfY = static_cast<float>(r.spanY * 0.8) * 0.5f;
    r.top = static_cast<int>(r.centreY - halfY);
    r.bottom = static_cast<int>(halfY + r.centreY);

    const cv::Rect image(0, 0, W, candidates.rows);
    // Must run before candidates is repainted as the label image, since result needs the cleaned
    // mask itself.
    for (const auto &band : {cv::Range(r.left, r.leftInner), cv::Range(r.rightInner, r.right)}) {
        const cv::Rect area = cv::Rect(band.start, r.top, band.end - band.start, r.bottom - r.top) & image;
        if (area.area() > 0)
            candidates(area).copyTo(result(area));
    }

    // Label image: blob i of the cleaned candidates painted with i + 1.
    const Contours blobs = outerContours(candidates);
    const int n = static_cast<int>(blobs.size());
    candidates.setTo(0);
    // Labels have to fit a byte, so blobs from the 255th on share label 255 and their column
    // counts add up.
    for (int i = 0; i < n; ++i)
        cv::drawContours(candidates, blobs, i, cv::Scalar(std::min(i + 1, 255)), cv::FILLED, cv::LINE_8);

    // Per label, per column: how many pixels of that column carry the label.
    IntTable table(n + 1, W, 0);
    for (int y = 0; y < candidates.rows; ++y) {
        const uchar *row = candidates.ptr<uchar>(y);
        for (int x = 0; x < W; ++x)
            if (row[x])
                ++table[row[x]][x];
    }

    const double thickest = r.spanY * 0.65;
    // Counts the columns in [from, to) where the label has more than 15 pixels but less than 65 %
    // of the box height, so with spanY 600 a count of 16 to 389. At least 26 such columns are
    // needed; they need not be adjacent.
    auto reachesBeyond = [&](int label, int from, int to) {
        int columns = 0;
        for (int x = from; x < to; ++x)
            if (table[label][x] > 15 && table[label][x] < thickest)
                ++columns;
        return columns > 25;
    };

    // The contours are all collected before the first erasure, so clearing one rectangle does not
    // change the list being walked.
    for (const auto &region : outerContours(result)) {
        const cv::RotatedRect rect = bookfinger::legacyMinAreaRect(region);
        cv::Point2f corners[4];
        rect.points(corners);
        const int area = static_cast<int>(rect.size.width * rect.size.height);
        bool keep = false;
        if (area > 199) {
            int xs[4];
            for (int i = 0; i < 4; ++i)
                xs[i] = cvRound(corners[i].x);
            const bool rightSide = xs[0] > r.centreX;
            // The region's outermost corner must come within 10 pixels of the box's edge or pass
            // it: with left 300 and spanX 1000, x of 1290 or more on the right, 310 or less on the
            // left.
            const bool nearSide = rightSide ? *std::max_element(xs, xs + 4) >= r.left + r.spanX - 10
                                            : *std::min_element(xs, xs + 4) <= r.left + 10;
            // The region is only the part cut out by the band; its label leads back to the whole
            // blob, whose columns outside the box are then counted.
            const int label = nearSide ? getFingerContourIndex(candidates, region, 0, 0, n + 1) : 0;
            if (label != 0) {
                if (!rightSide)
                    keep = r.left > 0 && reachesBeyond(label, 0, r.left);
                else
                    keep = W > r.left + r.spanX && reachesBeyond(label, r.left + r.spanX, W);
                if (keep)
                    fingerSideFlags[rightSide ? 1 : 0] = true;
            }
        }
        if (!keep)
            eraseRegion(result, corners);
    }

    result.col(0).setTo(0);
    result.col(W - 1).setTo(0);
    return result;
}

// Majority vote of the points, shifted by (dx, dy), over labels 1 to n - 1 of an 8-bit label
// image. Ties go to the lowest label, and no votes at all give 0.
int bookfinger::getFingerContourIndex(cv::Mat labels, std::vector<cv::Point> points, int dx, int dy, int n)
{
    if (n < 1)
        return 0;
    std::vector<int> votes(n, 0);
    const cv::Rect image(0, 0, labels.cols, labels.rows);
    for (const cv::Point &p : points) {
        const cv::Point q(p.x + dx, p.y + dy);
        if (!image.contains(q))
            continue;
        const int l = labels.at<uchar>(q);
        if (l > 0 && l < n)
            ++votes[l];
    }
    const int best = static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin());
    // The winner needs a tenth of all points, those off the image included: of 55 points it must
    // hold at least 6.
    if (points.size() * 0.1 > votes[best])
        return 0;
    return best;
}
