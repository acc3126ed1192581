#include "RedLineDell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <opencv2/imgproc.hpp>

namespace {

// A line counts as nearly level where it rises at most kLevelRise rows over kLevelReach points
// on either side.
constexpr size_t kLevelReach = 5;
constexpr int kLevelRise = 2;

} // namespace

// Curve mapping: the curves into space, the spine and page tilts, the curves turned upright,
// aligned on the spine and cut at the bevels, sampled per page, spread and rendered.

RedLineDell::MappedCurves RedLineDell::mapPrepare(cv::Mat workPhoto, const LaserCurves &traced,
                                                  cv::RotatedRect bookBox)
{
    const std::vector<std::vector<cv::Point>> curves = curvePoints(traced);
    MappedCurves m;
    m.bookMask = BookDetectFun::calBookIMGBinary(workPhoto);
    m.space = book.imageCoorToSpaceF(book.enlargeCurvesF(BookDetectFun::vecsPt2Vecpt2f(curves)), 0);
    m.spine = book.centerLineDetect(curves, m.bookMask, photo);
    m.spine.bookDeg = foldBookDeg(m.spine.bookDeg);
    m.spine.aspect = static_cast<float>(book.focalY / book.focalX);
    book.calExactDegreeForPage(workPhoto, &m.spine, bookBox);
    const int i0 = m.spine.spineIndex[0];
    if (curves.empty() || i0 < 0 || static_cast<size_t>(i0) >= curves[0].size() ||
        static_cast<size_t>(i0) >= m.space[0].size())
        throw BookRunAbort("curve 0 shorter than its spine index");
    m.imageSpine = cv::Point2f(curves[0][static_cast<size_t>(i0)]);
    m.turnCentre = m.imageSpine;
    m.spaceSpine = cv::Point2f(m.space[0][static_cast<size_t>(i0)].x, m.space[0][static_cast<size_t>(i0)].y);
    setPageRadians(&m.spine);
    BookDetectFun::spaceCurveRotate(&m.space, m.spaceSpine, i0, m.spine);
    m.upright = imageCurveRotate(traced, m.imageSpine, i0, m.spine);
    return m;
}

void RedLineDell::mapAlign(MappedCurves *m, const BookHorizionLineInfo *lineInfo)
{
    // Type 2 keeps the spine of the bends.
    if (book.machineType != 2)
        reAdjustCenterInfo(m->upright, m->space, &m->spine, &m->imageSpine, &m->spaceSpine, m->spine.bookRad);
    m->kept.clear();
    m->spinePosition = curveAdjust(&m->space, &m->upright, &m->kept, m->spine, lineInfo);
}

void RedLineDell::mapCut(MappedCurves *m, const BookHorizionLineInfo *lineInfo, int trim, const int *edgeCut)
{
    if (m->upright.empty())
        throw BookRunAbort("no laser curve left after the alignment");
    if (trim != 2)
        return;
    std::vector<std::vector<float>> depths(m->space.size());
    for (size_t k = 0; k < m->space.size(); ++k)
        for (const SPACEPoint &p : m->space[k])
            depths[k].push_back(p.z);
    const int n = static_cast<int>(m->upright[0].size());
    int range[2] = {0, static_cast<int>(n - 10 * book.resolutionFactor)};
    calBookBeveledge(depths, range, m->kept, lineInfo);
    cutCurveEnds(&m->upright, &m->spinePosition, range[0], range[1], edgeCut, book.resolutionFactor);
}

void RedLineDell::mapPages(MappedCurves *m, cv::Mat lineIntensity, BookHorizionLineInfo *lineInfo)
{
    m->pages = CurveLinePostion();
    book.redLineCB_Smooth(lineIntensity, &m->upright, &m->space, m->imageSpine, m->spaceSpine, m->spinePosition,
                          lineInfo, m->spine, &m->pages);
}

bool RedLineDell::mapSpread(MappedCurves *m, cv::RotatedRect bookBox, cv::RotatedRect outline)
{
    m->bookRect = bookRectangle(bookBox);
    m->uprightPhoto = uprightPhoto(m->imageSpine, m->spine);
    if (!calSpaceCurveSpread(m->uprightPhoto, m->bookMask, bookBox, m->imageSpine, m->spine, &m->pages,
                             m->bookRect))
        return false;
    // The cuts keep a page's bent outer strip out of the measuring, not out of the page, and the
    // common window ends every curve where the shortest ends: the curves go on to the book's
    // outline wherever they end short of it.
    // The outline is the finger stage's box: a finger beside the page or the corner of a page
    // tilted on non-square pixels takes it past the page, where the book mask ends.
    const CenterLineInfo &s = m->spine;
    for (const bool left : {true, false}) {
        const SpaceCurves &image = left ? m->pages.leftImageCurves : m->pages.rightImageCurves;
        const float angle = s.bookRad + (left ? s.leftRad : s.rightRad);
        // Curves laid out over the platform beside a cot go back to the book, to a thin rim.
        const int off = offBookSamples(image, m->bookMask, m->turnCentre, angle, s.aspect, left);
        if (off > kOutlineSlack) {
            trimPageOuterEnd(&m->pages, left, off - kOutlineSlack);
            continue;
        }
        float column = outlineColumn(image, outline, m->turnCentre, angle, s.aspect, left);
        const float book = bookMaskColumn(image, m->bookMask, m->turnCentre, angle, s.aspect, left, column);
        if (std::isfinite(column) && std::isfinite(book))
            column = left ? std::max(column, book - kOutlineSlack) : std::min(column, book + kOutlineSlack);
        extendPageToColumn(&m->pages, left, column);
    }
    return true;
}

void RedLineDell::curveMapped(cv::Mat workPhoto, cv::Mat lineIntensity, const LaserCurves &curves,
                              cv::RotatedRect bookBox, BookHorizionLineInfo *lineInfo, cv::Mat &spreadOut,
                              cv::Mat &leftOut, cv::Mat &rightOut, int trim, int whiteTest, int *blankFlags,
                              int pageMode, int *edgeCut, const cv::RotatedRect *outline)
{
    MappedCurves m = mapPrepare(workPhoto, curves, bookBox);
    mapAlign(&m, lineInfo);
    mapCut(&m, lineInfo, trim, edgeCut);
    mapPages(&m, lineIntensity, lineInfo);
    if (!mapSpread(&m, bookBox, outline ? *outline : bookBox))
        return;
    bookSpread(m.uprightPhoto, m.pages, m.spine, spreadOut, leftOut, rightOut, whiteTest, blankFlags, pageMode);
}

std::vector<std::vector<cv::Point>> RedLineDell::curvePoints(const LaserCurves &curves)
{
    std::vector<std::vector<cv::Point>> points;
    points.reserve(curves.size());
    for (const LaserCurve &c : curves)
        points.push_back(c.points);
    return points;
}

SpaceCurves RedLineDell::imageCurveRotate(const LaserCurves &curves, cv::Point2f centre, int split,
                                          CenterLineInfo info)
{
    std::vector<std::vector<cv::Point2f>> xy(curves.size());
    for (size_t k = 0; k < curves.size(); ++k) {
        const std::vector<cv::Point> &points = curves[k].points;
        const std::vector<float> &fractions = curves[k].rowFractions;
        if (!fractions.empty() && fractions.size() != points.size())
            throw BookRunAbort("laser curve whose row fractions do not match its points");
        xy[k].assign(points.begin(), points.end());
        if (fractions.empty())
            continue;
        // The traced rows are whole rows: a line lying a little aslant steps a row every few
        // hundred columns, and each step is a step in depth. The light's middle takes the steps out.
        for (size_t i = 0; i < points.size(); ++i) {
            // Only where the line lies nearly level: where it climbs, as towards the spine of a
            // curled page, its whole rows are no staircase, and the fractions there turned lines
            // back near the spine.
            const size_t a = i >= kLevelReach ? i - kLevelReach : 0;
            const size_t b = std::min(points.size() - 1, i + kLevelReach);
            if (std::abs(points[b].y - points[a].y) <= kLevelRise)
                xy[k][i].y += fractions[i];
        }
    }
    std::vector<std::vector<float>> z(xy.size());
    for (size_t k = 0; k < xy.size(); ++k)
        z[k].assign(xy[k].size(), 0.0f);
    return BookDetectFun::turnCurves(xy, z, centre, split, info, true);
}

float RedLineDell::foldBookDeg(float spineDeg)
{
    return spineDeg <= -45.0f ? spineDeg + 90.0f : spineDeg;
}

void RedLineDell::setPageRadians(CenterLineInfo *info)
{
    const auto radians = [](float deg) { return static_cast<float>(-deg / 180.0f * 3.141593); };
    info->bookRad = radians(info->bookDeg);
    info->leftRad = radians(info->leftDeg);
    info->rightRad = radians(info->rightDeg);
}

cv::Rect RedLineDell::bookRectangle(cv::RotatedRect bookBox)
{
    const int longer = static_cast<int>(std::max(bookBox.size.width, bookBox.size.height));
    const int shorter = static_cast<int>(std::min(bookBox.size.width, bookBox.size.height));
    const int x = static_cast<int>(bookBox.center.x - static_cast<float>(longer / 2)) - 5;
    const int y = static_cast<int>(bookBox.center.y - static_cast<float>(shorter / 2));
    return cv::Rect(x, y, longer, shorter + 5);
}

void RedLineDell::cutCurveEnds(SpaceCurves *upright, int *spinePosition, int begin, int end, const int *edgeCut,
                               double resolutionFactor)
{
    if (upright->empty())
        throw BookRunAbort("no laser curve left to cut");
    const int n = static_cast<int>(upright->front().size());
    if (edgeCut[0] == 0)
        begin = 0;
    if (edgeCut[1] == 0)
        end = static_cast<int>(n - 10 * resolutionFactor);
    *spinePosition -= begin;
    for (SpaceCurve &curve : *upright) {
        if (begin >= end) {
            curve.clear();
            continue;
        }
        if (begin < 0 || end > static_cast<int>(curve.size()))
            throw BookRunAbort("laser curve shorter than its cut");
        curve = SpaceCurve(curve.begin() + begin, curve.begin() + end);
    }
}

UprightPhoto RedLineDell::uprightPhoto(cv::Point2f imageSpine, const CenterLineInfo &info)
{
    const cv::Point2f pivot(imageSpine.x / scale, imageSpine.y / scale);
    // Each page's turn warped straight into its own columns: a warp's pixel depends only on its
    // own position, so the parts are the two whole turned pictures' parts.
    return UprightPhoto(photo, pivot, info.bookDeg + info.leftDeg, info.bookDeg + info.rightDeg,
                        std::clamp(static_cast<int>(pivot.x), 0, photo.cols), info.aspect);
}
