/*
 * Corrects the curves of a book spread in two stages that share the curve set and the two page
 * flags, index 0 for left and 1 for right. The first stage measures the slope of a printed line
 * near the principal row, projects the flat curves by page depth and tilts them by that slope. If
 * no line can be measured, it clears the page's flag. The second stage must run after it, because
 * it reads the right page's flag and curves, and only without a measured slope does it compare the
 * curves with the mask outline and spread the difference over them. The binarising helpers work at
 * half photo size and can be limited to the rows the slope measurement reads.
 */
#include "BookDetectFun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <opencv2/imgproc.hpp>

// Curve adjustments of the spread: model lines tilted by the print, and the right page bent to
// the book outline.

void BookDetectFun::accordCenterAdjustRedLine(cv::Mat photo, cv::Mat bookMask, CenterLineInfo info,
                                              CurveLinePostion *curves, bool *flags, bool side)
{
    accordCenterAdjustRedLine(photo, textLineBinary(photo), bookMask, info, curves, flags, side);
}

// Replaces the page's image curves with modelled ones: x and z come from the existing image
// curves, y from the flat curve, the depths and the slope. The flag is only ever cleared here, so
// it must arrive true for a measured slope to count later. The model is built aside, so an abort
// leaves the curves as they were, though the flag may already be cleared.
void BookDetectFun::accordCenterAdjustRedLine(cv::Mat photo, cv::Mat textBinary, cv::Mat bookMask, CenterLineInfo,
                                              CurveLinePostion *curves, bool *flags, bool side)
{
    // The model lines bend about the camera's principal row, a working-image row of every set.
    const float y0 = static_cast<float>(principalY);
    // Factor from mask coordinates to the half-size binary: a photo of 3000 rows and a mask of
    // 1000 give 1.5, so curve column 200 is column 300 in the binary.
    const float r = static_cast<float>(static_cast<double>(photo.rows) / bookMask.rows * 0.5);
    const SpaceCurves image = side ? curves->leftImageCurves : curves->rightImageCurves;
    const SpaceCurves &flat = side ? curves->leftFlatCurves : curves->rightFlatCurves;
    const std::vector<float> &depths = side ? curves->leftDepths : curves->rightDepths;
    if (image.empty() || image[0].empty())
        throw BookRunAbort("page without image curves");
    // Curves are paired by index, so each flat curve needs an image curve to supply x and z.
    // Surplus image curves are dropped when the model replaces the set.
    if (image.size() < flat.size())
        throw BookRunAbort("fewer image curves than flat curves");

    const std::optional<float> measured =
        textLineSlope(textBinary, textLineCentreRow(photo.rows, bookMask.rows),
                      static_cast<int>(r * image[0].front().x), static_cast<int>(r * image[0].back().x));
    // A level line is a line: only a page without one leaves its shape to the outline.
    if (!measured)
        flags[side ? 0 : 1] = false;
    // Without a measured line the curves are still rebuilt from the depths, just with no tilt.
    const float slope = measured.value_or(0.0f);

    SpaceCurves model;
    model.reserve(flat.size());
    for (size_t i = 0; i < flat.size(); ++i) {
        const SpaceCurve &f = flat[i];
        const SpaceCurve &p = image[i];
        const size_t m = f.size();
        // A flat curve may be shorter than its image curve, in which case the extra points are
        // dropped. The depths belong to point positions and are shared by all curves of the page.
        if (m == 0 || m > p.size() || m > depths.size())
            throw BookRunAbort("flat curve without matching image points or depths");
        // The whole curve takes its height from its first flat point, so it is a straight row
        // until depth and slope shape it.
        const double d = static_cast<double>(y0) - f[0].y;
        SpaceCurve line(m);
        for (size_t j = 0; j < m; ++j) {
            if (!std::isfinite(depths[j]) || depths[j] <= 0.0f)
                throw BookRunAbort("page depth not finite and positive");
            // The distance from the principal row shrinks with depth. With y0 500, a flat row of
            // 300 and twice the reference depth, h is 100 and the untilted point lands on row 400.
            const float h = static_cast<float>(d * referenceDepth / depths[j]);
            // The left page's tilt counts from its spine end, so both pages meet there.
            const float y = side ? y0 - (static_cast<float>(m - j) * slope + h)
                                 : y0 - (h - static_cast<float>(j) * slope);
            line[j] = SPACEPoint{p[j].x, y, p[j].z};
        }
        model.push_back(std::move(line));
    }
    (side ? curves->leftImageCurves : curves->rightImageCurves) = std::move(model);
}

// Links line pieces of neighbouring strips from left to right and returns the longest chain, with
// ties decided by how near the first piece lies to centreRow. The result is empty only if no strip
// has a piece.
std::vector<int> BookDetectFun::textLineChain(const std::vector<std::vector<cv::Vec2i>> &lines, int centreRow)
{
    const int strips = static_cast<int>(lines.size());
    std::vector<std::vector<bool>> used(lines.size());
    for (size_t b = 0; b < lines.size(); ++b)
        used[b].assign(lines[b].size(), false);
    std::vector<std::vector<int>> chains;
    for (int b = 0; b < strips; ++b) {
        for (size_t l = 0; l < lines[b].size(); ++l) {
            // A piece already appended to a chain starts none of its own, otherwise the tail of
            // each chain would compete as a separate one.
            if (used[b][l])
                continue;
            // A piece is coded as strip times 100 plus its index, so 203 is piece 3 of strip 2.
            // This needs fewer than 100 pieces per strip, which holds for a band of about 120 rows
            // with pieces at least 5 rows high.
            std::vector<int> chain{b * 100 + static_cast<int>(l)};
            cv::Vec2i last = lines[b][l];
            for (int next = b + 1; next < strips; ++next) {
                bool appended = false;
                for (size_t q = 0; q < lines[next].size(); ++q) {
                    const cv::Vec2i c = lines[next][q];
                    // Pieces match if their middle rows differ by at most 7 and their heights by
                    // at most 9. Rows 40 to 52 and 44 to 58 have middles 46 and 51 and heights 12
                    // and 14, so they join. The first match wins, not the closest.
                    if (std::abs((last[0] + last[1]) / 2 - (c[0] + c[1]) / 2) <= 7 &&
                        std::abs((last[1] - last[0]) - (c[1] - c[0])) <= 9) {
                        chain.push_back(next * 100 + static_cast<int>(q));
                        used[next][q] = true;
                        last = c;
                        appended = true;
                        break;
                    }
                }
                // A chain may not skip a strip, so the first strip without a match ends it.
                if (!appended)
                    break;
            }
            chains.push_back(std::move(chain));
        }
    }
    std::vector<int> chosen;
    int best = 100000;
    for (const std::vector<int> &chain : chains) {
        if (chain.size() > chosen.size())
            chosen = chain;
        const cv::Vec2i first = lines[chain[0] / 100][chain[0] % 100];
        const int distance = std::abs((first[0] + first[1]) / 2 - centreRow);
        // The best distance survives a longer chain on purpose: a nearer short chain still counts.
        if (chain.size() == chosen.size() && distance < best) {
            chosen = chain;
            best = distance;
        }
    }
    return chosen;
}

cv::Mat BookDetectFun::textLineBinary(cv::Mat photo)
{
    cv::Mat grey;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    cv::resize(grey, grey, cv::Size(grey.cols / 2, grey.rows / 2), 0, 0, cv::INTER_LINEAR);
    imageHelper.localBinary(grey, grey, 0, 11, 15);
    return grey;
}

// The half-size resize of even sizes averages each 2 x 2 block and the threshold's box reaches 5
// rows: a band of rows with 8 rows of real picture on each side comes out as in the whole picture.
cv::Range BookDetectFun::textLineSourceRows(cv::Size photo, cv::Range rows)
{
    // With an odd side the resize factor is not exactly 2 and rows no longer map to fixed pairs,
    // so the whole photo is needed.
    if (photo.width % 2 != 0 || photo.height % 2 != 0)
        return cv::Range(0, photo.height);
    if (rows.empty())
        return cv::Range(0, 0);
    constexpr int kMargin = 8;
    // Half-size rows 100 to 220 become 92 to 228 with the margin, which is photo rows 184 to 456.
    // The even start keeps the 2 x 2 blocks aligned with those of the whole picture.
    return cv::Range(2 * std::max(rows.start - kMargin, 0), 2 * std::min(rows.end + kMargin, photo.height / 2));
}

// Gives a binary of full half-size dimensions in which only the requested rows are filled and the
// rest stay zero. Row numbers therefore agree with textLineBinary, and textLineSlope gets the same
// input as long as the rows cover those of textLineRows.
cv::Mat BookDetectFun::textLineBinaryRows(cv::Mat photo, cv::Range rows)
{
    if (photo.cols % 2 != 0 || photo.rows % 2 != 0)
        return textLineBinary(photo);
    cv::Mat binary = cv::Mat::zeros(photo.rows / 2, photo.cols / 2, CV_8UC1);
    rows = rows & cv::Range(0, binary.rows);
    if (rows.empty())
        return binary;
    const cv::Range source = textLineSourceRows(photo.size(), rows);
    const cv::Mat band = textLineBinary(photo.rowRange(source));
    const int first = source.start / 2;
    // The band starts at its margin, so rows are shifted by its first half-size row: for rows 100
    // to 220 the band starts at 92 and its rows 8 to 128 are copied.
    band.rowRange(rows.start - first, rows.end - first).copyTo(binary.rowRange(rows));
    return binary;
}

cv::Range BookDetectFun::textLineRows(float centreRow, int rows)
{
    const int top = std::max(static_cast<int>(centreRow - 60.0f), 0);
    const int bottom = std::min(static_cast<int>(centreRow + 60.0f), rows);
    // A centre far outside the picture would put bottom above top; the maximum turns that into an
    // empty range.
    return cv::Range(top, std::max(top, bottom));
}

float BookDetectFun::textLineCentreRow(int photoRows, int maskRows) const
{
    const float y0 = static_cast<float>(principalY);
    const float r = static_cast<float>(static_cast<double>(photoRows) / maskRows * 0.5);
    return y0 * r;
}

// Returns 0 both for a level line and for no line; use textLineSlope where the difference matters.
float BookDetectFun::accordCenterAdjustRedLine_ByPublish(cv::Mat photo, float centreRow, int firstColumn,
                                                         int endColumn)
{
    return textLineSlope(textLineBinary(photo), centreRow, firstColumn, endColumn).value_or(0.0f);
}

// Measures the slope in rows per column within 60 rows of centreRow. Line pieces are found in
// three vertical strips, the chosen chain is copied to an empty canvas, and the line's middle is
// sampled along it. The result is empty whenever the evidence is too thin, which callers must keep
// apart from a slope of 0.
std::optional<float> BookDetectFun::textLineSlope(cv::Mat binary, float centreRow, int firstColumn, int endColumn)
{
    const int rawTop = static_cast<int>(centreRow - 60.0f);
    const cv::Range rows = textLineRows(centreRow, binary.rows);
    const int top = rows.start;
    const int bottom = rows.end;
    const int left = std::max(firstColumn, 0);
    const int right = std::min(endColumn, binary.cols);
    if (bottom <= top || right <= left)
        return std::nullopt;
    const cv::Mat band = binary(cv::Range(top, bottom), cv::Range(left, right));
    // Where centreRow falls inside the band. It is 60 unless the top was cut: centre row 40 gives
    // a raw top of -20, a cut of 20 and a position of 40.
    const int centre = 60 - (top - rawTop);

    const int w = band.cols / 3;
    std::vector<std::vector<cv::Vec2i>> lines(3);
    for (int k = 0; k < 3 && w > 0; ++k) {
        std::vector<int> counts;
        imageHelper.verticalProject(band.colRange(k * w, (k + 1) * w), &counts, 255);
        int start = -1;
        for (int y = 0; y < band.rows; ++y) {
            const bool ink = counts[static_cast<size_t>(y)] > 4;
            if (ink && start < 0)
                start = y;
            if (!ink && start >= 0) {
                // Only runs of at least 5 rows count. One touching the band's first row is dropped
                // as possibly cut off, and one reaching the last row is never closed, so it is
                // dropped too.
                if (y - start > 4 && start > 0)
                    lines[static_cast<size_t>(k)].emplace_back(start, y);
                start = -1;
            }
        }
    }
    const std::vector<int> chain = textLineChain(lines, centre);
    if (chain.empty())
        return std::nullopt;

    cv::Mat canvas = cv::Mat::zeros(band.size(), CV_8UC1);
    for (int code : chain) {
        const int k = code / 100;
        const cv::Vec2i line = lines[static_cast<size_t>(k)][static_cast<size_t>(code % 100)];
        // Two extra rows on each side keep strokes that were too sparse to count as ink in the row
        // profile.
        const cv::Range rows(std::max(line[0] - 2, 0), std::min(line[1] + 2, band.rows));
        const cv::Range cols(k * w, (k + 1) * w);
        band(rows, cols).copyTo(canvas(rows, cols));
    }
    cv::dilate(canvas, canvas, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));

    const int cols = canvas.cols;
    std::vector<int> tops(static_cast<size_t>(cols), -1), bottoms(static_cast<size_t>(cols), -1);
    std::vector<bool> hasLine(static_cast<size_t>(cols), false);
    for (int x = 0; x < cols; ++x) {
        int t = -1, b = -1;
        for (int y = 0; y < canvas.rows && t < 0; ++y)
            if (canvas.at<uchar>(y, x) == 255)
                t = y;
        for (int y = canvas.rows - 1; y >= 1 && b < 0; --y)
            if (canvas.at<uchar>(y, x) == 255)
                b = y;
        tops[static_cast<size_t>(x)] = t;
        bottoms[static_cast<size_t>(x)] = b;
        // A column counts only if its ink spans at least 8 rows after the dilation, which leaves
        // out gaps between letters and thin marks.
        hasLine[static_cast<size_t>(x)] = t >= 0 && b >= 0 && b - t >= 7;
    }
    if (cols <= 40)
        return std::nullopt;

    std::vector<float> heights;
    std::vector<cv::Point2f> points;
    // Each sample looks at columns c - 20 to c + 19 and needs ink at both c - 20 and c + 20. A hit
    // moves on by 11 columns, so windows overlap; a miss moves on by one.
    for (int c = 20; c < cols - 20;) {
        if (!hasLine[static_cast<size_t>(c - 20)] || !hasLine[static_cast<size_t>(c + 20)]) {
            ++c;
            continue;
        }
        int least = 100000, most = -1;
        for (int x = c - 20; x < c + 20; ++x)
            if (hasLine[static_cast<size_t>(x)]) {
                least = std::min(least, tops[static_cast<size_t>(x)]);
                most = std::max(most, bottoms[static_cast<size_t>(x)]);
            }
        heights.push_back(static_cast<float>(most - least));
        points.emplace_back(static_cast<float>(c), static_cast<float>((most + least) * 0.5));
        c += 11;
    }
    if (heights.empty())
        return std::nullopt;
    float mean = 0.0f;
    for (float h : heights)
        mean += h;
    mean /= static_cast<float>(heights.size());
    std::vector<cv::Point2f> kept;
    // Windows whose height is 2 rows or more off the mean are left out, since a taller or lower
    // extent also shifts the middle.
    for (size_t i = 0; i < heights.size(); ++i)
        if (std::fabs(heights[i] - mean) < 2.0f)
            kept.push_back(points[i]);
    if (kept.size() < 3)
        return std::nullopt;
    const float dx = kept.back().x - kept.front().x;
    // Over a short distance an error of a row or two would dominate the slope, so the kept samples
    // must span more than 250 columns.
    if (dx <= 250.0f)
        return std::nullopt;
    const float slope = (kept.back().y - kept.front().y) / dx;
    // The limit caps the slope but still counts as measured: 6 rows over 400 columns give 0.015
    // and stay, while 10 rows over 400 give 0.025 and become 0.019.
    return std::clamp(slope, -0.019f, 0.019f);
}

void BookDetectFun::accordBookborderAdjustRedLine_N(cv::Mat bookMask, cv::RotatedRect bookBox, cv::Point2f spinePoint,
                                                    CenterLineInfo info, CurveLinePostion *curves, bool *flags)
{
    // Only the right page is bent; a measured slope wins over the outline.
    if (flags[1])
        return;
    // Below -45 degrees the rectangle's width is its upright side, so the book's height is read
    // from there.
    const int height = static_cast<int>(bookBox.angle < -45.0f ? bookBox.size.width : bookBox.size.height);

    const cv::Point2f centre(static_cast<float>(info.centre.x), static_cast<float>(info.centre.y));
    // The two pages have different turns. The mask is turned once for each, and the columns left
    // of the spine are then taken from the left page's version, so one picture holds both pages
    // upright.
    const cv::Mat left = imageHelper.imageRotate(bookMask, info.bookDeg + info.leftDeg, centre, info.aspect);
    cv::Mat upright = imageHelper.imageRotate(bookMask, info.bookDeg + info.rightDeg, centre, info.aspect);
    const int split = std::clamp(info.centre.x, 0, upright.cols);
    if (split > 0) {
        // This is a view into upright, so the copy writes straight into that picture.
        cv::Mat leftPart = upright.colRange(0, split);
        left.colRange(0, split).copyTo(leftPart);
    }
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    // Erosion followed by dilation removes specks narrower than 3 pixels, which the outline search
    // would otherwise take for the book's edge.
    cv::erode(upright, upright, square);
    cv::dilate(upright, upright, square);

    const cv::Point2f c = MathFun1::pointTurn(bookBox.center, spinePoint,
                                              static_cast<float>(-MathFun1::degree2Radian(info.bookDeg)), info.aspect);
    // The search starts 30 rows outside the box: centre row 500 and height 800 give rows 70 and
    // 930. From there outlineRow steps inwards for 150 rows.
    int rowRange[2] = {static_cast<int>(c.y - static_cast<float>(height / 2) - 30.0),
                       static_cast<int>(static_cast<float>(height / 2) + c.y + 30.0)};

    if (curves->rightImageCurves.empty())
        throw BookRunAbort("right page without image curves");
    const size_t n = curves->rightImageCurves[0].size();
    std::vector<float> top(n), bottom(n);
    // The curves are bent only if both the top and the bottom outline are usable. Note that
    // calAllLineShift takes the bottom offsets before the top ones.
    if (calDiffBookBorderWithLastLine_N(upright, rowRange, top.data(), bottom.data(), height, curves, false))
        calAllLineShift(curves, bottom.data(), top.data(), false);
}

namespace {

// Row of the first book pixel from `from` in steps of `step`, 150 rows; -1 for none. Positions
// outside the mask are background.
int outlineRow(const cv::Mat &mask, int column, int from, int step)
{
    if (column < 0 || column >= mask.cols)
        return -1;
    for (int k = 0, y = from; k < 150; ++k, y += step)
        if (y >= 0 && y < mask.rows && mask.at<uchar>(y, column) != 0)
            return y;
    return -1;
}

// The outline in fractions of a row: the turned mask's edge is grey, and the rows from the first
// book pixel to the first full one count by the part of them that is not book. Whole rows alone
// step by a row where a barely turned edge crosses one, which bends the lines there.
float outlineEdge(const cv::Mat &mask, int column, int row, int step)
{
    float edge = static_cast<float>(row);
    for (int k = 0, y = row; k < 3 && y >= 0 && y < mask.rows; ++k, y += step) {
        const uchar v = mask.at<uchar>(y, column);
        if (v == 255)
            break;
        // With step 1 from row 100, a pixel of 51 adds 0.8 and a following 255 ends the loop,
        // giving 100.8. With step -1 the same values give 99.2.
        edge += static_cast<float>(step) * (1.0f - static_cast<float>(v) / 255.0f);
    }
    return edge;
}

} // namespace

// Measures how far the page's top and bottom curves lie from the mask outline. On true, the offset
// arrays hold each point's deviation from the mean and both means are stored as shifts. On false
// the arrays are not fit for use, yet a usable edge has still stored its shift. Both arrays need
// room for one value per curve point.
bool BookDetectFun::calDiffBookBorderWithLastLine_N(cv::Mat mask, int *rowRange, float *topOffsets,
                                                    float *bottomOffsets, int, CurveLinePostion *out, bool leftPage)
{
    const SpaceCurves &page = leftPage ? out->leftImageCurves : out->rightImageCurves;
    if (page.empty())
        throw BookRunAbort("page without image curves");
    // The first curve of a page is its bottom one and the last its top one; calAllLineShift relies
    // on the same order.
    const SpaceCurve &first = page.front();
    const SpaceCurve &last = page.back();
    if (first.size() != last.size())
        throw BookRunAbort("curves of one page with different lengths");
    const int n = static_cast<int>(last.size());
    // Too short to sample the outline for jumps.
    if (n < 3)
        return false;
    CV_Assert(mask.type() == CV_8UC1);

    const int upper = std::max(rowRange[0], 0);
    const int lower = std::min(rowRange[1], mask.rows - 1);
    std::vector<int> topRows(static_cast<size_t>(n)), bottomRows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        topRows[static_cast<size_t>(i)] = outlineRow(mask, static_cast<int>(last[static_cast<size_t>(i)].x), upper, 1);
        bottomRows[static_cast<size_t>(i)] =
            outlineRow(mask, static_cast<int>(first[static_cast<size_t>(i)].x), lower, -1);
    }

    // An edge whose outline jumps (or is missing) at more than two of the samples three points
    // apart is no page edge to bend the curves to.
    constexpr int kJumpsAllowed = 2;
    int topBad = 0;
    int bottomBad = 0;
    // Compares points 0 and 3, then 3 and 6, and so on within whole groups of three: ten points
    // give just these two pairs. A change of more than 5 rows is a jump.
    for (int i = 0; i + 3 < 3 * (n / 3); i += 3) {
        const size_t a = static_cast<size_t>(i);
        if (topRows[a] == -1 || std::abs(topRows[a] - topRows[a + 3]) > 5)
            ++topBad;
        if (bottomRows[a] == -1 || std::abs(bottomRows[a] - bottomRows[a + 3]) > 5)
            ++bottomBad;
    }

    // Points without an outline (-1) are missing, not outline rows: they stay out of the means,
    // and their offsets take the nearest measured one's so the bend does not jump there.
    const auto offsets = [n, &mask](const SpaceCurve &curve, const std::vector<int> &outline, int step, float *out,
                                    float *mean) {
        double sum = 0.0;
        int count = 0;
        for (int i = 0; i < n; ++i) {
            const size_t a = static_cast<size_t>(i);
            if (outline[a] < 0)
                continue;
            // Positive where the curve lies below the outline, so subtracting the offset later
            // moves the curve towards it.
            out[i] = curve[a].y - outlineEdge(mask, static_cast<int>(curve[a].x), outline[a], step);
            sum += out[i];
            ++count;
        }
        if (count == 0)
            return false;
        int prev = -1;
        for (int i = 0; i < n; ++i) {
            if (outline[static_cast<size_t>(i)] < 0)
                continue;
            // Fills the gap between two measured points from the nearer one, with ties going to
            // the left: between 2 and 6, points 3 and 4 copy 2 and point 5 copies 6. Points before
            // the first measured one copy that one.
            for (int g = prev + 1; g < i; ++g)
                out[g] = prev < 0 || i - g < g - prev ? out[i] : out[prev];
            prev = i;
        }
        for (int g = prev + 1; g < n; ++g)
            out[g] = out[prev];
        *mean = static_cast<float>(sum / count);
        return true;
    };
    float meanTop = 0.0f;
    float meanBottom = 0.0f;
    // An edge with no outline at all is as unusable as one that jumps too often.
    if (!offsets(last, topRows, 1, topOffsets, &meanTop))
        topBad = kJumpsAllowed + 1;
    if (!offsets(first, bottomRows, -1, bottomOffsets, &meanBottom))
        bottomBad = kJumpsAllowed + 1;
    // Each edge stores its shift on its own, so one good edge is recorded even if the other rules
    // out bending.
    if (topBad <= kJumpsAllowed)
        (leftPage ? out->leftTopShift : out->rightTopShift) = meanTop;
    if (bottomBad <= kJumpsAllowed)
        (leftPage ? out->leftBottomShift : out->rightBottomShift) = meanBottom;
    if (topBad > kJumpsAllowed || bottomBad > kJumpsAllowed)
        return false;
    // Only the shape of the deviation is left for bending; the common part is kept in the stored
    // shifts.
    for (int i = 0; i < n; ++i) {
        topOffsets[i] -= meanTop;
        bottomOffsets[i] -= meanBottom;
    }
    return true;
}

// Moves each curve of the page by a blend of the bottom and top offsets, weighted by its position
// between the outer curves in each column. If those two meet in even one column, the page stays
// unchanged.
void BookDetectFun::calAllLineShift(CurveLinePostion *out, float *bottomOffsets, float *topOffsets, bool leftPage)
{
    SpaceCurves &page = leftPage ? out->leftImageCurves : out->rightImageCurves;
    if (page.empty())
        throw BookRunAbort("page without image curves");
    const size_t n = page.back().size();
    for (const SpaceCurve &curve : page)
        if (curve.size() != n)
            throw BookRunAbort("curves of one page with different lengths");
    const SpaceCurve &bottomCurve = page.front();
    const SpaceCurve &topCurve = page.back();
    // Where the bottom and top curve meet, no curve has a share between them.
    for (size_t i = 0; i < n; ++i)
        if (!(bottomCurve[i].y - topCurve[i].y != 0.0f))
            return;

    // Smoothing works on copies, so the caller's arrays keep their values.
    std::vector<float> p(bottomOffsets, bottomOffsets + n);
    std::vector<float> q(topOffsets, topOffsets + n);
    MathFun1::GaussianSmooth(p.data(), static_cast<int>(n), 5.0f);
    MathFun1::GaussianSmooth(q.data(), static_cast<int>(n), 5.0f);

    // The weights must come from the unbent outer curves, which are references into page, so the
    // changes go to a copy until all curves are done.
    SpaceCurves bent = page;
    std::vector<float> shift(n);
    for (SpaceCurve &curve : bent) {
        for (size_t i = 0; i < n; ++i) {
            // The weight is 0 on the bottom curve and 1 on the top one. With bottom 900, top 100
            // and a curve at 700 it is 0.25, so offsets of 4 and -8 blend to 1 and the point moves
            // to 699 before the smoothing below is counted.
            const float t = (bottomCurve[i].y - curve[i].y) / (bottomCurve[i].y - topCurve[i].y);
            shift[i] = p[i] + (q[i] - p[i]) * t;
        }
        MathFun1::GaussianSmooth(shift.data(), static_cast<int>(n), 25.0f);
        for (size_t i = 0; i < n; ++i)
            curve[i].y -= shift[i];
    }
    page = std::move(bent);
}
