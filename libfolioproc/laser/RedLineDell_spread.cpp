/*
 * Lays the curves of both pages flat and keeps three things in step per page: the curves in the
 * picture, the same curves on the flat page and the depth per column. calSpaceCurveSpread runs the
 * stages in a fixed order: unroll the space curves, straighten their rows, add an edge curve at
 * bottom and top, align, smooth, shift the edges and join the right page to the left. The stages
 * pass their results through one CurveLinePostion, where index 0 is the bottom curve and side true
 * is the left page. The later functions find where a page's outer end lies and lengthen or cut it
 * there. Sizes or depths that do not fit end the run with BookRunAbort.
 */
#include "RedLineDell.h"

#include <algorithm>
#include <cmath>

// Page spread: where every curve sample lies once its page is laid flat.

namespace {

// Returns a reference into the caller's struct, so assigning to the result stores the page's new
// curves.
SpaceCurves &imageCurvesOf(CurveLinePostion *c, bool side)
{
    return side ? c->leftImageCurves : c->rightImageCurves;
}

SpaceCurves &flatCurvesOf(CurveLinePostion *c, bool side)
{
    return side ? c->leftFlatCurves : c->rightFlatCurves;
}

// One depth per column, shared by all curves of the page: sample j of any curve goes with
// depths[j].
const std::vector<float> &depthsOf(const CurveLinePostion *c, bool side)
{
    return side ? c->leftDepths : c->rightDepths;
}

// Every depth a divisor below: finite and positive, as many as the page's samples.
void checkDepths(const std::vector<float> &depths, size_t n)
{
    // More depths than samples are accepted, and then just the first n are checked.
    if (depths.size() < n)
        throw BookRunAbort("page depths shorter than its curves");
    for (size_t j = 0; j < n; ++j)
        if (!std::isfinite(depths[j]) || depths[j] <= 0.0f)
            throw BookRunAbort("page depth not finite and positive");
}

// One page's curves all of one length (the layout and the smoothing size everything from the first).
void checkEqualLengths(const SpaceCurves &curves, const char *what)
{
    // An empty set passes: the loop body, and with it front(), is not reached.
    for (const SpaceCurve &c : curves)
        if (c.size() != curves.front().size())
            throw BookRunAbort(what);
}

} // namespace

// Wraps the photo for a caller that holds a plain Mat and hands over to the overload below, which
// does the work.
bool RedLineDell::calSpaceCurveSpread(cv::Mat photo, cv::Mat bookMask, cv::RotatedRect bookBox, cv::Point2f spinePoint,
                                      CenterLineInfo info, CurveLinePostion *curves, cv::Rect bookRect)
{
    UprightPhoto upright(photo);
    return calSpaceCurveSpread(upright, bookMask, bookBox, spinePoint, info, curves, bookRect);
}

// Fills the flat curves of both pages and rewrites their image curves. Returns false when a page
// cannot be unrolled, before any later stage has run.
bool RedLineDell::calSpaceCurveSpread(UprightPhoto &photo, cv::Mat bookMask, cv::RotatedRect bookBox,
                                      cv::Point2f spinePoint, CenterLineInfo info, CurveLinePostion *curves,
                                      cv::Rect bookRect)
{
    // Marks the four edge shifts as unset: spreadLinePositonAdjust_Horizion leaves an edge alone
    // while its shift is at or below -1000.
    curves->leftTopShift = -2000.0f;
    curves->leftBottomShift = -2000.0f;
    curves->rightTopShift = -2000.0f;
    curves->rightBottomShift = -2000.0f;
    if (!calSpaceCurveSpread_Page(curves, true) || !calSpaceCurveSpread_Page(curves, false))
        return false;
    // Must come before calBorderCurve, which copies the first and last curves as they stand: the
    // edge curves have to start from straightened rows.
    adjustSpaceCurveStraight(curves, true);
    adjustSpaceCurveStraight(curves, false);
    calBorderCurve(curves, bookRect, true);
    calBorderCurve(curves, bookRect, false);
    // Both start true; if either is false after the two centre adjustments, the adjustment to the
    // book's border runs as well.
    bool flags[2] = {true, true};
    // One threshold serves both pages, made only in the band of rows their slopes are read in.
    const cv::Size size = photo.size();
    const cv::Range band =
        BookDetectFun::textLineRows(book.textLineCentreRow(size.height, bookMask.rows), size.height / 2);
    // The band needs a certain range of source rows, so just those are prepared, over the full
    // width, before picture() is read.
    const cv::Range source = BookDetectFun::textLineSourceRows(size, band);
    photo.prepare(cv::Rect(0, source.start, size.width, source.size()));
    const cv::Mat textBinary = book.textLineBinaryRows(photo.picture(), band);
    book.accordCenterAdjustRedLine(photo.picture(), textBinary, bookMask, info, curves, flags, true);
    book.accordCenterAdjustRedLine(photo.picture(), textBinary, bookMask, info, curves, flags, false);
    // Type 2 has no usable outline.
    if (book.machineType != 2 && (!flags[0] || !flags[1]))
        book.accordBookborderAdjustRedLine_N(bookMask, bookBox, spinePoint, info, curves, flags);
    // Runs once the edge curves exist, so they are smoothed along with the laser curves.
    smoothScreenOriginCurve(curves, true);
    smoothScreenOriginCurve(curves, false);
    spreadLinePositonAdjust_Horizion(curves, true);
    spreadLinePositonAdjust_Horizion(curves, false);
    // Uses the final flat columns of both pages, so it needs both to be unrolled already.
    spreadLinePositonAdjust_RightToLeft(curves);
    return true;
}

// Unrolls one page: a curve's flat column grows by the distance travelled in x and z, not by x
// alone, and is projected at the reference depth. With dx = 3 and dz = 4 the step is 5, so a
// stretch bending away from the camera gets its full width back.
bool RedLineDell::calSpaceCurveSpread_Page(CurveLinePostion *curves, bool side)
{
    const SpaceCurves space = side ? curves->leftSpaceCurves : curves->rightSpaceCurves;
    if (space.empty())
        throw BookRunAbort("page without space curves");
    const size_t n = space.front().size();
    // A page with an empty curve here gives false, not an abort. Curves of a single point go on
    // and are laid out as one sample, so n is at least 1 below.
    if (n <= 1) {
        for (const SpaceCurve &c : space)
            if (c.empty())
                return false;
    }
    checkEqualLengths(space, "space curves of one page differ in length");
    // Written as a negated comparison so that NaN is refused too; the depth is a divisor below.
    if (!(book.referenceDepth > 0.0))
        throw BookRunAbort("reference depth not positive");
    const double zr = book.referenceDepth;
    SpaceCurves flat;
    flat.reserve(space.size());
    for (const SpaceCurve &p : space) {
        SpaceCurve q(n);
        for (size_t i = 0; i < n; ++i) {
            if (i == 0) {
                // The first sample is placed by plain projection and fixes where the curve starts;
                // the others are measured from it.
                q[0].x = static_cast<float>(p[0].x * book.focalX / zr + book.principalX);
            } else {
                const float dx = p[i].x - p[i - 1].x;
                const float dz = p[i].z - p[i - 1].z;
                const float d = std::sqrt(dx * dx + dz * dz);
                q[i].x = q[i - 1].x + static_cast<float>(d * book.focalX / zr);
            }
            // The row is projected at the reference depth instead of the sample's own, which takes
            // the perspective out of it.
            q[i].y = static_cast<float>(p[i].y * book.focalY / zr + book.principalY);
            q[i].z = static_cast<float>(zr);
        }
        // Scaled in a pass of its own, because each column above is built on the unscaled column
        // before it.
        for (SPACEPoint &pt : q) {
            pt.x = static_cast<float>(pt.x * book.curveScale);
            pt.y = static_cast<float>(pt.y * book.curveScale);
        }
        flat.push_back(std::move(q));
    }
    flatCurvesOf(curves, side) = std::move(flat);
    return true;
}

// Gives each flat curve one row, its mean, and moves the picture's curve by the same correction
// turned into picture rows. With a mean of 100, a flat row of 102, a reference depth of 400 and a
// depth of 200, delta is 2 * 400 / 200 = 4, so the picture's sample goes up 4 rows.
void RedLineDell::adjustSpaceCurveStraight(CurveLinePostion *curves, bool side)
{
    // The work is done on copies, stored at the end: an abort half way leaves the caller's curves
    // as they were.
    SpaceCurves flat = flatCurvesOf(curves, side);
    SpaceCurves image = imageCurvesOf(curves, side);
    const std::vector<float> &depths = depthsOf(curves, side);
    if (image.size() < flat.size())
        throw BookRunAbort("fewer image curves than flat curves");
    for (size_t k = 0; k < flat.size(); ++k) {
        SpaceCurve &f = flat[k];
        if (image[k].size() < f.size())
            throw BookRunAbort("image curve shorter than its flat curve");
        checkDepths(depths, f.size());
        // An empty curve has no mean; going on would divide by zero.
        if (f.empty())
            continue;
        float sum = 0.0f;
        for (const SPACEPoint &p : f)
            sum += p.y;
        const float mean = sum / static_cast<float>(f.size());
        for (size_t j = 0; j < f.size(); ++j) {
            // Taken before the flat row is overwritten, since it needs the sample's old distance
            // from the mean.
            const float delta = static_cast<float>((f[j].y - mean) * book.referenceDepth / depths[j]);
            f[j].y = mean;
            image[k][j].y = image[k][j].y - delta;
        }
    }
    flatCurvesOf(curves, side) = std::move(flat);
    imageCurvesOf(curves, side) = std::move(image);
}

// Adds a curve along the book rectangle's bottom and one along its top. The gap between the
// rectangle and the outermost curve is measured in the column of smallest depth, turned into flat
// rows, and spread over the other columns by their depths.
void RedLineDell::calBorderCurve(CurveLinePostion *curves, cv::Rect bookRect, bool side)
{
    const SpaceCurves image = imageCurvesOf(curves, side);
    const SpaceCurves flat = flatCurvesOf(curves, side);
    const std::vector<float> &depths = depthsOf(curves, side);
    if (image.empty() || flat.size() < image.size())
        throw BookRunAbort("page without image or flat curves");
    const size_t m = image.size();
    const size_t n = image[0].size();
    if (image[m - 1].size() < n || flat[0].size() < n || flat[m - 1].size() < n || depths.empty())
        throw BookRunAbort("edge curves out of the page's curves");
    // All the depths are checked, even those past the curves, because the search for the smallest
    // runs over them all.
    checkDepths(depths, std::max(n, depths.size()));

    float dmin = 10000.0f;
    size_t jm = 0;
    // On equal depths the first column wins.
    for (size_t j = 0; j < depths.size(); ++j)
        if (depths[j] < dmin) {
            dmin = depths[j];
            jm = j;
        }
    // The depths may outnumber the samples, so the column found has to be checked before the
    // curves are read there.
    if (jm >= n || jm >= image[m - 1].size())
        throw BookRunAbort("smallest depth outside the page's curves");
    const double zr = book.referenceDepth;
    const float bottom = static_cast<float>(bookRect.y + bookRect.height);
    // A gap of 60 picture rows at depth 300 with a reference depth of 400 gives 45 flat rows.
    // Below, a column at depth 360 gets 400 * 45 / 360 = 50 picture rows, and the nearest column
    // gets its 60 back, so the curve meets the rectangle there.
    const float eB = static_cast<float>(((bottom - image[0][jm].y) * dmin) / zr);
    const float eT = static_cast<float>(((image[m - 1][jm].y - static_cast<float>(bookRect.y)) * dmin) / zr);

    SpaceCurve imageBottom(n), imageTop(n), flatBottom(n), flatTop(n);
    for (size_t j = 0; j < n; ++j) {
        const SPACEPoint &b = image[0][j];
        const SPACEPoint &t = image[m - 1][j];
        imageBottom[j] = SPACEPoint{b.x, static_cast<float>(b.y + zr * eB / depths[j]), b.z};
        imageTop[j] = SPACEPoint{t.x, static_cast<float>(t.y - zr * eT / depths[j]), t.z};
        flatBottom[j] = SPACEPoint{flat[0][j].x, flat[0][j].y + eB, flat[0][j].z};
        flatTop[j] = SPACEPoint{flat[m - 1][j].x, flat[m - 1][j].y - eT, flat[m - 1][j].z};
    }
    SpaceCurves newImage;
    // The bottom edge goes first and the top edge last, so the laser curves are now 1 to size - 2.
    // The shifts and the outer end searches rely on this order.
    newImage.push_back(std::move(imageBottom));
    newImage.insert(newImage.end(), image.begin(), image.end());
    newImage.push_back(std::move(imageTop));
    SpaceCurves newFlat;
    newFlat.push_back(std::move(flatBottom));
    // Flat curves beyond the image curves are dropped, so both sets end with m + 2 curves.
    newFlat.insert(newFlat.end(), flat.begin(), flat.begin() + static_cast<std::ptrdiff_t>(m));
    newFlat.push_back(std::move(flatTop));
    imageCurvesOf(curves, side) = std::move(newImage);
    flatCurvesOf(curves, side) = std::move(newFlat);
}

// Smooths the rows of the picture's curves along their length; columns, depths and flat curves
// stay untouched.
void RedLineDell::smoothScreenOriginCurve(CurveLinePostion *curves, bool side)
{
    SpaceCurves image = imageCurvesOf(curves, side);
    if (image.empty())
        return;
    // One buffer of n rows serves all the curves, so they must be equally long.
    checkEqualLengths(image, "image curves of one page differ in length");
    const size_t n = image.front().size();
    std::vector<float> rows(n);
    for (SpaceCurve &c : image) {
        for (size_t j = 0; j < n; ++j)
            rows[j] = c[j].y;
        MathFun1::GaussianSmooth(rows.data(), static_cast<int>(n), 6.0f);
        for (size_t j = 0; j < n; ++j)
            c[j].y = rows[j];
    }
    imageCurvesOf(curves, side) = std::move(image);
}

// Moves the edge curves by the shifts the alignment set, if any; a positive shift moves an edge
// up. The laser curves between them stay, so just the outermost bands change height.
void RedLineDell::spreadLinePositonAdjust_Horizion(CurveLinePostion *curves, bool side)
{
    const float bottomShift = side ? curves->leftBottomShift : curves->rightBottomShift;
    const float topShift = side ? curves->leftTopShift : curves->rightTopShift;
    SpaceCurves image = imageCurvesOf(curves, side);
    SpaceCurves flat = flatCurvesOf(curves, side);
    if (image.empty() || (bottomShift <= -1000.0f && topShift <= -1000.0f))
        return;
    if (flat.size() < image.size())
        throw BookRunAbort("fewer flat curves than image curves");
    // The shifts are rows of the picture, measured against the book's outline. The edge curves
    // were laid out at the page's smallest depth, where a row of the picture is dmin /
    // referenceDepth rows of the flat page; taken off the flat rows one for one, the shifts
    // stretched or squeezed the band between the edge and the nearest laser line.
    const std::vector<float> &depths = depthsOf(curves, side);
    checkDepths(depths, depths.size());
    // Checked before the minimum is taken, as an empty vector has no element to read.
    if (depths.empty())
        throw BookRunAbort("edge shifts without the page's depths");
    // With a smallest depth of 300 and a reference depth of 400 this is 0.75, so a shift of 20
    // picture rows takes 15 rows off the flat page.
    const double flatRows = *std::min_element(depths.begin(), depths.end()) / book.referenceDepth;
    const auto shift = [flatRows](SpaceCurve *picture, SpaceCurve *page, float by) {
        for (SPACEPoint &p : *picture)
            p.y -= by;
        for (SPACEPoint &p : *page)
            p.y -= static_cast<float>(by * flatRows);
    };
    if (bottomShift > -1000.0f)
        shift(&image.front(), &flat.front(), bottomShift);
    // The flat set may hold more curves than the image set, so the top edge's partner is found by
    // the image's index and not by back().
    if (topShift > -1000.0f)
        shift(&image.back(), &flat[image.size() - 1], topShift);
    imageCurvesOf(curves, side) = std::move(image);
    flatCurvesOf(curves, side) = std::move(flat);
}

// Slides the whole right page so that its first curve starts at the column where the left page's
// first curve ends. If the left ends at 1500 and the right starts at 1720, 220 comes off every
// right column; one offset for all keeps the curves in place relative to each other.
void RedLineDell::spreadLinePositonAdjust_RightToLeft(CurveLinePostion *curves)
{
    SpaceCurves right = curves->rightFlatCurves;
    const SpaceCurves &left = curves->leftFlatCurves;
    if (right.empty() || right[0].empty() || left.empty() || left[0].empty())
        throw BookRunAbort("no flat curve to join the pages at");
    const float s = right[0][0].x - left[0].back().x;
    for (SpaceCurve &c : right)
        for (SPACEPoint &p : c)
            p.x -= s;
    curves->rightFlatCurves = std::move(right);
}

// Finds the column where the outline's outer side crosses the rows of the page's laser curves, in
// the turned picture. NAN means there was no laser curve to measure at.
float RedLineDell::outlineColumn(const SpaceCurves &image, cv::RotatedRect outline, cv::Point2f centre, float angle,
                                 float aspect, bool side)
{
    if (image.size() < 3)
        return NAN;
    cv::Point2f corners[4];
    outline.points(corners);
    for (cv::Point2f &c : corners)
        c = MathFun1::pointTurn(c, centre, angle, aspect);
    // Sorted by column after the turn, so the first two corners form the left side and the last
    // two the right.
    std::sort(corners, corners + 4, [](cv::Point2f a, cv::Point2f b) { return a.x < b.x; });
    const cv::Point2f a = side ? corners[0] : corners[2];
    const cv::Point2f b = side ? corners[1] : corners[3];
    float column = NAN;
    // The laser curves only: the edge curves lie on the outline's top and bottom, not across it.
    for (size_t k = 1; k + 1 < image.size(); ++k) {
        if (image[k].empty())
            continue;
        // Samples run from left to right, so the outer end is the front on the left page and the
        // back on the right.
        const float row = side ? image[k].front().y : image[k].back().y;
        // When the side's two corners share nearly the same row the division would blow up, so the
        // inner one's column is taken. Otherwise it is interpolated: corners (100, 0) and (120,
        // 1000) give column 110 at row 500.
        const float x = std::fabs(b.y - a.y) < 1.0f ? (side ? std::max(a.x, b.x) : std::min(a.x, b.x))
                                                    : a.x + (row - a.y) * (b.x - a.x) / (b.y - a.y);
        // The innermost crossing, as the alignment keeps the traced curves' common window.
        if (std::isnan(column) || (side ? x > column : x < column))
            column = x;
    }
    return column;
}

// Walks outward from the outer end of each laser curve, a column at a time along its row, for as
// long as the mask is set, and returns the outermost column reached. The walk does not pass reach;
// an end already beyond it stays where it is.
float RedLineDell::bookMaskColumn(const SpaceCurves &image, cv::Mat mask, cv::Point2f centre, float angle, float aspect,
                                  bool side, float reach)
{
    if (image.size() < 3 || mask.empty() || mask.type() != CV_8UC1 || !std::isfinite(reach))
        return NAN;
    const float step = side ? -1.0f : 1.0f;
    float column = NAN;
    for (size_t k = 1; k + 1 < image.size(); ++k) {
        if (image[k].empty())
            continue;
        const SPACEPoint &end = side ? image[k].front() : image[k].back();
        float x = end.x;
        while (side ? x - 1.0f >= reach : x + 1.0f <= reach) {
            // The curves lie in the turned picture and the mask does not, so each point is turned
            // back by the opposite angle before it is looked up.
            const cv::Point2f p = MathFun1::pointTurn(cv::Point2f(x + step, end.y), centre, -angle, aspect);
            const int px = static_cast<int>(std::lround(p.x));
            const int py = static_cast<int>(std::lround(p.y));
            if (px < 0 || py < 0 || px >= mask.cols || py >= mask.rows || mask.at<uchar>(py, px) == 0)
                break;
            // Moved only after the test has passed, so x stays on the last column found on the
            // book.
            x += step;
        }
        if (std::isnan(column) || (side ? x < column : x > column))
            column = x;
    }
    return column;
}

// Lengthens a page at its outer end to the given column by adding the same number of samples to
// all its curves, one picture column apart. The end at the spine is untouched, so the join of the
// pages holds. A column that is not finite leaves the page as it is.
void RedLineDell::extendPageToColumn(CurveLinePostion *curves, bool side, float column)
{
    SpaceCurves &image = imageCurvesOf(curves, side);
    SpaceCurves &flat = flatCurvesOf(curves, side);
    std::vector<float> &depths = side ? curves->leftDepths : curves->rightDepths;
    if (image.empty() || !std::isfinite(column))
        return;
    const size_t n = image.front().size();
    checkEqualLengths(image, "image curves of one page differ in length");
    if (flat.size() != image.size() || n < 2)
        throw BookRunAbort("page curves do not match their flat curves");
    checkEqualLengths(flat, "flat curves of one page differ in length");
    if (flat.front().size() != n)
        throw BookRunAbort("page curves do not match their flat curves");
    // Measured on the bottom edge curve alone; its count serves the other curves too, which keeps
    // them equally long.
    const float end = side ? image.front().front().x : image.front().back().x;
    const int extra = static_cast<int>(std::floor(side ? end - column : column - end));
    // This also covers a column inside the page, where the count is negative.
    if (extra <= kOutlineSlack)
        return;
    // Rows and flat columns go on as over the page's last kOutlineFit samples: the cut strip is the
    // page's margin bending away, which the samples beside it tell best.
    const size_t outer = side ? 0 : n - 1;
    // Limited to the page's own samples: with fewer than kOutlineFit + 1 of them the slope is
    // taken over the whole curve.
    const size_t inner = side ? std::min(n - 1, kOutlineFit) : n - 1 - std::min(n - 1, kOutlineFit);
    const float dir = side ? -1.0f : 1.0f;
    for (size_t k = 0; k < image.size(); ++k) {
        SpaceCurve &im = image[k];
        SpaceCurve &fl = flat[k];
        const float span = im[outer].x - im[inner].x;
        // Both slopes are per picture column. Without any span the curve goes on level, one flat
        // column per picture column.
        const float rowSlope = span != 0.0f ? (im[outer].y - im[inner].y) / span : 0.0f;
        const float flatSlope = span != 0.0f ? (fl[outer].x - fl[inner].x) / span : 1.0f;
        SpaceCurve addImage(static_cast<size_t>(extra));
        SpaceCurve addFlat(static_cast<size_t>(extra));
        for (int i = 1; i <= extra; ++i) {
            const float step = dir * static_cast<float>(i);
            // Keeps the samples in left to right order: with 3 to add, the one nearest the page
            // goes to place 2 on the left page and to place 0 on the right.
            const size_t at = side ? static_cast<size_t>(extra - i) : static_cast<size_t>(i - 1);
            addImage[at] = SPACEPoint{im[outer].x + step, im[outer].y + rowSlope * step, im[outer].z};
            addFlat[at] = SPACEPoint{fl[outer].x + flatSlope * step, fl[outer].y, fl[outer].z};
        }
        im.insert(side ? im.begin() : im.end(), addImage.begin(), addImage.end());
        fl.insert(side ? fl.begin() : fl.end(), addFlat.begin(), addFlat.end());
    }
    // The outermost depth is repeated for the new samples, so that depths and samples stay paired.
    if (depths.size() == n) {
        const float z = depths[outer];
        depths.insert(side ? depths.begin() : depths.end(), static_cast<size_t>(extra), z);
    }
}

// Counts how many samples at the page's outer end lie off the book mask, as the lower median over
// the laser curves.
int RedLineDell::offBookSamples(const SpaceCurves &image, cv::Mat mask, cv::Point2f centre, float angle, float aspect,
                                bool side)
{
    if (image.size() < 3 || mask.empty() || mask.type() != CV_8UC1)
        return 0;
    std::vector<int> runs;
    for (size_t k = 1; k + 1 < image.size(); ++k) {
        const SpaceCurve &c = image[k];
        const int n = static_cast<int>(c.size());
        int run = 0;
        // The search covers a curve's outer quarter: with 400 samples, t goes up to 99. A curve
        // that meets no set mask there counts as 0, so it does not ask for a cut.
        for (int t = 0; t < n / 4; ++t) {
            const SPACEPoint &q = side ? c[static_cast<size_t>(t)] : c[static_cast<size_t>(n - 1 - t)];
            const cv::Point2f p = MathFun1::pointTurn(cv::Point2f(q.x, q.y), centre, -angle, aspect);
            const int px = static_cast<int>(std::lround(p.x));
            const int py = static_cast<int>(std::lround(p.y));
            if (px >= 0 && py >= 0 && px < mask.cols && py < mask.rows && mask.at<uchar>(py, px) != 0) {
                run = t;
                break;
            }
        }
        runs.push_back(run);
    }
    // The lower median: a line whose end lies on a cot, or one crossing a dark patch of the page,
    // moves it by no more than one place.
    std::sort(runs.begin(), runs.end());
    // Runs of 0, 3, 4 and 40 give index 1 and so 3. The size check at the top leaves at least one
    // laser curve, so the list is not empty.
    return runs[(runs.size() - 1) / 2];
}

// Cuts count samples off the outer end of the image curves, the flat curves and the depths alike.
// The remaining samples keep their positions, so the join at the spine is not moved.
void RedLineDell::trimPageOuterEnd(CurveLinePostion *curves, bool side, int count)
{
    SpaceCurves &image = imageCurvesOf(curves, side);
    SpaceCurves &flat = flatCurvesOf(curves, side);
    std::vector<float> &depths = side ? curves->leftDepths : curves->rightDepths;
    if (image.empty() || count <= 0)
        return;
    checkEqualLengths(image, "image curves of one page differ in length");
    checkEqualLengths(flat, "flat curves of one page differ in length");
    const size_t n = image.front().size();
    if (flat.size() != image.size() || flat.front().size() != n)
        throw BookRunAbort("page curves do not match their flat curves");
    // At least two samples must remain: of 10, cutting 8 is accepted and cutting 9 aborts.
    if (static_cast<size_t>(count) + 2 > n)
        throw BookRunAbort("page cut back to nothing");
    const auto cut = [&](auto &v) {
        if (side)
            v.erase(v.begin(), v.begin() + count);
        else
            v.erase(v.end() - count, v.end());
    };
    for (SpaceCurve &c : image)
        cut(c);
    for (SpaceCurve &c : flat)
        cut(c);
    // Compared with the length before the cut; depths of any other length are left alone.
    if (depths.size() == n)
        cut(depths);
}
