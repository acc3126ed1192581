#ifndef BOOKDETECTFUN_H
#define BOOKDETECTFUN_H

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <opencv2/core.hpp>

#include "BookRectInfo.h"
#include "ImageDellFun1.h"
#include "MathFun1.h"
#include "PointFUN.h"

// Records and the scanner model of the laser-line book flattening.
//
// Coordinates are x = column, y = row of the working image unless stated. Book boxes are
// cv::RotatedRect in OpenCV 4.1's form (angle in [-90, 0), see BorderDetectFun::toLegacyRect):
// every box a stage makes goes through that conversion, since the "below -45" rules rest on it.

using SpaceCurve = std::vector<SPACEPoint>;
using SpaceCurves = std::vector<SpaceCurve>;

// Ends a laser run: a failed bounds-checked lookup, an empty crop, a depth that is not finite
// and positive. The export turns it (like cv::Exception and std::bad_alloc) into its failure
// code; the run's outputs are written only at its very end, so they stay untouched.
class BookRunAbort : public std::runtime_error
{
public:
    explicit BookRunAbort(const char *what) : std::runtime_error(what) {}
};

// v[i], or a BookRunAbort(what) ending the run where i lies outside v.
template <typename T>
const T &atOrAbort(const std::vector<T> &v, long i, const char *what)
{
    if (i < 0 || i >= static_cast<long>(v.size()))
        throw BookRunAbort(what);
    return v[static_cast<size_t>(i)];
}

// The laser curves of one spread, one per laser line from the bottom one up. Every list is a
// value, so a copy can be changed without touching the run's own curves.
struct CurveLinePostion
{
    SpaceCurves leftImageCurves;  // x = column, y = row, z = depth; after the spread also borders
    SpaceCurves rightImageCurves;
    SpaceCurves leftSpareCurves;  // read by nothing
    SpaceCurves rightSpareCurves;
    SpaceCurves leftFlatCurves;   // x = flat column, y = flat row, z = referenceDepth
    SpaceCurves rightFlatCurves;
    SpaceCurves leftSpaceCurves;  // in the scanner's space
    SpaceCurves rightSpaceCurves;
    SpaceCurves leftSpareSpaceCurves; // used by nothing
    SpaceCurves rightSpareSpaceCurves;
    std::vector<float> leftDepths; // per column: mean depth of the page's curves, smoothed
    std::vector<float> rightDepths;
    // Rows to take off the border curves; applied only when above -1000.
    float leftTopShift = -2000.0f;
    float leftBottomShift = -2000.0f;
    float rightTopShift = -2000.0f;
    float rightBottomShift = -2000.0f;
};

// The book's spine and page tilts.
struct CenterLineInfo
{
    cv::Point centre;
    int spineIndex[4] = {0, 0, 0, 0};       // spine index inside curve k (curve 0 = bottom line)
    cv::Point2f altCentre{-1.0f, 0.0f};     // spine point from the outline; x <= 0: none
    float bookDeg = 0.0f;
    float leftDeg = 0.0f;
    float rightDeg = 0.0f;
    float bookRad = 0.0f;                   // the three angles negated, in radians
    float leftRad = 0.0f;
    float rightRad = 0.0f;
    float leftEdgeDeg = 0.0f;
    float rightEdgeDeg = 0.0f;
    // focalY / focalX of the working pixels. The angles are measured on the pixels; the turns
    // turn the platform (MathFun1::pointTurn), so that upright pages are not sheared.
    float aspect = 1.0f;
};

// Where laser row k (entry 0 = top line) meets the book outline.
struct BookHorizionLineInfo
{
    bool valid = false;      // usable: on the book, 100 rows or more below its top edge
    bool withinBook = false; // between the outline's top and bottom
    int xLeft = 0;
    int xRight = 10;
    bool longGaps = false;   // repaired gaps add up to more than 200 columns
};

// One patch of the page surface.
struct QuadrangleSPoint
{
    SPACEPoint corners[4];
};

// The scanner model (a pinhole camera and four laser planes per machine type) and the book and
// laser-line operations that work on it. The fingers are found and refilled by the bookfinger
// functions (BookFinger.h), which need no model.
class BookDetectFun
{
public:
    BookDetectFun();
    ~BookDetectFun();
    BookDetectFun(const BookDetectFun &) = delete;
    BookDetectFun &operator=(const BookDetectFun &) = delete;

    // --- machine model ---

    // Stores the value; 0, 1 or 2 load that parameter set, any other value keeps the loaded one.
    // Refreshes planesF in every case.
    void setMachineParam(int type);
    // planesF = planes in single precision.
    void calScreenToSpaceParam();
    // The camera of machine type 0, 1 or 2 in shares of its picture's width and height: the point its
    // axis meets (*axisX, *axisY) and its focal length across (*focal, over the width); false for
    // another type. Its pictures are 4:3.
    static bool cameraShares(int type, double *axisX, double *axisY, double *focal);
    // Working pixels per millimetre at the reference depth, across and down; 0 without a set loaded.
    double columnsPerMm() const;
    double rowsPerMm() const;

    // --- the finger mask on the laser pictures (the finger stage itself: BookFinger.h) ---

    // Every pixel where fingerMask is above 100 becomes 0 in lineIntensity and redMask, position
    // by position: the mask must already be in the pictures' frame. All three of one size.
    void eraseBookFingerRegion(cv::Mat fingerMask, cv::Mat lineIntensity, cv::Mat redMask);

    // --- laser rows and lines ---

    // searchRows (4, -1 on entry): rows just below each laser band in the book's middle stripe.
    // Returns 4 or 3 (lines found) or -1 (searchRows untouched).
    int calRedLineVerticalSearchPs(cv::Mat redMask, cv::RotatedRect bookBox, int *searchRows);
    void calBookLineHorizionBorder(cv::Mat image, int *searchRows, BookHorizionLineInfo *lineInfo,
                                   cv::RotatedRect bookBox);

    // Fills the gaps of rowTable (4 rows of maxSpan entries, row k = line 3 - k, -1 = none) in
    // place from the neighbouring line's shape or linearly; returns the gaps found per row, as
    // they were before any repair. Nothing at or past maxSpan is read (reads as -1) or written.
    std::vector<std::vector<cv::Point>> redLineHugeDefectCompation(cv::Mat redMask, int **rowTable, int maxSpan,
                                                                   cv::RotatedRect bookBox,
                                                                   BookHorizionLineInfo *lineInfo);
    // Direction of the box's shorter side, pointing up.
    cv::Point2f getBoxshortLineVec(cv::RotatedRect box);
    // Index into refRow where the neighbour line found from start along d begins, or -1.
    int calEffectInterval(cv::Mat canvas, int *refRow, int refStart, int refCount, std::vector<int> profile,
                          cv::Point start, int steps, cv::Point2f d, cv::Point2f n, float factor);

    // Moves each traced point up onto the middle of the laser light, ramps the gaps, smooths.
    // A point without light to centre on that has `fingers` (erased, > 100) within the light's
    // reach, or lies in a repaired gap, moves as far as the centred points beside it.
    // `steady`, when given, is set per point: centred on its own light with no finger near.
    std::vector<cv::Point> redLineCenterDetect(cv::Mat lineIntensity, cv::Mat redMask, std::vector<cv::Point> points,
                                               std::vector<cv::Point> gaps, int xLeft, cv::Mat fingers = cv::Mat(),
                                               std::vector<bool> *steady = nullptr);
    // The light's weighted middle row less each point's whole row, the middle averaged over the
    // points near along the line that sit on the light (enough of it, no finger near, within a
    // row of its middle). A point with light more than a row off its trace takes that average
    // when points on the light lie either side of it; 0 elsewhere.
    std::vector<float> redLineSubRows(cv::Mat lineIntensity, cv::Mat redMask, const std::vector<cv::Point> &points,
                                      cv::Mat fingers = cv::Mat()) const;
    // Lays each line's outer end, from a gap open to the line's end back to its first steady
    // point, along the bend the nearest lines show over the same part of the page (`across`:
    // the box's short side, from getBoxshortLineVec). curves, steady and gaps are indexed alike
    // (adjacent indices are adjacent lines); an empty curve is skipped.
    void redLineFollowEnds(std::vector<std::vector<cv::Point>> &curves, const std::vector<std::vector<bool>> &steady,
                           const std::vector<std::vector<cv::Point>> &gaps, cv::Point2f across);


    // --- curve conversion and spine ---

    // Integer curves as float curves (one entry per curve, order kept).
    static std::vector<std::vector<cv::Point2f>> vecsPt2Vecpt2f(std::vector<std::vector<cv::Point>> curves);
    // Every coordinate divided by curveScale and cut to a whole number (toward zero).
    std::vector<std::vector<cv::Point2f>> enlargeCurvesF(std::vector<std::vector<cv::Point2f>> curves);
    // Every coordinate divided by curveScale, cut to a whole number only when `whole` is set.
    std::vector<std::vector<cv::Point2f>> scaleCurvesF(std::vector<std::vector<cv::Point2f>> curves, bool whole) const;
    // Curve k (bottom line first) through plane 3 - first - k into space. A zero plane
    // denominator or a curve without a plane ends the run (BookRunAbort).
    SpaceCurves imageCoorToSpaceF(std::vector<std::vector<cv::Point2f>> curves, int first);
    // The depths of imageCoorToSpaceF, one list per curve.
    std::vector<std::vector<float>> calScreenCurveHeight(std::vector<std::vector<cv::Point2f>> curves, int first);
    // x, y of every curve turned about centre: points before split by bookRad + leftRad, the rest
    // by bookRad + rightRad; z kept. Negative split: every curve empty; split past a curve's end
    // ends the run.
    static void spaceCurveRotate(SpaceCurves *curves, cv::Point2f centre, int split, CenterLineInfo info);
    // The turning shared with the image-curve form: xy and z of one shape. On pixels the turn of
    // MathFun1::pointTurn; in space, whose millimetres are square, a plain turn by the square angle.
    static SpaceCurves turnCurves(const std::vector<std::vector<cv::Point2f>> &xy,
                                  const std::vector<std::vector<float>> &z, cv::Point2f centre, int split,
                                  const CenterLineInfo &info, bool onPixels);
    // 255 on the book of a BGR working image: the blobs over 300 pixels both ways, else the one
    // with the longest boundary.
    static cv::Mat calBookIMGBinary(cv::Mat image);

    // Spine of four laser curves (bottom line first, 50 points or more each, else BookRunAbort)
    // from their bends and the notches of bookMask, which gets a band closed across its middle.
    // Four curves bent no more than a pixel's rounding are taken at their middle points.
    CenterLineInfo centerLineDetect(std::vector<std::vector<cv::Point>> curves, cv::Mat bookMask, cv::Mat photo);
    // Index of the sharpest bend in the middle 40 % of a curve (arms of 15 points); the first of
    // that range when none is sharper than a straight line; cosine (optional) gets that bend's.
    static int spineBendIndex(const std::vector<cv::Point> &curve, float *cosine = nullptr);
    // Spine indices more than 35 apart: each pulled to within 10 of the one nearest the middle
    // of curve 0 (points follow).
    static void spineAgreement(const std::vector<std::vector<cv::Point>> &curves, int *spineIndex,
                               cv::Point *points);
    // Notches of the two outer contours of the mask's strip around the spine, in profile columns;
    // (-1000, -1000) without exactly two contours. Writes the closing band into bookMask.
    static void spineContourNotches(cv::Mat bookMask, cv::Point p0, cv::Point p3, cv::Point *topNotch,
                                    cv::Point *bottomNotch);
    // 240 columns from firstColumn: first book row from the top, or last from the bottom (down
    // to row 1); -1 for a column off the image or without book.
    static std::vector<int> spineEdgeProfile(cv::Mat bookMask, int firstColumn, bool top);
    // Sharpest bend of a profile; false when its flanks are not straight or the edge has no bend
    // beyond a pixel step (its tip, over five columns, within a row of its arms' chord).
    static bool spineProfileNotch(const std::vector<int> &profile, cv::Point *notch);
    // lineDeg within 2.2 degrees of stepDeg: bookDeg = lineDeg and altCentre = bottom; else stepDeg.
    static void spineDirectionChoice(float lineDeg, float stepDeg, cv::Point bottom, CenterLineInfo *info);

    // Page tilts against the book (tenths of a degree in [-1.5, 1.4], 0 when not measured) from
    // the text edges beside the spine of the BGR working image; writes the four page-tilt fields.
    void calExactDegreeForPage(cv::Mat image, CenterLineInfo *record, cv::RotatedRect box);
    // pair[0] (left page) and pair[1] (right page) for the sides whose text edge passes its tests;
    // corners: the box's four corners in the upright frame. measured (two entries, when given):
    // whether the side's turn was searched, not merely left at 0.
    void calExactDegreeForPage_Center(cv::Mat marks, cv::Mat dark, cv::Point2f spine, cv::Point2f *corners,
                                      float *pair, bool *measured = nullptr);
    // The lean of a page's outline in the upright frame, in the page tilt's terms (the turn in
    // degrees, as on the pixels, that would stand its sides upright): from the outer part of its
    // top and bottom edges in `bright` (255 on the book; the picture turned upright by bookDeg
    // about the spine, pixels `aspect` as in CenterLineInfo) between the spine and the box
    // corners' far side, the mean of the two edges' leans. False when either edge is not found
    // along most of that part (where the picture ends is no edge) or is not straight.
    static bool pageOutlineLean(cv::Mat bright, cv::Point2f spine, const cv::Point2f *corners, bool leftPage,
                                float bookDeg, float aspect, float *lean);
    // The turn that makes the text edge at column `edge` most nearly upright over rows
    // [firstRow, endRow); 0, and *searched false (when given), when its first mark lies in the
    // middle 80 % or the window leaves the image.
    float calLRPageDegree_Center(cv::Mat marks, int edge, int firstRow, int endRow, bool leftPage,
                                 bool *searched = nullptr);
    // The turns calLRPageDegree_Center tries: tenths of a degree from kTiltFirst to kTiltLast.
    static constexpr int kTiltFirst = -15;
    static constexpr int kTiltLast = 14;
    // Unreached: pair (left, right; 10000 = none) from the outer ends of the text blocks, near
    // the pages' borders; a window off the image or under 50 columns ends the estimate.
    void calExactDegreeForPage_Border(cv::Mat marks, cv::Mat dark, cv::Point2f spine, cv::Point2f *corners,
                                      float *pair);
    // Tenths in [-1.9, 1.9] of the line through the text block's outer end that follows it
    // best; 10000 without a pivot outside the middle half or with 39 rows or fewer on the line.
    float calLRPageDegree_Border(cv::Mat marks, int column, int firstRow, int endRow, bool leftPage);
    // The values 30 before (leftSide) or after the centre index replaced by a parabola that leaves
    // the outer side's slope and rises at most 24.6 to the centre; values c - 35 .. c + 35 read.
    static void smoothLineCenterRegion(float *values, int count, int centre, bool leftSide);
    // Blend of a centre and a border estimate; 0 means none (NaN is not 0).
    static float combineDegreeCenterAndBorder(float centre, float border);

    // --- curve smoothing in space ---

    // Fills the page curves' image curves, depths and space curves from the upright curves
    // (spine at index spineIndex in every curve, 35 points or more on each side, else
    // BookRunAbort). The image and spaceCurves are not read; curves is not changed.
    void redLineCB_Smooth(cv::Mat image, SpaceCurves *curves, SpaceCurves *spaceCurves, cv::Point2f imageCentre,
                          cv::Point2f spaceCentre, int spineIndex, BookHorizionLineInfo *rows, CenterLineInfo info,
                          CurveLinePostion *out);
    // The curves with their rows freed of jumps, bent into parabolas beside the spine and
    // smoothed on each side of it (sigma 6 for a valid row with long gaps when all rows are
    // valid, else 1); x and z kept.
    SpaceCurves redLine_Smooth(SpaceCurves curves, int spineIndex, BookHorizionLineInfo *rows);
    // Fills y from the points' rows, downward from b to c (a > c) or upward from b to c - 1
    // (a <= c), the rest up to a too; clusters of row jumps replaced by straight lines. Returns
    // the jumps found.
    static std::vector<int> calDiffMoreOneVec(std::vector<SPACEPoint> points, float *y, int a, int b, int c);
    // The upright curves turned back: points before spineIndex by -(bookRad + leftRad), the rest
    // by -(bookRad + rightRad).
    static std::vector<std::vector<cv::Point2f>> imageCurveBackRotate(std::vector<std::vector<cv::Point2f>> curves,
                                                                      cv::Point2f centre, int spineIndex,
                                                                      CenterLineInfo info);
    // Both pages' curves sampled at every whole column, with the pages' mean depths.
    static void screenLineToInter(std::vector<std::vector<cv::Point2f>> imageCurves, SpaceCurves spaceCurves,
                                  CurveLinePostion *out, int spineIndex);
    // One curve per image curve sampled at columns [firstColumn, endColumn), appended with the
    // page's smoothed mean depth per column.
    static void screenLineToInter_PerPage(std::vector<std::vector<cv::Point2f>> imageCurves, SpaceCurves spaceCurves,
                                          SpaceCurves *outCurves, std::vector<float> *outDepths, int spineIndex,
                                          int firstColumn, int endColumn);
    // The curves in space, every curve at the page's depth of its column (finite and positive,
    // else BookRunAbort). No run reaches it: the run takes uprightCurvesToSpace.
    SpaceCurves imageCoorToSpaceByHeight(SpaceCurves curves, std::vector<float> depths);
    // The same for one page's upright curves, the conversion the run uses: each point (working
    // pixels, taken to the model's units over curveScale as imageCentre is) turned back by angle
    // about imageCentre (the picture's spine point), taken to space at its depth and turned there
    // by angle about spaceCentre (the spine's point in space).
    SpaceCurves uprightCurvesToSpace(SpaceCurves curves, const std::vector<float> &depths, cv::Point2f imageCentre,
                                     cv::Point2f spaceCentre, float angle, float aspect) const;

    // --- curve adjustments of the spread ---

    // The page's image curves replaced by model lines: each at its flat row seen at the page's
    // depth per column, tilted by the slope of a printed text line near the centre row of the
    // upright photo. Clears flags[side ? 0 : 1] when the page shows no such line. Missing curves,
    // points or depths end the run (BookRunAbort).
    void accordCenterAdjustRedLine(cv::Mat photo, cv::Mat bookMask, CenterLineInfo info, CurveLinePostion *curves,
                                   bool *flags, bool side);
    // The same with the photo's textLineBinary made once for both pages.
    void accordCenterAdjustRedLine(cv::Mat photo, cv::Mat textBinary, cv::Mat bookMask, CenterLineInfo info,
                                   CurveLinePostion *curves, bool *flags, bool side);
    // The half-size grey photo thresholded for print (ink 255).
    cv::Mat textLineBinary(cv::Mat photo);
    // textLineBinary's half-size rows `rows` alone, bit for bit, the others 0: reads only the
    // photo's rows textLineSourceRows gives (a photo of odd size is thresholded whole).
    cv::Mat textLineBinaryRows(cv::Mat photo, cv::Range rows);
    static cv::Range textLineSourceRows(cv::Size photo, cv::Range rows);
    // The rows of a binary of `rows` rows that textLineSlope reads about centreRow (maybe none).
    static cv::Range textLineRows(float centreRow, int rows);
    // The centre row (half-size photo) of the band accordCenterAdjustRedLine measures the slope in.
    float textLineCentreRow(int photoRows, int maskRows) const;
    // Slope (rows per column, within +-0.019) of a text line in the band of 120 rows about
    // centreRow and columns [firstColumn, endColumn) of the half-size photo; 0.0 for none. The
    // band is clamped to the photo.
    float accordCenterAdjustRedLine_ByPublish(cv::Mat photo, float centreRow, int firstColumn, int endColumn);
    // The same measured on the photo's textLineBinary; nothing for none, so that a level line
    // (slope 0) counts as measured.
    std::optional<float> textLineSlope(cv::Mat binary, float centreRow, int firstColumn, int endColumn);
    // Chains the lines ([start, end) rows) of the three strips across them and returns the
    // chosen chain (entries strip x 100 + line), empty for none: the longest, then the first
    // whose first line's middle lies nearest to centreRow.
    static std::vector<int> textLineChain(const std::vector<std::vector<cv::Vec2i>> &lines, int centreRow);
    // When flags[1] is clear: the right page's border shifts from the upright book outline, and
    // its image curves bent to the outline's shape when both outlines are consistent.
    void accordBookborderAdjustRedLine_N(cv::Mat bookMask, cv::RotatedRect bookBox, cv::Point2f spinePoint,
                                         CenterLineInfo info, CurveLinePostion *curves, bool *flags);
    // Offsets (border curve row - outline row, one per point) of the page's top (last) and
    // bottom (first) curve against the mask's outline scanned from rowRange[0] down and
    // rowRange[1] up (150 rows; outside the mask is background); the outline row in fractions
    // where the mask's edge is grey. Sets the page's shift of each
    // consistent outline; true (offsets minus their means) when both are. Fewer than 3 points:
    // false. No curves or curves of different lengths end the run (BookRunAbort).
    static bool calDiffBookBorderWithLastLine_N(cv::Mat mask, int *rowRange, float *topOffsets,
                                                float *bottomOffsets, int bookHeight, CurveLinePostion *out,
                                                bool leftPage);
    // Bends the page's image curves by the smoothed offsets, each curve by its share between the
    // bottom and the top curve. A column where the two meet bends nothing at all.
    static void calAllLineShift(CurveLinePostion *out, float *bottomOffsets, float *topOffsets, bool leftPage);

    // --- operations no road of the library reaches ---

    // The box angle folded into [-45, 45): below -45 it gains 90.
    static float calBoxDegree(cv::RotatedRect box);
    // Depth of the working-image point (x, y) on plane = {A, B, C, D} (e.g. a row of planesF).
    // A plane through the camera centre at that point gives an infinite depth.
    float screenToHeight(float x, float y, const float *plane) const;
    // (X, Y) in space of that point at that depth.
    cv::Point2f screenToHeight_Space(float x, float y, const float *plane) const;

private:
    // Depth of p on laser plane `plane`; u and v (may be null) receive the normalised point.
    float screenDepth(cv::Point2f p, int plane, float *u, float *v) const;

public:

    // --- the scanner's camera and laser model ---

    int machineType = 0;
    cv::Mat heldImage;
    // tanTable[i][j] = j x tan(i tenths of a degree), truncated; on the heap (40,000 ints).
    std::unique_ptr<int[][2000]> tanTable;
    float planesF[4][4] = {};
    ImageDellFun1 imageHelper;
    MathFun1 mathHelper;
    PointFUN pointHelper;
    double laserRowRatio[4] = {};
    double referenceDepth = 0.0;
    double focalX = 0.0;
    double focalY = 0.0;
    double principalX = 0.0;
    double principalY = 0.0;
    double workHeight = 0.0;
    double workHeightSpare = 0.0;
    double curveScale = 0.0;
    double resolutionFactor = 0.0;
    double planes[4][4] = {};
};

#endif // BOOKDETECTFUN_H
